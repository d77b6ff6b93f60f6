// Colour sets under a short heap, and the sample screen's cells.
#include "ui/colourdlg.h"

#include "tests/ui/listbox_harness.h"
#include "ui/colourdlg_internal.h"
#include "ui/listbox.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Checks that loading and saving ZK.COL keeps the user's sets when memory runs out, and that the
// sample screen paints its cells in the right roles. Record builds file contents through the
// program's own encoder, so saved bytes can be compared directly. The memory test uses a small
// heap and its own list box; the sample test reads characters and attributes back from the screen.
std::string Record(const std::string& name, uint8_t first) {
  ColourRecord r{name, {}};
  for (int i = 0; i < 10; ++i) r.set[static_cast<size_t>(i)] = static_cast<uint16_t>(first + i);
  const auto raw = EncodeColourRecord(r);
  return std::string(raw.begin(), raw.end());
}

class ColourSetsMemory : public test::HeadlessUi {
 protected:
  void SetUp() override {
    // Set before the base SetUp so that the limit is already there when the base starts up.
    memory_ = "20000";
    HeadlessUi::SetUp();
    std::vector<std::pair<int, std::string>> common(60, {0, ""});
    common[33] = {0, "Not enough memory"};
    CommonMessages(common);
  }
  void TearDown() override {
    internal::MessagesResetForTest();
    HeadlessUi::TearDown();
  }
};

TEST_F(ColourSetsMemory, AListCutShortForMemoryNeverRewritesTheFile) {
  std::string file;
  // The cast wraps the colours after 255, but the names S0 to S399 keep the records distinct.
  for (int i = 0; i < 400; ++i) file += Record("S" + std::to_string(i), static_cast<uint8_t>(i));
  WriteHost("ZK.COL", file);
  ListBox list;
  list.dataSize = kColourRecordSize;
  ListBoxInit(list, 2, 3, 20, 12);
  ListBoxOpen(list);
  ColourSetsLoad(list, kColourDefault);
  ASSERT_GT(ListBoxCount(list), 2);
  // A full load would give 402 entries: two built-in sets and 400 from the file.
  ASSERT_LT(ListBoxCount(list), 402) << "the heap must run out before the file does";
  EXPECT_NE(Row(24).find("Not enough memory"), std::string::npos);
  // Indexes start at 0 with the built-in sets, so 2 is the first set from the file. Removing it
  // gives the save a real change that it must still not write.
  ListBoxGoTo(list, 2);
  ListBoxRemove(list);
  ColourSetsSave(list);
  EXPECT_EQ(ReadHost("ZK.COL"), file) << "the records that were never read must survive";

  // A complete load saves again.
  WriteHost("ZK.COL", Record("A", 1) + Record("B", 2));
  ColourSetsLoad(list, kColourDefault);
  ListBoxGoTo(list, 2);
  ListBoxRemove(list);
  ColourSetsSave(list);
  EXPECT_EQ(ReadHost("ZK.COL"), Record("B", 2));
  ListBoxClose(list);
}

class ColourSample : public test::HeadlessUi {};

TEST_F(ColourSample, EveryRoleLandsOnItsCells) {
  ColourSet set{};
  // Each role gets its own attribute, 0x10 to 0x19, so a cell's colour tells which role painted
  // it.
  for (int i = 0; i < 10; ++i) set[static_cast<size_t>(i)] = static_cast<uint16_t>(0x10 + i);
  const int x = 2, y = 4;
  ColourSampleDraw(x, y, set, 3);
  struct Cell {
    int column, row;  // relative to the dialog window
    char ch;
    int role;
  };
  const Cell cells[] = {
      {52, 3, ' ', 4},  {53, 3, 'x', 4},  {57, 3, ' ', 6},  {59, 3, 'y', 0},  {60, 3, 'y', 6},
      {72, 3, ' ', 6},  {72, 4, ' ', 1},  {72, 11, ' ', 1}, {52, 12, ' ', 8}, {53, 12, 's', 8},
      {72, 12, ' ', 8}, {54, 5, 'x', 4},  {54, 6, 'y', 0},  {55, 6, 'y', 6},  {54, 7, 'z', 7},
      {55, 10, 'x', 1}, {60, 10, 'y', 2}, {66, 10, 'z', 3}, {66, 7, '!', 5},  {69, 8, 0, 5},
      {60, 8, 0, 6},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
    // A zero character means that only the attribute is checked.
    if (c.ch != 0) {
      EXPECT_EQ(Char(x + c.column, y + c.row), static_cast<uint8_t>(c.ch));
    }
    // Role 3 was passed as the selected one and is expected with bit 0x80 added: 0x13 becomes
    // 0x93.
    const int want = 0x10 + c.role + (c.role == 3 ? 0x80 : 0);
    EXPECT_EQ(Attr(x + c.column, y + c.row), want) << "role " << c.role;
  }
}

}  // namespace
}  // namespace zk::test
