// The interpreter's file commands: DIR, TYPE, COPY, DEL, REN, MD, RD and the MORE filter.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "platform/replace.h"
#include "platform/utf8.h"
#include "shell/shell.h"
#include "shell/layer.h"

namespace zk::shell {

namespace {

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool IsSwitch(const std::string& s) { return !s.empty() && s[0] == '/'; }

// The directory part of a path with a mask, with its separator ("C:\A\", "C:", "").
std::string DirPart(const std::string& fileSpec) {
  // A backslash or a colon ends the directory part, whichever comes last: "C:\A\*.TXT" gives
  // "C:\A\", and the drive-relative "C:*.TXT" gives "C:".
  size_t cut = fileSpec.find_last_of("\\:");
  return cut == std::string::npos ? std::string() : fileSpec.substr(0, cut + 1);
}

// The rest after DirPart, so the two halves put together give back the whole path.
std::string NamePart(const std::string& fileSpec) {
  return fileSpec.substr(DirPart(fileSpec).size());
}

bool IsDirectory(const std::string& path) {
  if (path.empty() || HasWildcard(path)) return false;
  // A bare drive counts as a directory without a lookup; whether the drive is mapped is for
  // DriveOk to find out.
  if (path.size() == 2 && path[1] == ':') return true;
  dos::Resolved r;
  if (dos::Resolve(path, r) != dos::kOk || !r.exists || r.device != dos::Device::None) return false;
  uint8_t attr = 0;
  return dos::GetAttributes(path, attr) == dos::kOk && (attr & dos::kAttrDirectory);
}

// No backslash goes after a colon: "C:" + "X" must stay "C:X", in the drive's current directory,
// while "C:\X" would be in its root. An empty dir leaves the bare name.
std::string JoinDir(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '\\' || dir.back() == ':') return dir + name;
  return dir + "\\" + name;
}

// Full DOS directory that the directory part of a path with a mask names.
std::string FullDir(const std::string& fileSpec) {
  std::string d = DirPart(fileSpec);
  std::string full;
  if (d.empty()) return dos::GetCurrentDir();
  // "C:" stands for that drive's own current directory, not its root.
  if (d.size() == 2 && d[1] == ':') {
    return dos::GetCurrentDir(static_cast<char>(std::toupper(static_cast<unsigned char>(d[0]))));
  }
  // The final separator goes, so "C:\A\" becomes "C:\A". A root keeps its own: "C:\" cut to "C:"
  // would mean the current directory, and a lone "\" would become empty.
  if (d.size() > 1 && d.back() == '\\' && d[d.size() - 2] != ':') d.pop_back();
  if (dos::FullPath(d, full) != dos::kOk) return d;
  return full;
}

// Prints the message itself, so callers just return. A path without a drive passes, and so does an
// empty one.
bool DriveOk(const std::string& fileSpec) {
  if (fileSpec.size() >= 2 && fileSpec[1] == ':' && !dos::DriveMapped(fileSpec[0])) {
    ErrLine("Invalid drive specification");
    return false;
  }
  return true;
}

// A path with a mask for listing: a directory means everything in it; a bare name
// without extension means every extension, as DIR does.
std::string ListSpec(const std::string& arg) {
  if (arg.empty()) return "*.*";
  if (arg.back() == '\\' || arg.back() == ':') return arg + "*.*";
  // The directory test comes before the test for a dot: a directory DOCS must become "DOCS\*.*",
  // where a file name README becomes "README.*".
  if (IsDirectory(arg)) return arg + "\\*.*";
  if (NamePart(arg).find('.') == std::string::npos) return arg + ".*";
  return arg;
}

// A packed DOS date: day in bits 0-4, month in bits 5-8, years since 1980 above them. A year field
// of 25 gives 25 + 80 = 105, shown as 05.
std::string FormatDate(uint16_t date) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", (date >> 5) & 15, date & 31,
                ((date >> 9) + 80) % 100);
  return buf;
}

// A packed DOS time: hour in bits 11-15, minute in bits 5-10; the seconds below are not shown.
// 0x68A0 is hour 13, minute 5, so " 1:05p"; hour 0 shows as 12 with an a.
std::string FormatTime(uint16_t time) {
  int h = (time >> 11) & 31;
  int m = (time >> 5) & 63;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%2d:%02d%c", h % 12 == 0 ? 12 : h % 12, m, h < 12 ? 'a' : 'p');
  return buf;
}

// Pads but does not cut: a text longer than w comes back whole and pushes the later columns to the
// right.
std::string PadRight(std::string s, size_t w) {
  if (s.size() < w) s.append(w - s.size(), ' ');
  return s;
}

std::string DirLine(const dos::FindEntry& e) {
  std::string name = e.name, ext;
  size_t dot = name.find('.');
  // A leading dot does not split, so the entries "." and ".." stay whole in the name column.
  if (dot != std::string::npos && dot != 0) {
    ext = name.substr(dot + 1);
    name = name.substr(0, dot);
  }
  std::string line = PadRight(name, 8) + " " + PadRight(ext, 3);
  char size[32];
  if (e.attr & dos::kAttrDirectory) {
    // One blank and nine columns make ten, the width of the size below, so the dates line up for
    // files and directories alike.
    std::snprintf(size, sizeof size, " %-9s", "<DIR>");
  } else {
    std::snprintf(size, sizeof size, "%10llu", static_cast<unsigned long long>(e.size));
  }
  return line + size + " " + FormatDate(e.date) + "  " + FormatTime(e.time);
}

// /P: waits after each screenful.
struct Pager {
  bool on = false;
  int lines = 0;
  // The screenful when the output is no terminal; CmdDir puts in a limit from the terminal's
  // height otherwise.
  int limit = 23;
  std::string dir;
  void Line(const std::string& text) {
    OutLine(text);
    if (on && ++lines >= limit) {
      Out("Press any key to continue . . .");
      ReadInputKey();
      Out("\r\n\r\n(continuing " + dir + ")\r\n");
      // The "(continuing ...)" line already stands on the new screen, so the count starts at one.
      lines = 1;
    }
  }
};

}  // namespace

// Turns the argument into a mask, prints the volume header, then walks the find results in one of
// three layouts and ends with the totals. All but the /B names go through the Pager, so that /P
// counts header and totals too.
void CmdDir(const std::string& tail) {
  std::string arg;
  bool wide = false, pause = false, bare = false;
  for (const std::string& p : SplitParams(tail)) {
    std::string up = ToUpperAscii(p);
    if (up == "/W") wide = true;
    else if (up == "/P") pause = true;
    else if (up == "/B") bare = true;
    else if (!IsSwitch(p) && arg.empty()) arg = p;
  }
  if (!DriveOk(arg)) return;
  std::string fileSpec = ListSpec(arg);
  char letter = fileSpec.size() >= 2 && fileSpec[1] == ':'
                    ? static_cast<char>(std::toupper(static_cast<unsigned char>(fileSpec[0])))
                    : dos::CurrentDriveLetter();
  Pager pg;
  pg.on = pause;
  pg.dir = FullDir(fileSpec);
  if (pause && StdoutIsTerminal()) pg.limit = TerminalRows() - 2;
  if (!bare) {
    dos::FindState vs;
    dos::FindEntry ve;
    Out("\r\n");
    // The label is an entry of the drive's root, found by its volume attribute, whichever
    // directory is being listed.
    if (dos::FindFirst(std::string(1, letter) + ":\\*.*", dos::kAttrVolume, vs, ve) == dos::kOk &&
        !ve.name.empty()) {
      std::string label = ve.name;
      // A label is kept like a file name, with a dot after the eighth character: "MYVOLUME.ONE" is
      // shown as "MYVOLUMEONE".
      if (label.find('.') != std::string::npos) label.erase(label.find('.'), 1);
      pg.Line(std::string(" Volume in drive ") + letter + " is " + label);
    } else {
      pg.Line(std::string(" Volume in drive ") + letter + " has no label");
    }
    pg.Line(" Directory of " + pg.dir);
    pg.Line("");
  }
  dos::FindState st;
  dos::FindEntry e;
  int rc = dos::FindFirst(fileSpec, dos::kAttrDirectory, st, e);
  if (rc != dos::kOk) {
    // Under /B the listing holds bare names, so the message goes out through ErrLine instead of
    // among them.
    if (bare) ErrLine("File not found");
    else OutLine("File not found");
    gShell.lastFailed = true;
    return;
  }
  uint64_t files = 0, bytes = 0;
  std::string row;
  int col = 0;
  do {
    // Directories count as files in the total, "." and ".." included, but add nothing to the
    // bytes.
    ++files;
    bool isDir = (e.attr & dos::kAttrDirectory) != 0;
    if (!isDir) bytes += e.size;
    if (bare) {
      if (e.name != "." && e.name != "..") OutLine(e.name);
    } else if (wide) {
      // Five cells of 16 fill an 80-column line; a 12-character name in brackets takes 14 and
      // still leaves a gap.
      row += PadRight(isDir ? "[" + e.name + "]" : e.name, 16);
      if (++col == 5) {
        pg.Line(row);
        row.clear();
        col = 0;
      }
    } else {
      pg.Line(DirLine(e));
    }
  } while (!gInterrupted && dos::FindNext(st, e) == dos::kOk);
  if (bare) return;
  // The last /W row, when fewer than five names were left for it.
  if (col > 0) pg.Line(row);
  uint64_t freeBytes = 0, total = 0;
  dos::DiskFree(letter, freeBytes, total);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%9llu file(s) %10llu bytes",
                static_cast<unsigned long long>(files), static_cast<unsigned long long>(bytes));
  pg.Line(buf);
  std::snprintf(buf, sizeof buf, "%28llu bytes free", static_cast<unsigned long long>(freeBytes));
  pg.Line(buf);
}

// Shows the first name given and ignores any others. Every way out of the read loop is a break or
// its condition, so the handle is closed in one place below.
void CmdType(const std::string& tail) {
  std::vector<std::string> p;
  for (const std::string& s : SplitParams(tail)) {
    if (!IsSwitch(s)) p.push_back(s);
  }
  if (p.empty()) {
    ErrLine("Required parameter missing");
    return;
  }
  if (!DriveOk(p[0])) return;
  if (HasWildcard(p[0])) {
    ErrLine("Invalid filename or file not found");
    return;
  }
  int h = -1;
  int rc = dos::OpenFile(p[0], dos::OpenMode::Read, h);
  if (rc != dos::kOk) {
    ErrLine(rc == dos::kErrAccessDenied ? "Access denied" : "File not found");
    return;
  }
  char buf[16384];
  // A failed write sets an error that also ends the loop, so a long file is not read on for an
  // output that is gone.
  while (!gInterrupted && gShell.outputError == 0) {  // Ctrl+C stops a long listing, as on DOS
    size_t got = 0;
    if (dos::ReadFile(h, buf, sizeof buf, got) != dos::kOk || got == 0) break;
    std::string_view chunk(buf, got);
    size_t eof = chunk.find('\x1A');  // TYPE shows a text file up to its end mark
    if (eof != std::string_view::npos) {
      Out(chunk.substr(0, eof));
      break;
    }
    Out(chunk);
  }
  dos::CloseFile(h);
}

namespace {

// DOS renaming by mask: ? keeps the source's character, * the rest of the field.
std::string MaskField(const std::string& src, const std::string& mask) {
  std::string out;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '*') {
      if (i < src.size()) out += src.substr(i);
      break;
    }
    if (mask[i] == '?') {
      if (i < src.size()) out += src[i];
    } else {
      out += mask[i];
    }
  }
  return out;
}

// Name and extension are masked apart, so a * in one does not run into the other: "README.TXT"
// under "*.BAK" gives "README.BAK". A mask without an extension drops the old one, and no dot is
// left behind.
std::string ApplyNameMask(const std::string& name, const std::string& mask) {
  auto split = [](const std::string& s, std::string& base, std::string& ext) {
    size_t dot = s.find('.');
    base = dot == std::string::npos ? s : s.substr(0, dot);
    ext = dot == std::string::npos ? std::string() : s.substr(dot + 1);
  };
  std::string nb, ne, mb, me;
  split(name, nb, ne);
  split(mask, mb, me);
  std::string base = MaskField(nb, mb);
  std::string ext = MaskField(ne, me);
  return ext.empty() ? base : base + "." + ext;
}

// Reads one source whole: a device (COPY CON X) is text, its Ctrl+Z ends it. Ctrl+C stops.
template <typename Sink>
int ReadSource(const std::string& from, Sink sink) {
  int in = -1;
  int rc = dos::OpenFile(from, dos::OpenMode::Read, in);
  if (rc != dos::kOk) return rc;
  bool fromDevice = dos::DeviceOf(from) != dos::Device::None;
  // One buffer shared by every call of the same instantiation, which keeps 64 KB off the stack; a
  // sink must therefore use its data before it returns and not start another ReadSource of its own
  // kind.
  static char buf[65536];
  for (;;) {
    if (gInterrupted) {
      rc = dos::kErrCancelled;
      break;
    }
    size_t got = 0;
    rc = dos::ReadFile(in, buf, sizeof buf, got);
    if (rc == dos::kOk && gInterrupted) rc = dos::kErrCancelled;  // Ctrl+C while it waited
    // A read of nothing is the normal end and leaves rc at kOk, so the caller sees success.
    if (rc != dos::kOk || got == 0) break;
    // The end mark counts for devices alone. A disk file may hold the byte 0x1A as data and is
    // copied to its full length.
    const void* end = fromDevice ? std::memchr(buf, 0x1A, got) : nullptr;
    if (end) got = static_cast<size_t>(static_cast<const char*>(end) - buf);
    // Text before the Ctrl+Z still goes to the sink, which can get zero bytes when the mark came
    // first.
    rc = sink(buf, got);
    if (rc != dos::kOk || end) break;
  }
  dos::CloseFile(in);
  return rc;
}

// A source into a replacement of the target: the target changes only once it is whole.
int CopyInto(const std::string& from, dos::FileReplacement& target) {
  return ReadSource(from, [&](const char* data, size_t n) { return target.Write(data, n); });
}

// COPY A+B A: B goes after A's bytes; a failure cuts A back to its old length.
int AppendBytes(const std::string& from, const std::string& to) {
  int out = -1;
  int rc = dos::OpenFile(to, dos::OpenMode::ReadWrite, out);
  if (rc != dos::kOk) return rc;
  int64_t oldSize = 0;
  // Moves to the end of the file, which both places the writes there and yields the old length to
  // go back to.
  rc = dos::SeekFile(out, 0, 2, oldSize);
  if (rc == dos::kOk) {
    rc = ReadSource(from, [&](const char* data, size_t n) {
      size_t put = 0;
      return dos::WriteFile(out, data, n, put);
    });
  }
  if (rc != dos::kOk) {
    int64_t pos = 0;
    size_t none = 0;
    // A DOS write of zero bytes sets the file's length to the current position, so the seek to the
    // old size must come first.
    if (dos::SeekFile(out, oldSize, 0, pos) == dos::kOk) dos::WriteFile(out, "", 0, none);
  }
  int closeRc = dos::CloseFile(out);
  // The first error is the one reported; a failed close counts only when all before it went well.
  return rc == dos::kOk ? closeRc : rc;
}

struct Match {
  std::string dir;   // as given, with separator
  std::string name;  // found name
};

// Collects every match before the caller touches a file, so that copies, deletions and renames
// cannot disturb the search or feed it their own results. Directories are not asked for. rc tells
// how the first search went; the end of the list is no error.
std::vector<Match> FindFiles(const std::string& fileSpec, int& rc) {
  std::vector<Match> out;
  dos::FindState st;
  dos::FindEntry e;
  rc = dos::FindFirst(fileSpec, 0, st, e);
  if (rc != dos::kOk) return out;
  std::string dir = DirPart(fileSpec);
  do {
    out.push_back({dir, e.name});
  } while (dos::FindNext(st, e) == dos::kOk);
  return out;
}

// The form in which two paths are compared and shown. One that cannot be resolved is put in upper
// case, so that names differing in case still match.
std::string CanonicalOf(const std::string& p) {
  std::string full;
  return dos::FullPath(p, full) == dos::kOk ? full : ToUpperAscii(p);
}

}  // namespace

namespace {

std::string CopyErrorText(int rc, const std::string& to) {
  switch (rc) {
    case dos::kErrDiskFull: return "Insufficient disk space";
    case dos::kErrAccessDenied: return "Access denied";
    case dos::kErrPathNotFound: return "Invalid directory";
    case dos::kErrDriveNotReady: return "Not ready error writing device " + to;
    case dos::kErrWriteProtected: return "Write protect error writing drive " + to.substr(0, 1);
    case dos::kErrSameFile: return "File cannot be copied onto itself";
    default: return "File creation error";
  }
}

bool IsDevicePath(const std::string& p) { return dos::DeviceOf(p) != dos::Device::None; }

// COPY's files: the sources (A+B+C, each a name, a mask or a directory) as found.
bool FindCopySources(const std::string& arg, std::vector<Match>& all, bool& anyWild,
                     size_t& count) {
  std::vector<std::string> sources;
  // Cuts at each plus and skips empty pieces, so "A++B" gives two sources. The last piece ends at
  // arg.size(), which moves b one past it and stops the loop.
  for (size_t b = 0; b <= arg.size();) {
    size_t plus = arg.find('+', b);
    if (plus == std::string::npos) plus = arg.size();
    if (plus > b) sources.push_back(arg.substr(b, plus - b));
    b = plus + 1;
  }
  // The number of names typed, not of files found: CmdCopy needs both to tell a concatenation from
  // a plain copy.
  count = sources.size();
  if (sources.empty()) {
    ErrLine("Required parameter missing");
    return false;
  }
  anyWild = false;
  for (std::string s : sources) {
    if (!DriveOk(s)) return false;
    if (IsDirectory(s)) s = JoinDir(s, "*.*");
    anyWild = anyWild || HasWildcard(s);
    int rc = 0;
    // A source that matches nothing is passed over as long as another one matches; the copy is
    // refused when the whole list is empty.
    std::vector<Match> m = FindFiles(s, rc);
    all.insert(all.end(), m.begin(), m.end());
  }
  if (all.empty()) {
    ErrLine("File not found - " + sources[0]);
    OutLine("        0 file(s) copied");
    return false;
  }
  return true;
}

}  // namespace

// Finds all sources first, then decides between three ways for each: append to a target that is
// itself the first source, write into a replacement (concatenations and devices), or a plain file
// copy. Failures from all three meet in one place at the end of the loop.
void CmdCopy(const std::string& tail) {
  std::vector<std::string> p;
  for (const std::string& s : SplitParams(tail)) {
    if (!IsSwitch(s)) p.push_back(s);
  }
  if (p.empty() || p.size() > 2) {
    ErrLine(p.empty() ? "Required parameter missing" : "Too many parameters");
    return;
  }
  std::string dst = p.size() > 1 ? p[1] : std::string();
  if (!DriveOk(dst)) return;
  std::vector<Match> all;
  bool anyWild = false;
  size_t sourceCount = 0;
  if (!FindCopySources(p[0], all, anyWild, sourceCount)) return;
  // No destination means the current directory, under the source's own name.
  bool dstDir = dst.empty() || dst.back() == '\\' || dst.back() == ':' || IsDirectory(dst);
  // Many sources into one plain name are joined: COPY *.TXT ALL.TXT with three matches makes one
  // file. A directory or a mask as destination gives each source its own target.
  bool concat = !dstDir && !HasWildcard(dst) && (sourceCount > 1 || all.size() > 1);
  if (concat) {
    if (dst.empty()) dst = JoinDir(all[0].dir, all[0].name);
    // DOS would overwrite a later source with the first ones before reading it; which name
    // the source goes by (a link, an alias) makes no difference.
    for (size_t i = 1; i < all.size(); ++i) {
      std::string from = JoinDir(all[i].dir, all[i].name);
      if (CanonicalOf(from) == CanonicalOf(dst) || dos::SameFile(from, dst)) {
        ErrLine("Content of destination lost before copy");
        OutLine("        0 file(s) copied");
        return;
      }
    }
  }
  int copied = 0;
  bool appendNext = false;
  dos::FileReplacement joined;  // a concatenation's or a device copy's target
  bool joining = false;
  bool joinedExisted = false;
  int rc = dos::kOk;
  std::string to;
  for (const Match& m : all) {
    std::string from = JoinDir(m.dir, m.name);
    // A directory keeps the source's name, a mask reshapes it (A.TXT to *.BAK gives A.BAK), and a
    // plain name is taken as it is.
    to = dstDir             ? JoinDir(dst, m.name)
         : HasWildcard(dst) ? JoinDir(DirPart(dst), ApplyNameMask(m.name, NamePart(dst)))
                            : dst;
    if (anyWild || all.size() > 1) OutLine(CanonicalOf(from));
    bool same = CanonicalOf(from) == CanonicalOf(to) || dos::SameFile(from, to);
    if (same) {
      if (concat && !appendNext) {  // COPY A+B A: A keeps its bytes, B goes after them
        appendNext = true;
        continue;
      }
      ErrLine("File cannot be copied onto itself");
      continue;
    }
    dos::Resolved before;
    // Must be asked before the copy creates the target; the message after Ctrl+C depends on it.
    bool existed = dos::Resolve(to, before) == dos::kOk && before.exists;
    if (concat && appendNext && !joining) {
      rc = AppendBytes(from, to);
    } else if (concat || IsDevicePath(from) || IsDevicePath(to)) {
      // A concatenation opens its replacement once, at the first source, and later sources are
      // added to it. A device copy comes through here with joining false and begins a new one each
      // time.
      if (!joining) {
        rc = joined.Begin(to);
        joining = rc == dos::kOk;
        // For later sources the question is asked anew, so the answer from before the replacement
        // began is kept for the message.
        joinedExisted = existed;
      }
      if (rc == dos::kOk) rc = CopyInto(from, joined);
      // A device copy is complete after its one source. A concatenation stays open until the loop
      // is over.
      if (rc == dos::kOk && !concat) {
        rc = joined.Commit();
        joining = false;
      }
    } else {
      dos::CopyCallbacks cb;
      cb.cancel = [] { return gInterrupted != 0; };
      rc = dos::CopyFile(from, to, cb);
    }
    if (rc != dos::kOk) {
      if (joining) {
        // Drops the unfinished replacement, so the bytes joined so far do not reach the target.
        joined.Abort();
        joining = false;
        existed = joinedExisted;
      }
      if (concat) copied = 0;  // a concatenation that failed part way is no copy
      if (rc == dos::kErrCancelled) {
        // Stopped half way: no cut target is left; an old file under the name is whole.
        ErrLine(CanonicalOf(to) + (existed ? " left as it was" : " removed"));
        break;
      }
      ErrLine(CopyErrorText(rc, to));
      // A full or protected disk would fail the next file too, and a concatenation with a gap is
      // useless; after other errors the remaining files are still tried.
      if (concat || rc == dos::kErrDiskFull || rc == dos::kErrWriteProtected) break;
      continue;
    }
    // Once a source has gone into a concatenation, a later one that is the target itself gets the
    // error above instead of being skipped.
    appendNext = concat;
    // A concatenation counts as one file however many sources it has: A+B+C into D reports 1.
    if (!concat || copied == 0) ++copied;
  }
  // Still joining here means every source went in, so the target can now be replaced in one step.
  if (joining) {
    rc = joined.Commit();
    if (rc != dos::kOk) {
      ErrLine(CopyErrorText(rc, to));
      copied = 0;
    }
  }
  char buf[48];
  std::snprintf(buf, sizeof buf, "%9d file(s) copied", copied);
  OutLine(buf);
}

void CmdDel(const std::string& tail) {
  std::vector<std::string> p;
  for (const std::string& s : SplitParams(tail)) {
    if (!IsSwitch(s)) p.push_back(s);
  }
  if (p.empty()) {
    ErrLine("Required parameter missing");
    return;
  }
  std::string fileSpec = p[0];
  if (!DriveOk(fileSpec)) return;
  if (fileSpec.back() == '\\' || fileSpec.back() == ':' || IsDirectory(fileSpec))
    fileSpec = JoinDir(fileSpec, "*.*");
  std::string name = NamePart(fileSpec);
  // Just the masks that cover the whole directory ask first, which includes a directory or drive
  // given by name; "*.TXT" deletes at once.
  if (name == "*.*" || name == "*") {
    // Only Y deletes: the end of the input, Ctrl+C or any other answer keeps the files.
    if (!AskYesNo("All files in directory will be deleted!\r\nAre you sure (Y/N)?", false, false,
                  false)) {
      return;
    }
  }
  int rc = 0;
  std::vector<Match> all = FindFiles(fileSpec, rc);
  if (all.empty()) {
    ErrLine(rc == dos::kErrPathNotFound   ? "Invalid directory"
            : rc == dos::kErrAccessDenied ? "Access denied"
                                          : "File not found");
    return;
  }
  for (const Match& m : all) {
    // One file that cannot be deleted does not stop the rest; each failure prints its own message.
    if (dos::DeleteFile(JoinDir(m.dir, m.name)) != dos::kOk) ErrLine("Access denied");
  }
}

void CmdRen(const std::string& tail) {
  std::vector<std::string> p;
  for (const std::string& s : SplitParams(tail)) {
    if (!IsSwitch(s)) p.push_back(s);
  }
  if (p.size() < 2) {
    ErrLine("Required parameter missing");
    return;
  }
  // The new name may hold no directory or drive: a renamed file stays where it is, and its
  // directory is taken from the match.
  if (p[1].find_first_of("\\:") != std::string::npos) {
    ErrLine("Invalid parameter");
    return;
  }
  if (!DriveOk(p[0])) return;
  int rc = 0;
  std::vector<Match> all = FindFiles(p[0], rc);
  // Finding nothing and a failed rename share one message, printed once after all matches have
  // been tried.
  bool failed = all.empty();
  for (const Match& m : all) {
    std::string to = JoinDir(m.dir, ApplyNameMask(m.name, ToUpperAscii(p[1])));
    if (dos::RenameFile(JoinDir(m.dir, m.name), to) != dos::kOk) failed = true;
  }
  if (failed) ErrLine("Duplicate file name or file not found");
}

void CmdMd(const std::string& tail) {
  std::vector<std::string> p = SplitParams(tail);
  if (p.empty()) {
    ErrLine("Required parameter missing");
    return;
  }
  if (!DriveOk(p[0])) return;
  if (dos::MakeDirectory(p[0]) != dos::kOk) ErrLine("Unable to create directory");
}

void CmdRd(const std::string& tail) {
  std::vector<std::string> p = SplitParams(tail);
  if (p.empty()) {
    ErrLine("Required parameter missing");
    return;
  }
  if (!DriveOk(p[0])) return;
  int rc = dos::RemoveDirectory(p[0]);
  // The current directory has its own message; the other failures share one text.
  if (rc == dos::kErrCurrentDirectory) ErrLine("Attempt to remove current directory - " + p[0]);
  else if (rc != dos::kOk) ErrLine("Invalid path, not directory,\r\nor directory not empty");
}

namespace {

// Length of the UTF-8 character (two bytes or more) at s[i]; 0 when there is none, -1
// when it is cut off at the end of s.
int Utf8Length(std::string_view s, size_t i) {
  // ASCII counts as none, so it goes with the code page text.
  if (static_cast<unsigned char>(s[i]) < 0x80) return 0;
  const Utf8Char c = DecodeUtf8(s.substr(i));
  if (c.status == Utf8Status::Short) return -1;
  // Malformed bytes give 0 as well, and the caller then takes a single byte and tries again at the
  // next.
  return c.status == Utf8Status::Ok ? static_cast<int>(c.len) : 0;
}

// MORE shows what programs write: DOS text from the suite's programs, UTF-8 from host
// programs. Well-formed UTF-8 goes to the terminal as it is; every other byte is a glyph of
// the code page. A sequence cut by the end of a read waits in carry for the rest.
void ShowOnTerminal(std::string_view text, std::string& carry, bool last) {
  std::string data = carry + std::string(text);
  carry.clear();
  std::string out, dos;
  for (size_t i = 0; i < data.size();) {
    int len = Utf8Length(data, i);
    // With more input to come the cut sequence waits: C3 at the end of one read joins A9 at the
    // start of the next. On the last call nothing can complete it, so its bytes are shown as
    // glyphs.
    if (len < 0 && !last) {
      carry = data.substr(i);
      break;
    }
    if (len > 0) {
      // The code page text gathered so far must go out before this character, or the two would
      // change places.
      out += TerminalText(dos);
      dos.clear();
      out.append(data, i, static_cast<size_t>(len));
      i += static_cast<size_t>(len);
    } else {
      dos += data[i++];
    }
  }
  out += TerminalText(dos);
  WriteRawOut(out);
}

int MoreKey(int keyFd) {
  if (keyFd < 0) return -1;
  unsigned char ch = 0;
  termios saved{};
  tcgetattr(keyFd, &saved);
  termios raw = saved;
  // Without ICANON a single key is enough and no Enter is needed; without ECHO it leaves no mark
  // on the screen. Signal keys are not switched off here.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  tcsetattr(keyFd, TCSANOW, &raw);
  ssize_t got = read(keyFd, &ch, 1);
  // Put back before the result is looked at, so a failed or interrupted read does not leave the
  // terminal changed.
  tcsetattr(keyFd, TCSANOW, &saved);
  return got == 1 ? static_cast<int>(ch) : -1;
}

}  // namespace

// Copies standard input to the output and stops after each screenful, counting both line ends and
// lines that wrap at the terminal's width. With the output redirected nothing pauses and the bytes
// pass through Out.
void CmdMore() {
  bool page = StdoutIsTerminal();
  int rows = TerminalRows();
  int cols = 80;
  struct winsize ws {};
  if (ioctl(1, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) cols = ws.ws_col;
  // The keys come from the terminal itself, because standard input is the text being shown.
  int keyFd = page ? open("/dev/tty", O_RDONLY | O_CLOEXEC) : -1;
  int shown = 0, column = 0;
  std::string carry;
  auto show = [&](const std::string& text, bool last) {
    if (page) ShowOnTerminal(text, carry, last);
    else Out(text);
  };
  char buf[4096];
  bool done = false;
  while (!done) {
    ssize_t n = read(0, buf, sizeof buf);
    if (n < 0 && errno == EINTR) {
      // A signal can break off the read; unless it was Ctrl+C, the read is simply tried again.
      if (gInterrupted) break;
      continue;
    }
    if (n <= 0) break;
    std::string out;
    for (ssize_t i = 0; i < n && !done; ++i) {
      char c = buf[i];
      if (c == 0x1A) {
        done = true;
        break;
      }
      out += c;
      // The second and later bytes of a UTF-8 character take no column of their own: a two-byte
      // letter moves the column by one.
      bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
      if (c == '\n' || (c != '\r' && !continuation && ++column >= cols)) {
        column = 0;
        // One row is kept free for the prompt: 25 rows show 24 lines at a time.
        if (page && ++shown >= rows - 1) {
          // The text gathered so far has to be on the screen before the prompt stands below it.
          show(out, false);
          out.clear();
          Out("-- More --");
          int k = MoreKey(keyFd);
          // Ten blanks cover the ten characters of the prompt, and the next line starts in its
          // place.
          Out("\r          \r");
          // 3 is Ctrl+C read as a plain byte. Any other key, or none to be had (-1), shows the
          // next page.
          if (k == 3 || gInterrupted) done = true;
          shown = 0;
        }
      }
    }
    show(out, false);
  }
  // Flushes a sequence still waiting in carry when the input ended in the middle of a character.
  show("", true);
  if (keyFd >= 0) close(keyFd);
}

}  // namespace zk::shell
