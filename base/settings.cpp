// The common settings record and the program settings records, and their files.
#include "base/settings.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/bytes.h"
#include "base/colours.h"
#include "base/dosfile.h"
#include "base/settings_internal.h"
#include "base/state.h"
#include "base/layer.h"

namespace zk::base {

std::array<uint8_t, 12> EncodeCommonSettings(const CommonSettings& s) {
  std::array<uint8_t, 12> raw{};
  PutPascal(raw.data(), 0, 2, s.language);
  raw[3] = s.soundOn;
  raw[4] = s.manyLines;
  raw[5] = s.mouseOn;
  raw[6] = s.mouseSwapped;
  raw[7] = s.ctrlInsDetect;
  raw[8] = s.insertMode;
  raw[9] = s.insertModeSaved;
  PutWord(raw.data(), 10, s.tabWidth);
  return raw;
}

CommonSettings DecodeCommonSettings(const std::array<uint8_t, 12>& raw) {
  CommonSettings s;
  s.language = GetPascal(raw.data(), 0, 2);
  s.soundOn = raw[3] != 0;
  s.manyLines = raw[4] != 0;
  s.mouseOn = raw[5] != 0;
  s.mouseSwapped = raw[6] != 0;
  s.ctrlInsDetect = raw[7] != 0;
  s.insertMode = raw[8] != 0;
  s.insertModeSaved = raw[9] != 0;
  uint16_t tab = GetWord(raw.data(), 10);
  // A damaged width would reach the editor's tab arithmetic; 1..80 is all it handles.
  s.tabWidth = (tab >= 1 && tab <= 80) ? tab : 8;
  return s;
}

namespace {

const uint8_t* gProgramRecord = nullptr;
uint16_t gProgramRecordSize = 0;

void ColoursFromBytes(const uint8_t* b) {
  for (size_t i = 0; i < gColours.size(); ++i) {
    gColours[i] = GetWord(b, 2 * i);
  }
}

void ColoursToBytes(uint8_t* b) {
  for (size_t i = 0; i < gColours.size(); ++i) {
    PutWord(b, 2 * i, gColours[i]);
  }
}

}  // namespace

void LoadCommonSettings() {
  int slot = FileOpen(gProgram.commonSettingsFile, kCommonRecordSize, kModeRead);
  if (slot < 0) {
    gCommon = CommonSettings{};
    return;
  }
  std::array<uint8_t, 12> raw{};
  bool err = false;
  FileReadRecord(raw.data(), slot, err);
  bool ignored = false;
  FileClose(slot, ignored);
  // A short or damaged file counts as no file: left as an all-zero record its empty
  // language would stop every program at start until the user found and deleted it.
  if (err) {
    gCommon = CommonSettings{};
    return;
  }
  gCommon = DecodeCommonSettings(raw);
  if (gCommon.language.size() != 2) gCommon.language = CommonSettings{}.language;
}

void SaveCommonSettings() {
  std::array<uint8_t, 12> raw = EncodeCommonSettings(gCommon);
  bool err = false;
  FileReplaceIfChanged(gProgram.commonSettingsFile, raw.data(), raw.size(), err);
  if (err) DiskReset();
}

bool LoadProgramSettings(uint8_t* record, uint16_t size) {
  size = record ? std::min(size, kProgramRecordSize) : 0;
  gProgramRecord = record;
  gProgramRecordSize = size;
  bool err = true;
  int slot = FileOpen(gProgram.settingsFile, kProgramRecordSize, kModeRead);
  if (slot >= 0) {
    std::vector<uint8_t> buffer(kProgramRecordSize, 0);
    err = false;
    FileReadRecord(buffer.data(), slot, err);
    bool ignored = false;
    FileClose(slot, ignored);
    if (!err) {
      std::copy(buffer.begin(), buffer.begin() + size, record);
      // The colour set always comes from the file, even when the record is shorter.
      ColoursFromBytes(buffer.data());
    }
  }
  if (err) gColours = kColourDefault;
  return !err;
}

void SaveProgramSettings(const uint8_t* record) {
  SaveProgramSettings(record, record == gProgramRecord ? gProgramRecordSize : 0);
}

void SaveProgramSettings(const uint8_t* record, uint16_t size) {
  if (!gProgram.settingsChanged || !record) return;
  size = std::min(size, kProgramRecordSize);
  std::vector<uint8_t> buffer(kProgramRecordSize, 0);
  std::copy(record, record + size, buffer.begin());
  ColoursToBytes(buffer.data());
  bool err = false;
  FileReplaceIfChanged(gProgram.settingsFile, buffer.data(), buffer.size(), err);
  if (err) DiskReset();
}

namespace internal {

void SettingsResetForTest() {
  gProgramRecord = nullptr;
  gProgramRecordSize = 0;
  gCommon = CommonSettings{};
}

}  // namespace internal

}  // namespace zk::base
