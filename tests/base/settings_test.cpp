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

using zktest::ReadBytes;
using zktest::WriteBytes;

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZKDRIVES", ("C=" + dir_.str()).c_str(), 1);
    zk::dos::ResetForTest();
    zk::ResetFileSlotsForTest();
    zk::internal::SettingsResetForTest();
    zk::gCommonSettingsFile = "C:\\ZK_30.CNF";
    zk::gProgramSettingsFile = "C:\\ZKF30.CNF";
    zk::gColours = zk::kColourDefault;
    zk::gProgramSettingsChanged = false;
  }
  void TearDown() override {
    zk::internal::SettingsResetForTest();
    zk::gColours = zk::kColourDefault;
    unsetenv("ZKDRIVES");
    zk::dos::ResetForTest();
  }
  zktest::TempDir dir_;
};

TEST_F(Settings, CommonRecordEncodesByteForByte) {
  zk::CommonSettings s;
  s.language = "NO";
  s.soundOn = false;
  s.manyLines = true;
  s.insertMode = true;
  s.tabWidth = 4;
  auto raw = zk::EncodeCommonSettings(s);
  std::array<uint8_t, 12> expected = {2, 'N', 'O', 0, 1, 1, 0, 1, 1, 0, 4, 0};
  EXPECT_EQ(raw, expected);
  zk::CommonSettings back = zk::DecodeCommonSettings(raw);
  EXPECT_EQ(back.language, "NO");
  EXPECT_FALSE(back.soundOn);
  EXPECT_TRUE(back.manyLines);
  EXPECT_TRUE(back.insertMode);
  EXPECT_FALSE(back.insertModeSaved);
  EXPECT_EQ(back.tabWidth, 4);
  // A damaged tab width would reach the editor's tab arithmetic: 1..80 or the default.
  for (uint8_t tab : {0, 81, 255}) {
    raw[10] = tab;
    EXPECT_EQ(zk::DecodeCommonSettings(raw).tabWidth, 8) << int(tab);
  }
}

TEST_F(Settings, LoadCommonSettingsFallbacks) {
  // Missing: the defaults.
  zk::gCommon.language = "XX";
  zk::LoadCommonSettings();
  EXPECT_EQ(zk::gCommon.language, "UK");
  EXPECT_TRUE(zk::gCommon.soundOn);
  EXPECT_EQ(zk::gCommon.tabWidth, 8);

  // Present: read as written.
  WriteBytes(dir_ / "ZK_30.CNF", std::string("\x02NO\x00\x01\x00\x00\x01\x01\x01\x50\x00", 12));
  zk::LoadCommonSettings();
  EXPECT_EQ(zk::gCommon.language, "NO");
  EXPECT_FALSE(zk::gCommon.soundOn);
  EXPECT_TRUE(zk::gCommon.manyLines);
  EXPECT_FALSE(zk::gCommon.mouseOn);
  EXPECT_TRUE(zk::gCommon.insertModeSaved);
  EXPECT_EQ(zk::gCommon.tabWidth, 80);

  // Shorter than 12 bytes: as no file at all, the defaults.
  WriteBytes(dir_ / "ZK_30.CNF", std::string("\x02NO\x00", 4));
  zk::LoadCommonSettings();
  EXPECT_EQ(zk::gCommon.language, "UK");
  EXPECT_TRUE(zk::gCommon.soundOn);
  EXPECT_TRUE(zk::gCommon.mouseOn);
  EXPECT_EQ(zk::gCommon.tabWidth, 8);

  // A whole record without a language keeps the rest and takes the default language.
  WriteBytes(dir_ / "ZK_30.CNF", std::string("\x00\x00\x00\x00\x01\x00\x00\x01\x00\x00\x04\x00", 12));
  zk::LoadCommonSettings();
  EXPECT_EQ(zk::gCommon.language, "UK");
  EXPECT_TRUE(zk::gCommon.manyLines);
  EXPECT_EQ(zk::gCommon.tabWidth, 4);
}

TEST_F(Settings, SaveCommonSettingsWritesTheRecord) {
  zk::gCommon.language = "NO";
  zk::gCommon.insertMode = true;
  zk::SaveCommonSettings();
  EXPECT_EQ(ReadBytes(dir_ / "ZK_30.CNF"),
            std::string("\x02NO\x01\x00\x01\x00\x01\x01\x00\x08\x00", 12));
  // An unwritable place is silent (sound off: the failed create would beep).
  zk::gCommon.soundOn = false;
  zk::gCommonSettingsFile = "C:\\NODIR\\ZK_30.CNF";
  zk::SaveCommonSettings();
}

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
  EXPECT_TRUE(zk::LoadProgramSettings(record.data(), record.size()));
  EXPECT_EQ(record[0], 0x10);
  EXPECT_EQ(record[632], 0xAB);
  EXPECT_EQ(zk::gColours[9], 0x19);

  // A record shorter than the colour set still gets the whole set from the file.
  zk::gColours = zk::kColourDefault;
  std::array<uint8_t, 4> tiny{};
  EXPECT_TRUE(zk::LoadProgramSettings(tiny.data(), tiny.size()));
  EXPECT_EQ(tiny[2], 0x11);
  EXPECT_EQ(zk::gColours[9], 0x19);
}

TEST_F(Settings, ShortOrMissingProgramFileGivesDefaultColours) {
  for (bool present : {false, true}) {
    if (present) WriteBytes(dir_ / "ZKF30.CNF", ProgramFile(1).substr(0, 1000));
    zk::gColours.fill(1);
    std::array<uint8_t, 100> record{};
    record.fill(0x55);
    EXPECT_FALSE(zk::LoadProgramSettings(record.data(), record.size())) << present;
    EXPECT_EQ(zk::gColours, zk::kColourDefault) << present;
    EXPECT_EQ(record[0], 0x55) << present;
  }
}

TEST_F(Settings, SaveProgramSettingsOnlyWhenChanged) {
  std::array<uint8_t, 40> record{};
  record.fill(0x77);
  zk::LoadProgramSettings(record.data(), record.size());
  zk::SaveProgramSettings(record.data());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ZKF30.CNF"));

  zk::gProgramSettingsChanged = true;
  zk::gColours[0] = 0x1234;
  zk::SaveProgramSettings(record.data());
  std::string f = ReadBytes(dir_ / "ZKF30.CNF");
  ASSERT_EQ(f.size(), 1024u);
  EXPECT_EQ(static_cast<uint8_t>(f[0]), 0x34);
  EXPECT_EQ(static_cast<uint8_t>(f[1]), 0x12);
  EXPECT_EQ(static_cast<uint8_t>(f[18]), zk::kColourDefault[9] & 0xFF);
  EXPECT_EQ(f.substr(20, 20), std::string(20, '\x77'));
  EXPECT_EQ(f.substr(40), std::string(984, '\0'));
}


// A settings file is replaced whole or not at all: under a file-size limit smaller than
// the record (a full disk) the old file stays byte for byte.
TEST_F(Settings, SaveOnAFullDiskKeepsTheOldFile) {
  const std::string old(1024, '\x5A');
  WriteBytes(dir_ / "ZKF30.CNF", old);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim {512, 512};
    setrlimit(RLIMIT_FSIZE, &lim);
    std::array<uint8_t, 40> record{};
    zk::LoadProgramSettings(record.data(), record.size());
    zk::gProgramSettingsChanged = true;
    zk::SaveProgramSettings(record.data());
    _exit(zk::LastResult());
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), zk::dos::kErrDiskFull);
  EXPECT_EQ(ReadBytes(dir_ / "ZKF30.CNF"), old);
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir_.str())) ++files;
  EXPECT_EQ(files, 1);  // no temporary file left beside it
}

}  // namespace
