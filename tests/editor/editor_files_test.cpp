// The editor run as a user runs it: files opened, edited and saved byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/editor/editor_run.h"

namespace {

using zk::test::Beeps;
using zk::test::RunEditor;
using zk::test::RunResult;
using zk::test::TempTree;

class EditorFiles : public ::testing::Test {
 protected:
  void SetUp() override { tree.Mkdir("WORK"); }
  TempTree tree;
};

struct SaveCase {
  const char* what;
  std::string before;
  std::string keys;
  std::string after;
};

// Each case: a file on disk, keys typed into the editor, the bytes the save leaves.
TEST_F(EditorFiles, SavesByteForByte) {
  // Ins switches insert mode on, so the X goes in front of the first character instead of
  // replacing it.
  const std::string typeX = "Ins\ntext X\nF2\nAlt+X\n";
  // LF endings survive if no line ends in CR LF; a single CR LF turns them all into CR LF. The
  // binary row gives its lengths, 7 and 8, because a string built from the bare literal would end
  // at the zero byte. In the UTF-8 row the b is written as \x62, since a plain b after \xa5 would
  // be read as part of the escape.
  const SaveCase cases[] = {
      {"CR LF lines", "one\r\ntwo\r\n", typeX, "Xone\r\ntwo\r\n"},
      {"LF-only lines stay LF", "one\ntwo\n", typeX, "Xone\ntwo\n"},
      {"mixed line ends become CR LF", "one\ntwo\r\n", typeX, "Xone\r\ntwo\r\n"},
      {"a last line without line end gets one", "one\r\ntwo", typeX, "Xone\r\ntwo\r\n"},
      {"empty lines at the end are left out", "one\r\n\r\n\r\n", typeX, "Xone\r\n"},
      {"trailing blanks go from visited lines only", "one   \r\ntwo  \r\n", typeX,
       "Xone\r\ntwo  \r\n"},
      {"UTF-8 saved unchanged is byte-identical", "bl\xc3\xa5\x62\xc3\xa6r\r\n", "F2\nAlt+X\n",
       "bl\xc3\xa5\x62\xc3\xa6r\r\n"},
      {"a document of empty lines is one empty line", "\r\n\r\n\r\n", "F2\nAlt+X\n", "\r\n"},
      {"a closing Ctrl+Z is dropped", "one\r\n\x1a", typeX, "Xone\r\n"},
      {"binary bytes are kept", std::string("a\0b\x01\xff\r\n", 7), typeX,
       std::string("Xa\0b\x01\xff\r\n", 8)},
      {"an empty file", "", "Ins\ntext new\nF2\nAlt+X\n", "new\r\n"},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh work directory: no stored position, the insert mode off.
    std::filesystem::remove_all(tree.Path("WORK"));
    // The directory is needed again at once, since the removal took it away along with its
    // contents.
    tree.Mkdir("WORK");
    tree.Write("DOC.TXT", c.before);
    RunResult r = RunEditor(tree, c.keys, {"DOC.TXT"});
    EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
    EXPECT_EQ(tree.Read("DOC.TXT"), c.after);
  }
}

TEST_F(EditorFiles, LineFeedCarriageReturnAndCtrlZAreRefusedWithABeep) {
  tree.Write("DOC.TXT", "one\r\n");
  RunResult r = RunEditor(tree, "key 10\nkey 26\nkey 13\nF2\nAlt+X\n", {"DOC.TXT"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Beeps(r), 2) << r.screen.header;  // 13 is Enter, which splits the line
  // Enter at column 1 leaves an empty line above the text, and neither refused character has
  // reached the file.
  EXPECT_EQ(tree.Read("DOC.TXT"), "\r\none\r\n");
}

TEST_F(EditorFiles, TextAfterCtrlZIsNeverSavedOverWithoutAQuestion) {
  const std::string original = "one\r\n\x1atail that was not read\r\n";
  tree.Write("DOC.TXT", original);
  // The warning names what happened; F2 then asks, Esc goes to the name dialog, Esc again.
  RunResult r = RunEditor(tree,
                          "dump " + tree.Path("warn") + "\nEnter\nIns\ntext X\nF2\ndump " +
                              tree.Path("ask") + "\nEsc\nEsc\n",
                          {"DOC.TXT"});
  // The script ends with the editor still open and the document unsaved, hence 124 and not 0.
  EXPECT_EQ(r.exitCode, 124) << r.output;
  EXPECT_NE(tree.Read("warn").find("after a Ctrl+Z"), std::string::npos) << tree.Read("warn");
  EXPECT_NE(tree.Read("ask").find("Save over the whole file?"), std::string::npos)
      << tree.Read("ask");
  EXPECT_EQ(tree.Read("DOC.TXT"), original);
  // Confirmed, the document is written as it was read.
  r = RunEditor(tree, "Enter\nIns\ntext X\nF2\nEnter\nAlt+X\n", {"DOC.TXT"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The tail behind the Ctrl+Z is gone now, which is the loss the question asks about.
  EXPECT_EQ(tree.Read("DOC.TXT"), "Xone\r\n");
}

TEST_F(EditorFiles, ALineOver255CharactersIsCutAndTheFileProtected) {
  const std::string original = std::string(300, 'a') + "\r\nsecond\r\n";
  tree.Write("DOC.TXT", original);
  RunResult r =
      RunEditor(tree, "dump " + tree.Path("warn") + "\nEnter\nF2\nEsc\nEsc\n", {"DOC.TXT"});
  EXPECT_NE(tree.Read("warn").find("over 255 characters"), std::string::npos) << tree.Read("warn");
  EXPECT_EQ(tree.Read("DOC.TXT"), original);
  // Saving under another name writes the cut document there and leaves the file alone.
  r = RunEditor(tree, "Enter\nShift+F2\ntext C:\\CUT.TXT\nEnter\nAlt+X\n", {"DOC.TXT"});
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  // The last 45 of the 300 letters are dropped, not wrapped onto a line of their own.
  EXPECT_EQ(tree.Read("CUT.TXT"), std::string(255, 'a') + "\r\nsecond\r\n");
  EXPECT_EQ(tree.Read("DOC.TXT"), original);
}

TEST_F(EditorFiles, AFullDiskLeavesTheOldFileAndSaysTheSaveFailed) {
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "line " + std::to_string(i) + "\r\n";
  tree.Write("DOC.TXT", text);
  // The last argument limits the size of a written file to 20 KiB. The text is 42,890 bytes, so
  // the save breaks off partway and the old file has to survive that.
  RunResult r = RunEditor(tree, "Ins\ntext X\nF2\ndump " + tree.Path("full") + "\nEnter\n",
                          {"DOC.TXT"}, {}, 20);
  EXPECT_NE(tree.Read("full").find("Save failed"), std::string::npos) << tree.Read("full");
  EXPECT_EQ(tree.Read("DOC.TXT"), text);
  int files = 0;
  // The iterator does not go into subdirectories, so files in WORK are not counted; a temporary
  // file left in the root would make the count 3.
  for (const auto& e : std::filesystem::directory_iterator(tree.Root()))
    files += e.is_regular_file();
  EXPECT_EQ(files, 2);  // DOC.TXT and the dump: nothing half-written beside it
}

TEST_F(EditorFiles, OutOfMemoryWhileReadingKeepsWhatWasReadAndProtectsTheFile) {
  std::string big;
  for (int i = 0; i < 3000; ++i) big += "line " + std::to_string(i) + "\r\n";
  tree.Write("BIG.TXT", big);
  // The budget is too small on purpose: 3000 lines at 265 bytes each need 795,000 bytes, about
  // twice the 400,000 given here.
  RunResult r = RunEditor(
      tree, "dump " + tree.Path("oom") + "\nEnter\nF2\ndump " + tree.Path("ask") + "\nEsc\nEsc\n",
      {"BIG.TXT"}, {{"ZKMEM", "400000"}});
  EXPECT_NE(tree.Read("oom").find("Not enough memory"), std::string::npos) << tree.Read("oom");
  // A document that was read in part gets the same question as one cut at a Ctrl+Z, because saving
  // it would lose the rest.
  EXPECT_NE(tree.Read("ask").find("Save over the whole file?"), std::string::npos)
      << tree.Read("ask");
  EXPECT_EQ(tree.Read("BIG.TXT"), big);
}

TEST_F(EditorFiles, AFileChangedOnDiskSinceItWasReadIsNotOverwrittenUnasked) {
  tree.Write("A.TXT", "one\r\n");
  // Two windows on the same file: the second saves first, the first is then asked.
  RunResult r = RunEditor(tree,
                          "F5\ntext C:\\A.TXT\nEnter\nIns\ntext 2\nF2\nCtrl+F6\ntext 1\nF2\ndump " +
                              tree.Path("ask") + "\nEsc\n",
                          {"A.TXT"});
  EXPECT_NE(tree.Read("ask").find("changed on disk"), std::string::npos) << tree.Read("ask");
  // The file holds the second window's save alone; Esc kept the 1 typed in the first window out of
  // it.
  EXPECT_EQ(tree.Read("A.TXT"), "2one\r\n");
}

TEST_F(EditorFiles, ReadOnlyFilesOpenButAreNotWrittenOver) {
  tree.Write("RO.TXT", "keep\r\n");
  // Mode 0444 takes write permission from everyone, the owner included. It has to be set before
  // the run, because the first message is expected as the file opens.
  chmod(tree.Path("RO.TXT").c_str(), 0444);
  RunResult r = RunEditor(tree,
                          "dump " + tree.Path("open") + "\nEnter\nIns\ntext X\nF2\ndump " +
                              tree.Path("save") + "\nEnter\n",
                          {"RO.TXT"});
  EXPECT_NE(tree.Read("open").find("read-only"), std::string::npos) << tree.Read("open");
  EXPECT_NE(tree.Read("save").find("choose another name"), std::string::npos) << tree.Read("save");
  // The X was typed into the document in memory, so opening a read-only file does not stop
  // editing, only the save under that name.
  EXPECT_EQ(tree.Read("RO.TXT"), "keep\r\n");
}

TEST_F(EditorFiles, BadNamesOnTheCommandLineGiveMessagesNotCrashes) {
  tree.Mkdir("SUB");
  // With an empty script the message is still on the final screen, so no dump is needed.
  RunResult dir = RunEditor(tree, "", {"C:\\SUB"});
  EXPECT_EQ(dir.exitCode, 124) << dir.output;
  EXPECT_TRUE(dir.screen.Contains("Unable to open C:\\SUB")) << dir.screen.Text();
  // TOOL.EXE does not exist in the tree, yet it is refused for its name and not opened as a new
  // document.
  RunResult prog = RunEditor(tree, "", {"TOOL.EXE"});
  EXPECT_TRUE(prog.screen.Contains("Not a valid file name")) << prog.screen.Text();
}

TEST_F(EditorFiles, ANewNameOnTheCommandLineIsWrittenAtTheFirstSave) {
  // Ins is not needed here, as an empty document has nothing to overwrite.
  RunResult r = RunEditor(tree, "text fresh\nF2\nAlt+X\n", {"NEW.TXT"});
  EXPECT_EQ(r.exitCode, 0) << r.output << r.screen.Text();
  // A new document is saved with CR LF line ends.
  EXPECT_EQ(tree.Read("NEW.TXT"), "fresh\r\n");
}

TEST_F(EditorFiles, NineWindowsThenTheRefusal) {
  std::vector<std::string> names;
  for (int i = 1; i <= 10; ++i) {
    tree.Write("F" + std::to_string(i) + ".TXT", "file " + std::to_string(i) + "\r\n");
  }
  // Eight names go on the command line. The script opens the ninth file with F5 and then tries the
  // tenth, so all ten must exist for the window limit to be the reason for the refusal.
  for (int i = 1; i <= 8; ++i) names.push_back("F" + std::to_string(i) + ".TXT");
  RunResult r = RunEditor(tree,
                          "F5\ntext C:\\F9.TXT\nEnter\nF5\ntext C:\\F10.TXT\nEnter\ndump " +
                              tree.Path("ten") + "\nEnter\n",
                          names);
  std::string ten = tree.Read("ten");
  EXPECT_NE(ten.find("Nine windows are open"), std::string::npos) << ten;
  EXPECT_NE(r.screen.Text().find("F9.TXT"), std::string::npos) << r.screen.Text();
  // The final screen is taken after Enter has closed the message, so the refused name must not
  // show up in a window or a leftover dialog.
  EXPECT_EQ(r.screen.Text().find("F10.TXT"), std::string::npos) << r.screen.Text();
}

}  // namespace
