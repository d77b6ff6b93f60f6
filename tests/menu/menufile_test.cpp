// The menu file codec: fields, passwords, commands, names, reading and writing whole files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/strings.h"
#include "menu/file/menufile.h"
#include "platform/dos.h"
#include "support/headless.h"
#include "tests/support/layer.h"

namespace {

using namespace zk::test;
using namespace zk::menufile;

// The fill goes in before the texts, so bytes that no text or length byte overwrites keep it: with
// a fill of 0x5C, a title of seven characters leaves 0x5C from offset 8 to 40. For the password
// just the length byte is set, which leaves the entry unprotected while the eight bytes behind it
// still hold the fill. The tests use such a record as a menu header too, since both have the same
// size.
Record Entry(const std::string& title, const std::string& command = "", uint8_t fill = 0) {
  Record r{};
  r.fill(fill);
  SetText(r, kTitle, title);
  SetText(r, kCommand, command);
  SetText(r, kParameters, "");
  SetText(r, kDirectory, "");
  r[kPassword.offset] = 0;
  SetText(r, kLogName, "");
  return r;
}

// Goes by the size of the record and not by a terminating zero, because zero bytes are normal
// inside a record.
std::string Bytes(const Record& r) {
  return std::string(reinterpret_cast<const char*>(r.data()), r.size());
}

TEST(MenuRecord, FieldsKeepTheBytesBehindTheirText) {
  Record r{};
  r.fill(0xEE);
  SetText(r, kCommand, "ABC");
  // The title takes a length byte and 40 characters, offsets 0 to 40. The command therefore has
  // its length at 41 and its text at 42 to 44, and 45 is the first byte SetText has to leave
  // alone.
  EXPECT_EQ(r[41], 3);
  EXPECT_EQ(r[42], 'A');
  EXPECT_EQ(r[45], 0xEE);  // carried, not zeroed
  EXPECT_EQ(GetText(r, kCommand), "ABC");
  SetText(r, kLogName, std::string(20, 'L'));  // cut to 8
  EXPECT_EQ(GetText(r, kLogName), std::string(8, 'L'));
  r[kTitle.offset] = 200;  // a damaged length reads as the largest
  EXPECT_EQ(GetText(r, kTitle).size(), 40u);
}

TEST(MenuRecord, HeaderNumbersAreLittleEndianAtTheirOffsets) {
  Record h{};
  ColourSet set = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x1234};
  SetHeaderColours(h, set);
  // The column's two bytes differ, so a swapped order would show. In 16 bits -2 is 0xFFFE, stored
  // as FE FF, and HeaderRow has to extend the sign when it reads them back, or it would return
  // 65534.
  SetHeaderPosition(h, 0x0102, -2);
  EXPECT_EQ(h[59], 0x34);
  EXPECT_EQ(h[60], 0x12);
  EXPECT_EQ(h[61], 0x02);
  EXPECT_EQ(h[62], 0x01);
  EXPECT_EQ(h[63], 0xFE);
  EXPECT_EQ(h[64], 0xFF);
  EXPECT_EQ(HeaderColours(h), set);
  EXPECT_EQ(HeaderRow(h), -2);
}

TEST(MenuPassword, StoresEveryCharacterScrambledAndZeroBeyondItsLength) {
  Record r{};
  r.fill(0x77);
  StorePassword(r, "ZZ\xF0");
  const ScrambleKeys& k = kDefaultScrambleKeys;
  EXPECT_EQ(r[164], 3);
  EXPECT_EQ(r[165], static_cast<uint8_t>('Z' + k[0]));
  EXPECT_EQ(r[167], static_cast<uint8_t>((0xF0 + k[2]) & 0xFF));  // wraps past 255
  // The 0x77 fill makes leftovers visible. Three characters end at 167, and the five unused places
  // must be cleared, unlike the text fields, where SetText keeps the old bytes.
  for (int i = 168; i <= 172; ++i) EXPECT_EQ(r[i], 0) << i;
  EXPECT_EQ(ReadPassword(r), "ZZ\xF0");
  // Every byte value reads back at every position, also where the key wraps.
  for (int pos = 0; pos < 8; ++pos) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int c = 0; c < 256; ++c) {
      ASSERT_EQ(UnscrambleByte(ScrambleByte(static_cast<uint8_t>(c), pos), pos), c) << pos;
    }
  }
  Record empty{};
  // The bytes behind the length are non-zero here, so the answer has to come from the length byte
  // alone.
  empty.fill(0x55);
  empty[164] = 0;
  EXPECT_FALSE(HasPassword(empty));
}

TEST(MenuPassword, KeysComeFromASettingOnlyWhenItIsWhole) {
  ScrambleKeys k{};
  EXPECT_TRUE(ScrambleKeysFromText("1,2,3,4,5,6,7,65535", k));
  EXPECT_EQ(k[7], 65535);
  // In order: no text, too few keys, too many keys, a key one past the 16-bit range, a key that is
  // no number, and an empty place between two commas.
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5,6,7,8,9", "1,2,3,4,5,6,7,65536",
                          "1,2,3,4,5,6,7,x", "1,,3,4,5,6,7,8"}) {
    EXPECT_FALSE(ScrambleKeysFromText(bad, k)) << bad;
  }
  // The keys are shared by the whole process. With ones everywhere 'A' is stored as 'B', which
  // shows that StorePassword uses the keys that were set.
  SetScrambleKeys({1, 1, 1, 1, 1, 1, 1, 1});
  Record r{};
  StorePassword(r, "A");
  EXPECT_EQ(r[165], 'B');
  // Put back for the tests that run after this one in the same process; they would otherwise
  // scramble with the ones.
  SetScrambleKeys(kDefaultScrambleKeys);
}

TEST(MenuCommand, KindsAndPieces) {
  struct Row {
    const char* command;
    CommandKind kind;
  } rows[] = {
      {"", CommandKind::Empty},
      {"MENU GAMES", CommandKind::Submenu},
      {"menu GAMES", CommandKind::Program},
      {"MENU", CommandKind::Program},
      {"*PAUSE", CommandKind::DosCommands},
      {"C:\\WP51\\WP.EXE", CommandKind::Program},
  };
  // A submenu needs "MENU" in capitals with a blank behind it; without either the command is an
  // ordinary program.
  for (const Row& row : rows) EXPECT_EQ(KindOf(row.command), row.kind) << row.command;
  EXPECT_EQ(SubmenuName("MENU games"), "GAMES");
  // One blank belongs to the keyword and is taken off. A second one is part of the name, which
  // MenuPath keeps as well.
  EXPECT_EQ(SubmenuName("MENU  GAMES"), " GAMES");
  using Lines = std::vector<std::string>;
  EXPECT_EQ(DosCommandLines("*DIR C:\\ | MORE+PAUSE"), (Lines{"DIR C:\\ | MORE", "PAUSE"}));
  EXPECT_EQ(DosCommandLines("*PAUSE"), (Lines{"PAUSE"}));
  EXPECT_EQ(DosCommandLines("*"), (Lines{""}));
  // A plus sign separates lines and does not end them, so two in a row give an empty line between
  // and one at the end gives an empty last line.
  EXPECT_EQ(DosCommandLines("*A++B+"), (Lines{"A", "", "B", ""}));
}

TEST(MenuCommand, OnlyTheFirstPromptIsAnswered) {
  struct Row {
    const char* params;
    const char* prompt;
    const char* answer;
    const char* result;
  } rows[] = {
      {"%File to edit%", "File to edit", "A.TXT", "A.TXT"},
      {"/X %Name% /Y", "Name", "B", "/X B /Y"},
      {"/X %Name", "Name", "B", "/X B"},
      {"%A% %B%", "A", "1", "1 %B%"},
      {"%%", "", "Q", "Q"},
      {"/NOPROMPT", "", "", "/NOPROMPT"},
  };
  // A prompt without its closing sign runs to the end of the text. "%%" is a prompt with an empty
  // text and still takes the answer, so an empty text alone does not tell that there is no prompt;
  // that is what the present flag is for.
  for (const Row& r : rows) {
    Prompt p = FindPrompt(r.params);
    EXPECT_EQ(p.text, r.prompt) << r.params;
    EXPECT_EQ(ApplyPrompt(r.params, r.answer), r.result) << r.params;
  }
  EXPECT_FALSE(FindPrompt("/NOPROMPT").present);
}

TEST(MenuPlacement, OutOfRangeHeaderValuesFollowTheDepth) {
  Record h{};
  // Zero is outside the range of both numbers, which start at 1. The fallback is column 2 + 3 *
  // depth and row 3 + depth, so depth 3 gives column 11 and row 6 further down.
  EXPECT_EQ(WindowColumn(h, 0), 2);
  EXPECT_EQ(WindowRow(h, 0, 25), 3);
  EXPECT_EQ(WindowColumn(h, 1), 5);
  EXPECT_EQ(WindowRow(h, 1, 25), 4);
  SetHeaderPosition(h, 80, 25);
  EXPECT_EQ(WindowColumn(h, 3), 80);
  EXPECT_EQ(WindowRow(h, 3, 25), 25);
  SetHeaderPosition(h, 81, 26);
  EXPECT_EQ(WindowColumn(h, 3), 11);
  EXPECT_EQ(WindowRow(h, 3, 25), 6);
  // The row limit is the height of the screen: the 26 refused on 25 lines is good on 50.
  EXPECT_EQ(WindowRow(h, 3, 50), 26);
  EXPECT_EQ(RoomFor(10, 25), 11);
  // Far more than 25 rows lie below row 3 on a 50-line screen, but a menu has 25 entries at most,
  // so the room stops there. It does not go below zero either, as the next line shows.
  EXPECT_EQ(RoomFor(3, 50), 25);
  EXPECT_EQ(RoomFor(24, 25), 0);
}

TEST(MenuPlacement, AllZeroColoursAreTheDefaultSet) {
  Record h{};
  EXPECT_EQ(MenuColours(h), kColourDefault);
  // One non-zero value is enough for the set to be taken as it stands, zeros included; single
  // zeros are not replaced by defaults.
  ColourSet own = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  SetHeaderColours(h, own);
  EXPECT_EQ(MenuColours(h), own);
}

class MenuFiles : public zk::test::HeadlessDrive {
 protected:
  void SetUp() override {
    StartHeadless("zkmenufile");
    std::filesystem::create_directories(Host("WORK"));
    ::setenv("ZKCWD", "C:\\WORK", 1);
    ::unsetenv("ZKM");
    // Comes after the environment is settled, so that the DOS layer starts afresh with C:\WORK as
    // its directory and without a root menu name from the caller's environment.
    dos::ResetForTest();
  }
  void TearDown() override {
    ::unsetenv("ZKCWD");
    RemoveDrive();
  }
};

TEST_F(MenuFiles, NamesBecomePathsInTheWorkDirectory) {
  struct Row {
    const char* name;
    const char* path;
  } rows[] = {
      {"GAMES", "C:\\WORK\\GAMES.MEN"},       {"games.txt", "C:\\WORK\\GAMES.MEN"},
      {"GAMES.MEN", "C:\\WORK\\GAMES.MEN"},   {"D:\\M\\OFFICE", "D:\\M\\OFFICE.MEN"},
      {"\\MENUS\\A.B.C", "C:\\MENUS\\A.MEN"}, {"C:\\MY.DIR\\GAMES", "C:\\MY.DIR\\GAMES.MEN"},
      {" GAMES", "C:\\WORK\\ GAMES.MEN"},
  };
  // The extension is cut at the first dot after the last backslash, so A.B.C becomes A.MEN while
  // the dot in MY.DIR stays. A path that starts with a backslash takes its drive from the work
  // directory.
  for (const Row& r : rows) EXPECT_EQ(MenuPath(r.name, "C:\\WORK\\"), r.path) << r.name;
  // A full path is cut to 79 characters, the most that a path field of the menu stack can hold
  // behind its length byte.
  EXPECT_EQ(MenuPath(std::string(100, 'X'), "C:\\WORK\\").size(), 79u);
  EXPECT_EQ(RootMenuName(), "ZKM");
  dos::SetEnv("ZKM", "OFFICE");
  EXPECT_EQ(RootMenuName(), "OFFICE");
  EXPECT_EQ(MenuPath(RootMenuName(), "C:\\WORK\\"), "C:\\WORK\\OFFICE.MEN");
  dos::UnsetEnv("ZKM");
}

TEST_F(MenuFiles, EveryRecordIsReadAndCarriedThroughARewrite) {
  // 30 entries with bytes behind every text and a cut last record: all of it comes back.
  std::string file;
  Record header = Entry("Main", "", 0xAB);
  file += Bytes(header);
  for (int i = 1; i <= 30; ++i) file += Bytes(Entry("Entry " + std::to_string(i), "*CLS", 0x5C));
  file += "partial";
  WriteHost("WORK/ZKM.MEN", file);
  MenuData m = ReadMenu("C:\\WORK\\ZKM.MEN");
  EXPECT_TRUE(m.opened);
  EXPECT_EQ(m.entries, 25);
  EXPECT_EQ(GetText(m.records[25], kTitle), "Entry 25");
  // The first 25 entries are decoded. The other five records and the seven bytes of "partial" stay
  // raw in the tail, and EncodeMenu appends them again; without the tail a rewrite would lose
  // them.
  EXPECT_EQ(m.tail.size(), 5 * kRecordSize + 7);
  EXPECT_EQ(EncodeMenu(m, -1, -1, nullptr), file);
  EXPECT_EQ(WriteMenu("C:\\WORK\\ZKM.MEN", m, -1, -1, nullptr), 0);
  EXPECT_EQ(ReadHost("WORK/ZKM.MEN"), file);
}

TEST_F(MenuFiles, MissingShortAndZeroedFiles) {
  MenuData none = ReadMenu("C:\\WORK\\NONE.MEN");
  EXPECT_FALSE(none.opened);
  EXPECT_EQ(none.entries, 0);
  WriteHost("WORK/SHORT.MEN", std::string(100, 'x'));
  MenuData shortFile = ReadMenu("C:\\WORK\\SHORT.MEN");
  EXPECT_TRUE(shortFile.opened);
  EXPECT_EQ(shortFile.entries, 0);
  // Less than one record cannot be a header, so the bytes go to the tail and are not lost.
  EXPECT_EQ(shortFile.tail, std::string(100, 'x'));
  WriteHost("WORK/ZERO.MEN", std::string(3 * kRecordSize, '\0'));
  MenuData zero = ReadMenu("C:\\WORK\\ZERO.MEN");
  EXPECT_EQ(zero.entries, 2);
  // Empty titles are dropped at the next write; the header always stays.
  EXPECT_EQ(EncodeMenu(zero, -1, -1, nullptr), std::string(kRecordSize, '\0'));
  EXPECT_EQ(EncodeMenu(MenuData{}, -1, -1, nullptr), std::string(kRecordSize, '\0'));
}

TEST_F(MenuFiles, WriterSkipsAndInsertsByIndex) {
  MenuData m;
  m.records[0] = Entry("Head");
  for (int i = 1; i <= 3; ++i)
    m.records[static_cast<size_t>(i)] = Entry(std::string(1, static_cast<char>('A' + i - 1)));
  m.entries = 3;
  Record n = Entry("N");
  // Starts one record in to step over the header, then joins the titles by their length bytes, so
  // that the order of the entries can be read as one string.
  auto titles = [](const std::string& bytes) {
    std::string t;
    for (size_t off = kRecordSize; off + kRecordSize <= bytes.size(); off += kRecordSize) {
      t += bytes.substr(off + 1, static_cast<uint8_t>(bytes[off]));
    }
    return t;
  };
  struct Row {
    int skip, insert;
    const char* titles;
  } rows[] = {
      {-1, -1, "ABC"}, {-1, 1, "NABC"}, {-1, 2, "ANBC"}, {-1, 4, "ABCN"},
      {2, 2, "ANC"},   {3, -1, "AB"},   {1, -1, "BC"},
  };
  // Both indexes count the entries as they were before the change, from 1, and -1 means none. Skip
  // 2 with insert 2 therefore replaces B, giving ANC, and insert 4, one past the last entry,
  // appends.
  for (const Row& r : rows) {
    std::string bytes = EncodeMenu(m, r.skip, r.insert, &n);
    EXPECT_EQ(titles(bytes), r.titles) << r.skip << " " << r.insert;
    EXPECT_EQ(bytes.substr(0, kRecordSize), Bytes(m.records[0]));
  }
  Record untitled = Entry("");
  EXPECT_EQ(titles(EncodeMenu(m, -1, 2, &untitled)), "ABC") << "an untitled new record is dropped";
}

TEST_F(MenuFiles, AFailedReplaceLeavesTheOldFileWhole) {
  const std::string old = Bytes(Entry("Old"));
  WriteHost("WORK/RO.MEN", old);
  ASSERT_EQ(dos::SetAttributes("C:\\WORK\\RO.MEN", dos::kAttrReadOnly), 0);
  EXPECT_EQ(ReplaceFile("C:\\WORK\\RO.MEN", "new"), dos::kErrAccessDenied);
  EXPECT_EQ(ReadHost("WORK/RO.MEN"), old);
  EXPECT_EQ(ReplaceFile("C:\\NOWHERE\\X.MEN", "new"), dos::kErrPathNotFound);
  EXPECT_EQ(ReplaceFile("C:\\WORK\\NEW.MEN", "fresh"), 0);
  EXPECT_EQ(ReadHost("WORK/NEW.MEN"), "fresh");
  // No temporary file is left beside the menus.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(Host("WORK"))) {
    (void)e;
    ++files;
  }
  // RO.MEN and NEW.MEN. The two failed calls must not add to the count.
  EXPECT_EQ(files, 2);
}

}  // namespace
