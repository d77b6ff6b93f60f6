// Colour configuration: ZK.COL records byte for byte, the set list, the dialog's keys.
#include "ui/colourdlg.h"

#include "tests/ui/listbox_harness.h"
#include "ui/colourdlg_internal.h"
#include "ui/listbox.h"
#include "ui/menu.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

std::string Record(const std::string& name, uint8_t first, char filler = '\0') {
  std::string r(41, filler);
  r[0] = static_cast<char>(name.size());
  for (size_t i = 0; i < name.size(); ++i) r[1 + i] = name[i];
  for (int i = 0; i < 10; ++i) {
    r[static_cast<size_t>(21 + 2 * i)] = static_cast<char>(first + i);
    r[static_cast<size_t>(22 + 2 * i)] = 0;
  }
  return r;
}

std::string Bytes(const ColourRecord& r) {
  const auto raw = EncodeColourRecord(r);
  return std::string(raw.begin(), raw.end());
}

class ColourTest : public test::HeadlessUi {
 protected:
  void SetUp() override {
    HeadlessUi::SetUp();
    std::vector<std::pair<int, std::string>> common(60, {0, ""});
    common[0] = {1, "No"};
    common[1] = {1, "Yes"};
    common[16] = {0, "Monochrome"};
    common[17] = {0, "Colour"};
    common[19] = {0, "Cancel"};
    common[21] = {0, "OK"};
    common[38] = {0, "Delete the set %?"};
    common[40] = {1, "Name"};
    CommonMessages(common);
    list.dataSize = kColourRecordSize;
    ListBoxInit(list, 2, 3, 20, 12);
    ListBoxOpen(list);
  }
  void TearDown() override {
    if (list.sentinel != nullptr) ListBoxClose(list);
    internal::MessagesResetForTest();
    HeadlessUi::TearDown();
  }
  std::vector<std::string> SetNames() const { return test::ListTexts(list); }
  ListBox list;
};

using Names = std::vector<std::string>;

TEST_F(ColourTest, RecordsEncodeByteForByte) {
  ColourRecord r{"Night", {0x0102, 3, 4, 5, 6, 7, 8, 9, 10, 0xFF11}};
  const auto raw = EncodeColourRecord(r);
  EXPECT_EQ(raw[0], 5);
  EXPECT_EQ(std::string(raw.begin() + 1, raw.begin() + 6), "Night");
  EXPECT_EQ(raw[21], 0x02);
  EXPECT_EQ(raw[22], 0x01) << "little-endian";
  EXPECT_EQ(raw[39], 0x11);
  EXPECT_EQ(raw[40], 0xFF);
  const ColourRecord back = DecodeColourRecord(raw.data());
  EXPECT_EQ(back.name, "Night");
  EXPECT_EQ(back.set, r.set);
  std::array<uint8_t, 41> wild{};
  wild[0] = 200;  // a length past the name field is held to 20
  EXPECT_EQ(DecodeColourRecord(wild.data()).name.size(), 20u);
}

TEST_F(ColourTest, LoadShowsBuiltInsThenTheFileAndSaveWritesTheSameBytes) {
  // Bytes past a name's length are carried along unchanged.
  const std::string file = Record("One", 1, 'x') + Record("Two", 20) + Record("Three", 40, '?');
  WriteHost("ZK.COL", file);
  ColourSet wanted{};
  for (int i = 0; i < 10; ++i) wanted[static_cast<size_t>(i)] = static_cast<uint16_t>(20 + i);
  ColourSetsLoad(list, wanted);
  EXPECT_EQ(SetNames(), (Names{"Monochrome", "Colour", "One", "Two", "Three"}));
  EXPECT_EQ(ListBoxIndex(list), 3) << "the set equal to the wanted one is current";
  ColourSetsLoad(list, kColourDefault);
  EXPECT_EQ(ListBoxIndex(list), 1);
  ColourSet none{};
  ColourSetsLoad(list, none);
  EXPECT_EQ(ListBoxIndex(list), 0);
  std::filesystem::remove(Host("ZK.COL"));
  ColourSetsSave(list);
  EXPECT_EQ(ReadHost("ZK.COL"), file);
}

TEST_F(ColourTest, TruncatedOrMissingFile) {
  WriteHost("ZK.COL", Record("One", 1) + Record("Two", 2) + std::string(17, '\x05'));
  ColourSetsLoad(list, kMonoDefault);
  EXPECT_EQ(SetNames(), (Names{"Monochrome", "Colour", "One", "Two"}))
      << "the short tail is ignored";
  std::filesystem::remove(Host("ZK.COL"));
  ColourSetsLoad(list, kMonoDefault);
  EXPECT_EQ(SetNames(), (Names{"Monochrome", "Colour"}));
  gProgram.workDir = "C:\\MISSING\\";
  ColourSetsSave(list);  // cannot be created: silently nothing
  EXPECT_FALSE(std::filesystem::exists(Host("MISSING")));
}

class ColourDialogTest : public ColourTest {
 protected:
  void SetUp() override {
    ColourTest::SetUp();
    ListBoxClose(list);
    gMenuBar.result = 0;
  }
};

TEST_F(ColourDialogTest, PaletteCursorStopsAtTheEdgeAndConfirmMarksSettings) {
  // The file manager's first role is the work area (role 1): 23 is column 7, row 1.
  Keys({"Ctrl+PgDn", "Right", "Enter"});
  EXPECT_EQ(ColourDialog(kFilerRoles), 0);
  ColourSet want = kColourDefault;
  want[1] = 127;  // foreground 15, background 7
  EXPECT_EQ(gColours, want);
  EXPECT_TRUE(gProgram.settingsChanged);
  EXPECT_EQ(gKeyboard.pendingCommand, 0);
}

TEST_F(ColourDialogTest, MovesAndRolesThenCancelRestoresTheExactSet) {
  gColours[3] = 0x8E;  // a blinking attribute must come back as it was
  const ColourSet before = gColours;
  Keys({"Left", "Up", "Tab", "Down", "Shift+Tab", "Shift+Tab", "Home", "Esc"});
  EXPECT_EQ(ColourDialog(kFilerRoles), 1);
  EXPECT_EQ(gColours, before);
  EXPECT_FALSE(gProgram.settingsChanged);
}

TEST_F(ColourDialogTest, TabWalksTheListedRolesOnly) {
  // Menu shell roles: 6, 0, 4, 8, 5, 1. Five Tabs reach role 1 and wrap over the empty
  // positions back to role 6 with the sixth.
  Keys({"Tab", "Tab", "Tab", "Tab", "Tab", "Ctrl+PgUp", "Tab", "Ctrl+PgDn", "Enter"});
  EXPECT_EQ(ColourDialog(kMenuRoles), 0);
  EXPECT_EQ(gColours[1], 0) << "role 1 moved to the top left";
  EXPECT_EQ(gColours[6], 127) << "the wrap came back to role 6";
}

TEST_F(ColourDialogTest, ClicksPickAPaletteCellAndARole) {
  // The centred dialog's corner is (3, 4): palette cells from (6, 7), roles from row 7.
  Keys({"click 11 9", "click 30 9", "Ctrl+PgUp", "Enter"});
  EXPECT_EQ(ColourDialog(kFilerRoles), 0);
  EXPECT_EQ(gColours[1], 2 * 16 + 5) << "foreground 5 on background 2";
  EXPECT_EQ(gColours[3], 0) << "the third listed role is the cursor bar";
}

TEST_F(ColourDialogTest, InsertAndDeleteInTheSetListRewriteTheFile) {
  WriteHost("ZK.COL", Record("Old", 1));
  // F7, Ins, name "MINE", OK; Enter takes MINE (the working set); the dialog confirms.
  Keys({"Ctrl+PgUp", "F7", "Ins", "text MINE", "Enter", "Enter", "Enter"});
  EXPECT_EQ(ColourDialog(kFilerRoles), 0);
  ColourSet mine = kColourDefault;
  mine[1] = 0;
  EXPECT_EQ(ReadHost("ZK.COL").substr(0, 41), Record("Old", 1));
  EXPECT_EQ(ReadHost("ZK.COL").substr(41), Bytes({"MINE", mine}));
  EXPECT_EQ(gColours, mine);

  // Del on a built-in set does nothing; on a user set it asks and removes after the yes letter.
  Keys({"F7", "Ctrl+PgUp", "Del", "Down", "Down", "Del", "text y", "Esc",
        "Esc"});  // the yes letter of "Yes"
  EXPECT_EQ(ColourDialog(kFilerRoles), 1);
  EXPECT_EQ(ReadHost("ZK.COL"), Bytes({"MINE", mine}));
  EXPECT_EQ(gColours, mine) << "cancelled: unchanged";
}

TEST_F(ColourDialogTest, SetListEnterTakesTheHighlightedSet) {
  Keys({"F7", "Home", "Enter", "Enter"});
  EXPECT_EQ(ColourDialog(kFilerRoles), 0);
  ColourSet want = kMonoDefault;
  EXPECT_EQ(gColours, want);
}

}  // namespace
}  // namespace zk::test
