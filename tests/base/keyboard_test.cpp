// WaitKey over scripted input: shift taps, shifted movement keys, Ctrl+Space and Ctrl+Ins,
// clock and saver, key translation; key names and Alt codes.
#include <array>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "base/strings.h"
#include "screen_testing.h"
#include "tests/support/layer.h"

namespace {

using namespace zk::test;
using zk::test::HeadlessScreen;

using Keyboard = HeadlessScreen;

// Looks codes up in KeyName. Nothing is read from the keyboard here, so no fixture is needed.
TEST(KeyNames, NamesAsTheKeyBarShowsThem) {
  struct Row {
    int16_t key;
    std::string name;
  };
  // Codes above 256 are 256 plus the PC scan code: F1 has scan code 59, so 315. A negated Ins or
  // Del code means Shift is held, as -338. The rows with an empty string are codes without a name,
  // among them Left (331), Right (333), the modifier taps -4 and -12, and 0.
  const std::vector<Row> rows = {
      {10, "Ctrl+Enter"}, {13, "Enter"},     {27, "Esc"},         {9, "Ctrl+I"},
      {8, "Ctrl+H"},      {1, "Ctrl+A"},     {26, "Ctrl+Z"},      {32, " "},
      {65, "A"},          {0x86, "\x86"},    {-338, "Shift+Ins"}, {-339, "Shift+Del"},
      {-16, "Ctrl+Ins"},  {338, "Ins"},      {339, "Del"},        {328, "\x18"},
      {336, "\x19"},      {327, "Home"},     {335, "End"},        {315, "F1"},
      {324, "F10"},       {340, "Shift+F1"}, {349, "Shift+F10"},  {356, "Ctrl+F7"},
      {360, "Alt+F1"},    {369, "Alt+F10"},  {286, "Alt+A"},      {300, "Alt+Z"},
      {376, "Alt+1"},     {385, "Alt+0"},    {331, ""},           {333, ""},
      {329, ""},          {337, ""},         {271, ""},           {-328, ""},
      {-32, ""},          {-4, ""},          {-12, ""},           {0, ""},
  };
  for (const Row& r : rows) EXPECT_EQ(KeyName(r.key), r.name) << r.key;
}

TEST(KeyNames, AltCodesBothWays) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Goes from character to Alt code and back, so the two functions must agree for letters and
  // digits. The bound 272 is 256 + 16, the code of Alt+Q, the lowest scan code in this set.
  for (char c : letters) {
    int16_t code = AltKeyOf(static_cast<uint8_t>(c));
    EXPECT_GE(code, 272) << c;
    EXPECT_EQ(LetterOfAltKey(code), c);
  }
  // Lower case gives the same code as upper case. Input with no counterpart comes back unchanged
  // in both directions, so a caller can't take the mere return of a value as a match.
  EXPECT_EQ(AltKeyOf('x'), kAltX);
  EXPECT_EQ(AltKeyOf('-'), '-');
  EXPECT_EQ(LetterOfAltKey(kF1), kF1);
  EXPECT_EQ(AltKeyOf('1'), 376);
  EXPECT_EQ(AltKeyOf('0'), 385);
}

TEST_F(Keyboard, ScriptedKeysGiveTheirCodes) {
  struct Row {
    std::vector<std::string> lines;
    std::vector<int16_t> keys;
  };
  // Shift negates a movement key's code, but both Shifts together leave it plain. A tap gives the
  // negated sum of its modifier bits, with right Shift 1, left Shift 2, Ctrl 4 and Alt 8, so
  // Ctrl+Alt is -(4 + 8) = -12.
  const std::vector<Row> rows = {
      {{"Shift+Up"}, {-328}},
      {{"LeftShift+RightShift+Up"}, {328}},
      {{"RightShift+Del", "Shift+Left"}, {-339, -331}},
      {{"Shift+PgUp"}, {329}},
      {{"tap Ctrl"}, {-4}},
      {{"tap Ctrl+Alt"}, {-12}},
      {{"tap RightShift", "tap LeftShift", "tap Alt"}, {-1, -2, -8}},
      {{"Ctrl+Left", "a"}, {371, 97}},  // Ctrl held from before and released: no tap
      {{"Ctrl+Space", "Space"}, {-32, 32}},
      {{"Ctrl+Ins", "b"}, {-16, 98}},
      {{"F10", "Alt+X", "Ctrl+Enter", "Shift+Tab", "key 65", "text hi"},
       {324, 301, 10, 271, 65, 'h', 'i'}},
      {{"Backspace", "Esc", "Tab", "Enter", "Ctrl+PgDn", "Shift+F5"}, {8, 27, 9, 13, 374, 344}},
  };
  for (const Row& r : rows) {
    // The fixture is set up afresh for each row, to keep held modifiers and unread lines of one
    // row out of the next.
    SetUp();
    for (const std::string& l : r.lines) ASSERT_TRUE(con::internal::AppendScriptLine(l)) << l;
    // Only as many keys as expected are read, so a surplus code at the end would go unseen. Rows
    // that must show the absence of a code therefore end in an ordinary key: a stray Ctrl tap
    // after Ctrl+Left would turn up in place of 'a'.
    EXPECT_EQ(WaitKeys(static_cast<int>(r.keys.size())), r.keys) << r.lines[0];
  }
}

// A poll during a long operation takes only a poll line standing next, never a key meant for
// the next wait and never the script's end; a wait drops a poll line nobody took.
TEST_F(Keyboard, PollTakesOnlyPollLinesAndNeverEndsTheScript) {
  // The comment line in the script doesn't count as standing in front of the poll line: the first
  // poll still gets Esc.
  Keys({"# the copy starts", "poll Esc", "a", "poll F10", "b"});
  EXPECT_EQ(PollKey(), 27);
  EXPECT_EQ(PollKey(), 0);  // "a" is the next wait's
  EXPECT_EQ(WaitKeys(1), (std::vector<int16_t>{'a'}));
  EXPECT_EQ(WaitKeys(1), (std::vector<int16_t>{'b'}));  // the poll line went by unpolled
  con::internal::EndScriptWithExit(true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(PollKey(), 0);  // at the end: nothing, and no exit
  // The setting lives outside the fixture object, so it is switched back before the test ends.
  con::internal::EndScriptWithExit(false);
}

TEST_F(Keyboard, CtrlInsGivesNothingWithDetectionOff) {
  gCommon.ctrlInsDetect = false;
  // With detection on, the same line gives -16. Here it must be passed over within one wait, which
  // then returns the code of 'b'.
  Keys({"Ctrl+Ins", "b"});
  EXPECT_EQ(WaitKeys(1), std::vector<int16_t>{98});
}

TEST_F(Keyboard, UpperCaseTakesTheNordicLetters) {
  // The letter is scripted as UTF-8 but compared in the PC code page, where å is 0x86 and Å is
  // 0x8F. Upper-casing must therefore reach beyond ASCII, and it leaves the digit alone.
  Keys({"a", "\xc3\xa5", "1"});  // a, å
  WaitKeyUpper();
  EXPECT_EQ(gKeyboard.lastKey, 'A');
  WaitKeyUpper();
  EXPECT_EQ(gKeyboard.lastKey, 0x8F);
  WaitKeyUpper();
  EXPECT_EQ(gKeyboard.lastKey, '1');
}

TEST_F(Keyboard, MenuKeysAndUserKeysLeaveAPendingCommand) {
  AddMenuKey(kAltF);
  AddMenuKey(kAltE);
  AddMenuKey(0);  // ignored
  AddMenuKey(kF3);
  // The first two menu keys now belong to the menu bar and give 500 plus their position, so Alt+F
  // is 500 and Alt+E 501. F3 lies behind them and gives its own code as the command.
  gKeyboard.menuBarKeyCount = 2;
  EXPECT_EQ(MenuKeyCount(), 3);
  EXPECT_TRUE(IsMenuKey(kF3));
  EXPECT_FALSE(IsMenuKey(kF4));
  // A raw record is five bytes: the key and its replacement as little-endian 16-bit words, then
  // one further byte. 0x3C, 0x01 reads as 0x013C = 316, which is F2.
  const uint8_t raw[10] = {0x3C, 0x01, 0x2D, 0x01, 1,
                           'u',  0,    0x3D, 0x01, 0};  // F2 -> Alt+X; 'u' -> F3
  SetUserKeysRaw(raw, 2);
  Keys({"Alt+E", "F3", "F2", "u", "z"});
  WaitKey();
  EXPECT_EQ(gKeyboard.lastKey, kAltE);
  EXPECT_EQ(gKeyboard.pendingCommand, 501);
  WaitKey();
  EXPECT_EQ(gKeyboard.pendingCommand, kF3);
  ClearKey();
  WaitKey();
  EXPECT_EQ(gKeyboard.lastKey, kF2);  // the user key stays the last key
  EXPECT_EQ(gKeyboard.pendingCommand, kAltX);
  WaitKey();
  EXPECT_EQ(gKeyboard.pendingCommand, kF3);
  WaitKey();
  EXPECT_EQ(gKeyboard.pendingCommand, kF3);  // no match: the pending command keeps its value
  ClearMenuKeys();
  EXPECT_EQ(MenuKeyCount(), 0);
  // Offers more keys than the table takes. The surplus is dropped and the count stays at
  // kMenuKeyMax.
  for (int i = 0; i < 130; ++i) AddMenuKey(static_cast<int16_t>(1000 + i));
  EXPECT_EQ(MenuKeyCount(), kMenuKeyMax);
}

TEST_F(Keyboard, ClockIsDrawnAndFollowsVirtualTime) {
  // The script moves virtual time by 120,000 ms, two minutes, so the second wait has to redraw
  // 09:05 as 09:07 before it returns 'b'.
  Keys({"a", "wait 120000", "b"});
  WaitKey();
  EXPECT_EQ(Text(66, 1, 8), "21.12.92");
  EXPECT_EQ(Text(75, 1, 5), "09:05");
  EXPECT_EQ(AttrAt(75, 1), ColourAttr(kRoleWindow));
  WaitKey();
  EXPECT_EQ(Text(75, 1, 5), "09:07");
}

TEST_F(Keyboard, SaverRunsAfterMinutesOfIdlenessAndSwallowsTheKeyThatEndsIt) {
  // The process id in the file name keeps test runs going on at the same time from overwriting
  // each other's dump.
  std::string dump =
      (std::filesystem::temp_directory_path() / ("zksaver_" + std::to_string(getpid()))).string();
  // Text, cursor position and cursor shape are set to recognisable values, because the saver must
  // put all three back when it ends.
  WriteAt(5, 5, "visible", 0x1E);
  SetCursorPos(7, 9);
  SetCursorShape(2);
  // The second wait starts at 09:08:27; the saver starts at 09:13 and runs 7 s.
  Keys({"wait 200000", "a", "wait 280000", "dump " + dump, "b", "c"});
  WaitKey();
  EXPECT_EQ(gKeyboard.lastKey, 'a');  // three minutes and a bit: no saver yet
  WaitKey();
  EXPECT_EQ(gKeyboard.lastKey, 'c');  // 'b' only ended the saver
  EXPECT_EQ(Text(5, 5, 7), "visible");
  EXPECT_EQ(CursorShape(), 2);
  EXPECT_EQ(CursorColumn(), 7);
  EXPECT_EQ(CursorRow(), 9);
  std::ifstream in(dump);
  std::string header, line, all;
  // The dump starts with a header line, followed by the 25 screen rows. Shape 0 in the header
  // shows that the saver changed the cursor from the shape 2 set above.
  std::getline(in, header);
  EXPECT_NE(header.find("shape 0"), std::string::npos) << header;
  for (int r = 1; r <= 25; ++r) {
    std::getline(in, line);
    all += line + "\n";
    if (r == 24) {
      EXPECT_EQ(line.substr(0, 1), ">");  // the busy marker of the saver's message
    }
  }
  // These three bytes are the full block U+2588 in UTF-8. The second search starts behind the
  // first hit, so it finds nothing only if there is a single block.
  std::size_t block = all.find("\xe2\x96\x88");
  EXPECT_NE(block, std::string::npos) << all;
  EXPECT_EQ(all.find("\xe2\x96\x88", block + 1), std::string::npos);  // one moving block
  std::filesystem::remove(dump);
}

TEST_F(Keyboard, TerminalBytesThroughTheQueueToKeyCodes) {
  struct Row {
    const char* what;
    std::string bytes;
    bool kitty;
    int16_t key;
  };
  // Kitty reports have the form key;modifiers:event. The modifier field is 1 plus the bits Shift
  // 1, Alt 2 and Ctrl 4, so 5 means Ctrl, and event 3 is a release.
  const std::string lsDown = "\x1b[57441u", lsUp = "\x1b[57441;2:3u";
  const std::string rsDown = "\x1b[57447;2u", rsUp = "\x1b[57447;1:3u";
  const std::string ctDown = "\x1b[57442;5u", ctUp = "\x1b[57442;1:3u";
  const std::string alDown = "\x1b[57443;3u", alUp = "\x1b[57443;1:3u";
  // Taps can be told only where releases are reported, so the tap rows all use the kitty protocol.
  // The xterm and rxvt rows carry the modifier inside the key's own sequence. Ctrl+Space is a
  // single NUL byte there, built with a count because a string literal would end at the NUL and
  // give no bytes.
  const std::vector<Row> rows = {
      {"kitty left Shift tap", lsDown + lsUp, true, -2},
      {"kitty right Shift tap", rsDown + rsUp, true, -1},
      {"kitty Ctrl tap", ctDown + ctUp, true, -4},
      {"kitty Shift+Up", lsDown + "\x1b[1;2A" + lsUp, true, -328},
      {"kitty both Shifts+Up", lsDown + rsDown + "\x1b[1;2A" + rsUp + lsUp, true, 328},
      {"kitty right Shift+Del", rsDown + "\x1b[3;2~" + rsUp, true, -339},
      {"kitty Ctrl+Ins", ctDown + "\x1b[2;5~" + ctUp, true, -16},
      {"kitty Ctrl+Space", ctDown + "\x1b[32;5u" + ctUp, true, -32},
      {"kitty Shift+a types A, no tap", lsDown + "\x1b[97;2;65u" + lsUp, true, 'A'},
      // A key without a PC code between press and release: no tap, the next key comes.
      {"kitty Alt+Up, no tap", alDown + "\x1b[1;3A" + alUp + "x", true, 'x'},
      {"kitty Ctrl+Up, no tap", ctDown + "\x1b[1;5A" + ctUp + "x", true, 'x'},
      {"kitty Alt+F11, no tap", alDown + "\x1b[23;3~" + alUp + "x", true, 'x'},
      {"kitty Alt tap after a dropped key", alDown + "\x1b[1;3A" + alUp + alDown + alUp, true, -8},
      {"xterm Shift+Up", "\x1b[1;2A", false, -328},
      {"xterm Ctrl+Space", std::string(1, '\0'), false, -32},
      {"xterm Ctrl+Ins", "\x1b[2;5~", false, -16},
      {"rxvt Shift+Ins", "\x1b[2$", false, -338},
  };
  for (const Row& r : rows) {
    SetUp();
    con::internal::SetKittyProtocolForTest(r.kitty);
    con::internal::FeedTerminalBytes(r.bytes, true);
    WaitKey();
    EXPECT_EQ(gKeyboard.lastKey, r.key) << r.what;
  }
}

TEST_F(Keyboard, ShiftStateIsTheHeldModifiersNegated) {
  Keys({"Ctrl+Left"});
  WaitKey();
  // Ctrl still counts as held after the wait that gave Ctrl+Left, so the state is its bit 4,
  // negated.
  EXPECT_EQ(ShiftState(), -4);
}

TEST_F(Keyboard, TranslateKeyIsWaitKeysTranslationForCallersWithTheirOwnKeys) {
  AddMenuKey(kAltF);
  AddMenuKey(kAltE);
  AddMenuKey(kF3);
  gKeyboard.menuBarKeyCount = 2;
  // The entries set up conflicts on purpose: Alt+E is also a menu key, F2 occurs twice with
  // different commands, and the last entry has key 0, which must not match a key code of 0.
  const std::array<UserKey, 4> users = {
      {{kF2, kAltX, 1}, {kAltE, kF9, 0}, {kF2, kF9, 0}, {0, kF5, 0}}};
  SetUserKeys(users.data(), static_cast<int>(users.size()));
  struct Row {
    int16_t key;
    int16_t pending;
  };
  const std::vector<Row> rows = {
      {kAltF, 500}, {kAltE, 501},  // a menu key wins over a user key
      {kF3, kF3},   {kF2, kF9},    // the last matching user key wins
      {'z', 77},    {0, 77},       // no match, and empty entries never match
  };
  for (const Row& r : rows) {
    // 77 is a marker no translation here produces, so finding it afterwards proves that the
    // pending command was not touched.
    gKeyboard.pendingCommand = 77;
    TranslateKey(r.key);
    EXPECT_EQ(gKeyboard.pendingCommand, r.pending) << r.key;
  }
}

// WaitKeyFor: what each timed wait gives and how far virtual time moved during it.
TEST_F(Keyboard, TimedWaitGivesKeysTapsAndClicksOrGivesUpAfterItsTime) {
  struct Wait {
    int32_t ms;
    bool got;
    int16_t key;
    int64_t elapsed;
  };
  struct Row {
    const char* what;
    std::vector<std::string> lines;
    std::vector<Wait> waits;
  };
  // Time left over carries into the next wait: with a key due after 800 ms, the first wait gives
  // up at 500 and the second gets the key after the remaining 300. A wait of 0 ms still takes a
  // key that is already queued. The right button gives Esc even outside the zone.
  const std::vector<Row> rows = {
      {"nothing comes", {}, {{500, false, 0, 500}, {0, false, 0, 0}}},
      {"a key within the time", {"wait 300", "a"}, {{500, true, 'a', 300}}},
      {"a key after the time", {"wait 800", "a"}, {{500, false, 0, 500}, {500, true, 'a', 300}}},
      {"a queued key with no time at all", {"b"}, {{0, true, 'b', 0}}},
      {"a shift tap", {"wait 100", "tap Ctrl"}, {{1000, true, kTapCtrl, 100}}},
      {"shifted movement", {"Shift+Up"}, {{10, true, kShiftUp, 0}}},
      {"a click through the zones", {"wait 50", "click 20 10"}, {{200, true, 500, 50}}},
      {"the right button", {"click 60 20 right"}, {{200, true, kEsc, 0}}},
  };
  for (const Row& r : rows) {
    SetUp();
    ZoneList zones{};
    // The zone covers columns 10 to 20 of row 10 with both ends included, so the click at 20,10
    // hits its last cell.
    ZoneAdd(zones, 10, 10, 20, 10, 500);
    SetCurrentZones(&zones);
    for (const std::string& l : r.lines) ASSERT_TRUE(con::internal::AppendScriptLine(l)) << l;
    for (const Wait& w : r.waits) {
      // Virtual time moves only by script waits and timeouts, which is why the elapsed time can be
      // compared exactly.
      int64_t before = con::NowMs();
      EXPECT_EQ(WaitKeyFor(w.ms), w.got) << r.what;
      EXPECT_EQ(gKeyboard.lastKey, w.key) << r.what;
      EXPECT_EQ(con::NowMs() - before, w.elapsed) << r.what;
    }
    // The zone list is local to this loop body, so the pointer to it is withdrawn before the list
    // goes away.
    SetCurrentZones(nullptr);
  }
}

TEST_F(Keyboard, TimedWaitTranslatesKeysAndLeavesThePendingCommandOnTimeout) {
  AddMenuKey(kAltF);
  gKeyboard.menuBarKeyCount = 1;
  gKeyboard.pendingCommand = 77;
  EXPECT_FALSE(WaitKeyFor(100));
  EXPECT_EQ(gKeyboard.pendingCommand, 77);
  // Alt+F is the first menu bar key, so a timed wait sets 500 + 0, just as WaitKey does.
  Keys({"Alt+F"});
  EXPECT_TRUE(WaitKeyFor(100));
  EXPECT_EQ(gKeyboard.pendingCommand, 500);
}

TEST_F(Keyboard, TimedWaitKeepsTheClockCurrentAndNeverStartsTheSaver) {
  EXPECT_FALSE(WaitKeyFor(1000));
  EXPECT_EQ(Text(75, 1, 5), "09:05");
  EXPECT_FALSE(WaitKeyFor(60000));  // passes 09:06:00 inside the wait
  EXPECT_EQ(Text(75, 1, 5), "09:06");
  WriteAt(5, 5, "visible", 0x1E);
  // Seven idle minutes are longer than WaitKey needs to start the saver, yet the text must still
  // be on screen and the clock must have moved on to 09:13.
  EXPECT_FALSE(WaitKeyFor(7 * 60000));
  EXPECT_EQ(Text(5, 5, 7), "visible");
  EXPECT_EQ(Text(75, 1, 5), "09:13");
}

}  // namespace
