// Host names as DOS names: upper case, 8.3 checks, numeric-tail aliases, per-directory cache.
#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "platform/codepage.h"
#include "platform/dos_internal.h"
#include "platform/utf8.h"

namespace zk::platform::dos {

namespace {
constexpr uint8_t UpperOf(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  switch (c) {
    case 134: return 143;  // å
    case 145: return 146;  // æ
    case 155: return 157;  // ø
    default: return c;
  }
}
}  // namespace

uint8_t UpperDosChar(uint8_t c) { return UpperOf(c); }

}  // namespace zk::platform::dos

namespace zk::platform::dos::internal {

uint64_t gDirListings = 0;

uint8_t DosUpper(uint8_t c) { return UpperDosChar(c); }

namespace {
constexpr bool ForbiddenChar(uint8_t c) {
  if (c < 32 || c == 127) return true;
  switch (c) {
    case ' ':
    case '"':
    case '*':
    case '+':
    case ',':
    case '/':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '[':
    case '\\':
    case ']':
    case '|': return true;
    default: return false;
  }
}

// Every name of a big directory passes through these a character at a time.
struct CharTables {
  uint8_t upper[256];
  bool forbidden[256];
};
constexpr CharTables MakeCharTables() {
  CharTables t{};
  for (int c = 0; c < 256; ++c) {
    t.upper[c] = UpperOf(static_cast<uint8_t>(c));
    t.forbidden[c] = ForbiddenChar(static_cast<uint8_t>(c));
  }
  return t;
}
constexpr CharTables kCharTables = MakeCharTables();
}  // namespace

std::string DosUpperString(const std::string& s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(kCharTables.upper[static_cast<uint8_t>(c)]);
  return r;
}

static bool IsForbidden(uint8_t c) { return kCharTables.forbidden[c]; }

bool IsValid83(const std::string& n) {
  size_t dot = n.find('.');
  size_t baseLen = dot == std::string::npos ? n.size() : dot;
  size_t extLen = dot == std::string::npos ? 0 : n.size() - dot - 1;
  if (baseLen == 0 || baseLen > 8 || extLen > 3) return false;
  if (dot != std::string::npos && extLen == 0) return false;
  for (size_t i = 0; i < n.size(); ++i) {
    if (i == dot) continue;
    auto c = static_cast<uint8_t>(n[i]);
    if (c == '.' || IsForbidden(c)) return false;
  }
  return true;
}

bool HasWildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool HostNameToCodePage(const std::string& host, std::string& cp) {
  // Plain ASCII, as most names are, stands as it is.
  if (std::none_of(host.begin(), host.end(), [](char c) { return uint8_t(c) >= 0x80; })) {
    cp = host;
    return true;
  }
  cp.clear();
  int page = GetCodePage();
  for (size_t i = 0; i < host.size();) {
    const Utf8Char c = DecodeUtf8(std::string_view(host).substr(i));
    if (c.status != Utf8Status::Ok) return false;
    const char32_t u = c.cp;
    i += c.len;
    if (u < 0x80) {
      cp.push_back(static_cast<char>(u));
      continue;
    }
    int b = u == 0xA0 ? 255 : con::ByteOf(u, page);
    if (b < 128) return false;  // unmappable, or a symbol standing for a control code
    cp.push_back(static_cast<char>(b));
  }
  return true;
}

std::string CodePageToHostName(const std::string& cp) {
  std::string r;
  int page = GetCodePage();
  for (char ch : cp) {
    auto c = static_cast<uint8_t>(ch);
    if (c < 0x80) r.push_back(ch);
    else if (c == 255) r += "\xC2\xA0";
    else r += con::GlyphUtf8(c, page);
  }
  return r;
}

// ---- Aliases ----

static bool IsLowerSpelling(const std::string& cp) {
  for (char ch : cp) {
    auto c = static_cast<uint8_t>(ch);
    if (DosUpper(c) != c) continue;          // a lower-case letter or no letter at all
    if (c >= 'A' && c <= 'Z') return false;  // an upper-case letter
    if (c == 143 || c == 146 || c == 157) return false;
  }
  return true;
}

// The characters an alias is made of: code-page bytes upper-cased, '_' for anything
// unmappable or not UTF-8.
static std::string AliasChars(const std::string& host) {
  std::string chars;
  int page = GetCodePage();
  for (size_t i = 0; i < host.size();) {
    const Utf8Char c = DecodeUtf8(std::string_view(host).substr(i));
    // Each byte that is not UTF-8 stands for one character of the alias.
    if (c.status != Utf8Status::Ok) {
      chars.push_back('_');
      ++i;
      continue;
    }
    const char32_t u = c.cp;
    i += c.len;
    int b = u < 0x80 ? static_cast<int>(u) : (u == 0xA0 ? 255 : con::ByteOf(u, page));
    if (u >= 0x80 && b < 128) b = '_';
    chars.push_back(static_cast<char>(DosUpper(static_cast<uint8_t>(b))));
  }
  return chars;
}

// Basis of a numeric-tail alias: no spaces or leading dots, forbidden characters as '_',
// the extension from after the last dot.
struct AliasParts {
  char base[8];
  size_t baseLen = 0;
  char ext[3];
  size_t extLen = 0;
};
static void AliasBasis(std::string_view chars, AliasParts& p) {
  size_t start = chars.find_first_not_of(". ");
  chars = start == std::string_view::npos ? std::string_view() : chars.substr(start);
  size_t lastDot = chars.rfind('.');
  std::string_view b = lastDot == std::string_view::npos ? chars : chars.substr(0, lastDot);
  std::string_view e =
      lastDot == std::string_view::npos ? std::string_view() : chars.substr(lastDot + 1);
  auto clean = [](std::string_view in, char* out, size_t limit) {
    size_t n = 0;
    for (char ch : in) {
      auto c = static_cast<uint8_t>(ch);
      if (c == ' ' || c == '.') continue;
      out[n++] = IsForbidden(c) ? '_' : ch;
      if (n == limit) break;
    }
    return n;
  };
  p.baseLen = clean(b, p.base, 8);
  p.extLen = clean(e, p.ext, 3);
  if (p.baseLen == 0) {
    p.base[0] = '_';
    p.baseLen = 1;
  }
}

namespace {
// The DOS names of one directory (at most 12 characters each) as a flat open-addressing set:
// a big directory checks every alias it makes against it.
class NameSet {
 public:
  explicit NameSet(size_t n) {
    size_t cap = 64;
    while (cap < n * 2) cap <<= 1;
    slots_.assign(cap, Key{});
  }
  // false when the name was there already.
  bool Insert(std::string_view name) {
    Key k = Pack(name);
    for (size_t i = Hash(k) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].b == 0) {
        slots_[i] = k;
        if (++used_ * 2 > slots_.size()) Grow();
        return true;
      }
      if (slots_[i].a == k.a && slots_[i].b == k.b) return false;
    }
  }
  // A hint: the slot the name hashes to is wanted soon.
  void Prefetch(std::string_view name) const {
    __builtin_prefetch(&slots_[Hash(Pack(name)) & (slots_.size() - 1)]);
  }
  bool Contains(std::string_view name) const {
    Key k = Pack(name);
    for (size_t i = Hash(k) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].b == 0) return false;
      if (slots_[i].a == k.a && slots_[i].b == k.b) return true;
    }
  }

 private:
  struct Key {
    uint64_t a = 0, b = 0;  // bytes 0-7; bytes 8-15 with the length in the top byte (never 0)
  };
  static Key Pack(std::string_view s) {
    char buf[16] = {};
    size_t n = std::min<size_t>(s.size(), 15);
    std::memcpy(buf, s.data(), n);
    buf[15] = static_cast<char>(n + 1);
    Key k;
    std::memcpy(&k.a, buf, 8);
    std::memcpy(&k.b, buf + 8, 8);
    return k;
  }
  static uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  static size_t Hash(const Key& k) { return size_t(Mix(k.a ^ Mix(k.b))); }
  void Grow() {
    std::vector<Key> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, Key{});
    used_ = 0;
    for (const Key& k : old) {
      if (k.b == 0) continue;
      size_t i = Hash(k) & (slots_.size() - 1);
      while (slots_[i].b != 0) i = (i + 1) & (slots_.size() - 1);
      slots_[i] = k;
      ++used_;
    }
  }
  std::vector<Key> slots_;
  size_t used_ = 0;
};

// The names taken in a directory. A name shaped as the aliases are, P~N.E, is kept as bit N
// of its P and E: the aliases of a big directory count up through a few such families, so
// checking them walks a bit vector in order instead of a table far bigger than the cache.
class TakenNames {
 public:
  explicit TakenNames(size_t n) : plain_(n), limit_(std::max<size_t>(1024, 2 * n + 16)) {}
  bool Insert(const std::string& name) {
    std::string_view prefix, ext;
    uint32_t n = 0;
    if (!AliasShape(name, prefix, n, ext)) return plain_.Insert(name);
    return SetBit(prefix, n, ext);
  }
  bool Contains(const std::string& name) {
    std::string_view prefix, ext;
    uint32_t n = 0;
    if (!AliasShape(name, prefix, n, ext)) return plain_.Contains(name);
    std::vector<uint64_t>& bits = Family(prefix, ext);
    return n / 64 < bits.size() && (bits[n / 64] >> (n % 64) & 1) != 0;
  }
  // The alias prefix~n.ext, made by the caller from its parts; false when taken.
  bool InsertAlias(std::string_view prefix, uint32_t n, std::string_view ext,
                   std::string_view whole) {
    if (n >= limit_) return plain_.Insert(whole);
    return SetBit(prefix, n, ext);
  }
  void Prefetch(const std::string& name) const { plain_.Prefetch(name); }

 private:
  // P~N.E with N written as the aliases write it: digits, no leading zero, below the limit.
  bool AliasShape(std::string_view name, std::string_view& prefix, uint32_t& n,
                  std::string_view& ext) const {
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (dot != std::string_view::npos && (ext.empty() || ext.find('.') != ext.npos)) return false;
    size_t tilde = base.rfind('~');
    if (tilde == std::string_view::npos || tilde + 1 == base.size()) return false;
    if (base[tilde + 1] == '0' || base.size() - tilde - 1 > 9) return false;
    uint64_t v = 0;
    for (size_t i = tilde + 1; i < base.size(); ++i) {
      if (base[i] < '0' || base[i] > '9') return false;
      v = v * 10 + uint64_t(base[i] - '0');
    }
    if (v >= limit_) return false;
    prefix = base.substr(0, tilde);
    n = uint32_t(v);
    return true;
  }
  // Aliases made one after another mostly share their family: the last one is kept at hand.
  std::vector<uint64_t>& Family(std::string_view prefix, std::string_view ext) {
    if (last_ && prefix == lastPrefix_ && ext == lastExt_) return *last_;
    key_.assign(prefix).append(".").append(ext);
    last_ = &families_[key_];
    lastPrefix_.assign(prefix);
    lastExt_.assign(ext);
    return *last_;
  }
  bool SetBit(std::string_view prefix, uint32_t n, std::string_view ext) {
    std::vector<uint64_t>& bits = Family(prefix, ext);
    if (n / 64 >= bits.size()) bits.resize(std::max<size_t>(n / 64 + 1, bits.size() * 2), 0);
    uint64_t bit = uint64_t(1) << (n % 64);
    if (bits[n / 64] & bit) return false;
    bits[n / 64] |= bit;
    return true;
  }
  NameSet plain_;
  size_t limit_;
  std::unordered_map<std::string, std::vector<uint64_t>> families_;  // "P.E" -> bits
  std::vector<uint64_t>* last_ = nullptr;
  std::string lastPrefix_, lastExt_, key_;
};
}  // namespace

void AssignDosNames(std::vector<DirEntry>& entries) {
  TakenNames taken(entries.size());
  for (const DirEntry& e : entries)  // names kept from an earlier listing stay as they were
    if (!e.dos.empty()) taken.Insert(e.dos);
  // The upper-cased code-page spelling of each new entry, empty when it has none; the
  // aliases are made from it too.
  std::vector<std::string> upper(entries.size());
  // plain name -> entry that keeps it, for names not spelt in upper case: those may have
  // case twins that rank before them.
  std::unordered_map<std::string, size_t> owner;
  // What a name asks of the set: nothing (it needs an alias), its spelling is DOS's own,
  // or another spelling whose twins are settled below.
  enum : uint8_t { kAlias, kAsSpelt, kTwin };
  constexpr size_t kBatch = 32;  // the set's slots of a batch are fetched before it is used
  uint8_t kind[kBatch];
  std::string cp;
  for (size_t from = 0; from < entries.size(); from += kBatch) {
    size_t to = std::min(entries.size(), from + kBatch);
    for (size_t i = from; i < to; ++i) {
      kind[i - from] = kAlias;
      if (!entries[i].dos.empty()) continue;
      const std::string& host = entries[i].host;
      std::string& up = upper[i];
      bool asSpelt = true;
      if (std::none_of(host.begin(), host.end(), [](char c) { return uint8_t(c) >= 0x80; })) {
        up = host;  // ASCII: its own code-page spelling
        for (char& c : up) {
          char u = static_cast<char>(kCharTables.upper[static_cast<uint8_t>(c)]);
          asSpelt = asSpelt && u == c;
          c = u;
        }
      } else {
        if (!HostNameToCodePage(host, cp)) continue;
        up = DosUpperString(cp);
        asSpelt = cp == up;
      }
      // A host file named like a device (con.txt, nul) would open the device under its own
      // name: it gets an alias, as every other name DOS cannot show.
      if (!IsValid83(up) || IsDeviceName(up)) continue;
      kind[i - from] = asSpelt ? kAsSpelt : kTwin;
      taken.Prefetch(up);
    }
    for (size_t i = from; i < to; ++i) {
      const std::string& up = upper[i];
      // Spelt as DOS shows it: no twin ranks before it, and the first such keeps the name.
      if (kind[i - from] == kAsSpelt) {
        if (taken.Insert(up)) entries[i].dos = up;
        continue;
      }
      if (kind[i - from] != kTwin || taken.Contains(up)) continue;
      if (owner.empty()) owner.reserve(entries.size() - i);
      auto [it, fresh] = owner.try_emplace(up, i);
      if (fresh) continue;
      // Case variants: the upper-case spelling wins, then the lower-case one, then byte order.
      auto rank = [&](size_t k) {
        std::string hc;
        HostNameToCodePage(entries[k].host, hc);
        return hc == upper[k] ? 0 : IsLowerSpelling(hc) ? 1 : 2;
      };
      if (rank(i) < rank(it->second)) it->second = i;
    }
  }
  for (auto& [name, idx] : owner) {
    if (taken.Insert(name)) entries[idx].dos = name;  // else an upper-case twin has it
  }
  std::unordered_map<std::string, uint32_t> counters;
  uint32_t* counter = nullptr;  // the last key's, at hand for the next name of its kind
  std::string key;
  char lastKey[10];  // base(6) "." ext(3)
  size_t lastKeyLen = 0;
  AliasParts parts;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].dos.empty()) continue;
    if (upper[i].empty()) AliasBasis(AliasChars(entries[i].host), parts);
    else AliasBasis(upper[i], parts);
    std::string_view ext(parts.ext, parts.extLen);
    char keyText[10];
    size_t keyLen = std::min<size_t>(parts.baseLen, 6);
    std::memcpy(keyText, parts.base, keyLen);
    keyText[keyLen++] = '.';
    std::memcpy(keyText + keyLen, parts.ext, parts.extLen);
    keyLen += parts.extLen;
    if (!counter || keyLen != lastKeyLen || std::memcmp(keyText, lastKey, keyLen) != 0) {
      key.assign(keyText, keyLen);
      counter = &counters[key];
      std::memcpy(lastKey, keyText, keyLen);
      lastKeyLen = keyLen;
    }
    uint32_t& n = *counter;
    for (;;) {
      ++n;
      char cand[24];
      char tail[12];
      int tl = 11;
      for (uint32_t v = n; v; v /= 10) tail[tl--] = char('0' + v % 10);
      tail[tl] = '~';
      size_t tailLen = size_t(12 - tl);
      // From the millionth alias of a key on, the tail alone fills the eight characters.
      size_t prefixLen = std::min(parts.baseLen, tailLen < 8 ? 8 - tailLen : 0);
      std::memcpy(cand, parts.base, prefixLen);
      std::memcpy(cand + prefixLen, tail + tl, tailLen);
      size_t candLen = prefixLen + tailLen;
      if (parts.extLen) {
        cand[candLen++] = '.';
        std::memcpy(cand + candLen, parts.ext, parts.extLen);
        candLen += parts.extLen;
      }
      std::string_view whole(cand, candLen);
      if (taken.InsertAlias(whole.substr(0, prefixLen), n, ext, whole)) {
        entries[i].dos.assign(whole);
        break;
      }
    }
  }
}

// ---- The per-directory cache ----

namespace {
std::unordered_map<std::string, std::unique_ptr<DirMap>> gCache;
constexpr size_t kCacheLimit = 512;
constexpr int64_t kRacyNs = 100'000'000;  // file-system timestamps can be this coarse

int64_t Ns(const struct timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

int64_t NowNs() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now);
}

bool SameStat(const DirMap& m, const struct stat& st) {
  return m.dev == st.st_dev && m.ino == st.st_ino && m.mtimeNs == Ns(st.st_mtim) &&
         m.ctimeNs == Ns(st.st_ctim) && m.size == int64_t(st.st_size);
}

constexpr size_t kSortInHalves = 32768;

// Indices 0..count-1 in byte order of nameOf(i). The first 16 bytes compare as two integers,
// so a big directory sorts without a string comparison for most pairs.
template <typename NameOf>
std::vector<uint32_t> SortedIndex(size_t count, NameOf nameOf) {
  struct Key {
    uint64_t hi, lo;
    uint32_t index;
  };
  auto be = [](std::string_view s, size_t from) {
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) v = (v << 8) | (from + i < s.size() ? uint8_t(s[from + i]) : 0);
    return v;
  };
  std::vector<uint32_t> order(count);
  // Already in order (a host that lists by name, DOS names spelt as the host's): no sort.
  bool inOrder = true;
  for (size_t i = 1; i < count && inOrder; ++i) inOrder = !(nameOf(i) < nameOf(i - 1));
  if (inOrder) {
    for (uint32_t i = 0; i < count; ++i) order[i] = i;
    return order;
  }
  // Names that all begin alike (photo_2024_..., a generator's output) are keyed past what
  // they share, so their pairs still compare as integers.
  std::string_view first = nameOf(0);
  size_t common = first.size();
  for (size_t i = 1; i < count && common > 0; ++i) {
    std::string_view n = nameOf(i);
    size_t k = 0, upto = std::min(common, n.size());
    while (k < upto && n[k] == first[k]) ++k;
    common = k;
  }
  std::vector<Key> keys(count);
  auto less = [&](const Key& a, const Key& b) {
    if (a.hi != b.hi) return a.hi < b.hi;
    if (a.lo != b.lo) return a.lo < b.lo;
    return nameOf(a.index) < nameOf(b.index);  // long names, or a NUL-free tie
  };
  auto keyAndSort = [&](uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i) {
      std::string_view n = nameOf(i);
      keys[i] = Key{be(n, common), be(n, common + 8), i};
    }
    std::sort(keys.begin() + from, keys.begin() + to, less);
  };
  // A big directory's halves are keyed and sorted at once, then merged: the names all
  // differ, so the order is the one a single sort gives.
  auto cores = [] {
    static const unsigned n = std::max(1u, std::thread::hardware_concurrency());
    return n;
  };
  uint32_t mid = uint32_t(count / 2);
  std::thread other;
  if (count >= kSortInHalves && cores() > 1) {
    try {
      other = std::thread([&] {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, nullptr);  // signals stay with the program's thread
        keyAndSort(mid, uint32_t(count));
      });
    } catch (...) {}
  }
  if (!other.joinable()) {
    keyAndSort(0, uint32_t(count));
  } else {
    keyAndSort(0, mid);
    other.join();
    std::vector<Key> merged(count);
    std::merge(keys.begin(), keys.begin() + mid, keys.begin() + mid, keys.end(), merged.begin(),
               less);
    keys.swap(merged);
  }
  for (size_t i = 0; i < count; ++i) order[i] = keys[i].index;
  return order;
}

// The names of an open directory as read, each NUL-terminated at its offset into names
// ("." and ".." left out), and their listed types. False when the read failed.
bool ReadNames(int fd, std::string& names, std::vector<uint32_t>& offsets,
               std::vector<uint8_t>& types, FactsAhead* ahead) {
  return ForEachDirName(fd, [&](const char* n, size_t len, unsigned char type) {
    offsets.push_back(uint32_t(names.size()));
    types.push_back(type);
    names.append(n, len + 1);
    if (ahead) ahead->Add(std::string_view(n, len));
    return true;
  });
}

// The DOS name index of a map, sorted once by DOS name.
void BuildByDos(const DirMap& m) {
  if (m.byDosBuilt) return;
  m.byDosBuilt = true;
  m.byDos.clear();
  std::vector<const DirEntry*> at;
  at.reserve(m.entries.size());
  for (const DirEntry& e : m.entries) at.push_back(&e);
  std::vector<uint32_t> order =
      SortedIndex(at.size(), [&](size_t i) { return std::string_view(at[i]->dos); });
  for (uint32_t i : order) m.byDos.insert(m.byDos.end(), at[i]);
}

// Listing again keeps the DOS names of the entries that are still there, so a name the suite
// holds (a marked file, the next of several to delete) still means the same file.
bool ListDir(const std::string& hostDir, DirMap& m, int* errnoOut, FactsAhead* ahead) {
  int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (errnoOut) *errnoOut = errno;
    return false;
  }
  ++gDirListings;
  std::string names;
  std::vector<uint32_t> offsets;
  std::vector<uint8_t> types;
  offsets.reserve(m.entries.size() + 64);  // listed again: about as many as last time
  types.reserve(m.entries.size() + 64);
  ReadNames(fd, names, offsets, types, ahead);  // a failed read keeps what it read
  close(fd);
  if (ahead) ahead->Finish();
  auto nameAt = [&](size_t i) {  // each name ends one byte before the next begins
    size_t end = i + 1 < offsets.size() ? offsets[i + 1] : names.size();
    return std::string_view(names.data() + offsets[i], end - offsets[i] - 1);
  };
  std::vector<uint32_t> order = SortedIndex(offsets.size(), nameAt);
  std::vector<DirEntry> sorted(order.size());
  constexpr size_t kAhead = 16;  // names fetched this far ahead of their turn
  for (size_t k = 0; k < order.size(); ++k) {
    if (k + kAhead < order.size()) __builtin_prefetch(names.data() + offsets[order[k + kAhead]]);
    sorted[k].host.assign(nameAt(order[k]));
    sorted[k].type = types[order[k]];
  }
  auto old = m.entries.begin();
  for (DirEntry& e : sorted) {  // both in byte order
    while (old != m.entries.end() && old->host < e.host) ++old;
    if (old != m.entries.end() && old->host == e.host) e.dos = old->dos;
  }
  AssignDosNames(sorted);
  m.byDos.clear();
  m.byDosBuilt = false;
  m.entries.clear();
  std::vector<const DirEntry*> nodes;
  if (ahead) nodes.reserve(sorted.size());
  for (DirEntry& e : sorted) {
    auto at = m.entries.insert(m.entries.end(), std::move(e));
    if (ahead) nodes.push_back(&*at);
  }
  if (ahead) ahead->Ordered(std::move(order), std::move(nodes));
  return true;
}

// The upper-cased code-page spelling of a long host name, false when it has none worth keeping.
bool UpperSpelling(const DirEntry& e, std::string& up) {
  std::string cp;
  if (!HostNameToCodePage(e.host, cp)) return false;
  up = DosUpperString(cp);
  return up != e.dos;
}
}  // namespace

const DirMap* GetDirMap(const std::string& hostDir, int* errnoOut, FactsAhead* ahead) {
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0) {
    if (errnoOut) *errnoOut = errno;
    gCache.erase(hostDir);
    return nullptr;
  }
  if (!S_ISDIR(st.st_mode)) {
    if (errnoOut) *errnoOut = ENOTDIR;
    return nullptr;
  }
  auto it = gCache.find(hostDir);
  if (it != gCache.end() && !it->second->stale && SameStat(*it->second, st) &&
      (it->second->verifyAfterNs == 0 || NowNs() < it->second->verifyAfterNs))
    return it->second.get();
  if (it != gCache.end() && (it->second->dev != st.st_dev || it->second->ino != st.st_ino)) {
    it->second->byDos.clear();  // another directory under the same name: nothing to keep
    it->second->byDosBuilt = false;
    it->second->entries.clear();
  }
  if (it == gCache.end()) {
    if (gCache.size() >= kCacheLimit) gCache.clear();
    it = gCache.emplace(hostDir, std::make_unique<DirMap>()).first;
  }
  DirMap& m = *it->second;
  m.byUpperHost.clear();
  m.upperBuilt = false;
  if (!ListDir(hostDir, m, errnoOut, ahead)) {
    gCache.erase(it);
    return nullptr;
  }
  m.hostDir = hostDir;
  m.dev = st.st_dev;
  m.ino = st.st_ino;
  m.mtimeNs = Ns(st.st_mtim);
  m.ctimeNs = Ns(st.st_ctim);
  m.size = st.st_size;
  m.stale = false;
  m.verifyAfterNs = NowNs() - m.mtimeNs < kRacyNs ? m.mtimeNs + kRacyNs : 0;
  return &m;
}

const DirEntry* LookupDos(const DirMap& m, const std::string& dosName) {
  BuildByDos(m);
  auto it = m.byDos.find(dosName);
  if (it != m.byDos.end()) return *it;
  if (IsValid83(dosName)) return nullptr;
  // A long host name typed as it stands (any case) names its entry too.
  if (!m.upperBuilt) {
    m.upperBuilt = true;
    std::string up;
    for (const DirEntry& e : m.entries)
      if (UpperSpelling(e, up)) m.byUpperHost.emplace(up, &e);
  }
  auto u = m.byUpperHost.find(dosName);
  return u == m.byUpperHost.end() ? nullptr : u->second;
}

void InvalidateDir(const std::string& hostDir) {
  auto it = gCache.find(hostDir);
  if (it != gCache.end()) it->second->stale = true;
}

void ChildProgramRan() {
  for (auto& [dir, m] : gCache)
    if (m->verifyAfterNs != 0) m->stale = true;
}

static DirMap* CurrentMap(const std::string& hostDir) {
  auto it = gCache.find(hostDir);
  if (it == gCache.end() || it->second->stale) return nullptr;
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0 || !SameStat(*it->second, st)) return nullptr;
  return it->second.get();
}

bool DirCacheCurrent(const std::string& hostDir) { return CurrentMap(hostDir) != nullptr; }

bool DirListable(const std::string& hostDir) {
  if (CurrentMap(hostDir)) return true;
  int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}
bool DirMapKnown(const std::string& hostDir) { return gCache.count(hostDir) != 0; }

// Our own change is applied to the map instead of listing the directory again, so copying
// into or deleting from a big directory costs the same per file as in a small one. A change
// by another program in the same instant could share the directory's new time: once the
// moment has passed, the directory is listed once more to catch it.
static void Restamp(DirMap& m) {
  struct stat st;
  if (stat(m.hostDir.c_str(), &st) != 0) {
    m.stale = true;
    return;
  }
  m.mtimeNs = Ns(st.st_mtim);
  m.ctimeNs = Ns(st.st_ctim);
  m.size = st.st_size;
  int64_t verify = NowNs() - m.mtimeNs < kRacyNs ? m.mtimeNs + kRacyNs : 0;
  m.verifyAfterNs = std::max(m.verifyAfterNs, verify);
}

static DirMap* MapToChange(const std::string& hostDir, bool wasCurrent) {
  if (!wasCurrent) return nullptr;
  auto it = gCache.find(hostDir);
  return it == gCache.end() || it->second->stale ? nullptr : it->second.get();
}

void DirEntryAdded(const std::string& hostDir, const std::string& hostName,
                   const std::string& dosName, bool wasCurrent, uint8_t type) {
  DirMap* m = MapToChange(hostDir, wasCurrent);
  if (!m) return InvalidateDir(hostDir);
  if (m->entries.find(hostName) != m->entries.end()) return Restamp(*m);
  BuildByDos(*m);
  if (m->byDos.find(dosName) != m->byDos.end()) {
    m->stale = true;  // the name is someone else's: list again
    return;
  }
  const DirEntry* e = &*m->entries.insert(DirEntry{hostName, dosName, type}).first;
  m->byDos.insert(e);
  std::string up;
  if (m->upperBuilt && UpperSpelling(*e, up)) m->byUpperHost.emplace(up, e);
  Restamp(*m);
}

void DirEntryRemoved(const std::string& hostDir, const std::string& hostName, bool wasCurrent) {
  DirMap* m = MapToChange(hostDir, wasCurrent);
  if (!m) return InvalidateDir(hostDir);
  auto pos = m->entries.find(hostName);
  if (pos == m->entries.end()) return InvalidateDir(hostDir);
  const DirEntry* e = &*pos;
  if (m->byDosBuilt) m->byDos.erase(e);
  std::string up;
  if (m->upperBuilt && UpperSpelling(*e, up)) {
    for (auto u = m->byUpperHost.find(up); u != m->byUpperHost.end() && u->first == up; ++u) {
      if (u->second == e) {
        m->byUpperHost.erase(u);
        break;
      }
    }
  }
  m->entries.erase(pos);
  Restamp(*m);
}
void ClearDirCache() { gCache.clear(); }

}  // namespace zk::platform::dos::internal

namespace zk::platform::dos {

std::string DosNameOf(const std::string& hostDir, const std::string& hostName) {
  Init();
  const internal::DirMap* m = internal::GetDirMap(hostDir);
  if (!m) return {};
  auto it = m->entries.find(hostName);
  return it == m->entries.end() ? std::string() : it->dos;
}

}  // namespace zk::platform::dos
