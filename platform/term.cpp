// Differential renderer: only changed cells, short cursor moves, minimal SGR changes.
#include "platform/term.h"

#include "platform/codepage.h"

namespace zk::platform::con {
namespace {

// Turns a frame of character and attribute pairs into escape sequences by comparing it with
// RenderState, the record of what was last sent. RenderFrame clears the screen when that record is
// not valid or the row count changed, collects the changed cells in a separate body, and places
// the cursor after them. Position, colours and cursor shape in the state must change together with
// the bytes appended, because later steps decide from them what can be left out. A value of -1
// means unknown and forces a complete sequence.
int Swap02(int c) { return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); }
// PC attributes and SGR number red and blue in opposite order, so bits 0 and 2 are swapped.
// Attribute 0x1E has low bits 6, which become 3, and bit 3 set, which gives 93.
int FgCode(int attr) { return ((attr & 8) ? 90 : 30) + Swap02(attr & 7); }
// Bit 7 is blink, not brightness, so the mask leaves eight backgrounds: 0x1E has background 1,
// which becomes 44.
int BgCode(int attr) { return 40 + Swap02((attr >> 4) & 7); }

// Glyphs some fonts draw as wide emoji: the cursor is placed explicitly after them so a
// wide rendering cannot shift the rest of the row.
bool DoubtfulGlyph(uint8_t ch) {
  switch (ch) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x0B:
    case 0x0C:
    case 0x12:
    case 0x13:
    case 0x1D: return true;
    default: return false;
  }
}

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

void MoveTo(RenderState& st, int row, int col, std::string& out) {
  if (st.row == row && st.col == col) return;
  // The short form needs a known column and a forward move: column 4 to 9 gives ESC[5C. Everything
  // else is absolute and 1-based, so row 2, column 0 gives ESC[3H.
  if (st.row == row && st.col >= 0 && col > st.col) {
    int n = col - st.col;
    out += "\x1b[";
    if (n > 1) AppendNumber(out, n);
    out += 'C';
  } else {
    out += "\x1b[";
    AppendNumber(out, row + 1);
    if (col > 0) {
      out += ';';
      AppendNumber(out, col + 1);
    }
    out += 'H';
  }
  st.row = row;
  st.col = col;
}

}  // namespace

std::string SgrChange(int from, int to) {
  std::string s = "\x1b[";
  if (from < 0) {
    s += "0;";
    s += std::to_string(FgCode(to));
    s += ';';
    s += std::to_string(BgCode(to));
  } else {
    bool fg = FgCode(from) != FgCode(to), bg = BgCode(from) != BgCode(to);
    // Attributes that give the same codes must send nothing, because an empty ESC[m would reset
    // the colours.
    if (!fg && !bg) return {};
    if (fg) s += std::to_string(FgCode(to));
    if (fg && bg) s += ';';
    if (bg) s += std::to_string(BgCode(to));
  }
  s += 'm';
  return s;
}

bool HasBlinkingCells(const uint8_t* cells, int rows) {
  for (int i = 0; i < rows * kColumns; ++i) {
    if (cells[i * 2 + 1] & 0x80) return true;
  }
  return false;
}

namespace {

// A short gap of unchanged plain cells in the current colours is cheaper to rewrite than
// to jump over.
void BridgeGap(RenderState& st, int r, int c, std::string& body) {
  if (st.row != r || st.col < 0 || c <= st.col || c - st.col > 3 || st.attr < 0) return;
  for (int g = st.col; g < c; ++g) {
    std::size_t ga = static_cast<std::size_t>((r * kColumns + g) * 2);
    uint8_t gc = st.shown[ga];
    // One unsuitable cell cancels the bridge before anything is appended. Printable ASCII costs
    // one byte a cell, so three cells are still shorter than the four bytes of ESC[3C.
    if ((st.shown[ga + 1] & 0x7F) != st.attr || gc < 0x20 || gc >= 0x7F) return;
  }
  for (int g = st.col; g < c; ++g)
    body += static_cast<char>(st.shown[static_cast<std::size_t>((r * kColumns + g) * 2)]);
  st.col = c;
}

void WriteChangedCells(RenderState& st, const Frame& fr, bool full, std::string& body) {
  for (int r = 0; r < fr.rows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      std::size_t at = static_cast<std::size_t>((r * kColumns + c) * 2);
      uint8_t ch = fr.cells[at], attr = fr.cells[at + 1];
      // The blank is what gets compared and stored, so a change of blink phase makes the cell
      // differ from shown and redraws it.
      if ((attr & 0x80) && !st.blinkOn) ch = ' ';
      if (!full && st.shown[at] == ch && st.shown[at + 1] == attr) continue;
      BridgeGap(st, r, c, body);
      MoveTo(st, r, c, body);
      if (st.attr != (attr & 0x7F)) {
        body += SgrChange(st.attr, attr & 0x7F);
        st.attr = attr & 0x7F;
      }
      if (ch >= 0x20 && ch < 0x7F) body += static_cast<char>(ch);
      else body += GlyphUtf8(ch, st.codePage);
      st.shown[at] = ch;
      st.shown[at + 1] = attr;
      st.col = c + 1;
      // After the last column a terminal may hold back the wrap, so the position counts as unknown
      // and the next move is absolute.
      if (DoubtfulGlyph(ch) || st.col >= kColumns) st.col = -1;
    }
  }
}

void PlaceCursor(RenderState& st, const Frame& fr, std::string& out) {
  int wantVisible = fr.shape == 0 ? 0 : 1;
  if (wantVisible) {
    MoveTo(st, fr.cursorRow - 1, fr.cursorColumn - 1, out);
    // Blinking block or underline, as the PC cursor blinks; the Linux console has its
    // own sequence (2 underline, 6 block).
    int ps = fr.shape == 2 ? 1 : 3;
    if (st.shape != ps) {
      if (st.linuxConsole) out += ps == 1 ? "\x1b[?6c" : "\x1b[?2c";
      else out += "\x1b[" + std::to_string(ps) + " q";
      st.shape = ps;
    }
  }
  if (st.visible != wantVisible) {
    out += wantVisible ? "\x1b[?25h" : "\x1b[?25l";
    st.visible = wantVisible;
  }
}

}  // namespace

void RenderFrame(RenderState& st, const Frame& fr, std::string& out) {
  const std::size_t start = out.size();
  bool full = !st.valid || st.rows != fr.rows;
  if (full) {
    // The colours are reset before the erase, since many terminals fill erased cells with the
    // current background.
    out += "\x1b[0m\x1b[H\x1b[2J";
    st.attr = -1;
    st.row = 0;
    st.col = 0;
    st.rows = fr.rows;
  }
  std::string body;
  WriteChangedCells(st, fr, full, body);
  st.valid = true;
  // Without synchronized output the cursor would be seen jumping over the changes.
  if (!body.empty() && !st.sync && st.visible == 1) {
    out += "\x1b[?25l";
    st.visible = 0;
  }
  out += body;
  PlaceCursor(st, fr, out);
  if (st.sync && out.size() > start) {
    out.insert(start, "\x1b[?2026h");
    out += "\x1b[?2026l";
  }
}

void RenderTooSmall(RenderState& st, int needRows, std::string& out) {
  out += "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
  out += "Terminal too small: 80 x ";
  out += std::to_string(needRows);
  out += " needed.";
  st.valid = false;
  st.attr = -1;
  st.row = st.col = -1;
  st.visible = 0;
}

}  // namespace zk::platform::con
