// The file selection dialog: directories with extensions and paths at the length limit.
#include "ui/filepick.h"

#include "tests/ui/listbox_harness.h"
#include "ui/listbox.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

class FilePickDirs : public test::HeadlessUi {};

TEST_F(FilePickDirs, DirectoryWithAnExtensionIsEnteredAndHighlightedOnTheWayBack) {
  WriteHost("SRC.OLD/IN.TXT", "x");
  WriteHost("SRC.OLD/SUB/DEEP.TXT", "y");
  std::string fileSpec = "C:\\SRC.OLD\\SUB\\*.TXT", full;
  // "..", then Enter on the highlighted entry (SUB must be it), then its only file.
  Keys({"Enter", "Enter", "Down", "Enter"});
  EXPECT_EQ(FilePick(fileSpec, full, 36, 3, 13), 0);
  EXPECT_EQ(full, "C:\\SRC.OLD\\SUB\\DEEP.TXT");

  fileSpec = "C:\\*.TXT";
  Keys({"Enter", "Ctrl+PgDn", "Enter"});  // SRC.OLD is the root's only directory
  EXPECT_EQ(FilePick(fileSpec, full, 36, 3, 13), 0);
  EXPECT_EQ(full, "C:\\SRC.OLD\\IN.TXT");
  EXPECT_EQ(fileSpec, "C:\\SRC.OLD\\*.TXT");

  fileSpec = "C:\\SRC.OLD\\*.TXT";
  Keys({"Enter", "Esc"});
  EXPECT_EQ(FilePick(fileSpec, full, 36, 3, 13), 1);
  EXPECT_EQ(fileSpec, "C:\\*.TXT");
}

TEST_F(FilePickDirs, ParentHighlightLandsOnADottedDirectory) {
  WriteHost("AAA/K.TXT", "k");
  WriteHost("SRC.OLD/IN.TXT", "x");
  std::string fileSpec = "C:\\SRC.OLD\\*.TXT", full;
  // Back to the root: the highlight must sit on SRC.OLD, so Enter goes straight back in.
  Keys({"Enter", "Enter", "Down", "Enter"});
  EXPECT_EQ(FilePick(fileSpec, full, 36, 3, 13), 0);
  EXPECT_EQ(full, "C:\\SRC.OLD\\IN.TXT");
}

TEST_F(FilePickDirs, DirectoryBeyondTheSpecificationLimitIsNotEntered) {
  // C:\ and seven 8-letter directories make 66 characters, the mask 5 more;
  // LONGNAME\ would bring the path with its mask to 80.
  std::string dir;
  for (int i = 0; i < 7; ++i) dir += "DDDDDDD" + std::to_string(i) + "/";
  WriteHost(dir + "F.TXT", "f");
  WriteHost(dir + "LONGNAME/G.TXT", "g");
  std::string dosDir = "C:\\" + dir;
  for (char& c : dosDir)
    if (c == '/') c = '\\';
  std::string fileSpec = dosDir + "*.TXT", full;
  ASSERT_EQ(fileSpec.size(), 71u);
  // ".." then LONGNAME (Enter refused: the listing stays), then F.TXT.
  Keys({"Down", "Enter", "Ctrl+PgDn", "Enter"});
  EXPECT_EQ(FilePick(fileSpec, full, 36, 3, 13), 0);
  EXPECT_EQ(full, dosDir + "F.TXT");
  EXPECT_EQ(fileSpec, dosDir + "*.TXT");
}

}  // namespace
}  // namespace zk::test
