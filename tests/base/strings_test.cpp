// String and path utilities, case by case.
#include "base/strings.h"
#include "tests/support/layer.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace {

// Feeds fixed inputs to the string and path helpers and compares each result exactly. Most tests
// walk a table of local structs, and the value streamed after the comparison tells which row
// failed. The tests share no state, so they can run in any order, and a new edge case is usually
// one more row. Several rows pin down how over-long input is cut.
TEST(Strings, UpperCharKnowsTheNordicLetters) {
  struct Case {
    // Both are ints so that a failure prints the code as a number; the call narrows it to a byte.
    int in, out;
  };
  for (Case c : {Case{'a', 'A'}, Case{'z', 'Z'}, Case{'A', 'A'}, Case{134, 143}, Case{145, 146},
                 Case{155, 157}, Case{135, 135}, Case{148, 148}, Case{'{', '{'}, Case{0, 0}})
    EXPECT_EQ(UpperChar(uint8_t(c.in)), c.out) << c.in;
  // The literal is split before the 1 because a hex escape takes in every hex digit that follows,
  // so \x9b1 would be read as one number.
  EXPECT_EQ(UpperString("abc\x86\x91\x9b"
                        "1"),
            "ABC\x8f\x92\x9d"
            "1");
  // The result is cut at 255 characters.
  EXPECT_EQ(UpperString(std::string(300, 'x')).size(), 255u);
}

TEST(Strings, PadTrimAndBackslash) {
  EXPECT_EQ(PadRight("ABCDEF", 4), "ABCD");
  // The brackets come on top of the width: width 4 gives six characters, and width 0 still gives
  // the pair.
  EXPECT_EQ(PadRight("ABCDEF", 4, true), "[ABCD]");
  EXPECT_EQ(PadRight("AB", 4), "AB  ");
  EXPECT_EQ(PadRight("AB", 0, true), "[]");
  EXPECT_EQ(TrimRight("AB  "), "AB");
  EXPECT_EQ(TrimRight("  "), "");
  // Blanks are trimmed, tabs are not: the tab ends the trimming, and the leading blank stays.
  EXPECT_EQ(TrimRight(" A\t "), " A\t");
  EXPECT_EQ(AddBackslash(""), "\\");
  EXPECT_EQ(AddBackslash("C:\\DOS"), "C:\\DOS\\");
  EXPECT_EQ(AddBackslash("C:\\"), "C:\\");
  EXPECT_EQ(AddBackslash(std::string(90, 'A')).size(), 80u);
}

TEST(Strings, NumbersToTextAndBack) {
  struct Case {
    int32_t v;
    int width;
    char fill;
    const char* out;
  };
  // Fill goes in front of the sign, so -5 in width 4 is 00-5. A width too small for the number
  // does not cut it, but a width of 20 gives dots alone, without the 1. The lowest value is
  // written as a subtraction because 2147483648 does not fit an int.
  for (Case c : {Case{7, 2, '0', "07"}, Case{123, 2, '0', "123"}, Case{42, 5, ' ', "   42"},
                 Case{-5, 4, '0', "00-5"}, Case{0, 0, ' ', "0"},
                 Case{-2147483647 - 1, 0, ' ', "-2147483648"}, Case{1, 20, '.', "..........."}})
    EXPECT_EQ(IntToText(c.v, c.width, c.fill), c.out) << c.v;
  struct Back {
    const char* in;
    int16_t v;
  };
  // Values outside 16 bits stop at the nearest limit. Text that is no number gives 0, which a
  // caller cannot tell from a real zero.
  for (Back b : {Back{"12", 12}, Back{"  -7", -7}, Back{"12 ", 12}, Back{"", 0}, Back{"X1", 0},
                 Back{"99999", 32767}, Back{"-99999", -32768}, Back{"+3", 3}})
    EXPECT_EQ(TextToInt(b.in), b.v) << b.in;
  EXPECT_EQ(HexByte(0), "00");
  EXPECT_EQ(HexByte(0xAF), "AF");
  EXPECT_EQ(HexByte(9), "09");
}

TEST(Strings, InListNeedsSemicolonsAroundTheFirstOccurrence) {
  struct Case {
    const char* item;
    bool in;
  };
  // A match needs a semicolon on both sides: K fails because U stands before it, while UK;NO
  // passes as one piece.
  for (Case c : {Case{"NO", true}, Case{"UK", true}, Case{"K", false}, Case{"UK;NO", true},
                 Case{"", false}, Case{";UK;NO;", false}, Case{"N", false}})
    EXPECT_EQ(InList(c.item, ";UK;NO;"), c.in) << c.item;
  EXPECT_FALSE(InList("UK", "UK;"));
}

TEST(Strings, ScanCharsBothWaysBothModes) {
  struct Case {
    const char* s;
    const char* set;
    int start, step, mode, pos;
  };
  // Positions count from 1, and 0 means nothing found. A start of -1 means the end from which the
  // step moves inwards. Mode 0 looks for a character in the set, mode 1 for one outside it: three
  // blanks before ABC give 4.
  for (Case c : {Case{"C:\\DOS\\X.EXE", ":\\", -1, -1, 0, 7}, Case{"X.EXE", ":\\", -1, -1, 0, 0},
                 Case{"C:X", ":\\", -1, -1, 0, 2}, Case{"   ABC", " ", -1, 1, 1, 4},
                 Case{"ABC   ", " ", -1, -1, 1, 3}, Case{"A.B.C", ".", 3, 1, 0, 4},
                 Case{"A.B.C", ".", 3, -1, 0, 2}, Case{"A.B", ".", 0, 1, 0, 2},
                 Case{"", "x", -1, 1, 0, 0}, Case{"AAA", "A", -1, 1, 1, 0}})
    EXPECT_EQ(ScanChars(c.s, c.set, c.start, c.step, c.mode), c.pos) << c.s << " " << c.start;
}

TEST(Strings, ShortenPathKeepsTheTailThatFits) {
  const std::string p = "C:\\LONGER\\DIRECTORY\\NAMES\\FILE.TXT";
  // This result is exactly 21 characters long, so a limit of 20 drops the whole NAMES directory,
  // not a single letter.
  EXPECT_EQ(ShortenPath(p, 21), "C:\\...\\NAMES\\FILE.TXT");
  EXPECT_EQ(ShortenPath(p, 20), "C:\\...\\FILE.TXT");
  EXPECT_EQ(ShortenPath(p, 40), p);
  EXPECT_EQ(ShortenPath(p, 10), "C:\\...T");
  // The limit is not a hard maximum: the six-character head and the last character always remain,
  // 7 in all for a limit of 5.
  EXPECT_EQ(ShortenPath("C:ABCDEFGHIJ", 5), "C:\\...J");
}

TEST(Strings, FreeSpaceFormatsKilobytes) {
  struct Case {
    uint64_t kb;
    const char* out;
  };
  // The text is eight characters wide. 9,999,999 would need nine, so its first comma goes. Larger
  // values are divided by 1024: 10,240,000 gives 10,000M, and 2,000,000,000 divided twice gives
  // 1,907G, rounded down.
  for (Case c : {Case{0, "       0"}, Case{999, "     999"}, Case{1234, "   1,234"},
                 Case{12345, "  12,345"}, Case{9'999'999, "9999,999"}, Case{10'240'000, " 10,000M"},
                 Case{55'574'528, " 54,272M"}, Case{2'000'000'000, "  1,907G"}})
    EXPECT_EQ(FormatKilobytes(c.kb), c.out) << c.kb;
  EXPECT_EQ(FreeSpaceText(26), std::string(8, ' '));  // Z: is never mapped in tests
}

TEST(Strings, ExtensionsAndNames) {
  struct Ext {
    const char* name;
    const char* ext;
  };
  // Dots in directory names do not count, and an extension is cut to three characters.
  for (Ext e : {Ext{"A.TXT", "TXT"}, Ext{"README", ""}, Ext{"A.TEXT", "TEX"}, Ext{"..\\X", ""},
                Ext{"..\\X.EXE", "EXE"}, Ext{".\\A.B", "B"}, Ext{"C:\\DIR.X\\F", ""}, Ext{"A.", ""},
                Ext{"C:\\ZK.3\\WORK\\MENU", ""}, Ext{"C:\\ZK.3\\WORK\\MENU.MEN", "MEN"},
                Ext{"A:X.BAT", "BAT"}, Ext{"C:\\DIR\\..", ""}})
    EXPECT_EQ(Extension(e.name), e.ext) << e.name;
  struct Chg {
    const char* name;
    const char* ext;
    const char* out;
  };
  // Everything after the first dot of the file name is replaced, so A.B.C becomes A.D, and name
  // and extension come back in upper case.
  for (Chg c : {Chg{"ZKFUK", "NLS", "ZKFUK.NLS"}, Chg{"zkf.txt", "NLS", "ZKF.NLS"},
                Chg{".\\A", "B", ".\\A.B"}, Chg{"..\\a", "b", "..\\A.B"}, Chg{"A.B.C", "D", "A.D"},
                Chg{"C:\\ZK.3\\WORK\\MENU", "MEN", "C:\\ZK.3\\WORK\\MENU.MEN"},
                Chg{"C:\\ZK.3\\WORK\\MENU.OLD", "MEN", "C:\\ZK.3\\WORK\\MENU.MEN"}})
    EXPECT_EQ(ChangeExtension(c.name, c.ext), c.out) << c.name;
  EXPECT_EQ(JoinNameExt("A", "TXT"), "A.TXT");
  EXPECT_EQ(JoinNameExt("A", ""), "A");
  struct Split {
    const char* name;
    const char* base;
    const char* ext;
  };
  for (Split s : {Split{"README", "README", ""}, Split{"A.TXT", "A", "TXT"}, Split{"..", "..", ""},
                  Split{"LONGNAME.TEXT", "LONGNAME", "TEX"}, Split{".", ".", ""}}) {
    std::string b, x;
    SplitName(s.name, b, x);
    EXPECT_EQ(b, s.base) << s.name;
    EXPECT_EQ(x, s.ext) << s.name;
  }
}

TEST(Strings, CutWithArrow) {
  // The arrow counts towards the width: three letters and the arrow make 4.
  EXPECT_EQ(CutWithArrow("ABCDEF", 4), std::string("ABC") + kArrowChar);
  EXPECT_EQ(CutWithArrow("ABCD", 4), "ABCD");
  EXPECT_EQ(CutWithArrow("ABCD", 0), "");
}

}  // namespace
}  // namespace zk::test
