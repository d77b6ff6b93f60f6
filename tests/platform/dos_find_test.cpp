// Find first/next in big directories and the stored attribute bits it reads only where set.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include <set>

#include "dos_fixture.h"
#include "platform/dos_internal.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

class DosFind : public DosTree {
 protected:
  bool xattrs = false;
  void SetUp() override {
    DosTree::SetUp();
    char probe = 0;
    Write("PROBE", "");
    xattrs = setxattr(Host("PROBE").c_str(), "user.zk.probe", &probe, 1, 0) == 0;
    unlink(Host("PROBE").c_str());
  }
  void MakeFiles(const std::string& dir, int n) const {
    Mkdir(dir);
    char name[32];
    for (int i = 1; i <= n; ++i) {
      std::snprintf(name, sizeof name, "/F%05d.TXT", i);
      Write(dir + name, "");
    }
  }
};

// Big enough that the host facts are gathered in several runs at once: every entry must come
// back exactly once, in listing order, with its own facts.
TEST_F(DosFind, BigDirectoryGivesEveryEntryOnceWithItsOwnFacts) {
  const int n = 40'000;
  MakeFiles("BIG", n);
  Write("BIG/F39999.TXT", "12345");
  Mkdir("BIG/SUB");
  Write("BIG/.dot", "");
  std::vector<dos::FindEntry> got;
  dos::FindState st;
  dos::FindEntry e;
  for (int rc = dos::FindFirst("C:\\BIG\\*.*", dos::kAttrAllEntries, st, e); rc == dos::kOk;
       rc = dos::FindNext(st, e))
    got.push_back(e);
  ASSERT_EQ(got.size(), size_t(n) + 4);  // . .. SUB and the hidden one
  for (size_t i = 3; i < got.size(); ++i) ASSERT_LT(got[i - 1].name, got[i].name) << i;
  auto find = [&](const std::string& name) {
    return *std::find_if(got.begin(), got.end(),
                         [&](const dos::FindEntry& f) { return f.name == name; });
  };
  EXPECT_EQ(find("F39999.TXT").size, 5u);
  EXPECT_EQ(find("F40000.TXT").size, 0u);
  EXPECT_EQ(find("SUB").attr, dos::kAttrDirectory);
  EXPECT_EQ(find("DOT~1").attr, dos::kAttrArchive | dos::kAttrHidden);
  EXPECT_EQ(Names("C:\\BIG\\*.*", 0).size(), size_t(n));
  EXPECT_EQ(Names("C:\\BIG\\F3????.TXT", 0).size(), 10'000u);
}

TEST_F(DosFind, SearchAttributeLeavesOutDirectoriesHiddenAndSystemEntries) {
  Mkdir("D/SUB");
  Write("D/A.TXT", "");
  Write("D/.hid", "");
  ASSERT_EQ(mkfifo(Host("D/PIPE").c_str(), 0644), 0);
  ASSERT_EQ(symlink("A.TXT", Host("D/LINK").c_str()), 0);
  ASSERT_EQ(symlink("SUB", Host("D/DLINK").c_str()), 0);
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  struct Case {
    uint8_t attr;
    std::vector<std::string> names;
  };
  for (const Case& c : {Case{0, {"A.TXT", "LINK"}},
                        Case{dos::kAttrDirectory, {".", "..", "A.TXT", "DLINK", "LINK", "SUB"}},
                        Case{dos::kAttrSystem, {"A.TXT", "LINK", "PIPE"}},
                        Case{dos::kAttrHidden, {"A.TXT", "HID~1", "LINK"}}})
    EXPECT_EQ(sorted(Names("C:\\D\\*.*", c.attr)), c.names) << int(c.attr);
}

TEST_F(DosFind, StoredBitsAreSeenByEverySearchAndFollowARename) {
  MakeFiles("D", 20);
  if (!xattrs) {
    // Without extended attributes the bits cannot be kept: setting them is refused.
    EXPECT_EQ(dos::SetAttributes("C:\\D\\F00007.TXT", dos::kAttrHidden | dos::kAttrArchive),
              dos::kErrAccessDenied);
    return;
  }
  MakeFiles("E", 1);
  ASSERT_EQ(dos::SetAttributes("C:\\D\\F00007.TXT", dos::kAttrHidden | dos::kAttrArchive),
            dos::kOk);
  ASSERT_EQ(dos::SetAttributes("C:\\D\\F00008.TXT", dos::kAttrSystem), dos::kOk);
  EXPECT_EQ(Names("C:\\D\\*.*", 0).size(), 18u);
  EXPECT_EQ(Names("C:\\D\\F00007.TXT", 0).size(), 0u);
  EXPECT_EQ(Names("C:\\D\\F00007.TXT", dos::kAttrHidden), std::vector<std::string>{"F00007.TXT"});
  uint8_t a = 0;
  ASSERT_EQ(dos::GetAttributes("C:\\D\\F00008.TXT", a), dos::kOk);
  EXPECT_EQ(a, dos::kAttrSystem);  // archive cleared: stored, not the default
  // Moved into a directory that never had stored bits: they come along.
  ASSERT_EQ(dos::RenameFile("C:\\D\\F00007.TXT", "C:\\E\\MOVED.TXT"), dos::kOk);
  EXPECT_EQ(Names("C:\\E\\*.*", 0), std::vector<std::string>{"F00001.TXT"});
  ASSERT_EQ(dos::GetAttributes("C:\\E\\MOVED.TXT", a), dos::kOk);
  EXPECT_EQ(a, dos::kAttrHidden | dos::kAttrArchive);
  // Back to the defaults: plain again everywhere.
  ASSERT_EQ(dos::SetAttributes("C:\\E\\MOVED.TXT", dos::kAttrArchive), dos::kOk);
  EXPECT_EQ(Names("C:\\E\\*.*", 0).size(), 2u);
}

// A directory big enough that its facts are taken while its names are mapped must give every
// special entry the facts a small one gives it: links inside, outside and dangling, a FIFO,
// a hidden name, stored bits, a directory, a size.
TEST_F(DosFind, BigDirectoryGivesSpecialEntriesTheFactsASmallOneGives) {
  MakeFiles("BIG", 5000);
  Mkdir("SMALL");
  for (const std::string d : {"SMALL", "BIG"}) {
    Mkdir(d + "/SUB");
    Write(d + "/A.TXT", "abc");
    Write(d + "/B.TXT", "");
    Write(d + "/.hid", "");
    ASSERT_EQ(mkfifo(Host(d + "/PIPE").c_str(), 0644), 0);
    ASSERT_EQ(symlink("A.TXT", Host(d + "/LINK").c_str()), 0);
    ASSERT_EQ(symlink("SUB", Host(d + "/DLINK").c_str()), 0);
    ASSERT_EQ(symlink("/", Host(d + "/OUT").c_str()), 0);
    ASSERT_EQ(symlink("NOWHERE", Host(d + "/GONE").c_str()), 0);
    if (xattrs) {
      ASSERT_EQ(dos::SetAttributes("C:\\" + d + "\\B.TXT", dos::kAttrSystem), dos::kOk);
    }
  }
  auto facts = [&](const std::string& dir, uint8_t attr) {
    dos::internal::ClearDirCache();  // listed afresh: the facts come with the listing
    std::vector<std::string> r;
    dos::FindState st;
    dos::FindEntry e;
    for (int rc = dos::FindFirst("C:\\" + dir + "\\*.*", attr, st, e); rc == dos::kOk;
         rc = dos::FindNext(st, e)) {
      if (e.name.rfind("F0", 0) == 0) continue;
      r.push_back(e.name + " " + std::to_string(e.attr) + " " + std::to_string(e.size) +
                  (e.link ? " link" : ""));
    }
    return r;
  };
  for (uint8_t attr : {uint8_t(0), dos::kAttrDirectory, dos::kAttrSystem, dos::kAttrHidden,
                       dos::kAttrAllEntries}) {
    std::vector<std::string> small = facts("SMALL", attr);
    EXPECT_EQ(facts("BIG", attr), small) << int(attr);
    EXPECT_FALSE(small.empty());
  }
}

// Two groups whose aliases share a key only from the tenth on (ABCDE~10.TXT): every alias
// must still be unique, and the same for the same names.
TEST(DosAliases, TailsOfDifferentGroupsNeverCollide) {
  std::vector<dos::internal::DirEntry> entries;
  char name[40];
  for (int g = 1; g <= 2; ++g)
    for (int i = 0; i < 150; ++i) {
      std::snprintf(name, sizeof name, "abcde%dlong%03d.txt", g, i);
      entries.push_back(dos::internal::DirEntry{name, {}, 0});
    }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.host < b.host; });
  auto again = entries;
  dos::internal::AssignDosNames(entries);
  dos::internal::AssignDosNames(again);
  std::set<std::string> seen;
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_TRUE(seen.insert(entries[i].dos).second) << entries[i].dos;
    EXPECT_EQ(entries[i].dos, again[i].dos);
  }
  EXPECT_EQ(entries[0].dos, "ABCDE1~1.TXT");
  EXPECT_EQ(entries[150].dos, "ABCDE2~1.TXT");
  EXPECT_TRUE(seen.count("ABCDE~10.TXT"));
  EXPECT_TRUE(seen.count("ABCDE~11.TXT"));
}

}  // namespace
}  // namespace zk::test
