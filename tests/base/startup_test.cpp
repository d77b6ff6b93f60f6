// StartUp and ShutDown in a program run as a user runs it, on a temporary drive C:.
#include <gtest/gtest.h>

#include <map>

#include "support/child.h"

namespace {

using zk::test::ReadBytes;
using zk::test::WriteBytes;

const std::string kNlsGen = std::string(ZK_DIST_DIR) + "/ZKNLSGEN.EXE";
// The starting message is padded to 79 columns: 19 characters and 60 spaces. Expected outputs in
// these tests begin with it.
const std::string kPad = std::string("Starting ZKprobe...") + std::string(60, ' ');

// Builds the source of one language's common messages: 1 and 2 are the words for no and yes, 3 the
// date and time format, 37 the pattern in which % becomes the program's name.
std::string CommonSection(const std::string& name, const std::string& no, const std::string& yes,
                          const std::string& format) {
  std::string s =
      ":" + name + "\r\n    ~\r\n  1 " + no + "\r\n  2 " + yes + "\r\n  3 " + format + "\r\n";
  for (int i = 4; i <= 36; ++i) s += "    common " + std::to_string(i) + "\r\n";
  return s + " 37 ~About %\r\n";
}

// Drive C: with the probe in its root (the home directory), message files, a WORK folder.
class StartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_ / "WORK");
    // The home directory is taken from where the executable lies, so the probe is copied next to
    // the message files.
    std::filesystem::copy_file(ZK_STARTUP_PROBE, dir_ / "PROBE.EXE");
    // In the format text the three-digit numbers are the date separator, the time separator and
    // the date order: 047 is '/', 058 is ':'. There is no Norwegian program section, so a test
    // that runs in that language has to supply ZKFNO.NLS itself.
    WriteBytes(dir_ / "ZK.TXT", CommonSection("ZK_UK", "~No", "~Yes", "YYMMDDHHMM047058999") +
                                    ":ZKFUK\r\n    ^\r\n    Program one\r\n" +
                                    CommonSection("ZK_NO", "~Nei", "~Ja", "AAMMDDTTMM046046210"));
    auto r = zk::test::RunChild(kNlsGen, {}, {"ZKDRIVES=C=" + dir_.str()}, dir_.str());
    ASSERT_TRUE(std::filesystem::exists(dir_ / "ZK_NO.NLS")) << r.out;
  }

  zk::test::ChildResult Run(const std::vector<std::string>& args,
                            std::vector<std::string> env = {}) {
    std::vector<std::string> all = {"ZKDRIVES=C=" + dir_.str(), "ZKCONSOLE=headless",
                                    "ZKFLAGS=", "PROBE_OUT=" + (dir_ / "out.txt").string()};
    // The test's own variables come last because a later entry of the same name has to win, as
    // with ZKFLAGS in the switch test.
    all.insert(all.end(), env.begin(), env.end());
    // An old report would hide a run that ended before writing its own.
    std::filesystem::remove(dir_ / "out.txt");
    // The single line end on standard input answers one "Press Enter".
    return zk::test::RunChild((dir_ / "PROBE.EXE").string(), args, all, dir_.str(), "\n");
  }

  // The probe's report: name -> value.
  std::map<std::string, std::string> Report() {
    std::map<std::string, std::string> m;
    std::string text = ReadBytes(dir_ / "out.txt");
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      // On a last line without a line end, end is npos and substr stops at the end of the text by
      // itself.
      std::string line = text.substr(at, end - at);
      // Only the first '=' separates, so a value may contain further ones.
      size_t eq = line.find('=');
      if (eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return m;
  }

  zk::test::TempDir dir_;
};

TEST_F(StartUp, EstablishesIdentityNamesAndMessages) {
  auto r = Run({"c:\\work"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kPad);
  auto m = Report();
  EXPECT_EQ(m["run"], "-1");
  EXPECT_EQ(m["home"], "C:\\");
  // The argument was given in lower case; the directory is reported in upper case and with a
  // closing backslash.
  EXPECT_EQ(m["work"], "C:\\WORK\\");
  // Message and help files belong to the home directory, settings files to the work directory. The
  // % stays in the stored names as the place for the language.
  EXPECT_EQ(m["files"],
            "C:\\ZKF%.NLS C:\\ZK_%.NLS C:\\ZKF%.HLP C:\\ZK_%.HLP C:\\WORK\\ZKF30.CNF "
            "C:\\WORK\\ZK_30.CNF");
  EXPECT_EQ(m["title"], "ZKprobe 3.0|01 NOV 92");
  EXPECT_EQ(m["language"], "UK");
  EXPECT_EQ(m["letters"], "YN");
  EXPECT_EQ(m["order"], "12 47 58");  // 999 falls back to day, month, year
  EXPECT_EQ(m["texts"], "No|Program one|About ZKprobe|D:");
  // The languages may be listed in either order, so both are accepted.
  EXPECT_TRUE(m["languages"] == ";UK;NO;" || m["languages"] == ";NO;UK;") << m["languages"];
  // 0 means that no program settings file was loaded, and 116 is 0x74, the first default colour.
  EXPECT_EQ(m["programSettings"], "0 colour0=116");
  // Nothing changed: neither settings file is written.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "WORK" / "ZK_30.CNF"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "WORK" / "ZKF30.CNF"));
}

TEST_F(StartUp, HomeDirectoryAndFileNamesFollowTheExecutableAndIndex) {
  std::filesystem::create_directories(dir_ / "ZKU" / "WORK");
  for (const char* f : {"ZK_UK.NLS", "ZK_NO.NLS"}) {
    std::filesystem::copy_file(dir_ / f, dir_ / "ZKU" / f);
  }
  // Index 2 selects the ZKE file names, so the program's messages must exist under that name.
  std::filesystem::copy_file(dir_ / "ZKFUK.NLS", dir_ / "ZKU" / "ZKEUK.NLS");
  std::filesystem::copy_file(ZK_STARTUP_PROBE, dir_ / "ZKU" / "PROBE.EXE");
  // Run always starts the probe in the root, so this test passes the full environment itself to
  // start the copy in ZKU.
  std::vector<std::string> env = {"ZKDRIVES=C=" + dir_.str(),
                                  "ZKCONSOLE=headless",
                                  "ZKFLAGS=",
                                  "PROBE_OUT=" + (dir_ / "out.txt").string(),
                                  "PROBE_INDEX=2",
                                  "PROBE_NAME=ZKeditorWithANameTooLong"};
  auto r =
      zk::test::RunChild((dir_ / "ZKU" / "PROBE.EXE").string(), {"c:\\zku\\work"}, env, dir_.str());
  // The name is cut to 20 characters, which makes the message 32 long, and 47 spaces bring it to
  // 79.
  EXPECT_EQ(r.out, "Starting ZKeditorWithANameToo..." + std::string(47, ' '));
  auto m = Report();
  EXPECT_EQ(m["home"], "C:\\ZKU\\");
  EXPECT_EQ(m["files"],
            "C:\\ZKU\\ZKE%.NLS C:\\ZKU\\ZK_%.NLS C:\\ZKU\\ZKE%.HLP C:\\ZKU\\ZK_%.HLP "
            "C:\\ZKU\\WORK\\ZKE30.CNF C:\\ZKU\\WORK\\ZK_30.CNF");
  EXPECT_EQ(m["title"], "ZKeditorWithANameToo 3.0|01 NOV 92");
  // Two languages in either order make seven characters, as in ";UK;NO;".
  EXPECT_EQ(m["languages"].size(), 7u) << m["languages"];
}

TEST_F(StartUp, WorkDirectoryEndsWithOneBackslash) {
  struct Case {
    std::string param, work;
  } cases[] = {
      {"c:\\work", "C:\\WORK\\"},
      {"C:\\WORK\\", "C:\\WORK\\"},
      {"C:\\", "C:\\"},
  };
  for (const Case& c : cases) {
    auto r = Run({c.param});
    EXPECT_EQ(r.out, kPad) << c.param;
    EXPECT_EQ(Report()["work"], c.work) << c.param;
  }
}

TEST_F(StartUp, BadWorkDirectoryWarnsAndUsesTheCurrentDirectory) {
  struct Case {
    std::vector<std::string> args;
    const char* warn;
    std::string out;
  } cases[] = {
      {{}, "1", kPad + "WARNING: \"\" is not a directory.\r\nPress Enter"},
      {{"c:\\probe.exe"},
       "1",
       kPad + "WARNING: \"C:\\PROBE.EXE\" is not a directory.\r\nPress Enter"},
      {{"C:\\NOWHERE"}, "1", kPad + "WARNING: \"C:\\NOWHERE\" is not a directory.\r\nPress Enter"},
      {{"C:\\NOWHERE"}, "0", kPad},
  };
  for (const Case& c : cases) {
    // The warning can be switched off, but the fallback cannot: the last case prints nothing extra
    // and still ends up in C:\.
    auto r = Run(c.args, {std::string("PROBE_WARN=") + c.warn});
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(Report()["work"], "C:\\");
  }
}

TEST_F(StartUp, StartSwitchesFromZkflags) {
  struct Case {
    std::string flags;
    const char* switches;
  } cases[] = {
      {"", "0000"},
      {"a-s-", "1010"},
      {"XXA-", "1000"},
      {"d-X-", "0101"},
      {std::string(18, 'x') + "X-", "0001"},
      {std::string(19, 'x') + "X-", "0000"},
      {std::string(20, 'x') + "A-D-S-X-", "0000"},
  };
  for (const Case& c : cases) {
    Run({"C:\\WORK"}, {"ZKFLAGS=" + c.flags});
    // The four digits stand for A, D, S and X in that order, in either case of letter, and a
    // letter counts only with '-' right after it. Only the first 20 characters are looked at:
    // after 18 others "X-" just fits, after 19 the '-' is lost.
    EXPECT_EQ(Report()["switches"], c.switches) << c.flags;
  }
}

TEST_F(StartUp, SettingsChangedDuringTheRunAreWrittenAtShutDown) {
  Run({"C:\\WORK"}, {"PROBE_CHANGE=insert"});
  // The file did not exist before this run; the changed insert mode alone is enough to have the
  // whole record written.
  EXPECT_EQ(ReadBytes(dir_ / "WORK" / "ZK_30.CNF"),
            std::string("\x02UK\x01\x00\x01\x00\x01\x01\x01\x08\x00", 12));
  // The two files are saved independently, each for its own changes.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "WORK" / "ZKF30.CNF"));

  Run({"C:\\WORK"}, {"PROBE_CHANGE=settings"});
  std::string f = ReadBytes(dir_ / "WORK" / "ZKF30.CNF");
  ASSERT_EQ(f.size(), 1024u);
  EXPECT_EQ(f[50], '\x42');
  // 0x74 is the low byte of colour 0. The probe's record held zero there, so this byte can only
  // come from the colour set.
  EXPECT_EQ(f[0], '\x74');  // the default colour set went in front

  // Read back at the next start; the common file keeps the language.
  Run({"C:\\WORK"});
  EXPECT_EQ(Report()["programSettings"], "1 colour0=116");
}

TEST_F(StartUp, LanguageFromTheCommonSettingsFile) {
  WriteBytes(dir_ / "WORK" / "ZK_30.CNF",
             std::string("\x02NO\x01\x00\x01\x00\x01\x00\x00\x08\x00", 12));
  // A message block with a single entry: the offset 2, low byte first, then a zero byte, the
  // length 3 and the text.
  WriteBytes(dir_ / "ZKFNO.NLS", std::string("\x02\x00\x00\x03"
                                             "Ein",
                                             7));
  Run({"C:\\WORK"});
  auto m = Report();
  // The answer letters come from the words marked with ~ in the Norwegian section, "~Ja" and
  // "~Nei".
  EXPECT_EQ(m["letters"], "JN");
  EXPECT_EQ(m["order"], "210 46 46");
  EXPECT_EQ(m["texts"], "Nei|Ein|About ZKprobe|D:");
}

TEST_F(StartUp, MessageFilesThatCannotBeLoadedEndTheProgram) {
  struct Case {
    const char* name;
    std::string commonSettings;
    std::vector<std::string> env;
    std::vector<std::string> hidden;
    std::string out;
  } cases[] = {
      {"program file missing",
       "",
       {},
       {"ZKFUK.NLS"},
       kPad + "Unable to open C:\\ZKFUK.NLS\r\nPress Enter"},
      {"both missing: the common one is named",
       "",
       {},
       {"ZKFUK.NLS", "ZK_UK.NLS"},
       kPad + "Unable to open C:\\ZK_UK.NLS\r\nPress Enter"},
      {"memory", "", {"ZKMEM=1000"}, {}, kPad + "Out of memory\r\nPress Enter"},
  };
  std::filesystem::create_directory(dir_ / "AWAY");
  for (const Case& c : cases) {
    if (!c.commonSettings.empty()) WriteBytes(dir_ / "WORK" / "ZK_30.CNF", c.commonSettings);
    // Moving the files out of the home directory makes them missing for this case; they are moved
    // back at the end so the next case starts with the full set.
    for (const std::string& f : c.hidden) std::filesystem::rename(dir_ / f, dir_ / "AWAY" / f);
    auto r = Run({"C:\\WORK"}, c.env);
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.exitCode, 0) << c.name;
    // No report means that StartUp ended the process itself and never returned to the probe's main
    // function.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.txt")) << c.name;
    std::filesystem::remove(dir_ / "WORK" / "ZK_30.CNF");
    for (const std::string& f : c.hidden) std::filesystem::rename(dir_ / "AWAY" / f, dir_ / f);
  }
}

TEST_F(StartUp, ShortCommonSettingsFileStartsWithTheDefaults) {
  WriteBytes(dir_ / "WORK" / "ZK_30.CNF", std::string("\x02NO", 3));
  auto r = Run({"C:\\WORK"});
  // Had the "NO" in the short file been used, the run would have stopped here, because ZKFNO.NLS
  // does not exist in this test.
  EXPECT_EQ(r.out.find("Unable to open"), std::string::npos) << r.out;
  EXPECT_EQ(Report()["letters"], "YN");
}

TEST_F(StartUp, LanguageWithoutFilesEndsTheRunButIsNotSaved) {
  // The probe flips the insert mode, sets the language to "XX" and loads the messages again, which
  // fails on the common file and ends the program from there.
  auto r = Run({"C:\\WORK"}, {"PROBE_CHANGE=language"});
  EXPECT_EQ(r.out, kPad + "Unable to open C:\\ZK_XX.NLS\r\nPress Enter");
  EXPECT_EQ(r.exitCode, 0);
  // The insert mode changed, so the common file is written, with the language that works.
  EXPECT_EQ(ReadBytes(dir_ / "WORK" / "ZK_30.CNF"),
            std::string("\x02UK\x01\x00\x01\x00\x01\x01\x01\x08\x00", 12));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "WORK" / "ZKF30.CNF"));
}

TEST_F(StartUp, OldDosIsRefusedButEndsCleanly) {
  auto r = Run({"C:\\WORK"}, {"ZKDOSVER=2.10"});
  EXPECT_EQ(r.out, kPad + "Requires DOS 3\r\n");
  // The report exists, so StartUp did return here, with run state 99 in place of the -1 of a
  // normal start. The output also ends without a "Press Enter".
  EXPECT_EQ(Report()["run"], "99");
}

}  // namespace
