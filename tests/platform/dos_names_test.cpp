// Host names seen as DOS names: aliases, case variants, lookup, confinement and the cache.
#include <algorithm>

#include "platform/dos_fixture.h"
#include "platform/dos_internal.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

using dos::internal::DirEntry;

// Checks how host names become DOS 8.3 names and how DOS paths find their way back to host files.
// The first tests feed bare name lists to AssignDosNames through this helper, which sorts them by
// byte, lets the call fill in the DOS names in place and returns "host=dos" strings. The DosPaths
// tests then use a real tree and go through Resolve, FullPath and the file calls, and gDirListings
// tells them whether a directory was listed again or served from the cache.
std::vector<std::string> Assign(std::vector<std::string> hosts) {
  std::sort(hosts.begin(), hosts.end());
  std::vector<DirEntry> e;
  for (auto& h : hosts) e.push_back({h, {}});
  dos::internal::AssignDosNames(e);
  std::vector<std::string> r;
  for (auto& x : e) r.push_back(x.host + "=" + x.dos);
  return r;
}

TEST(DosNames, ValidNamesUpperCasedOthersAliased) {
  dos::ResetForTest();
  // A name that is valid but for its case is only upper-cased. In the others the last dot starts
  // the extension and earlier dots drop out, so a.b.c becomes AB~1.C. Both "longname" files may
  // have ~1 because their extensions, TXT and TEX, differ.
  EXPECT_EQ(Assign({"readme.txt", "Makefile", "a.b.c", "long name.txt", ".bashrc", "longname.text",
                    "x.", "archive.tar.gz", "CONFIG.SYS"}),
            (std::vector<std::string>{
                ".bashrc=BASHRC~1", "CONFIG.SYS=CONFIG.SYS", "Makefile=MAKEFILE", "a.b.c=AB~1.C",
                "archive.tar.gz=ARCHIV~1.GZ", "long name.txt=LONGNA~1.TXT",
                "longname.text=LONGNA~1.TEX", "readme.txt=README.TXT", "x.=X~1"}));
}

TEST(DosNames, CaseVariantsUpperThenLowerThenByteOrder) {
  dos::ResetForTest();
  // The upper-case spelling takes the plain name. The others are numbered in byte order, where
  // ReadMe comes before readme.
  EXPECT_EQ(Assign({"readme", "README", "ReadMe"}),
            (std::vector<std::string>{"README=README", "ReadMe=README~1", "readme=README~2"}));
  // With no upper-case spelling the all-lower-case one wins, although ReadMe sorts first.
  EXPECT_EQ(Assign({"ReadMe", "readme"}),
            (std::vector<std::string>{"ReadMe=README~1", "readme=README"}));
  // Neither is all of one case, so byte order decides: "R" sorts before "r".
  EXPECT_EQ(Assign({"ReadMe", "rEADME"}),
            (std::vector<std::string>{"ReadMe=README", "rEADME=README~1"}));
  // In the host's own order the upper-case spelling may come last; it still wins.
  std::vector<DirEntry> e = {
      {"readme", {}}, {"ReadMe", {}}, {"README", {}}, {"b.txt", {}}, {"B.TXT", {}}};
  // Called directly because Assign would sort the list first. Here the numbers follow the order
  // given: readme is ~1 and ReadMe is ~2.
  dos::internal::AssignDosNames(e);
  std::vector<std::string> got;
  for (auto& x : e) got.push_back(x.host + "=" + x.dos);
  EXPECT_EQ(got, (std::vector<std::string>{"readme=README~1", "ReadMe=README~2", "README=README",
                                           "b.txt=B~1.TXT", "B.TXT=B.TXT"}));
}

TEST(DosNames, AliasesAvoidRealNamesAndStayUnique) {
  dos::ResetForTest();
  // A real 8.3 file already spelt like the first alias keeps it.
  EXPECT_EQ(Assign({"longname1.txt", "LONGNA~1.TXT"}),
            (std::vector<std::string>{"LONGNA~1.TXT=LONGNA~1.TXT", "longname1.txt=LONGNA~2.TXT"}));
  std::vector<std::string> many;
  // All 120 names begin with "file10" and compete for the same aliases. As the number grows the
  // prefix shrinks to stay within eight characters: FILE10~9, then FILE1~10, then FILE~100.
  for (int i = 0; i < 120; ++i) many.push_back("file" + std::to_string(10000 + i) + ".txt");
  auto r = Assign(many);
  std::vector<std::string> dosNames;
  for (auto& x : r) dosNames.push_back(x.substr(x.find('=') + 1));
  std::sort(dosNames.begin(), dosNames.end());
  // std::unique finds only neighbouring duplicates, hence the sort before it. Returning the end
  // means there were none.
  EXPECT_EQ(std::unique(dosNames.begin(), dosNames.end()), dosNames.end());
  EXPECT_NE(std::find(dosNames.begin(), dosNames.end(), "FILE1~10.TXT"), dosNames.end());
  EXPECT_NE(std::find(dosNames.begin(), dosNames.end(), "FILE~100.TXT"), dosNames.end());
}

// Real names shaped like aliases (P~N.E) block exactly the alias they spell: not one without
// an extension, with a leading zero or with another prefix.
TEST(DosNames, AliasesSkipRealNamesOfTheirOwnShapeOnly) {
  dos::ResetForTest();
  std::vector<std::string> hosts = {"FILE00~2.TXT", "FILE0~11.TXT", "FILE0~1.TXT",
                                    "FILE~012.TXT", "FILE00~3",     "file00~4.txt"};
  // Pads each number to seven digits, so byte order is also numeric order.
  for (int i = 1; i <= 13; ++i)
    hosts.push_back("file" + std::string(i < 10 ? "000000" : "00000") + std::to_string(i) + ".txt");
  // The one-digit run skips 2 and 4, which real names hold, and uses 1, 3 and 5 to 9 for seven
  // files. The two-digit run skips 11 and uses 10 and 12 to 16 for the other six. FILE00~3 blocks
  // nothing because it has no extension, and file00~4.txt counts as real once upper-cased.
  std::vector<std::string> want = {"FILE00~2.TXT=FILE00~2.TXT",    "FILE00~3=FILE00~3",
                                   "FILE0~1.TXT=FILE0~1.TXT",      "FILE0~11.TXT=FILE0~11.TXT",
                                   "FILE~012.TXT=FILE~012.TXT",    "file0000001.txt=FILE00~1.TXT",
                                   "file0000002.txt=FILE00~3.TXT", "file0000003.txt=FILE00~5.TXT",
                                   "file0000004.txt=FILE00~6.TXT", "file0000005.txt=FILE00~7.TXT",
                                   "file0000006.txt=FILE00~8.TXT", "file0000007.txt=FILE00~9.TXT",
                                   "file0000008.txt=FILE0~10.TXT", "file0000009.txt=FILE0~12.TXT",
                                   "file0000010.txt=FILE0~13.TXT", "file0000011.txt=FILE0~14.TXT",
                                   "file0000012.txt=FILE0~15.TXT", "file0000013.txt=FILE0~16.TXT",
                                   "file00~4.txt=FILE00~4.TXT"};
  EXPECT_EQ(Assign(hosts), want);
}

// A key's millionth alias is still an 8.3 name, and a real name of that shape keeps it from
// being given twice.
TEST(DosNames, TheMillionthAliasOfAKeyIsStillAnEightThreeName) {
  dos::ResetForTest();
  // At seven digits the tilde and the number fill all eight places and no prefix is left. This
  // real name therefore has exactly the shape of alias 1000001.
  std::vector<std::string> hosts = {"~1000001.TXT"};
  char name[32];
  for (int i = 1; i <= 1000001; ++i) {
    std::snprintf(name, sizeof name, "report_%07d.txt", i);
    hosts.push_back(name);
  }
  std::vector<std::string> got = Assign(hosts);
  EXPECT_EQ(got[0], "report_0000001.txt=REPORT~1.TXT");
  EXPECT_EQ(got[999999], "report_1000000.txt=~1000000.TXT");
  // Number 1000001 is held by the real name, so the last file gets the one after it. The real name
  // itself comes last in the list because "~" sorts after "r".
  EXPECT_EQ(got[1000000], "report_1000001.txt=~1000002.TXT");
  EXPECT_EQ(got[1000001], "~1000001.TXT=~1000001.TXT");
}

TEST(DosNames, NonUtf8AndUnmappableNamesGetAliases) {
  setenv("ZKCODEPAGE", "865", 1);
  dos::ResetForTest();
  // The literals are split because a hex escape runs on through any hex digits after it, and the
  // "b" that follows would be swallowed. Code page 865 has both Norwegian letters, so that name is
  // only upper-cased. A byte that is not UTF-8, or a character the page lacks, becomes "_" and
  // forces an alias.
  EXPECT_EQ(Assign({"bl\xC3\xA5"
                    "b\xC3\xA6r.txt",
                    "bad\xFFname", "\xE2\x82\xAC.txt", "s\xE2\x98\xBA"}),
            (std::vector<std::string>{"bad\xFFname=BAD_NA~1",
                                      "bl\xC3\xA5"
                                      "b\xC3\xA6r.txt=BL\x8F"
                                      "B\x92R.TXT",
                                      "s\xE2\x98\xBA=S_~1", "\xE2\x82\xAC.txt=_~1.TXT"}));
  // This test has no fixture to clean up after it, so it removes the setting itself.
  unsetenv("ZKCODEPAGE");
}

class DosPaths : public DosTree {};

// Aliases are numbered in byte order of the host names, also when the names share more
// than the bytes the listing sorts by at once.
TEST_F(DosPaths, AliasesFollowByteOrderPastALongCommonPrefix) {
  Mkdir("Out");
  // The names share their first 22 characters. After "part_a" the dot sorts before a letter, so
  // a.txt comes ahead of aa.txt.
  for (const char* n : {"generated_report_part_c.txt", "generated_report_part_a.txt",
                        "generated_report_part_b.txt", "generated_report_part_aa.txt"}) {
    Write(std::string("Out/") + n, n);
  }
  const std::pair<const char*, const char*> want[] = {
      {"C:\\OUT\\GENERA~1.TXT", "generated_report_part_a.txt"},
      {"C:\\OUT\\GENERA~2.TXT", "generated_report_part_aa.txt"},
      {"C:\\OUT\\GENERA~3.TXT", "generated_report_part_b.txt"},
      {"C:\\OUT\\GENERA~4.TXT", "generated_report_part_c.txt"},
  };
  // The local variable dos does not hide the namespace: a name in front of "::" is looked up
  // without regard to variables.
  for (auto [dos, host] : want) {
    dos::Resolved r;
    ASSERT_EQ(dos::Resolve(dos, r), dos::kOk) << dos;
    EXPECT_EQ(r.host, Host(std::string("Out/") + host)) << dos;
  }
}

TEST_F(DosPaths, LookupIsCaseInsensitiveAndAliasesWork) {
  Mkdir("Docs/long directory");
  Write("Docs/long directory/Notes.txt", "hi");
  dos::Resolved r;
  // Each part is matched without regard to case, and a part may be an alias. The result carries
  // the host's own spelling in host and the upper-case DOS spelling in dos.
  ASSERT_EQ(dos::Resolve("c:\\docs\\LONGDI~1\\notes.TXT", r), dos::kOk);
  EXPECT_TRUE(r.exists);
  EXPECT_EQ(r.host, Host("Docs/long directory/Notes.txt"));
  EXPECT_EQ(r.dos, "C:\\DOCS\\LONGDI~1\\NOTES.TXT");
  // A long name typed as it stands finds its entry too.
  ASSERT_EQ(dos::Resolve("C:\\DOCS\\LONG DIRECTORY", r), dos::kOk);
  EXPECT_EQ(r.host, Host("Docs/long directory"));
}

TEST_F(DosPaths, MissingNamesAreCreatedAsSpeltAndCutTo83) {
  Mkdir("SUB");
  dos::Resolved r;
  // A missing last part is still success, with exists false, so that a caller can create the file
  // at r.host. Only a missing directory on the way is an error.
  ASSERT_EQ(dos::Resolve("C:\\sub\\new.txt", r), dos::kOk);
  EXPECT_FALSE(r.exists);
  EXPECT_EQ(r.host, Host("SUB/NEW.TXT"));
  ASSERT_EQ(dos::Resolve("C:\\SUB\\LONGFILENAME.TEXT", r), dos::kOk);
  // A new name is cut to eight and three characters; it gets no "~1", which is for host names that
  // already exist.
  EXPECT_EQ(r.host, Host("SUB/LONGFILE.TEX"));
  struct Case {
    const char* path;
    int rc;
  };
  // A wildcard counts as a file that is not there, while a forbidden character or a second dot
  // makes the path itself wrong.
  for (Case c :
       {Case{"C:\\NOPE\\NEW.TXT", dos::kErrPathNotFound},
        Case{"C:\\SUB\\A\"B", dos::kErrPathNotFound}, Case{"C:\\SUB\\*.TXT", dos::kErrFileNotFound},
        Case{"Q:\\X", dos::kErrInvalidDrive}, Case{"C:\\SUB\\A.B.C", dos::kErrPathNotFound}})
    EXPECT_EQ(dos::Resolve(c.path, r), c.rc) << c.path;
  // Nine parts of nine characters after "C:" make 83. The directories are really created, so only
  // the length can be the reason for the failure.
  std::string deep = "C:", hostDeep;
  for (int i = 0; i < 9; ++i) {
    deep += "\\ABCDEFGH";
    hostDeep += "/ABCDEFGH";
  }
  Mkdir(hostDeep.substr(1));
  EXPECT_EQ(dos::Resolve(deep, r), dos::kErrPathNotFound);  // longer than 79
}

TEST_F(DosPaths, DotDotNeverLeavesTheDrive) {
  Mkdir("A");
  Write("A/F.TXT", "x");
  std::string full;
  struct Case {
    const char* in;
    const char* out;
  };
  // FullPath works on the text alone, so ETC need not exist. A ".." at the root stays at the root,
  // "/" counts as "\", and "." parts and a trailing dot are dropped.
  for (Case c : {Case{"C:\\..\\..\\ETC\\PASSWD", "C:\\ETC\\PASSWD"},
                 Case{"C:\\A\\..\\..\\A\\F.TXT", "C:\\A\\F.TXT"}, Case{"..\\..\\A", "C:\\A"},
                 Case{"C:/a/./f.txt", "C:\\A\\F.TXT"}, Case{"C:\\A.\\F.TXT", "C:\\A\\F.TXT"}}) {
    ASSERT_EQ(dos::FullPath(c.in, full), dos::kOk) << c.in;
    EXPECT_EQ(full, c.out) << c.in;
  }
  dos::Resolved r;
  // The cleaned path is C:\ETC\PASSWD, and this tree has no ETC, so the search ends inside the
  // drive's own root.
  ASSERT_EQ(dos::Resolve("C:\\..\\..\\ETC\\PASSWD", r), dos::kErrPathNotFound);
  int h = -1;
  EXPECT_NE(dos::OpenFile("C:\\..\\..\\..\\etc\\passwd", dos::OpenMode::Read, h), dos::kOk);
}

TEST_F(DosPaths, SymlinksInsideAreFollowed) {
  Mkdir("REAL");
  Write("REAL/X.TXT", "data");
  ASSERT_EQ(symlink((root + "/REAL").c_str(), (root + "/LINK").c_str()), 0);
  ASSERT_EQ(symlink("/etc", (root + "/OUT").c_str()), 0);
  dos::Resolved r;
  ASSERT_EQ(dos::Resolve("C:\\LINK\\X.TXT", r), dos::kOk);
  EXPECT_TRUE(r.exists);
  // Through a link, ".." still means the DOS parent, never the link target's.
  std::string full;
  // The first ".." removes OUT and the second is already at the root. The link's target, /etc,
  // plays no part.
  ASSERT_EQ(dos::FullPath("C:\\OUT\\..\\..\\REAL", full), dos::kOk);
  EXPECT_EQ(full, "C:\\REAL");
}

TEST_F(DosPaths, HostAndDosPathsTranslateBothWays) {
  Mkdir("Work/long name dir");
  std::string dos;
  ASSERT_TRUE(dos::HostToDos(Host("Work/long name dir"), dos));
  EXPECT_EQ(dos, "C:\\WORK\\LONGNA~1");
  // The drive's own directory needs its backslash, since "C:" alone would mean the current
  // directory of C:.
  EXPECT_TRUE(dos::HostToDos(root, dos));
  EXPECT_EQ(dos, "C:\\");
  EXPECT_FALSE(dos::HostToDos("/proc", dos));
}

TEST_F(DosPaths, ResolvingTwiceListsNothingAgain) {
  Mkdir("A/B/C/D");
  Write("A/B/C/D/F.TXT", "x");
  // The directories were changed a moment ago, and the cache does not trust so recent a time.
  // Moving each time back, the root's included, lets the second Resolve rely on what the first one
  // listed.
  for (const char* d : {"A/B/C/D", "A/B/C", "A/B", "A", ""}) Settle(d);
  dos::Resolved r;
  ASSERT_EQ(dos::Resolve("C:\\A\\B\\C\\D\\F.TXT", r), dos::kOk);
  // The counter runs for the whole process, so only the difference between two readings means
  // anything.
  uint64_t before = dos::internal::gDirListings;
  ASSERT_EQ(dos::Resolve("C:\\A\\B\\C\\D\\F.TXT", r), dos::kOk);
  EXPECT_EQ(dos::internal::gDirListings, before);
  // A change in a directory is seen at once.
  Write("A/B/C/D/G.TXT", "y");
  ASSERT_EQ(dos::Resolve("C:\\A\\B\\C\\D\\G.TXT", r), dos::kOk);
  EXPECT_TRUE(r.exists);
}

TEST_F(DosPaths, OwnChangesUpdateTheCacheWithoutListing) {
  Mkdir("BIG");
  for (int i = 1; i <= 50; ++i) Write("BIG/longname" + std::to_string(100 + i) + ".txt", "x");
  Settle("BIG");
  Settle("");
  // Fills the cache, so that the changes below have something to update. The root was settled as
  // well because each path passes through it.
  ASSERT_EQ(Names("C:\\BIG\\*.*", 0).size(), 50u);
  uint64_t before = dos::internal::gDirListings;
  int h = -1;
  ASSERT_EQ(dos::CreateFile("C:\\BIG\\NEW.TXT", h), dos::kOk);
  dos::CloseFile(h);
  ASSERT_EQ(dos::MakeDirectory("C:\\BIG\\SUB"), dos::kOk);
  // LONGNA~1.TXT is longname101.txt. The cached entry must go without the others being numbered
  // again, which the check for LONGNA~2.TXT confirms.
  ASSERT_EQ(dos::DeleteFile("C:\\BIG\\LONGNA~1.TXT"), dos::kOk);
  ASSERT_EQ(dos::RenameFile("C:\\BIG\\NEW.TXT", "C:\\BIG\\RENAMED.TXT"), dos::kOk);
  auto names = Names("C:\\BIG\\*.*", dos::kAttrDirectory);
  EXPECT_EQ(dos::internal::gDirListings, before);
  auto has = [&](const char* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
  EXPECT_TRUE(has("RENAMED.TXT"));
  EXPECT_TRUE(has("SUB"));
  EXPECT_TRUE(has("LONGNA~2.TXT"));
  EXPECT_FALSE(has("NEW.TXT"));
  EXPECT_FALSE(has("LONGNA~1.TXT"));
  EXPECT_EQ(names.size(), 53u);  // . .. 49 old, SUB, RENAMED.TXT
  EXPECT_TRUE(Exists("BIG/RENAMED.TXT"));
  // A change from outside is still seen.
  Write("BIG/OUTSIDE.TXT", "o");
  Settle("BIG");
  EXPECT_EQ(Names("C:\\BIG\\OUTSIDE.TXT", 0).size(), 1u);
}

TEST_F(DosPaths, AliasesStayPutWhileTheirNeighboursGo) {
  for (int i = 1; i <= 3; ++i) Write("longname" + std::to_string(i) + ".txt", "x");
  EXPECT_EQ(Names("*.*", 0),
            (std::vector<std::string>{"LONGNA~1.TXT", "LONGNA~2.TXT", "LONGNA~3.TXT"}));
  // Deleting marked files one after another must never hit a neighbour renumbered meanwhile.
  ASSERT_EQ(dos::DeleteFile("LONGNA~1.TXT"), dos::kOk);
  Write("longname0.txt", "new");
  // Had the names been numbered afresh after the first deletion, longname3.txt would have become
  // LONGNA~2.TXT and been deleted here.
  ASSERT_EQ(dos::DeleteFile("LONGNA~2.TXT"), dos::kOk);
  EXPECT_FALSE(Exists("longname2.txt"));
  EXPECT_TRUE(Exists("longname3.txt"));
  dos::Resolved r;
  ASSERT_EQ(dos::Resolve("LONGNA~3.TXT", r), dos::kOk);
  EXPECT_EQ(r.host, Host("longname3.txt"));
  ASSERT_EQ(dos::Resolve("LONGNA~1.TXT", r), dos::kOk);  // the newcomer takes the free alias
  EXPECT_EQ(r.host, Host("longname0.txt"));
}

TEST_F(DosPaths, CurrentDirectoriesPerDriveFollowTheHost) {
  Mkdir("ONE/TWO");
  EXPECT_EQ(dos::GetCurrentDir(), "C:\\");
  ASSERT_EQ(dos::SetCurrentDir("ONE\\TWO"), dos::kOk);
  EXPECT_EQ(dos::GetCurrentDir('C'), "C:\\ONE\\TWO");
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The host's working directory moves along with the DOS one, so relative host paths and child
  // processes agree with it.
  EXPECT_EQ(std::string(cwd), Host("ONE/TWO"));
  EXPECT_EQ(dos::SetCurrentDir("C:\\NONE"), dos::kErrPathNotFound);
  EXPECT_EQ(dos::SelectDrive('Q'), dos::kErrInvalidDrive);
  std::string full;
  // Also shows that the two failed calls above changed nothing: ".." is still taken from
  // C:\ONE\TWO.
  ASSERT_EQ(dos::FullPath("..\\X.TXT", full), dos::kOk);
  EXPECT_EQ(full, "C:\\ONE\\X.TXT");
}

TEST_F(DosPaths, OddHostNamesOpenThroughTheirAliases) {
  Write("bad\xFFname", "raw");
  Write(" spaced out.txt", "sp");
  // The bad byte turns into "_", while the spaces are dropped, so " spaced out" is cut to SPACED
  // before its number.
  for (auto [dos, want] : {std::pair{"C:\\BAD_NA~1", "raw"}, std::pair{"SPACED~1.TXT", "sp"}}) {
    int h = -1;
    ASSERT_EQ(dos::OpenFile(dos, dos::OpenMode::Read, h), dos::kOk) << dos;
    char buf[8];
    size_t n = 0;
    dos::ReadFile(h, buf, sizeof buf, n);
    EXPECT_EQ(std::string(buf, n), want);
    dos::CloseFile(h);
  }
}

TEST_F(DosPaths, StartOutsideEveryDriveIsTheRootOfC) {
  Mkdir("SUB");
  // After a reset the starting directory is derived from the host's working directory, here one
  // that lies inside C:.
  ASSERT_EQ(chdir(Host("SUB").c_str()), 0);
  dos::ResetForTest();
  EXPECT_EQ(dos::GetCurrentDir(), "C:\\SUB");
  ASSERT_EQ(chdir("/"), 0);
  dos::ResetForTest();
  EXPECT_EQ(dos::GetCurrentDir(), "C:\\");
  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The reset moved the process as well. Left in "/", it would stand in a place that no drive
  // covers.
  EXPECT_EQ(std::string(cwd), root);  // children start there too
}

TEST_F(DosPaths, DeviceNamesInAnyDirectory) {
  Mkdir("DIR");
  struct Case {
    const char* path;
    dos::Device dev;
  };
  // Only the part before the dot counts, in any case and any directory, and it must match whole:
  // NULL and CONFIG.SYS are ordinary names. Numbered ports fall together, LPT2 with PRN and COM3
  // with AUX.
  for (Case c : {Case{"NUL", dos::Device::Nul}, Case{"C:\\DIR\\CON.TXT", dos::Device::Con},
                 Case{"lpt2", dos::Device::Prn}, Case{"PRN.DAT", dos::Device::Prn},
                 Case{"C:\\DIR\\COM3", dos::Device::Aux}, Case{"NULL", dos::Device::None},
                 Case{"CONFIG.SYS", dos::Device::None}})
    EXPECT_EQ(dos::DeviceOf(c.path), c.dev) << c.path;
  dos::Resolved r;
  ASSERT_EQ(dos::Resolve("C:\\DIR\\NUL", r), dos::kOk);
  EXPECT_EQ(r.device, dos::Device::Nul);
  // A device is found in any directory that exists but not in a missing one, which is what lets
  // batch files use NUL to test for a directory.
  EXPECT_EQ(dos::Resolve("C:\\NODIR\\NUL", r), dos::kErrPathNotFound);  // IF EXIST DIR\NUL
}

}  // namespace
}  // namespace zk::test
