// The marked totals on the status row, as a user sees them after marks and after file
// operations on marked files.
#include <gtest/gtest.h>

#include <string>

#include "support/run.h"
#include "tests/filer/filer_run.h"

namespace zk::test {
namespace {

TEST(MarkedStatus, TotalsFollowMarksAndTheFilesOperationsTook) {
  TempTree tree;
  tree.Mkdir("WORK");
  tree.Write("SRC/A.TXT", std::string(1, 'a'));
  tree.Write("SRC/B.TXT", std::string(20, 'b'));
  tree.Write("SRC/C.BAT", std::string(300, 'c'));
  tree.Write("SRC/D.DOC", std::string(4000, 'd'));
  struct Row {
    const char* keys;  // from A.TXT, the first file
    const char* status;
  };
  const Row rows[] = {
      {"Space\nSpace\n", "Marked: 2 files, 21 bytes"},
      {"Space\nSpace\nUp\nSpace\n", "Marked: 1 files, 1 bytes"},
      {"Ctrl+Space\n", "Marked: 4 files, 4321 bytes"},
      // The mark key on a directory marks nothing but shows the totals.
      {"Ctrl+Space\nCtrl+Space\nUp\nSpace\n", ""},
      // Deleted files leave the totals; the mark key on the one left shows only it.
      {"Space\nSpace\nSpace\nF4\nEnter\nSpace\n", "Marked: 1 files, 4000 bytes"},
      // A renamed file is unmarked (A.TXT becomes E.TXT, after D.DOC).
      {"Space\nShift+F9\nEnd\nBackspace\nBackspace\nBackspace\nBackspace\nBackspace\n"
       "text E.TXT\nEnter\nSpace\n",
       "Marked: 1 files, 20 bytes"},
      // Attributes set unmark the files they were set on.
      {"Space\nSpace\nShift+F10\ntext R\nEnter\nSpace\n", "Marked: 1 files, 300 bytes"},
  };
  for (const Row& row : rows) {
    // A fresh listing each time: the run before changed the files or their attributes.
    tree.Write("SRC/A.TXT", std::string(1, 'a'));
    tree.Write("SRC/B.TXT", std::string(20, 'b'));
    tree.Write("SRC/C.BAT", std::string(300, 'c'));
    tree.Write("WORK/ZKF.WIN", LayoutRecordBytes(0, 2, 0, "C:\\SRC\\", "A.TXT", 2));
    RunResult r = RunFiler(tree, row.keys, {"C:\\WORK"}, tree.Root());
    ASSERT_EQ(r.exitCode, 124) << row.keys << r.output;
    std::string status = r.screen.Row(24);
    if (*row.status == 0) {
      EXPECT_EQ(status.find("Marked"), std::string::npos) << row.keys << status;
    } else {
      EXPECT_EQ(status.substr(0, std::string(row.status).size()), row.status) << row.keys << "\n"
                                                                              << r.screen.Text();
    }
  }
}

}  // namespace
}  // namespace zk::test
