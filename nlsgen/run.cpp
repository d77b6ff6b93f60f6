// The message-file compiler's run: reads the source through a file slot, one file a section.
#include "base/dosfile.h"
#include "base/state.h"
#include "base/strings.h"
#include "nlsgen/nlsgen.h"
#include "platform/dos.h"
#include "nlsgen/layer.h"

namespace zk::nlsgen {

namespace {

// Standard output as DOS programs write it: the program supplies CR LF itself.
void Out(const std::string& text) {
  std::string dosText;
  dosText.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') dosText += '\r';
    dosText += c;
  }
  size_t written = 0;
  dos::WriteFile(1, dosText.data(), dosText.size(), written);
}

std::string Right(unsigned value, int width) {
  return IntToText(static_cast<int32_t>(value), width);
}

// Reads the next line; atEnd tells that it was the last one of the source.
struct Source {
  int slot = -1;
  bool err = false;
  bool atEnd = false;
  std::string Next() {
    std::string line;
    FileReadLine(slot, line, err);
    atEnd = err || FileEof(slot);
    return line;
  }
};

// Writes one section's file; false when the run must stop (a write or close error).
bool WriteSection(const std::string& name, const NlsSection& section, uint16_t longest,
                  bool readErr) {
  if (section.tooLarge) {
    Out(" Error: section too large (more than " + std::to_string(kNlsMaxMessages) +
        " messages or " + std::to_string(kNlsMaxRecordBytes) + " bytes of records), not written\n");
    return !readErr;
  }
  std::vector<uint8_t> image = NlsImage(section);
  // A source that could not be read whole writes nothing: the message file that was there
  // stays. Written by safe replace, a failed write keeps it too.
  if (readErr) {
    Out("Error\n");
    return false;
  }
  bool failed = false;
  FileReplace(name, image.data(), image.size(), failed);
  const int rc = LastResult();
  const bool writeFailed =
      rc == dos::kErrDiskFull || rc == dos::kErrWriteFault || rc == dos::kErrGeneralFailure;
  if (failed && writeFailed) {
    Out("Error\n");
    return false;
  }
  if (failed) Out("1" + name + "\n");
  Out("   Lines=" + Right(section.count, 4) + "   Longest=" + Right(longest, 4) + "\n");
  return true;
}

}  // namespace

int NlsGenMain(int argc, char** argv) {
  // The compiler has no settings: its common record stays zero, so failed creates are silent.
  gCommon.soundOn = false;
  std::string sourceName = argc == 2 ? UpperString(argv[1]) : "ZK.TXT";
  Source src;
  src.slot = FileOpen(sourceName, 0, kModeRead);
  if (src.slot < 0) {
    Out("Unable to open " + sourceName + "\n");
    return 0;
  }
  std::string line = src.Next();
  uint16_t longest = 0;
  while (!src.atEnd) {
    std::string name = NlsFileName(line);
    Out("Generating " + NlsShownName(line) + " ...");
    char marker = NlsMarker(src.Next());
    NlsSection section;
    bool more = !src.atEnd;
    while (more) {
      line = src.Next();
      if (src.err) break;
      if (!line.empty() && line[0] == ':') break;
      Out(NlsAddMessage(section, line, marker, longest));
      more = !src.atEnd;
    }
    if (!WriteSection(name, section, longest, src.err)) break;
  }
  bool ignored = false;
  FileClose(src.slot, ignored);
  return 0;
}

}  // namespace zk::nlsgen
