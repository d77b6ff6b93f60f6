// ZKINST run as a user runs it: headless, a fixture distribution set as drive D:, the
// target drive C:, files, menus and batch files compared byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "install/install.h"
#include "support/run.h"

namespace {

using namespace zk::test;

const std::vector<std::string> kCopied(zk::install::kCopiedFiles.begin(),
                                       zk::install::kCopiedFiles.end());

time_t Moment(int day, int hour) {
  struct tm tm {};
  tm.tm_year = 92;
  tm.tm_mon = 10;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = 30;
  tm.tm_isdst = -1;
  return mktime(&tm);
}

struct Stat {
  time_t mtime = 0;
  mode_t mode = 0;
};
Stat StatOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return {st.st_mtime, st.st_mode & 07777};
}

// A record of 182 bytes with length-prefixed texts at the given offsets, made here by hand
// and not through the menu codec, so that the codec's own faults show.
std::string Record(const std::map<int, std::string>& texts) {
  std::string r(182, '\0');
  for (const auto& [offset, text] : texts) {
    r[static_cast<size_t>(offset)] = static_cast<char>(text.size());
    r.replace(static_cast<size_t>(offset) + 1, text.size(), text);
  }
  return r;
}
std::string Header(const std::string& title, int column, int row) {
  std::string r = Record({{0, title}});
  const int colours[10] = {116, 23, 31, 48, 48, 79, 112, 120, 112, 7};
  for (int i = 0; i < 10; ++i) r[static_cast<size_t>(41 + 2 * i)] = static_cast<char>(colours[i]);
  r[61] = static_cast<char>(column);
  r[63] = static_cast<char>(row);
  return r;
}

class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each distribution file with contents of its own and a date of its own.
    for (size_t i = 0; i < kCopied.size(); ++i) {
      dist.Write(kCopied[i],
                 kCopied[i] + ":" + std::string(100 + 37 * i, static_cast<char>('a' + i % 26)));
      struct utimbuf t;
      t.actime = t.modtime = Moment(1 + static_cast<int>(i % 28), 10);
      utime(dist.Path(kCopied[i]).c_str(), &t);
    }
  }

  RunResult Run(const std::string& keys, std::map<std::string, std::string> extra = {},
                const std::string& cwd = "", const std::string& fileLimitK = "") {
    std::map<std::string, std::string> env = {
        {"ZKDRIVES", "C=" + target().Root() + ";D=" + dist.Root() + ";E=" + ZK_DIST_DIR},
        {"ZKCLOCK", "1992-12-21T12:00:00"},
        {"ZKCODEPAGE", "437"},
        {"ZKPATH", ""},
        {"ZKDOSVER", "5.00"},
        {"TZ", "UTC"},
    };
    for (const auto& [k, v] : extra) env[k] = v;
    const std::string exe = std::string(ZK_DIST_DIR) + "/ZKINST.EXE";
    const std::string dir = cwd.empty() ? dist.Root() : cwd;
    if (fileLimitK.empty()) return RunProgram(exe, {}, env, dir, keys);
    // A full disk: no file may grow past the limit (the signal ignored, the write short).
    return RunProgram("/bin/bash",
                      {"-c", "trap '' XFSZ; ulimit -f " + fileLimitK + "; exec " + exe}, env, dir,
                      keys);
  }

  // Home, the text, and Del for what is left of the old text.
  static std::string SetField(const std::string& text, size_t oldLength) {
    std::string keys = "Home\ntext " + text + "\n";
    for (size_t i = text.size(); i < oldLength; ++i) keys += "Del\n";
    return keys;
  }

  // A new empty drive C: for the next case of a table.
  void FreshTarget() { target_ = std::make_unique<TempTree>(); }
  TempTree& target() { return *target_; }

  std::unique_ptr<TempTree> target_ = std::make_unique<TempTree>();
  TempTree dist;
};

// Enter confirms the dialog, Enter at the end opens the read-me (the fixture's editor is
// no program: the box says so), Enter closes that box.
constexpr const char* kAllDefaults = "Enter\nEnter\nEnter\n";

TEST_F(Install, CopiesEveryFileWithItsDateAndAttributesAndWritesTheStarterFiles) {
  chmod(dist.Path("README.ZK").c_str(), 0444);
  const std::string copyScreen = target().Path("copy");
  RunResult r = Run("Enter\ndump " + copyScreen + "\nEnter\nEnter\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Installation done"), std::string::npos) << r.output;
  for (const std::string& f : kCopied) {
    EXPECT_EQ(target().Read("ZKU/" + f), dist.Read(f)) << f;
    Stat from = StatOf(dist.Path(f)), to = StatOf(target().Path("ZKU/" + f));
    EXPECT_EQ(to.mtime, from.mtime) << f;
    EXPECT_EQ(to.mode & 0222, from.mode & 0222) << f;
  }
  // The read-only source stays read-only, its copy is read-only too.
  EXPECT_EQ(StatOf(dist.Path("README.ZK")).mode & 0222, 0u);
  EXPECT_EQ(StatOf(target().Path("ZKU/README.ZK")).mode & 0222, 0u);

  const std::string mainMenu =
      Header("Main menu", 25, 10) +
      Record({{0, "WordPerfect"}, {41, "C:\\WP51\\WP.EXE"}, {123, "D:\\DATA\\WP"}, {173, "WP51"}}) +
      Record({{0, "Directory on drive C:"}, {41, "*DIR C:\\ | MORE+PAUSE"}}) +
      Record({{0, "Games"}, {41, "MENU GAMES"}});
  EXPECT_EQ(target().Read("ZKU/WORK/ZKM.MEN"), mainMenu);
  EXPECT_EQ(target().Read("ZKU/WORK/GAMES.MEN"),
            Header("Games", 25, 13) +
                Record({{0, "ZKtumble"}, {41, "C:\\ZKU\\ZKTRUN.EXE"}, {82, "C:\\ZKU\\WORK"}}));
  EXPECT_EQ(target().Read("ZKU/M.BAT"), "@ECHO OFF\r\nC:\\ZKU\\ZKM\r\n");
  EXPECT_EQ(target().Read("ZKU/ZKM.BAT"),
            "@ECHO OFF\r\nC:\\ZKU\\ZKMRUN C:\\ZKU\\WORK\r\nC:\\ZKU\\WORK\\ZKMDO\r\n");
  EXPECT_EQ(target().Read("ZKU/ZKF.BAT"),
            "@ECHO OFF\r\nC:\\ZKU\\ZKFRUN C:\\ZKU\\WORK %1\r\nC:\\ZKU\\WORK\\ZKFDO\r\n");
  EXPECT_EQ(target().Read("ZKU/ED.BAT"),
            "@ECHO OFF\r\nC:\\ZKU\\ZKERUN C:\\ZKU\\WORK %1 %2 %3 %4 %5 %6 %7 %8 %9\r\nCLS\r\n");

  // The copy screen: two columns, each file with its state 26 columns to the right.
  ScreenDump d = ParseDump(target().Read("copy"));
  EXPECT_NE(d.Row(3).find("   ZKFRUN.EXE                OK       \u2502"), std::string::npos)
      << d.Text();
  EXPECT_NE(d.Row(20).find("ZKTRUN.EXE"), std::string::npos) << d.Text();
  EXPECT_NE(d.Row(3).find("ZKTUK.NLS"), std::string::npos) << d.Text();
  EXPECT_NE(d.Row(19).find("ED.BAT                    OK"), std::string::npos) << d.Text();
  EXPECT_NE(d.Row(25).find("Enter=Continue"), std::string::npos) << d.Text();
}

// The dialog's text: the introduction, a sentence on two rows, an empty row, the last
// sentence; no sentence runs on across the empty row.
TEST_F(Install, TheDialogsTextBreaksBetweenSentences) {
  const std::string screen = target().Path("dialog");
  Run("dump " + screen + "\nEsc\n");
  ScreenDump d = ParseDump(target().Read("dialog"));
  const char* const rows[] = {
      "ZKINST puts the ZK suite on your hard disk.",
      "Programs, texts and help go into the program directory; settings and",
      "menus into the work directory; batch files into the batch directory.",
      "",
      "The batch directory should be on the PATH. M starts the suite.",
  };
  for (int i = 0; i < 5; ++i) {
    // Between the frame's two sides, one blank from the left one.
    const std::string side = "\xE2\x94\x82", row = d.Row(13 + i);
    size_t from = row.find(side) + side.size() + 1, to = row.rfind(side);
    std::string inside = to > from && to != std::string::npos ? row.substr(from, to - from) : "";
    inside.erase(inside.find_last_not_of(' ') + 1);
    EXPECT_EQ(inside, rows[i]) << d.Text();
  }
}

TEST_F(Install, BatchFilesByDosVersionAndABareDriveAsWorkDirectory) {
  struct Row {
    const char* version;
    const char* echo;
  };
  for (const Row& row : {Row{"3.20", "ECHO OFF"}, Row{"5.00", "@ECHO OFF"}}) {
    FreshTarget();
    // Tab to the work directory, then "D:" over "C:\ZKU\WORK".
    RunResult r = Run("Tab\n" + SetField("D:", 11) + kAllDefaults, {{"ZKDOSVER", row.version}});
    ASSERT_EQ(r.exitCode, 0) << row.version << r.output;
    const std::string e = std::string(row.echo) + "\r\n";
    EXPECT_EQ(target().Read("ZKU/M.BAT"), e + "C:\\ZKU\\ZKM\r\n") << row.version;
    EXPECT_EQ(target().Read("ZKU/ZKM.BAT"), e + "C:\\ZKU\\ZKMRUN D:\\\r\nD:\\ZKMDO\r\n")
        << row.version;
    EXPECT_EQ(target().Read("ZKU/ZKF.BAT"), e + "C:\\ZKU\\ZKFRUN D:\\ %1\r\nD:\\ZKFDO\r\n")
        << row.version;
    EXPECT_EQ(target().Read("ZKU/ED.BAT"),
              e + "C:\\ZKU\\ZKERUN D:\\ %1 %2 %3 %4 %5 %6 %7 %8 %9\r\nCLS\r\n")
        << row.version;
    // The menus went to the root of D:, the games entry passes "D:\".
    EXPECT_EQ(dist.Read("GAMES.MEN").substr(182 + 82, 4), std::string("\x03") + "D:\\")
        << row.version;
    EXPECT_TRUE(dist.Exists("ZKM.MEN"));
    std::remove(dist.Path("GAMES.MEN").c_str());
    std::remove(dist.Path("ZKM.MEN").c_str());
  }
}

TEST_F(Install, AProgramDirectoryWithAFinalBackslashAndTheWorkDirectoryFollowing) {
  // Typing "C:\SUITE\" as the program directory moves the work directory with it.
  RunResult r = Run(SetField("C:\\SUITE\\", 6) + kAllDefaults);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(target().Exists("SUITE/ZKFRUN.EXE"));
  EXPECT_TRUE(target().Exists("SUITE/WORK/ZKM.MEN"));
  // The batch directory keeps its own default (the program directory proposed at start).
  EXPECT_EQ(target().Read("ZKU/ZKM.BAT"),
            "@ECHO OFF\r\nC:\\SUITE\\ZKMRUN C:\\SUITE\\WORK\r\nC:\\SUITE\\WORK\\ZKMDO\r\n");
}

TEST_F(Install, AMissingDistributionFileInstallsNothing) {
  std::remove(dist.Path("ZKMEND.BAT").c_str());
  std::remove(dist.Path("ZK.TXT").c_str());
  RunResult r = Run("");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Unable to open ZKMEND.BAT\r\nUnable to open ZK.TXT\r\n\r\n"
                          "Files of the distribution set are missing: nothing was installed.\r\n"
                          "\r\n\r\nEnter=Continue\r\n"),
            std::string::npos)
      << r.output;
  EXPECT_FALSE(target().Exists("ZKU"));
}

TEST_F(Install, FreeSpaceAtTheLimitAndOneByteBelow) {
  RunResult enough = Run(kAllDefaults, {{"ZKFREE", "614400"}});
  EXPECT_EQ(enough.exitCode, 0) << enough.output;
  EXPECT_TRUE(target().Exists("ZKU/ZKFRUN.EXE"));

  FreshTarget();
  const std::string box = dist.Path("box");
  RunResult little = Run("Enter\ndump " + box + "\nEnter\nEsc\n", {{"ZKFREE", "614399"}});
  EXPECT_EQ(little.exitCode, 0) << little.output;
  EXPECT_TRUE(ParseDump(dist.Read("box")).Contains("At least 600 K must be free"));
  EXPECT_FALSE(target().Exists("ZKU"));
  EXPECT_NE(little.output.find("Installation stopped."), std::string::npos) << little.output;
}

TEST_F(Install, DirectoriesThatCannotBeMade) {
  target().Write("FILE", "x");
  struct Row {
    const char* program;
    const char* shown;
  };
  for (const Row& row : {Row{"Q:\\ZKU", "Q:\\ZKU"}, Row{"C:\\FILE\\ZKU", "C:\\FILE\\ZKU"}}) {
    const std::string box = dist.Path("box");
    RunResult r = Run(SetField(row.program, 6) + "Enter\ndump " + box + "\nEnter\nEsc\n");
    EXPECT_EQ(r.exitCode, 0) << row.program << r.output;
    ScreenDump d = ParseDump(dist.Read("box"));
    EXPECT_TRUE(d.Contains(std::string("Unable to make the directory ") + row.shown)) << d.Text();
  }
  EXPECT_FALSE(target().Exists("ZKU"));
}

TEST_F(Install, FromTheProgramDirectoryNothingIsCopiedButTheStarterFilesAreWritten) {
  for (const std::string& f : kCopied) target().Write("ZKU/" + f, dist.Read(f));
  const std::string screen = target().Path("copy");
  RunResult r = Run("Enter\ndump " + screen + "\nEnter\nEnter\n", {}, target().Path("ZKU"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ScreenDump d = ParseDump(target().Read("copy"));
  EXPECT_NE(d.Row(3).find("ZKFRUN.EXE                in place "), std::string::npos) << d.Text();
  EXPECT_NE(d.Row(13).find("README.ZK                 in place"), std::string::npos) << d.Text();
  EXPECT_NE(d.Row(14).find("ZKM.MEN                   OK"), std::string::npos) << d.Text();
  EXPECT_TRUE(target().Exists("ZKU/WORK/ZKM.MEN"));
  EXPECT_TRUE(target().Exists("ZKU/ED.BAT"));
  for (const std::string& f : kCopied) EXPECT_EQ(target().Read("ZKU/" + f), dist.Read(f)) << f;
}

TEST_F(Install, AnExistingMenuAnsweredNoYesAndEsc) {
  struct Row {
    const char* answer;
    bool replaced;
    bool stopped;
  };
  for (const Row& row :
       {Row{"text N", false, false}, Row{"text Y", true, false}, Row{"Esc", false, true}}) {
    FreshTarget();
    target().Write("ZKU/WORK/ZKM.MEN", "old menu");
    const std::string question = dist.Path("question");
    RunResult r = Run("Enter\ndump " + question + "\n" + row.answer + "\nEnter\nEnter\n");
    EXPECT_EQ(r.exitCode, 0) << row.answer << r.output;
    EXPECT_TRUE(ParseDump(dist.Read("question")).Contains("ZKM.MEN exists. Replace it?"))
        << ParseDump(dist.Read("question")).Text();
    EXPECT_EQ(target().Read("ZKU/WORK/ZKM.MEN") == "old menu", !row.replaced) << row.answer;
    // A stop writes nothing after the question; otherwise the rest comes.
    EXPECT_EQ(target().Exists("ZKU/WORK/GAMES.MEN"), !row.stopped) << row.answer;
    EXPECT_EQ(target().Exists("ZKU/M.BAT"), !row.stopped) << row.answer;
    EXPECT_NE(r.output.find(row.stopped ? "Installation stopped." : "Installation done"),
              std::string::npos)
        << row.answer << r.output;
  }
}

TEST_F(Install, AReadOnlyTargetAsksWhetherToGoOn) {
  struct Row {
    const char* answer;
    bool goesOn;
  };
  for (const Row& row : {Row{"text Y", true}, Row{"text N", false}}) {
    FreshTarget();
    target().Write("ZKU/ZK.TXT", "old text");
    chmod(target().Path("ZKU/ZK.TXT").c_str(), 0444);
    const std::string box = dist.Path("box");
    RunResult r = Run("Enter\ndump " + box + "\n" + row.answer + "\nEnter\nEnter\n");
    EXPECT_EQ(r.exitCode, 0) << row.answer << r.output;
    ScreenDump d = ParseDump(dist.Read("box"));
    EXPECT_TRUE(d.Contains("Error: ZK.TXT. Access denied.")) << d.Text();
    EXPECT_TRUE(d.Contains("Go on with the installation?")) << d.Text();
    EXPECT_EQ(target().Read("ZKU/ZK.TXT"), "old text");
    EXPECT_EQ(target().Exists("ZKU/README.ZK"), row.goesOn) << row.answer;
    // The screen stays in the copy layout: the failed file shows "not done".
    EXPECT_TRUE(r.screen.Contains("ZK.TXT                    not done")) << r.screen.Text();
  }
}

TEST_F(Install, AFullDiskLeavesNoHalfFileAndAsksWhetherToGoOn) {
  dist.Write("ZKERUN.EXE", std::string(300 * 1024, 'e'));
  const std::string box = dist.Path("box");
  RunResult r = Run("Enter\ndump " + box + "\ntext N\nEnter\n", {}, "", "100");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ScreenDump d = ParseDump(dist.Read("box"));
  EXPECT_TRUE(d.Contains("Error: ZKERUN.EXE.")) << d.Text();
  EXPECT_TRUE(d.Contains("Go on with the installation?")) << d.Text();
  EXPECT_TRUE(r.screen.Contains("ZKERUN.EXE                not done")) << r.screen.Text();
  // Nothing half-written under the name, nothing beside it; what came before is whole.
  EXPECT_FALSE(target().Exists("ZKU/ZKERUN.EXE"));
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(target().Path("ZKU"))) {
    if (e.is_regular_file()) ++files;
  }
  EXPECT_EQ(files, 12u);
  EXPECT_EQ(target().Read("ZKU/ZKMNO.HLP"), dist.Read("ZKMNO.HLP"));
  EXPECT_NE(r.output.find("Installation stopped."), std::string::npos) << r.output;
}

}  // namespace
