// Renderer: the bytes of differential frames, replayed in libvterm, rebuild the cells.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/codepage.h"
#include "platform/term.h"

#include <vterm.h>

namespace {

using zk::platform::con::Frame;
using zk::platform::con::RenderFrame;
using zk::platform::con::RenderState;
using zk::platform::con::VideoImage;

// Checks the renderer in two ways: by looking at the bytes it emits, and by replaying them into an
// in-memory libvterm terminal whose cells must then match the video image. A RenderState carries
// what has been sent from one Render call to the next, so the first call paints everything and
// later ones only the difference; the order of calls within a test matters. PC attributes keep
// blue in bit 0 and red in bit 2, terminals the reverse, so colour 1 is compared as 4.
int Swap02(int c) { return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); }

// Positions are 1-based on an 80-column grid with two bytes per cell: column 10, row 5 lands at (4
// * 80 + 9) * 2 = 658. Nothing is checked, so a column above 80 would write into the next row.
void Put(VideoImage& v, int col, int row, uint8_t ch, uint8_t attr) {
  std::size_t at = static_cast<std::size_t>(((row - 1) * 80 + (col - 1)) * 2);
  v[at] = ch;
  v[at + 1] = attr;
}

std::string Render(RenderState& st, const VideoImage& v, int col = 1, int row = 1, int shape = 1,
                   int rows = 25) {
  // The string starts empty on each call, so its size is the cost of a single frame.
  std::string out;
  RenderFrame(st, Frame{v.data(), rows, col, row, shape}, out);
  return out;
}

TEST(Renderer, SgrSwapsRedAndBlueAndChangesOnlyWhatDiffers) {
  // With -1 no earlier attribute is known, so the sequence begins with a reset and names both
  // colours. Attribute 0x17 is text 7 on background 1, and blue 1 becomes 4 in the terminal's
  // order, hence 37;44.
  EXPECT_EQ(zk::platform::con::SgrChange(-1, 0x17), "\x1b[0;37;44m");  // grey on blue
  EXPECT_EQ(zk::platform::con::SgrChange(0x17, 0x1E), "\x1b[93m");     // only the text colour
  EXPECT_EQ(zk::platform::con::SgrChange(0x1E, 0x4E), "\x1b[41m");     // only the background: red
  EXPECT_EQ(zk::platform::con::SgrChange(0x4E, 0x4E), "");
  EXPECT_EQ(zk::platform::con::SgrChange(0x4E, 0x01), "\x1b[34;40m");  // blue text on black
}

TEST(Renderer, UnchangedFrameSendsNothing) {
  RenderState st;
  VideoImage v{};
  Render(st, v);
  // Even the cursor must cost nothing when neither it nor the cells changed.
  EXPECT_EQ(Render(st, v), "");
  Put(v, 10, 5, 'x', 0x1F);
  std::string one = Render(st, v);
  EXPECT_LT(one.size(), 40u);  // hide cursor, move, colour, glyph, move back, show
  EXPECT_NE(one.find('x'), std::string::npos);
}

TEST(Renderer, BlinkingCellsFollowThePhaseAndSyncBracketsTheFrame) {
  RenderState st;
  st.sync = true;
  VideoImage v{};
  // Bit 7 of 0x8F is the blink bit; the rest is bright white on black.
  Put(v, 1, 1, 'B', 0x8F);
  std::string on = Render(st, v);
  EXPECT_EQ(on.rfind("\x1b[?2026h", 0), 0u);
  EXPECT_NE(on.find("\x1b[?2026l"), std::string::npos);
  EXPECT_NE(on.find('B'), std::string::npos);
  st.blinkOn = false;
  // The image is the same as before and only the phase differs, yet the cell has to be sent again,
  // without its letter.
  std::string off = Render(st, v);
  EXPECT_EQ(off.find('B'), std::string::npos);
  EXPECT_FALSE(off.empty());
  EXPECT_TRUE(zk::platform::con::HasBlinkingCells(v.data(), 25));
}

// The byte budgets bench_term measures, held here: a cursor bar moved one row in a file list
// under 200 bytes, a full repaint of a screen of coloured windows under 12 KB.
TEST(Renderer, HighlightMoveAndFullRepaintStayInTheirByteBudgets) {
  // The letters depend on row and column but not on the bar, so moving it changes only attributes:
  // two rows of 38 cells, 76 in all.
  auto list = [](int barRow) {
    VideoImage v{};
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) {
        bool inList = r >= 3 && r <= 22 && c >= 3 && c <= 40;
        Put(v, c, r, inList ? static_cast<uint8_t>('A' + (r * 7 + c) % 26) : ' ',
            inList ? (r == barRow ? 0x30 : 0x17) : 0x07);
      }
    }
    return v;
  };
  RenderState st;
  // This first paint only fills the state and is not measured; the two moves after it are
  // differences against it.
  Render(st, list(6), 1, 1, 0);
  EXPECT_LT(Render(st, list(7), 1, 1, 0).size(), 200u);
  EXPECT_LT(Render(st, list(6), 1, 1, 0).size(), 200u);

  VideoImage v{};
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> ch(32, 126);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      // Runs of a window's colours, as a real screen has: a change every 8 cells.
      const int run = (c - 1) / 8;
      // The background stays below 8, so the blink bit is never set. Row 2, column 1 has run 0,
      // which gives background 1 and text 2, or 0x12.
      Put(v, c, r, static_cast<uint8_t>(ch(rng)),
          static_cast<uint8_t>(((run + r - 1) % 8) << 4 | ((run + 2 * (r - 1)) % 16)));
    }
  }
  RenderState fresh;  // nothing known: everything is sent
  EXPECT_LT(Render(fresh, v).size(), 12u * 1024u);
}

// Owns the terminal and frees it at the end. The screen pointer belongs to that terminal, and
// copying is forbidden because two owners would free it twice. Unlike Put, positions here are
// 0-based with the row first.
class Vt {
 public:
  Vt(int rows, int cols) : vt_(vterm_new(rows, cols)) {
    // The renderer's glyphs arrive as UTF-8, so this must be set before anything is fed.
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Vt() { vterm_free(vt_); }
  Vt(const Vt&) = delete;
  Vt& operator=(const Vt&) = delete;
  void Feed(const std::string& s) { vterm_input_write(vt_, s.data(), s.size()); }
  VTermScreenCell Cell(int row, int col) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
    return c;
  }
  VTermPos Cursor() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// Compares every cell: glyph, text colour and background.
void ExpectSame(const Vt& vt, const VideoImage& v, int rows, int step) {
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 80; ++c) {
      std::size_t at = static_cast<std::size_t>((r * 80 + c) * 2);
      VTermScreenCell cell = vt.Cell(r, c);
      char32_t want = zk::platform::con::GlyphOf(v[at], 437);
      uint8_t attr = v[at + 1];
      ASSERT_EQ(static_cast<char32_t>(cell.chars[0]), want)
          << "step " << step << " at " << c + 1 << "," << r + 1;
      // The index may only be read from an indexed colour. This also means that a cell left in the
      // terminal's default colour fails, even if it looks right.
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg)) << "step " << step;
      // The intensity bit selects indices 8 to 15: attribute 0x1E has text 6, which swaps to 3 and
      // becomes 11.
      int fg = Swap02(attr & 7) + ((attr & 8) ? 8 : 0);
      ASSERT_EQ(cell.fg.indexed.idx, fg) << "step " << step << " at " << c + 1 << "," << r + 1;
      ASSERT_EQ(cell.bg.indexed.idx, Swap02((attr >> 4) & 7))
          << "step " << step << " at " << c + 1 << "," << r + 1;
    }
  }
}

TEST(Renderer, DifferentialFramesRebuildTheCellsInATerminal) {
  for (int rows : {25, 50}) {
    // The extra rows and columns make a renderer that relies on wrapping at the terminal's edge
    // fail.
    Vt vt(rows + 3, 100);  // a terminal larger than the screen
    RenderState st;
    VideoImage v{};
    std::mt19937 rng(static_cast<unsigned>(rows));
    std::uniform_int_distribution<int> any(0, 255), col(1, 80), row(1, rows), len(1, 30);
    for (std::size_t i = 0; i < v.size(); i += 2) {
      v[i] = static_cast<uint8_t>(any(rng));
      v[i + 1] = static_cast<uint8_t>(any(rng) & 0x7F);
    }
    vt.Feed(Render(st, v, 1, 1, 1, rows));
    ExpectSame(vt, v, rows, 0);
    for (int step = 1; step <= 40; ++step) {
      // A few strokes of text and colour, like windows opening and bars moving.
      for (int k = 0; k < 3; ++k) {
        int c0 = col(rng), r0 = row(rng), n = len(rng);
        auto attr = static_cast<uint8_t>(any(rng) & 0x7F);
        // Strokes are clipped at column 80 to keep Put within the row.
        for (int i = 0; i < n && c0 + i <= 80; ++i)
          Put(v, c0 + i, r0, static_cast<uint8_t>(any(rng)), attr);
      }
      int cc = col(rng), cr = row(rng);
      vt.Feed(Render(st, v, cc, cr, step % 3, rows));
      ExpectSame(vt, v, rows, step);
      // The shape cycles through 0, 1 and 2; the cursor position is compared only for the nonzero
      // ones.
      if (step % 3 != 0) {
        EXPECT_EQ(vt.Cursor().row, cr - 1);
        EXPECT_EQ(vt.Cursor().col, cc - 1);
      }
    }
  }
}

TEST(Renderer, SymbolsOfTheControlRangeKeepTheGrid) {
  Vt vt(25, 80);
  RenderState st;
  VideoImage v{};
  // Codes 0 to 31 repeat across the row. One sent raw or drawn two cells wide would shift what
  // follows, and the "E" in the last column would show it.
  for (int c = 1; c <= 80; ++c) Put(v, c, 3, static_cast<uint8_t>(c % 32), 0x07);
  Put(v, 80, 3, 'E', 0x07);
  vt.Feed(Render(st, v));
  ExpectSame(vt, v, 25, 0);
}

}  // namespace
