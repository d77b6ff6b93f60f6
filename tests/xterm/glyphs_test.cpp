// The character table in xterm and kitty: every glyph of code pages 437 and 865 as the
// emulator holds it (its own text dump) and as it draws it (a screenshot beside a reference).
#include <fcntl.h>
#include <iconv.h>

#include <algorithm>
#include <array>

#include "platform/codepage.h"
#include "xterm/xterm_fixture.h"

namespace {

using namespace zk::test;
using namespace std::chrono_literals;

// UTF-8 text split into its characters.
std::vector<std::string> Chars(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    n = std::min(n, s.size() - i);
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::string Hex(const std::string& utf8) {
  std::string out;
  char buf[4];
  for (char c : utf8) {
    std::snprintf(buf, sizeof buf, "%02X", static_cast<uint8_t>(c));
    out += buf;
  }
  return out;
}

// What each code must show: the C library's own conversion of the page (independent of the
// suite's table) for the printable codes; the suite's pictures for the control codes, which
// no conversion table carries; a blank for 0 and 255.
bool Expected(int page, std::array<std::string, 256>& out) {
  iconv_t cd = iconv_open("UTF-8", page == 865 ? "CP865" : "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  bool ok = true;
  for (int b = 0; b < 256; ++b) {
    if (b == 0 || b == 255) {
      out[b] = " ";
    } else if (b < 32 || b == 127) {
      out[b] = zk::platform::con::GlyphUtf8(static_cast<uint8_t>(b), page);
    } else {
      char in = static_cast<char>(b), res[8] = {};
      char *ip = &in, *op = res;
      std::size_t il = 1, ol = sizeof res;
      if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1)) ok = false;
      out[b] = std::string(res, static_cast<std::size_t>(op - res));
    }
  }
  iconv_close(cd);
  return ok;
}

struct Image {
  int width = 0, height = 0;
  std::string rgb;
  uint32_t At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return static_cast<uint32_t>(static_cast<uint8_t>(rgb[i])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(rgb[i + 1])) << 8 |
           static_cast<uint8_t>(rgb[i + 2]);
  }
};

int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int s = 0; s < 24; s += 8) {
    d = std::max(d,
                 std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)));
  }
  return d;
}

// Where the table is on the screen: its first cell, 0-based.
struct Place {
  int row = -1, col = -1;
};

class Glyphs : public Terminals {
 protected:
  void SetUp() override {
    Terminals::SetUp();
    if (IsSkipped()) return;
    if (!Have("import"))
      GTEST_SKIP() << "ImageMagick's import is not installed (./zk test installs it)";
    for (int page : {437, 865}) {
      if (!Expected(page, expected_[page == 865]))
        GTEST_SKIP() << "the C library cannot convert code page " << page << " (iconv)";
    }
    dir_ = tmp_.Path("g");
    fs::create_directories(dir_);
    tree_.Mkdir("c/WORK");
    tree_.Write("c/WORK/DOC.TXT", "");
  }

  // The editor with each page in turn; after each run the reference for that page, printed
  // by the shell in the same terminal, until the test has its screenshot.
  std::string Script() const {
    const std::string env =
        "ZKDRIVES='C=" + tree_.Path("c") + ";E=" + ZK_DIST_DIR + "' ZKCLOCK=2026-12-22T10:00:00 ";
    std::string s = "cd '" + tree_.Path("c/WORK") + "'\n";
    for (int page : {437, 865}) {
      const std::string p = std::to_string(page), d = "'" + dir_ + "/";
      s += env + "ZKCODEPAGE=" + p + " '" + ZK_DIST_DIR + "/ZKERUN.EXE' 'C:\\WORK' DOC.TXT\n";
      s += "echo $? > " + d + "rc" + p + "'\n";
      s += "while [ ! -e " + d + "ref" + p + "' ]; do sleep 0.05; done\n";
      s += "cat " + d + "ref" + p + "'\n";
      s += "while [ ! -e " + d + "next" + p + "' ]; do sleep 0.05; done\n";
    }
    return s;
  }

  // The terminal runs the script; false when its window never came up. A terminal whose
  // window never maps (a virtual X server still settling) is ended and started again under
  // a new title, so only one ever runs the script.
  bool Start(Term term) {
    term_ = term;
    std::ofstream(dir_ + "/run.sh") << Script();
    static int serial = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const std::string title = "ZKGLYPHS" + std::to_string(getpid()) + "_" +
                                std::to_string(++serial) + (term == Term::Kitty ? "k" : "x");
      std::string cmd;
      if (term == Term::Xterm) {
        // print-immediate writes the screen's text to a file named by this prefix and the time.
        cmd = "exec xterm -title " + title + " -geometry 80x25 -b 0 " + xtermFont_ +
              " -xrm 'XTerm*printFileImmediate: " + dir_ +
              "/xdump' -xrm 'XTerm*printOptsImmediate: 1' -xrm "
              "'XTerm*printModeImmediate: 0' -xrm 'XTerm.VT100.translations: #override "
              "<Key>Print: print-immediate()' -e sh " +
              dir_ + "/run.sh";
      } else {
        cmd = "LIBGL_ALWAYS_SOFTWARE=1 exec kitty --config NONE --title " + title +
              " -o allow_remote_control=yes --listen-on unix:" + dir_ +
              "/kitty.sock -o initial_window_width=80c -o initial_window_height=25c"
              " -o remember_window_size=no sh " +
              dir_ + "/run.sh";
      }
      pid_ = fork();
      if (pid_ == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      if (pid_ < 0) return false;
      std::string window;
      for (int i = 0; i < 100 && window.empty(); ++i) {
        window = X("search --name " + title);
        if (window.empty()) std::this_thread::sleep_for(100ms);
      }
      if (!window.empty()) {
        window_ = window.substr(0, window.find('\n'));
        X("mousemove --window " + window_ + " 10 10");
        return true;
      }
      End();
    }
    return false;
  }

  void End() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // A case that stopped half way leaves its terminal waiting; one that went through has
  // ended it already.
  void TearDown() override { End(); }

  // The screen's text as the emulator holds it.
  std::vector<std::string> Dump() {
    if (term_ == Term::Kitty)
      return Lines(Shell("kitty @ --to unix:" + dir_ + "/kitty.sock get-text 2>/dev/null"));
    X("key Print");
    for (int i = 0; i < 40; ++i) {
      for (const auto& e : fs::directory_iterator(dir_)) {
        if (e.path().filename().string().rfind("xdump", 0) != 0) continue;
        std::this_thread::sleep_for(50ms);  // written at once, but let it close
        std::string text = ReadAll(e.path());
        fs::remove(e.path());
        return Lines(text);
      }
      std::this_thread::sleep_for(50ms);
    }
    return {};
  }

  // Dumps until a line holds text; nothing when it never came.
  std::vector<std::string> WaitFor(const std::string& text) {
    for (int i = 0; i < 40; ++i) {
      std::vector<std::string> d = Dump();
      for (const auto& l : d) {
        if (l.find(text) != std::string::npos) return d;
      }
      std::this_thread::sleep_for(150ms);
    }
    return {};
  }

  Image Screenshot() {
    std::this_thread::sleep_for(300ms);  // the dump can run ahead of the drawing
    const std::string ppm = Shell("import -window " + window_ + " -depth 8 ppm:- 2>/dev/null");
    Image im;
    std::istringstream in(ppm);
    std::string magic;
    int maxval = 0;
    in >> magic >> im.width >> im.height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255) return {};
    im.rgb = ppm.substr(static_cast<std::size_t>(in.tellg()));
    if (im.rgb.size() < static_cast<std::size_t>(im.width) * im.height * 3) return {};
    return im;
  }

  static Place Find(const std::vector<std::string>& dump) {
    for (std::size_t r = 0; r < dump.size(); ++r) {
      const std::vector<std::string> cs = Chars(dump[r]);
      for (std::size_t c = 0; c + 5 <= cs.size(); ++c) {
        if (cs[c] + cs[c + 1] + cs[c + 2] + cs[c + 3] + cs[c + 4] == "ASCII")
          return {static_cast<int>(r) + 2, static_cast<int>(c) - 1};
      }
    }
    return {};
  }

  // The 256 cells as the dump has them.
  static std::array<std::string, 256> Cells(const std::vector<std::string>& dump, Place at) {
    std::array<std::string, 256> cells;
    for (int r = 0; r < 4; ++r) {
      if (at.row + r >= static_cast<int>(dump.size())) break;
      std::vector<std::string> cs = Chars(dump[static_cast<std::size_t>(at.row + r)]);
      cs.resize(static_cast<std::size_t>(at.col + 64), " ");  // trailing blanks may be cut
      for (int c = 0; c < 64; ++c) cells[r * 64 + c] = cs[static_cast<std::size_t>(at.col + c)];
    }
    return cells;
  }

  // The expected text at the table's place, in the table's colours (black on white), so
  // the two images differ only where a glyph does. The colours are written out here, not
  // taken from the suite, so a renderer that hides a glyph cannot hide the reference's too.
  void WriteReference(int page, Place at) {
    const auto& want = expected_[page == 865];
    std::string ref = "\x1b[?25l\x1b[0m\x1b[2J";
    for (int r = 0; r < 4; ++r) {
      ref += "\x1b[" + std::to_string(at.row + r + 1) + ";" + std::to_string(at.col + 1) + "H";
      ref += "\x1b[0;30;47m";
      for (int c = 0; c < 64; ++c) ref += want[r * 64 + c];
      ref += "\x1b[0m";
    }
    const std::string p = std::to_string(page);
    std::ofstream(dir_ + "/ref" + p + ".tmp", std::ios::binary) << ref;
    fs::rename(dir_ + "/ref" + p + ".tmp", dir_ + "/ref" + p);
  }

  // One page: the table opened from the editor's document, then the reference.
  void CheckPage(int page) {
    SCOPED_TRACE("code page " + std::to_string(page));
    const auto& want = expected_[page == 865];
    ASSERT_FALSE(WaitFor("Alt+X=Exit").empty()) << "the editor did not come up";
    Keys("ctrl+F1");
    ASSERT_FALSE(WaitFor("ASCII").empty()) << "Ctrl+F1 opened no character table";
    Keys("Home");  // the cursor to code 0, a blank
    const std::vector<std::string> dump = WaitFor("ASCII   0");
    const Place at = Find(dump);
    ASSERT_GE(at.row, 0) << "no character table on the screen";
    const Image table = Screenshot();
    const auto cells = Cells(dump, at);
    std::string wrong;
    for (int b = 0; b < 256; ++b) {
      if (cells[b] != want[b])
        wrong += " " + std::to_string(b) + ":" + Hex(want[b]) + "/" + Hex(cells[b]);
    }
    EXPECT_EQ(wrong, "") << "cells unlike the code page (code:wanted/shown, UTF-8 in hex)";

    WriteReference(page, at);
    Keys("Escape");
    AltX();
    const std::string p = std::to_string(page);
    std::vector<std::string> refDump;
    for (int i = 0; i < 60; ++i) {
      refDump = Dump();
      if (Cells(refDump, at) == want) break;
      std::this_thread::sleep_for(150ms);
    }
    ASSERT_EQ(Cells(refDump, at), want) << "the terminal did not show the reference text";
    const Image ref = Screenshot();
    std::ofstream(dir_ + "/next" + p) << "";
    EXPECT_EQ(ReadAll(dir_ + "/rc" + p), "0\n");
    CompareDrawn(table, ref, at, page);
  }

  // Cell by cell, the pixels unlike the cell's background must be the same in both images.
  // Same colours make even smoothed glyphs match; kitty draws through OpenGL (Mesa's software
  // renderer here), so it is allowed two edge pixels.
  void CompareDrawn(const Image& table, const Image& ref, Place at, int page) {
    ASSERT_GT(table.width, 0) << "no screenshot of the table";
    ASSERT_EQ(table.width, ref.width);
    ASSERT_EQ(table.height, ref.height);
    const int cw = table.width / 80, ch = table.height / 25;
    ASSERT_GT(cw, 3);
    ASSERT_GT(ch, 5);
    const auto& want = expected_[page == 865];
    auto origin = [&](int b) { return std::pair{(at.col + b % 64) * cw, (at.row + b / 64) * ch}; };
    // The space's cell shows the background of each image.
    const auto [sx, sy] = origin(32);
    const uint32_t tableBg = table.At(sx, sy), refBg = ref.At(sx, sy);
    std::string blank, unlike, inkless;
    for (int b = 1; b < 256; ++b) {  // 0 holds the table's cursor
      const auto [x0, y0] = origin(b);
      int refInk = 0, tableInk = 0, differ = 0;
      for (int y = y0; y < y0 + ch; ++y) {
        for (int x = x0; x < x0 + cw; ++x) {
          const bool r = Distance(ref.At(x, y), refBg) > 60;
          const bool t = Distance(table.At(x, y), tableBg) > 60;
          refInk += r;
          tableInk += t;
          differ += r != t;
        }
      }
      const std::string name = " " + std::to_string(b);
      if (want[b] != " " && refInk == 0) inkless += name;
      if (refInk > 0 && tableInk == 0) blank += name;
      else if (differ > (term_ == Term::Kitty ? 2 : 0))
        unlike += name + "(" + std::to_string(differ) + "/" + std::to_string(refInk) + ")";
    }
    EXPECT_EQ(blank, "") << "blank in the table where the reference has ink";
    EXPECT_EQ(unlike, "") << "drawn unlike the reference (pixels differing/reference ink)";
    EXPECT_EQ(inkless, "") << "the terminal's font draws nothing for these codes";
  }

  void Check(Term term) {
    ASSERT_TRUE(Start(term)) << "the terminal did not start";
    CheckPage(437);
    if (HasFatalFailure()) return;
    CheckPage(865);
  }

  std::array<std::array<std::string, 256>, 2> expected_;
  std::string dir_, xtermFont_;
  pid_t pid_ = -1;
  Term term_ = Term::Xterm;
};

TEST_F(Glyphs, XtermShowsEveryGlyphOfBothCodePages) { Check(Term::Xterm); }

TEST_F(Glyphs, XtermWithAScalableFontShowsEveryGlyphOfBothCodePages) {
  xtermFont_ = "-fa 'DejaVu Sans Mono' -fs 10";
  Check(Term::Xterm);
}

TEST_F(Glyphs, KittyShowsEveryGlyphOfBothCodePages) {
  if (!KittyStarts()) GTEST_SKIP() << "kitty cannot start on this machine";
  Check(Term::Kitty);
}

}  // namespace
