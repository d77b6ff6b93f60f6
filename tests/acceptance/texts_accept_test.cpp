// The text checks refuse what the help viewer cannot show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/child.h"
#include "support/tree.h"

namespace zk::test {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shipped texts copied, with the first help line of ZKFUK.HLP made `width` long.
ChildResult CheckWithLine(const TempTree& tree, size_t width) {
  namespace fs = std::filesystem;
  const std::string texts = std::string(ZK_SOURCE_DIR) + "/texts";
  fs::remove_all(tree.Path("texts"));
  fs::create_directories(tree.Path("texts"));
  for (const auto& e : fs::directory_iterator(texts)) {
    if (e.is_regular_file())
      fs::copy_file(e.path(), tree.Path("texts/" + e.path().filename().string()));
  }
  fs::copy(texts + "/ids", tree.Path("texts/ids"), fs::copy_options::recursive);
  std::string help = Slurp(tree.Path("texts/ZKFUK.HLP"));
  // Line 4 is the first text line of the first topic.
  size_t at = 0;
  for (int line = 1; line < 4; ++line) at = help.find("\r\n", at) + 2;
  size_t end = help.find("\r\n", at);
  help.replace(at, end - at, std::string(width, 'x'));
  tree.Write("texts/ZKFUK.HLP", help);
  return RunChild("/usr/bin/env", {"python3", texts + "/check_texts.py", tree.Path("texts")}, {},
                  tree.Root());
}

TEST(TextChecks, HelpLinesLongerThanTheViewerShowsAreRefused) {
  TempTree tree;
  ChildResult fits = CheckWithLine(tree, 71);
  EXPECT_EQ(fits.exitCode, 0) << fits.out;
  ChildResult longer = CheckWithLine(tree, 72);
  EXPECT_EQ(longer.exitCode, 1) << longer.out;
  EXPECT_NE(longer.out.find("ZKFUK.HLP:4: line of 72 characters (at most 71)"), std::string::npos)
      << longer.out;
}

}  // namespace
}  // namespace zk::test
