// The common settings file and the program settings files (work directory, *30.CNF).
#pragma once
#include <cstdint>

#include "base/layer.h"

namespace zk::base {

inline constexpr uint16_t kCommonRecordSize = 12;
inline constexpr uint16_t kProgramRecordSize = 1024;

void LoadCommonSettings();
void SaveCommonSettings();  // silent on failure (disk reset)

// Reads the program settings file into record (its first size bytes) and takes the colour
// set from its first 20 bytes. false: not read (missing, short, damaged); the default colour
// set is current and the program fills its own defaults. Remembers record and size for saving.
bool LoadProgramSettings(uint8_t* record, uint16_t size);

// Writes the program settings file when gProgram.settingsChanged: the current colour set,
// then the record's bytes from offset 20 up to its size, zero bytes up to 1024.
// Without a size, the size given to LoadProgramSettings is used.
void SaveProgramSettings(const uint8_t* record);
void SaveProgramSettings(const uint8_t* record, uint16_t size);

}  // namespace zk::base
