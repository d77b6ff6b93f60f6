// The file selection dialog over a small drive tree: listing rules, walking, choosing.
#include "ui/filepick.h"

#include "tests/ui/listbox_harness.h"
#include "ui/listbox.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// These tests fill a list box from a small directory tree on drive C: and drive the file dialog
// over it with scripted keys. SetUp builds the tree afresh for each test, so expected positions
// follow from it alone. Two tests look at the list itself or its rows; the dialog tests queue
// their keys before calling FilePick, which returns 0 with the chosen path in full, or 1 after
// Esc. The specification is updated as the dialog walks, so it ends on the last directory and mask
// shown.
class FilePickTest : public test::HeadlessUi {
 protected:
  void SetUp() override {
    HeadlessUi::SetUp();
    WriteHost("ROOT/A/Z.TXT", "zz");
    std::filesystem::create_directories(Host("ROOT/B"));
    std::filesystem::create_directories(Host("ROOT/.HID"));  // hidden
    std::filesystem::create_directories(Host("ROOT/ARC"));
    // ARC counts only if the archive bit can be set and read back. Where it cannot, ARC would be a
    // plain directory and a fifth entry in the ROOT listing, so it is removed.
    archiveDir_ = dos::SetAttributes("C:\\ROOT\\ARC", dos::kAttrArchive) == dos::kOk;
    uint8_t attr = 0;
    archiveDir_ = archiveDir_ && dos::GetAttributes("C:\\ROOT\\ARC", attr) == dos::kOk &&
                  (attr & dos::kAttrArchive);
    if (!archiveDir_) std::filesystem::remove(Host("ROOT/ARC"));
    WriteHost("ROOT/X.TXT", "12345");
    WriteHost("ROOT/Y.DOC", "doc");
    WriteHost("ROOT/.SECRET.TXT", "hidden file");
    WriteHost("TOP.DOC", "t");
  }
  std::vector<std::string> EntryNames(ListBox& list) {
    std::vector<std::string> v;
    // FileEntryDecode works on the list's current node, so the walk moves current along the ring
    // up to the sentinel and then puts it back, leaving the highlight where it was.
    ListNode* keep = list.current;
    for (ListNode* n = list.sentinel->next; n != list.sentinel; n = n->next) {
      list.current = n;
      const FileEntryInfo e = FileEntryDecode(list);
      v.push_back(e.name + (e.ext.empty() ? "" : "." + e.ext) + (e.IsDir() ? "\\" : ""));
    }
    list.current = keep;
    return v;
  }
  bool archiveDir_ = false;
};

using Names = std::vector<std::string>;

TEST_F(FilePickTest, ListsPlainDirectoriesFirstThenMatchingFiles) {
  ListBox list;
  list.dataSize = kFileEntryData;
  ListBoxInit(list, 36, 3, 41, 13);
  ListBoxOpen(list);
  list.title = "C:\\ROOT\\*.TXT";
  FileListFill(list);
  const Names got = EntryNames(list);
  ASSERT_EQ(got.size(), 4u) << "no hidden or archive-bit directory, no hidden file";
  EXPECT_EQ(got[0], "..\\");
  // The order of A and B is left open; only their place between the parent entry and the files is
  // fixed.
  EXPECT_EQ((Names{got[1], got[2]} == Names{"A\\", "B\\"} ||
             Names{got[1], got[2]} == Names{"B\\", "A\\"}),
            true);
  EXPECT_EQ(got[3], "X.TXT");
  EXPECT_EQ(ListBoxIndex(list), 0);
  ListBoxGoTo(list, 3);
  // Name in columns 1 to 8, extension in 10 to 12, size right-aligned to end in column 21, where
  // <DIR> ends too.
  EXPECT_EQ(list.current->text.substr(0, 21), "X        TXT        5");
  EXPECT_EQ(list.current->text.size(), 37u) << "name, extension, size, date and time fill the row";
  ListBoxGoTo(list, 0);
  EXPECT_EQ(list.current->text.substr(0, 21), ".." + std::string(14, ' ') + "<DIR>");
  ListBoxClose(list);
}

TEST_F(FilePickTest, RootListingHasNoParentAndEnterGoesDown) {
  ListBox list;
  list.dataSize = kFileEntryData;
  ListBoxInit(list, 36, 3, 41, 13);
  ListBoxOpen(list);
  list.title = "C:\\*.DOC";
  FileListFill(list);
  EXPECT_EQ(EntryNames(list), (Names{"ROOT\\", "TOP.DOC"}));
  ListBoxClose(list);
  std::string fileSpec = "C:\\*.DOC", full;
  // Enter opens ROOT, the first entry; Ctrl+PgDn jumps to the last one, Y.DOC.
  Keys({"Enter", "Ctrl+PgDn", "Enter"});
  EXPECT_EQ(FilePick(fileSpec, full, 36, 3, 13), 0);
  EXPECT_EQ(full, "C:\\ROOT\\Y.DOC");
  EXPECT_EQ(fileSpec, "C:\\ROOT\\*.DOC");
}

TEST_F(FilePickTest, ParentEntryReturnsWithTheLeftDirectoryHighlighted) {
  // Typed in lower case on purpose: both results come back in capitals.
  std::string fileSpec = "c:\\root\\a\\*.txt", full;
  // ".." first, then Enter again on the highlighted entry, which must be A.
  Keys({"Enter", "Enter", "Down", "Enter"});
  EXPECT_EQ(FilePick(fileSpec, full, 36, 3, 13), 0);
  EXPECT_EQ(full, "C:\\ROOT\\A\\Z.TXT");
  EXPECT_EQ(fileSpec, "C:\\ROOT\\A\\*.TXT");
}

TEST_F(FilePickTest, UpOnTheFirstEntryEditsTheMask) {
  std::string fileSpec = "C:\\ROOT\\*.TXT", full;
  // Three Backspaces remove TXT before DOC is typed; Enter then lists ROOT again under the new
  // mask.
  Keys({"Up", "End", "Backspace", "Backspace", "Backspace", "text DOC", "Enter", "Ctrl+PgDn",
        "Enter"});
  EXPECT_EQ(FilePick(fileSpec, full, 36, 3, 13), 0);
  EXPECT_EQ(full, "C:\\ROOT\\Y.DOC");
  EXPECT_EQ(fileSpec, "C:\\ROOT\\*.DOC");
}

TEST_F(FilePickTest, UnreadableDirectoryGivesAnEmptyListThatWaitsForEsc) {
  std::string fileSpec = "C:\\NOPE\\*.*", full = "unchanged";
  // Both Enters find nothing to choose and must not end the dialog.
  Keys({"Enter", "Enter", "Esc"});
  EXPECT_EQ(FilePick(fileSpec, full, 36, 3, 13), 1);
  EXPECT_EQ(full, "unchanged");
  EXPECT_EQ(fileSpec, "C:\\NOPE\\*.*");
}

}  // namespace
}  // namespace zk::test
