// The layers point one way: programs use ui, base and platform; ui uses base and platform;
// base uses platform; nothing includes upwards or into another program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/layer.h"

namespace zk::test {
namespace {

namespace fs = std::filesystem;

// What each library may include, by the first folder of the included path. msg/ is the
// generated header of message names, beside every layer above the platform.
std::set<std::string> Allowed(const std::string& folder) {
  static const std::map<std::string, std::set<std::string>> kLower = {
      {"platform", {"platform"}},
      {"base", {"platform", "base", "msg"}},
      {"ui", {"platform", "base", "ui", "msg"}},
      {"menu/file", {"platform", "base", "msg", "menu/file"}},  // the menu file codec
  };
  if (auto it = kLower.find(folder); it != kLower.end()) return it->second;
  std::set<std::string> program = {"platform", "base", "ui", "msg", folder};
  // The menu file codec: the menu shell's own library, which the installer writes menus with.
  if (folder == "menu" || folder == "install") program.insert("menu/file");
  return program;
}

// The library a source file belongs to: its first folder, or menu/file for the codec.
std::string LibraryOf(const fs::path& rel) {
  std::string s = rel.generic_string();
  if (s.rfind("menu/file/", 0) == 0) return "menu/file";
  return s.substr(0, s.find('/'));
}

std::string FolderOfInclude(const std::string& path) {
  if (path.rfind("menu/file/", 0) == 0) return "menu/file";
  return path.substr(0, path.find('/'));
}

struct Violation {
  std::string file;
  int line;
  std::string include;
};

std::vector<Violation> UpwardIncludes(const fs::path& root) {
  static const std::set<std::string> kLibraries = {"platform", "base",   "ui",      "shell",
                                                   "filer",    "nlsgen", "menulog", "editor",
                                                   "menu",     "game",   "install"};
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Violation> found;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), root);
    if (!kLibraries.count(rel.begin()->string())) continue;
    const std::string ext = e.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::set<std::string> allowed = Allowed(LibraryOf(rel));
    std::ifstream in(e.path());
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
      ++lineNo;
      std::smatch m;
      if (!std::regex_search(text, m, kInclude)) continue;
      const std::string inc = m[1];
      if (inc.find('/') == std::string::npos) continue;  // a file beside this one
      if (!allowed.count(FolderOfInclude(inc)))
        found.push_back({rel.generic_string(), lineNo, inc});
    }
  }
  return found;
}

TEST(Layering, NoLibraryIncludesUpwardsOrIntoAnotherProgram) {
  const std::vector<Violation> found = UpwardIncludes(ZK_SOURCE_DIR);
  for (const Violation& v : found)
    ADD_FAILURE() << v.file << ":" << v.line << " includes " << v.include;
  EXPECT_TRUE(found.empty());
}

TEST(Layering, TheCheckSeesAnUpwardInclude) {
  const fs::path root = fs::temp_directory_path() / ("zklayers-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "base");
  fs::create_directories(root / "filer");
  std::ofstream(root / "base" / "screen.cpp")
      << "#include \"base/screen.h\"\n#include \"ui/menu.h\"\n";
  std::ofstream(root / "filer" / "filer.cpp")
      << "#include \"ui/menu.h\"\n#include \"editor/editor.h\"\n";
  const std::vector<Violation> found = UpwardIncludes(root);
  fs::remove_all(root);
  ASSERT_EQ(found.size(), 2u);
  std::set<std::string> seen;
  for (const Violation& v : found) seen.insert(v.file + " " + v.include);
  EXPECT_EQ(seen, (std::set<std::string>{"base/screen.cpp ui/menu.h",
                                         "filer/filer.cpp editor/editor.h"}));
}

}  // namespace
}  // namespace zk::test
