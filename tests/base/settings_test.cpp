// The common and program settings files: encoding, load fallbacks, what is written.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "base/colours.h"
#include "base/dosfile.h"
#include "base/settings.h"
#include "base/settings_internal.h"
#include "base/state.h"
#include "support/child.h"
#include "platform/dos.h"

namespace {

using zk::test::ReadBytes;
using zk::test::WriteBytes;

// Checks how the common and program settings go to and from their files, and what a missing, short
// or damaged file leaves in memory. The fixture makes a temporary directory drive C: and points
// both file names in gProgram at it. Tests then write raw bytes there and load, or change gCommon
// and gColours, save, and read the raw bytes back. A program record must be loaded before it is
// saved, because loading is what tells the save its size.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZKDRIVES", ("C=" + dir_.str()).c_str(), 1);
    zk::platform::dos::ResetForTest();
    zk::base::ResetFileSlotsForTest();
    zk::base::internal::SettingsResetForTest();
    zk::base::gProgram.commonSettingsFile = "C:\\ZK_30.CNF";
    zk::base::gProgram.settingsFile = "C:\\ZKF30.CNF";
    zk::base::gColours = zk::base::kColourDefault;
    // SaveProgramSettings writes only when this flag is set, so each test has to start with it
    // cleared.
    zk::base::gProgram.settingsChanged = false;
  }
  void TearDown() override {
    // The settings, colours and drive mapping belong to the whole process, so they are put back
    // for whichever test runs next.
    zk::base::internal::SettingsResetForTest();
    zk::base::gColours = zk::base::kColourDefault;
    unsetenv("ZKDRIVES");
    zk::platform::dos::ResetForTest();
  }
  zk::test::TempDir dir_;
};

TEST_F(Settings, CommonRecordEncodesByteForByte) {
  zk::base::CommonSettings s;
  s.language = "NO";
  s.soundOn = false;
  s.manyLines = true;
  s.insertMode = true;
  s.tabWidth = 4;
  auto raw = zk::base::EncodeCommonSettings(s);
  // The language comes first as a length byte and two letters, followed by one byte for each
  // switch: byte 3 is soundOn and byte 4 manyLines. The tab width closes the record as a 16-bit
  // number, low byte first, so 4 becomes 4, 0.
  std::array<uint8_t, 12> expected = {2, 'N', 'O', 0, 1, 1, 0, 1, 1, 0, 4, 0};
  EXPECT_EQ(raw, expected);
  zk::base::CommonSettings back = zk::base::DecodeCommonSettings(raw);
  EXPECT_EQ(back.language, "NO");
  EXPECT_FALSE(back.soundOn);
  EXPECT_TRUE(back.manyLines);
  EXPECT_TRUE(back.insertMode);
  EXPECT_FALSE(back.insertModeSaved);
  EXPECT_EQ(back.tabWidth, 4);
  // A damaged tab width would reach the editor's tab arithmetic: 1..80 or the default.
  for (uint8_t tab : {0, 81, 255}) {
    raw[10] = tab;
    EXPECT_EQ(zk::base::DecodeCommonSettings(raw).tabWidth, 8) << int(tab);
  }
}

TEST_F(Settings, LoadCommonSettingsFallbacks) {
  // Missing: the defaults.
  zk::base::gCommon.language = "XX";
  zk::base::LoadCommonSettings();
  // The "XX" set beforehand shows that a missing file actively assigns the defaults and does not
  // just leave gCommon alone.
  EXPECT_EQ(zk::base::gCommon.language, "UK");
  EXPECT_TRUE(zk::base::gCommon.soundOn);
  EXPECT_EQ(zk::base::gCommon.tabWidth, 8);

  // Present: read as written.
  WriteBytes(dir_ / "ZK_30.CNF", std::string("\x02NO\x00\x01\x00\x00\x01\x01\x01\x50\x00", 12));
  zk::base::LoadCommonSettings();
  EXPECT_EQ(zk::base::gCommon.language, "NO");
  EXPECT_FALSE(zk::base::gCommon.soundOn);
  EXPECT_TRUE(zk::base::gCommon.manyLines);
  EXPECT_FALSE(zk::base::gCommon.mouseOn);
  EXPECT_TRUE(zk::base::gCommon.insertModeSaved);
  // 0x50 is 80, the largest tab width that is accepted.
  EXPECT_EQ(zk::base::gCommon.tabWidth, 80);

  // Shorter than 12 bytes: as no file at all, the defaults.
  WriteBytes(dir_ / "ZK_30.CNF", std::string("\x02NO\x00", 4));
  zk::base::LoadCommonSettings();
  // The four bytes do spell "NO", yet nothing of a short record is used.
  EXPECT_EQ(zk::base::gCommon.language, "UK");
  EXPECT_TRUE(zk::base::gCommon.soundOn);
  EXPECT_TRUE(zk::base::gCommon.mouseOn);
  EXPECT_EQ(zk::base::gCommon.tabWidth, 8);

  // A whole record without a language keeps the rest and takes the default language.
  WriteBytes(dir_ / "ZK_30.CNF",
             std::string("\x00\x00\x00\x00\x01\x00\x00\x01\x00\x00\x04\x00", 12));
  zk::base::LoadCommonSettings();
  EXPECT_EQ(zk::base::gCommon.language, "UK");
  EXPECT_TRUE(zk::base::gCommon.manyLines);
  EXPECT_EQ(zk::base::gCommon.tabWidth, 4);
}

TEST_F(Settings, SaveCommonSettingsWritesTheRecord) {
  zk::base::gCommon.language = "NO";
  zk::base::gCommon.insertMode = true;
  zk::base::SaveCommonSettings();
  // Fields the test did not touch are written with their defaults, such as sound on in byte 3 and
  // tab width 8 in byte 10.
  EXPECT_EQ(ReadBytes(dir_ / "ZK_30.CNF"),
            std::string("\x02NO\x01\x00\x01\x00\x01\x01\x00\x08\x00", 12));
  // An unwritable place is silent (sound off: the failed create would beep).
  zk::base::gCommon.soundOn = false;
  zk::base::gProgram.commonSettingsFile = "C:\\NODIR\\ZK_30.CNF";
  zk::base::SaveCommonSettings();
}

// Builds a program settings file of the full 1024 bytes: ten colours as 16-bit numbers, low byte
// first, with values 0x10 to 0x19, then the fill byte up to the end.
std::string ProgramFile(uint8_t fill) {
  std::string f(1024, static_cast<char>(fill));
  for (int i = 0; i < 10; ++i) {
    f[2 * i] = static_cast<char>(0x10 + i);
    f[2 * i + 1] = 0;
  }
  return f;
}

TEST_F(Settings, LoadProgramSettingsTakesRecordAndColours) {
  WriteBytes(dir_ / "ZKF30.CNF", ProgramFile(0xAB));
  std::array<uint8_t, 633> record{};
  EXPECT_TRUE(zk::base::LoadProgramSettings(record.data(), record.size()));
  // The record starts at byte 0 of the file, so its first 20 bytes are the colour set as well.
  EXPECT_EQ(record[0], 0x10);
  EXPECT_EQ(record[632], 0xAB);
  EXPECT_EQ(zk::base::gColours[9], 0x19);

  // A record shorter than the colour set still gets the whole set from the file.
  zk::base::gColours = zk::base::kColourDefault;
  std::array<uint8_t, 4> tiny{};
  EXPECT_TRUE(zk::base::LoadProgramSettings(tiny.data(), tiny.size()));
  // Byte 2 is the low byte of colour 1, hence 0x11.
  EXPECT_EQ(tiny[2], 0x11);
  EXPECT_EQ(zk::base::gColours[9], 0x19);
}

TEST_F(Settings, ShortOrMissingProgramFileGivesDefaultColours) {
  for (bool present : {false, true}) {
    // At 1000 bytes the file is 24 short of a whole one and must count as missing.
    if (present) WriteBytes(dir_ / "ZKF30.CNF", ProgramFile(1).substr(0, 1000));
    // Marker values in both targets tell the two results apart: the colours have to change to the
    // defaults, while the caller's record has to stay as it was.
    zk::base::gColours.fill(1);
    std::array<uint8_t, 100> record{};
    record.fill(0x55);
    EXPECT_FALSE(zk::base::LoadProgramSettings(record.data(), record.size())) << present;
    EXPECT_EQ(zk::base::gColours, zk::base::kColourDefault) << present;
    EXPECT_EQ(record[0], 0x55) << present;
  }
}

TEST_F(Settings, SaveProgramSettingsOnlyWhenChanged) {
  std::array<uint8_t, 40> record{};
  record.fill(0x77);
  // The load fails for want of a file but still fixes the record size at 40, which
  // SaveProgramSettings is not given and needs.
  zk::base::LoadProgramSettings(record.data(), record.size());
  zk::base::SaveProgramSettings(record.data());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ZKF30.CNF"));

  zk::base::gProgram.settingsChanged = true;
  zk::base::gColours[0] = 0x1234;
  zk::base::SaveProgramSettings(record.data());
  std::string f = ReadBytes(dir_ / "ZKF30.CNF");
  ASSERT_EQ(f.size(), 1024u);
  EXPECT_EQ(static_cast<uint8_t>(f[0]), 0x34);
  EXPECT_EQ(static_cast<uint8_t>(f[1]), 0x12);
  EXPECT_EQ(static_cast<uint8_t>(f[18]), zk::base::kColourDefault[9] & 0xFF);
  // The colour set replaces the first 20 bytes of the record, so the record's own bytes show only
  // from 20 to 39. Zeros fill the file up to 1024.
  EXPECT_EQ(f.substr(20, 20), std::string(20, '\x77'));
  EXPECT_EQ(f.substr(40), std::string(984, '\0'));
}

// A settings file is replaced whole or not at all: under a file-size limit smaller than
// the record (a full disk) the old file stays byte for byte.
TEST_F(Settings, SaveOnAFullDiskKeepsTheOldFile) {
  const std::string old(1024, '\x5A');
  WriteBytes(dir_ / "ZKF30.CNF", old);
  // The size limit and the ignored signal would hold for the whole process, so the save runs in a
  // child.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Passing the limit raises SIGXFSZ, which ends a process by default. When it is ignored the
    // write fails with an error that the save can handle.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim {
      512, 512
    };
    setrlimit(RLIMIT_FSIZE, &lim);
    std::array<uint8_t, 40> record{};
    zk::base::LoadProgramSettings(record.data(), record.size());
    zk::base::gProgram.settingsChanged = true;
    zk::base::SaveProgramSettings(record.data());
    // The exit code carries the result to the parent. _exit skips the destructors, so the child
    // does not clean up the directory the parent is about to examine.
    _exit(zk::base::LastResult());
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), zk::platform::dos::kErrDiskFull);
  EXPECT_EQ(ReadBytes(dir_ / "ZKF30.CNF"), old);
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir_.str())) ++files;
  EXPECT_EQ(files, 1);  // no temporary file left beside it
}

}  // namespace
