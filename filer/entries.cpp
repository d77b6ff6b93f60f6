// Entry lists, the wildcard match, the comb sort and the selection filter.
#include "filer/entries.h"

#include <algorithm>
#include <cstdlib>

#include "base/strings.h"
#include "platform/dos.h"
#include "filer/layer.h"

namespace zk::filer {

EntryList::EntryList() {
  head.prev = head.next = &head;
  head.name = "=";
}

EntryList::~EntryList() { Clear(); }

bool EntryList::InsertAfter(Entry* where, std::unique_ptr<Entry> e) {
  size_t bytes = kEntryBytes + (e->line ? kLineTextBytes : 0);
  if (!dos::MemoryTake(bytes)) return false;
  Entry* raw = e.release();
  raw->prev = where;
  raw->next = where->next;
  where->next->prev = raw;
  where->next = raw;
  ++count;
  ++changes;
  if (raw->Marked()) {
    ++markedCount;
    markedBytes += raw->size;
  }
  return true;
}

void EntryList::Unlink(Entry* e) {
  if (e == &head) return;
  e->prev->next = e->next;
  e->next->prev = e->prev;
  --count;
  ++changes;
  SetMark(e, kUnmarked);
  dos::MemoryGive(kEntryBytes + (e->line ? kLineTextBytes : 0));
  delete e;
}

void EntryList::SetMark(Entry* e, uint8_t mark) {
  if (e == &head) return;
  if (e->Marked()) {
    --markedCount;
    markedBytes -= e->size;
  }
  e->mark = mark;
  if (e->Marked()) {
    ++markedCount;
    markedBytes += e->size;
  }
}

void EntryList::Clear() {
  while (head.next != &head) Unlink(head.next);
}

void SetEntryName(Entry& e, const std::string& fullName) {
  // SplitName's cut, without its copies: every entry of a big directory comes through here.
  std::string_view name = std::string_view(fullName).substr(0, 12);
  if (name == ".." || name == ".") {
    e.name.assign(name);
    e.ext = std::string_view();
    return;
  }
  size_t dot = name.find('.');
  e.name.assign(name.substr(0, std::min<size_t>(dot, 8)));
  e.ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1, 3);
}

std::string SizeText(uint64_t size) {
  if (size <= 9999999) return IntToText(static_cast<int32_t>(size), 7);
  uint64_t k = size / 1024;
  if (k <= 999999) return IntToText(static_cast<int32_t>(k), 6) + "K";
  uint64_t m = k / 1024;
  if (m <= 999999) return IntToText(static_cast<int32_t>(m), 6) + "M";
  return IntToText(static_cast<int32_t>(std::min<uint64_t>(m / 1024, 999999)), 6) + "G";
}

std::string AttributeText(uint16_t attr) {
  std::string t = "----";
  if (attr & dos::kAttrReadOnly) t[0] = 'R';
  if (attr & dos::kAttrHidden) t[1] = 'H';
  if (attr & dos::kAttrSystem) t[2] = 'S';
  if (attr & dos::kAttrArchive) t[3] = 'A';
  return t;
}

namespace {

// Same length, and every mask character is "?" or the same character.
bool PartEqual(const std::string& part, const std::string& mask) {
  if (part.size() != mask.size()) return false;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] != '?' && mask[i] != part[i]) return false;
  }
  return true;
}

// Pascal's Copy: 1-based start, shorter result past the end.
std::string Copy(const std::string& s, size_t start, size_t count) {
  if (start < 1 || start > s.size()) return std::string();
  return s.substr(start - 1, count);
}

bool PartMatch(const std::string& part, std::string mask) {
  int mode = (!mask.empty() && mask.front() == '*') ? 3 : 1;
  if (!mask.empty() && mask.back() == '*') mode += 1;
  mask.erase(std::remove(mask.begin(), mask.end(), '*'), mask.end());
  size_t m = mask.size(), n = part.size();
  size_t span = (n > m ? n - m : m - n) + 1;
  switch (mode) {
    case 1: return PartEqual(part, mask);
    case 2: return PartEqual(Copy(part, 1, m), mask);
    case 3: return PartEqual(Copy(part, span, m), mask);
    default:
      for (size_t k = 1; k <= span; ++k) {
        if (PartEqual(Copy(part, k, m), mask)) return true;
      }
      return false;
  }
}

}  // namespace

bool WildcardMatchOne(const std::string& mask, const std::string& name) {
  std::string nb, ne, mb, me;
  SplitName(UpperString(name), nb, ne);
  std::string um = UpperString(mask);
  SplitName(um, mb, me);
  if (um.find('.') == std::string::npos) me = "*";
  return PartMatch(nb, mb) && PartMatch(ne, me);
}

bool WildcardMatch(const std::string& maskList, const std::string& name) {
  size_t start = 0;
  while (start <= maskList.size()) {
    size_t end = maskList.find(';', start);
    if (end == std::string::npos) end = maskList.size();
    std::string mask = maskList.substr(start, end - start);
    if (!mask.empty() && WildcardMatchOne(mask, name)) return true;
    start = end + 1;
  }
  return false;
}

namespace {

int Cmp(std::string_view a, std::string_view b) { return a.compare(b) < 0 ? -1 : a == b ? 0 : 1; }

// Equal keys go on to the extension and then the full name, so that the order never
// depends on where the entries stood before.
int CompareEntries(const Entry& x, const Entry& y, int field) {
  int c = 0;
  switch (field) {
    case 1: c = Cmp(x.name, y.name); break;
    case 2:
      c = Cmp(x.ext, y.ext);
      if (c == 0) c = Cmp(x.name, y.name);
      break;
    case 3: c = Cmp(x.sortKey, y.sortKey); break;
    // Right-aligned size texts order numerically; the full size keeps that true for sizes
    // whose text had to be shortened.
    default: c = x.size < y.size ? -1 : x.size > y.size ? 1 : 0; break;
  }
  if (c == 0) c = Cmp(x.ext, y.ext);
  if (c == 0) c = Cmp(x.FullName(), y.FullName());
  return c;
}

}  // namespace

bool SwapNeeded(const Entry& x, const Entry& y, int type) {
  if (type < 1 || type > 8) return false;
  int c = CompareEntries(x, y, (type + 1) / 2);
  return type % 2 == 1 ? c < 0 : c > 0;
}

namespace {

// A sort field packed so that integer order is the byte-by-byte string order: fields of
// fixed width, zero-padded (no name holds a zero byte), most significant byte first.
struct SortKey {
  uint64_t hi = 0, mid = 0, lo = 0;
  Entry* entry = nullptr;
};

void PackField(SortKey& k, int& at, std::string_view s, int width) {
  for (int i = 0; i < width; ++i, ++at) {
    uint64_t b = i < static_cast<int>(s.size()) ? static_cast<uint8_t>(s[i]) : 0;
    uint64_t& word = at < 8 ? k.hi : at < 16 ? k.mid : k.lo;
    word |= b << (8 * (7 - at % 8));
  }
}

// The ties after the key: the extension, then the full name. Within one extension the
// full names order as the names with their dot do.
void PackTies(SortKey& k, int& at, const Entry& e) {
  PackField(k, at, e.ext, 3);
  PackField(k, at, e.ext.empty() ? e.name : e.name + ".", 9);
}

SortKey KeyOf(Entry* e, int type) {
  SortKey k;
  k.entry = e;
  int at = 0;
  switch ((type + 1) / 2) {
    case 1:
      PackField(k, at, e->name, 8);
      PackField(k, at, e->ext, 3);
      break;
    case 2:
      PackField(k, at, e->ext, 3);
      PackField(k, at, e->name, 8);
      break;
    case 3:
      PackField(k, at, e->sortKey, 12);
      PackTies(k, at, *e);
      break;
    default:
      k.hi = e->size;
      at = 8;
      PackTies(k, at, *e);
      break;
  }
  return k;
}

bool Less(const SortKey& a, const SortKey& b) {
  if (a.hi != b.hi) return a.hi < b.hi;
  if (a.mid != b.mid) return a.mid < b.mid;
  return a.lo < b.lo;
}

// The comb sort as the file manager defines it: the gap shrinks by 8/11 before each
// sweep (0 raised to 1, 9 and 10 to 11) until a sweep with gap 1 swaps nothing.
template <typename T, typename SwapFn>
void CombSortBy(std::vector<T>& a, SwapFn swapNeeded) {
  size_t gap = a.size();
  bool swapped = true;
  while (gap > 1 || swapped) {
    gap = gap * 8 / 11;
    if (gap == 0) gap = 1;
    if (gap == 9 || gap == 10) gap = 11;
    swapped = false;
    for (size_t i = 0; i + gap < a.size(); ++i) {
      if (swapNeeded(a[i], a[i + gap])) {
        std::swap(a[i], a[i + gap]);
        swapped = true;
      }
    }
  }
}

// Odd types swap when X is less than Y (descending), even types when it is greater.
void CombSort(std::vector<SortKey>& a, int type) {
  bool swapWhenLess = type % 2 == 1;
  auto swapNeeded = [swapWhenLess](const SortKey& x, const SortKey& y) {
    return swapWhenLess ? Less(x, y) : Less(y, x);
  };
  // Keys in order pair by pair are in order at every gap: the comb sort would swap nothing.
  bool inOrder = true;
  for (size_t i = 0; i + 1 < a.size() && inOrder; ++i) inOrder = !swapNeeded(a[i], a[i + 1]);
  if (inOrder) return;
  // Entries as read fall into a few runs in order (aliases counting up block by block).
  // Merged, they give the one order keys that all differ have, whichever sort finds it; only
  // equal keys (two entries of one name) need the comb sort's own way with them.
  constexpr size_t kMaxRuns = 256;
  std::vector<size_t> bounds{0};
  for (size_t i = 1; i < a.size() && bounds.size() <= kMaxRuns; ++i)
    if (swapNeeded(a[i - 1], a[i])) bounds.push_back(i);
  if (bounds.size() <= kMaxRuns) {
    bounds.push_back(a.size());
    std::vector<SortKey> merged(a);
    auto before = [&](const SortKey& x, const SortKey& y) { return swapNeeded(y, x); };
    while (bounds.size() > 2) {
      std::vector<size_t> next;
      size_t j = 0;
      for (; j + 2 < bounds.size(); j += 2) {
        std::inplace_merge(merged.begin() + bounds[j], merged.begin() + bounds[j + 1],
                           merged.begin() + bounds[j + 2], before);
        next.push_back(bounds[j]);
      }
      for (; j < bounds.size(); ++j) next.push_back(bounds[j]);
      bounds.swap(next);
    }
    auto same = [](const SortKey& x, const SortKey& y) { return !Less(x, y) && !Less(y, x); };
    if (std::adjacent_find(merged.begin(), merged.end(), same) == merged.end()) {
      a.swap(merged);
      return;
    }
  }
  CombSortBy(a, swapNeeded);
}

// Keys pack fields of at most their record widths; longer texts (never made by the
// reading loop) fall back to the plain comparison.
bool Packable(const Entry& e) {
  return e.name.size() <= 8 && e.ext.size() <= 3 && e.sortKey.size() <= 12;
}

void CombSortPlain(std::vector<Entry*>& a, int type) {
  CombSortBy(a, [type](const Entry* x, const Entry* y) { return SwapNeeded(*x, *y, type); });
}

void SortPart(std::vector<Entry*>& part, int type) {
  bool packable =
      std::all_of(part.begin(), part.end(), [](const Entry* e) { return Packable(*e); });
  if (!packable) {
    CombSortPlain(part, type);
    return;
  }
  std::vector<SortKey> keys;
  keys.reserve(part.size());
  for (Entry* e : part) keys.push_back(KeyOf(e, type));
  CombSort(keys, type);
  for (size_t i = 0; i < keys.size(); ++i) part[i] = keys[i].entry;
}

}  // namespace

void SortEntries(EntryList& list, int type) {
  if (type < 1 || type > 8 || list.Empty()) return;
  std::vector<Entry*> dirs, files;
  Entry* keep = nullptr;  // ".." stays on top
  Entry* e = list.First();
  if (e->name == ".." && e->IsDirectory()) {
    keep = e;
    e = e->next;
  }
  for (; e != &list.head && e->IsDirectory(); e = e->next) dirs.push_back(e);
  for (; e != &list.head; e = e->next) files.push_back(e);
  SortPart(dirs, type);
  SortPart(files, type);
  // Relink in the new order; the records themselves never move.
  Entry* tail = &list.head;
  auto link = [&](Entry* x) {
    tail->next = x;
    x->prev = tail;
    tail = x;
  };
  if (keep) link(keep);
  for (Entry* x : dirs) link(x);
  for (Entry* x : files) link(x);
  tail->next = &list.head;
  list.head.prev = tail;
  ++list.changes;
}

std::string FourDigitDate(const std::string& yymmdd) {
  if (yymmdd.size() < 2) return yymmdd;
  // DOS dates run from 1980: a two-digit year below 80 is of the 2000s.
  return (yymmdd.compare(0, 2, "80") >= 0 ? "19" : "20") + yymmdd;
}

namespace {

std::string EntryDate(const Entry& e) {
  return e.sortKey.size() == 12 ? e.sortKey.substr(0, 8) : FourDigitDate(e.date);
}

}  // namespace

uint8_t FilterMark(const Entry& e, const SelectionFilter& f, const std::string& today) {
  if (e.IsDirectory()) return kUnmarked;
  std::string n = e.FullName();
  if (f.exclude != "*.*" && WildcardMatch(f.exclude, n)) return kUnmarked;
  if (f.include != "*.*" && !WildcardMatch(f.include, n)) return kUnmarked;
  if (f.fromDate != "000000" && EntryDate(e) < FourDigitDate(f.fromDate)) return kUnmarked;
  if (f.toDate != "000000" && EntryDate(e) > FourDigitDate(f.toDate)) return kUnmarked;
  if (f.archiveOnly && (e.attrText.size() < 4 || e.attrText[3] != 'A')) return kUnmarked;
  if (f.todayOnly && e.date != today) return kUnmarked;
  return kMarked;
}

}  // namespace zk::filer
