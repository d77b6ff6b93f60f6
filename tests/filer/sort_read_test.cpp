// The fast sort and the one-search read keep the plain algorithms' results; settings
// records round-trip.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "base/screen.h"
#include "filer/entries.h"
#include "filer/settings.h"
#include "filer/windows.h"
#include "platform/dos.h"
#include "support/run.h"
#include "ui/textwin.h"

namespace zk::filer {
namespace {

// The comb sort as the rule states it, on the plain comparison.
void ReferenceSort(std::vector<Entry*>& a, int type) {
  size_t gap = a.size();
  bool swapped = true;
  while (gap > 1 || swapped) {
    gap = gap * 8 / 11;
    if (gap == 0) gap = 1;
    if (gap == 9 || gap == 10) gap = 11;
    swapped = false;
    for (size_t i = 0; i + gap < a.size(); ++i) {
      if (SwapNeeded(*a[i], *a[i + gap], type)) {
        std::swap(a[i], a[i + gap]);
        swapped = true;
      }
    }
  }
}

TEST(Sort, EveryTypeOrdersExactlyAsThePlainCombSort) {
  setenv("ZKMEM", "10000000", 1);
  dos::ResetForTest();
  std::mt19937 rng(7);
  // Few letters and values, so ties and shared prefixes are common: the order of equal
  // entries shows whether each swap was the same.
  auto text = [&](size_t maxLen, const char* alphabet) {
    std::string s(rng() % (maxLen + 1), ' ');
    for (char& c : s) c = alphabet[rng() % 3];
    return s;
  };
  // Names that repeat (the comb sort's own handling of equal keys), and names that never
  // do, as in a directory, in a random order and in runs already in order.
  for (int round = 0; round < 24; ++round) {
    int type = round % 8 + 1;
    bool distinct = round >= 8, runs = round >= 16;
    EntryList list;
    std::vector<Entry*> want;
    Entry* at = &list.head;
    for (int i = 0; i < 300; ++i) {
      auto e = std::make_unique<Entry>();
      e->name = text(8, "AB\xE1");  // a byte above 127 orders after the letters
      if (distinct) e->name = text(4, "AB\xE1") + std::to_string(1000 + i);
      if (runs) e->name = std::string(1, "CBA"[i / 100]) + std::to_string(1000 + i % 100);
      if (e->name.empty()) e->name = "Z";
      e->ext = text(3, "ABC");
      e->size = rng() % 4 == 0 ? 10'000'000ull + rng() % 3 : rng() % 5;
      e->sizeText = SizeText(e->size);
      e->sortKey = "92010" + std::to_string(rng() % 3) + "1200";
      e->date = e->sortKey.substr(0, 6);
      Entry* raw = e.get();
      ASSERT_TRUE(list.InsertAfter(at, std::move(e)));
      at = raw;
      want.push_back(raw);
    }
    ReferenceSort(want, type);
    SortEntries(list, type);
    std::vector<Entry*> got;
    for (Entry* e = list.First(); e != &list.head; e = e->next) got.push_back(e);
    EXPECT_EQ(got, want) << "type " << type << (runs ? ", runs" : distinct ? ", distinct" : "");
  }
  unsetenv("ZKMEM");
  dos::ResetForTest();
}

// The listing as two searches make it: directories first, then the files.
std::vector<std::string> TwoPassListing(const std::string& path, uint8_t filter) {
  std::vector<std::string> names;
  for (int pass = 1; pass <= 2; ++pass) {
    dos::FindState st;
    dos::FindEntry f;
    uint8_t attr = pass == 1 ? filter | dos::kAttrDirectory : filter;
    for (int rc = dos::FindFirst(path + "*.*", attr, st, f); rc == dos::kOk;
         rc = dos::FindNext(st, f)) {
      bool dir = f.attr == dos::kAttrDirectory && f.name != ".";
      bool file = (f.attr & dos::kAttrDirectory) == 0;
      if (pass == 1 ? dir : file) names.push_back(f.name);
    }
  }
  return names;
}

TEST(Read, OneSearchListsWhatTheTwoPassesListInTheirOrder) {
  zk::test::TempTree tree;
  for (const char* d : {"SUB", "ALPHA", ".hdir", "ZED"}) tree.Mkdir(d);
  for (const char* f : {"B.TXT", "A.TXT", ".secret", "C.BAT", "SUB/X.TXT"}) tree.Write(f, "x");
  setenv("ZKDRIVES", ("C=" + tree.Root()).c_str(), 1);
  setenv("ZKCONSOLE", "headless", 1);
  setenv("ZKMEM", "10000000", 1);
  dos::ResetForTest();
  ScreenInit();
  std::map<int, size_t> rootCount;
  for (uint16_t filter : {33, 35, 0, 39}) {
    gSettings = DefaultSettings("C:\\", "C:\\");
    gSettings.attributeFilter = filter;
    for (const char* path : {"C:\\", "C:\\SUB\\"}) {
      WindowsInit(25);
      ASSERT_TRUE(OpenFileWindow(path, kUserLimit, true, false, false));
      std::vector<std::string> got;
      const EntryList& list = Win(CurrentSlot()).list;
      for (const Entry* e = list.head.next; e != &list.head; e = e->next) {
        got.push_back(e->FullName());
      }
      EXPECT_EQ(got, TwoPassListing(path, static_cast<uint8_t>(filter)))
          << "filter " << filter << " " << path;
      if (std::string(path) == "C:\\") rootCount[filter] = got.size();
      TextWinFreeAll();
    }
  }
  // Hidden entries come and go with the filter: the searches did differ.
  EXPECT_EQ(rootCount[33], 6u);
  EXPECT_GT(rootCount[35], rootCount[33]);
  unsetenv("ZKMEM");
  dos::ResetForTest();
}

TEST(SettingsBlock, TheBlockRoundTripsAndDamagedSortValuesFallBack) {
  Settings s = DefaultSettings("C:\\ZK\\", "C:\\WORK\\");
  EXPECT_EQ(s.editorCommand, "C:\\ZK\\ZKERUN C:\\WORK\\");
  s.viewerCommand = std::string(90, 'V');  // longer than its field
  s.forgetLayout = true;
  s.attributeFilter = 39;
  s.associations[4] = {"*.ARJ", "ARJ L %"};
  s.userKeys[10].userKey = 287;
  auto raw = EncodeSettings(s);
  Settings back = DecodeSettings(raw.data());
  EXPECT_EQ(back.viewerCommand, std::string(76, 'V'));
  EXPECT_TRUE(back.forgetLayout);
  EXPECT_EQ(back.attributeFilter, 39);
  EXPECT_EQ(back.associations[0].command, "PKUNZIP /V %");
  EXPECT_EQ(back.associations[4].masks, "*.ARJ");
  EXPECT_EQ(back.userKeys[10].userKey, 287);
  EXPECT_EQ(back.userKeys[10].commandKey, s.userKeys[10].commandKey);
  EXPECT_EQ(EncodeSettings(back), raw);
  // Empty association records stay zero bytes.
  for (int off = 323 + 62; off < 323 + 4 * 62; ++off) EXPECT_EQ(raw[off], 0) << off;
  // A sort field or order out of range, and string lengths past their fields.
  raw[20] = 9;
  raw[22] = 5;
  raw[185] = 200;
  back = DecodeSettings(raw.data());
  EXPECT_EQ(back.sortField, 1);
  EXPECT_EQ(back.sortOrder, 0);
  EXPECT_EQ(back.includeMasks.size(), 30u);
}

}  // namespace
}  // namespace zk::filer
