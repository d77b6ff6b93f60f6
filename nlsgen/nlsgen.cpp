// The message-file compiler's section logic: message lines to records, records to a file image.
#include "nlsgen/nlsgen.h"

#include <algorithm>

#include "base/strings.h"
#include "nlsgen/layer.h"

namespace zk::nlsgen {

// Builds a section's message file in memory and derives its name from the header. NlsAddMessage
// appends records to a fixed buffer and notes their offsets in the NlsSection; NlsImage then puts
// the offset table in front of them.
std::string NlsShownName(const std::string& header) {
  std::string name = header.size() > 1 ? header.substr(1, 8) : "";
  size_t dot = name.find('.');
  if (dot != std::string::npos && !(dot + 1 < name.size() && name[dot + 1] == '\\')) {
    name.resize(dot);
  }
  return UpperString(name + ".NLS");
}

std::string NlsFileName(const std::string& header) {
  std::string name = NlsShownName(header);
  // Takes ".NLS" off again, so that the blanks before it can be reached.
  name.resize(name.size() - 4);
  // Blanks pad a DOS name: they never become part of the host file name.
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name + ".NLS";
}

char NlsMarker(const std::string& markerLine) {
  return markerLine.size() >= 5 ? markerLine[4] : '^';
}

std::string NlsAddMessage(NlsSection& section, const std::string& line, char marker,
                          uint16_t& longest) {
  ++section.lines;
  std::string text = line.size() > 4 ? line.substr(4) : "";
  size_t hot = 0;
  size_t p = text.find(marker);
  if (p != std::string::npos) {
    text.erase(p, 1);
    // Counted from 1 in the text without its marker: "Sa^ve" becomes "Save" with 3, the "v"; 0
    // means no marker.
    hot = p + 1;
  }
  std::string console;
  if (text.size() > kNlsMaxText) {
    console = "Warning : line " + IntToText(section.lines + 1, 3) + " too long -> " + text + "\n";
  }
  if (text.size() > longest) longest = static_cast<uint16_t>(text.size());

  size_t len = std::min(text.size(), kNlsMaxText);
  // A record needs two bytes besides its text. Once one message fails to fit, later ones are not
  // stored either, even short ones, but their lines are still counted and warned about.
  if (section.tooLarge || section.count >= kNlsMaxMessages ||
      section.offset + len + 2 > static_cast<size_t>(kNlsMaxRecordBytes)) {
    section.tooLarge = true;
    return console;
  }
  section.table[section.count++] = section.offset;
  uint8_t* r = section.records.data() + section.offset;
  r[0] = static_cast<uint8_t>(hot & 0xFF);
  r[1] = static_cast<uint8_t>(len);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(len), r + 2);
  section.offset = static_cast<uint16_t>(section.offset + len + 2);
  return console;
}

std::vector<uint8_t> NlsImage(const NlsSection& section) {
  std::vector<uint8_t> image;
  image.reserve(2u * section.count + section.offset);
  for (uint16_t i = 0; i < section.count; ++i) {
    // Stored offsets count from the first record, so the table's size is added: with three
    // messages the first record is at 6.
    uint16_t at = static_cast<uint16_t>(section.table[i] + 2 * section.count);
    image.push_back(static_cast<uint8_t>(at & 0xFF));
    image.push_back(static_cast<uint8_t>(at >> 8));
  }
  image.insert(image.end(), section.records.begin(), section.records.begin() + section.offset);
  return image;
}

}  // namespace zk::nlsgen
