// The message-file compiler: text source sections to message files.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "nlsgen/layer.h"

namespace zk::nlsgen {

inline constexpr int kNlsMaxMessages = 200;
inline constexpr int kNlsMaxRecordBytes = 4001;
inline constexpr size_t kNlsMaxText = 79;

// Working storage of one section.
struct NlsSection {
  std::array<uint16_t, kNlsMaxMessages> table{};
  std::array<uint8_t, kNlsMaxRecordBytes> records{};
  uint16_t count = 0;
  uint16_t offset = 0;
  uint16_t lines = 0;     // message lines seen, stored or not
  bool tooLarge = false;  // a message did not fit; the section is rejected
};

// Columns 2..9 of a header, extension replaced by NLS, upper case; blanks before the
// extension dropped. The console shows the columns as they stand (NlsShownName).
std::string NlsFileName(const std::string& header);
std::string NlsShownName(const std::string& header);
// Column 5 of a marker line, '^' when it is shorter.
char NlsMarker(const std::string& markerLine);

// Adds the message of one message line. Returns the console text it causes (the warning
// line for a text over 79 characters, with its line end) or "". longest is run-wide.
std::string NlsAddMessage(NlsSection& section, const std::string& line, char marker,
                          uint16_t& longest);

// The message file: offset table (from the start of the file) then the records.
std::vector<uint8_t> NlsImage(const NlsSection& section);

// The whole program: args as main() gets them; console text goes to standard output.
int NlsGenMain(int argc, char** argv);

}  // namespace zk::nlsgen
