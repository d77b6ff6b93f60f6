// Directory entries of the file manager's windows: circular lists with a head entry.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "filer/layer.h"

namespace zk::filer {

// Each entry is charged to the memory budget at the size the suite's record has.
inline constexpr size_t kEntryBytes = 66;
inline constexpr size_t kLineTextBytes = 81;
inline constexpr uint8_t kUnmarked = ' ';
inline constexpr uint8_t kMarked = 7;

// A text of at most N bytes held in the record itself; a longer one is cut to N. The fields
// of an entry have fixed widths, and a big directory holds a record per file.
template <size_t N>
class FixedText {
 public:
  FixedText() = default;
  FixedText(std::string_view s) { assign(s); }
  FixedText(const std::string& s) { assign(s); }
  FixedText(const char* s) { assign(s); }
  FixedText& operator=(std::string_view s) { return assign(s); }
  FixedText& operator=(const std::string& s) { return assign(s); }
  FixedText& operator=(const char* s) { return assign(s); }
  FixedText& assign(std::string_view s) {
    len_ = static_cast<uint8_t>(std::min(s.size(), N));
    if (len_ > 0) std::memcpy(text_, s.data(), len_);  // an empty view may have no data
    return *this;
  }
  size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  const char* data() const { return text_; }
  char operator[](size_t i) const { return text_[i]; }
  std::string_view view() const { return std::string_view(text_, len_); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  operator std::string() const { return str(); }
  std::string substr(size_t pos, size_t n = std::string::npos) const {
    return std::string(view().substr(pos, n));
  }
  int compare(const FixedText& o) const { return view().compare(o.view()); }

  friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }
  friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const FixedText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const FixedText& a, const char* b) { return a.view() == b; }
  friend bool operator<(const FixedText& a, const FixedText& b) { return a.view() < b.view(); }
  friend std::string operator+(const FixedText& a, std::string_view b) { return a.str().append(b); }
  friend std::string operator+(const FixedText& a, const char* b) { return a.str().append(b); }
  friend std::string operator+(const std::string& a, const FixedText& b) {
    return std::string(a).append(b.view());
  }
  friend std::string operator+(const char* a, const FixedText& b) {
    return std::string(a).append(b.view());
  }
  friend std::ostream& operator<<(std::ostream& o, const FixedText& t) { return o << t.view(); }

 private:
  uint8_t len_ = 0;
  char text_[N] = {};
};

struct Entry {
  Entry* prev = nullptr;
  Entry* next = nullptr;
  std::unique_ptr<std::string> line;  // viewer windows: the line text
  uint64_t size = 0;       // full size; the size text may be shortened (unmark before changing it)
  std::string name;        // without extension, at most 8 (".." for the parent)
  std::string treePrefix;  // tree windows: the box characters before the name
  uint16_t attr = 0;       // file windows: DOS attributes; tree windows: level
  FixedText<3> ext;
  FixedText<4> attrText;  // "RHSA" positions, "-" where clear
  FixedText<7> sizeText;  // 7 columns, or "  <DIR>"
  FixedText<6> date;      // YYMMDD
  FixedText<4> time;      // hhmm
  FixedText<12> sortKey;  // YYYYMMDDhhmm: years compare in full

  bool IsDirectory() const { return sizeText == "  <DIR>"; }
  // name + "." + ext, or the name alone without an extension.
  std::string FullName() const {
    return ext.empty() ? name : std::string(name).append(".").append(ext.view());
  }
  uint8_t Mark() const { return mark; }
  bool Marked() const { return mark == kMarked; }

 private:
  friend struct EntryList;
  uint8_t mark = kUnmarked;  // set through EntryList::SetMark: the list keeps the totals
};

// A circular doubly linked list through a head entry that holds no file.
struct EntryList {
  Entry head;
  EntryList();
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;
  ~EntryList();

  bool Empty() const { return head.next == &head; }
  size_t Count() const { return count; }
  // Bumped by every insert, unlink and relink: a remembered position is stale once it moves.
  uint64_t Changes() const { return changes; }
  // Takes the entry from the memory budget; false (entry freed) when it does not fit.
  bool InsertAfter(Entry* where, std::unique_ptr<Entry> e);
  void Unlink(Entry* e);  // and frees it
  void Clear();           // frees every entry; the head stays
  Entry* First() { return head.next; }
  Entry* Last() { return head.prev; }
  // Every mark goes through here, so the marked totals are kept and no key walks the list
  // to show them. The head takes no mark.
  void SetMark(Entry* e, uint8_t mark);
  void ToggleMark(Entry* e) { SetMark(e, e->Mark() == kUnmarked ? kMarked : kUnmarked); }
  size_t MarkedCount() const { return markedCount; }
  uint64_t MarkedBytes() const { return markedBytes; }

 private:
  friend void SortEntries(EntryList& list, int type);
  size_t count = 0;
  uint64_t changes = 0;
  size_t markedCount = 0;
  uint64_t markedBytes = 0;
};

// Splits a DOS name into the entry's name and extension (as SplitName does).
void SetEntryName(Entry& e, const std::string& fullName);

// The size column: right-aligned in 7, shortened to K or M when the bytes do not fit.
std::string SizeText(uint64_t size);
// The attribute text "----" with R, H, S, A at positions 1 to 4.
std::string AttributeText(uint16_t attr);

// Mask lists separated by ";"; an empty list matches nothing.
bool WildcardMatch(const std::string& maskList, const std::string& name);
bool WildcardMatchOne(const std::string& mask, const std::string& name);

// Sorts the directories (up to the first file) and the files apart by comb sort,
// relinking entries; a ".." entry on top stays first. type = 2 * field - order (1..8).
void SortEntries(EntryList& list, int type);
// True when X (before Y) and Y change places under the comparison type.
bool SwapNeeded(const Entry& x, const Entry& y, int type);

struct SelectionFilter {
  std::string include = "*.*";
  std::string exclude;
  std::string fromDate = "000000";
  std::string toDate = "000000";
  bool archiveOnly = false;
  bool todayOnly = false;
};
// A YYMMDD date with its century: YYYYMMDD.
std::string FourDigitDate(const std::string& yymmdd);
// The mark the filter gives the entry; today is YYMMDD.
uint8_t FilterMark(const Entry& e, const SelectionFilter& f, const std::string& today);

}  // namespace zk::filer
