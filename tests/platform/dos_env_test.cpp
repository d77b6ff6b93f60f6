// Environment, PATH translation, DOS version, code page, memory budget and clock.
#include <algorithm>
#include <functional>

#include "platform/dos_fixture.h"
#include "tests/support/layer.h"

namespace zk::test {
namespace {

// Checks what the DOS layer makes of the host's environment variables, its memory budget and its
// clock, and what it hands on to child programs. Most tests set variables in the process
// environment, call ResetForTest so that the layer starts again from them, and then compare what
// its getters return. A setenv therefore has to come before the reset that should notice it. The
// process environment is shared by all these tests, so TearDown puts PATH back and removes the
// locale variables.
class DosEnv : public DosTree {
 protected:
  // Taken when the fixture is constructed, before a test body can change PATH. An unset PATH is
  // saved as "" and comes back as an empty variable.
  std::string savedPath = getenv("PATH") ? getenv("PATH") : "";
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    for (const char* n : {"LC_ALL", "LC_CTYPE", "LANG", "zktestvar"}) unsetenv(n);
    DosTree::TearDown();
  }
  // Matches the whole NAME=value string, so the case of the name counts here, unlike in GetEnv.
  bool ChildHas(const std::string& kv) {
    auto env = dos::ChildEnvironment();
    return std::find(env.begin(), env.end(), kv) != env.end();
  }
};

TEST_F(DosEnv, HostPathEntriesOnDrivesBecomeTheDosPath) {
  Mkdir("bin");
  Mkdir("Tools/long dir");
  // /usr/bin lies on no drive and drops out. "long dir" needs an alias: without the space it is
  // LONGDIR, cut to six letters plus ~1.
  setenv("PATH", (Host("bin") + ":/usr/bin:" + Host("Tools/long dir")).c_str(), 1);
  dos::ResetForTest();
  EXPECT_EQ(dos::GetEnv("path"), "C:\\BIN;C:\\TOOLS\\LONGDI~1");
  // PATH is still set from above, so this also shows that ZKPATH wins over it.
  setenv("ZKPATH", "C:\\DOS;D:\\UTIL", 1);
  dos::ResetForTest();
  EXPECT_EQ(dos::GetEnv("PATH"), "C:\\DOS;D:\\UTIL");
  // The child gets the host's PATH back and the DOS one as ZKPATH.
  EXPECT_TRUE(ChildHas("ZKPATH=C:\\DOS;D:\\UTIL"));
  EXPECT_TRUE(ChildHas("PATH=" + Host("bin") + ":/usr/bin:" + Host("Tools/long dir")));
  EXPECT_TRUE(ChildHas("ZKDRIVES=C=" + root));
}

// The DOS PATH is made from the host's when first asked for: whichever way it is first
// reached, it reads as the one made at start, in the same place in the environment.
TEST_F(DosEnv, HostPathMadeOnFirstUseReadsTheSameEveryWay) {
  Mkdir("bin");
  Mkdir("Tools/long dir");
  ASSERT_EQ(symlink(Host("bin").c_str(), Host("link").c_str()), 0);
  struct Case {
    std::string host, dos;  // dos "" = no PATH at all
  };
  const std::string b = Host("bin"), t = Host("Tools/long dir");
  // The third case mixes empty entries, a missing directory, a relative name, a trailing slash and
  // a symbolic link, and expects just two entries, both reading C:\BIN.
  const Case cases[] = {
      {b + ":/usr/bin:" + t, "C:\\BIN;C:\\TOOLS\\LONGDI~1"},
      {b + ":" + t + ":" + b, "C:\\BIN;C:\\TOOLS\\LONGDI~1;C:\\BIN"},  // duplicates stay
      {"::/nonexistent:bin:" + b + "/:" + Host("link") + "::", "C:\\BIN;C:\\BIN"},
      {"/usr/bin:/bin:relative", ""},  // nothing on a drive
      {"", ""},
  };
  using Route = std::function<std::string()>;
  // "(none)" tells a missing variable from an empty one. In the cases without a DOS PATH the child
  // route expects "", so ZKPATH= must still be passed on, with nothing after it.
  auto inList = [](const std::vector<std::string>& env, const std::string& prefix) {
    for (const std::string& kv : env)
      if (kv.rfind(prefix, 0) == 0) return kv.substr(prefix.size());
    return std::string("(none)");
  };
  const std::pair<const char*, Route> routes[] = {
      {"GetEnv", [] { return dos::GetEnv("Path"); }},
      {"EnvIsSet", [] { return dos::EnvIsSet("PATH") ? dos::GetEnv("PATH") : ""; }},
      {"listing",
       [&] {
         // The last entry, where it was put at start (COMSPEC is not on C: here).
         auto env = dos::EnvironmentList();
         std::string last = env.empty() ? "" : env.back();
         // Any other last entry gives "", which is what the cases without a PATH expect.
         return last.rfind("PATH=", 0) == 0 ? last.substr(5) : "";
       }},
      {"child", [&] { return inList(dos::ChildEnvironment(), "ZKPATH="); }},
      {"code page changed first",
       [] {
         // Picks whichever of the two pages is not current, so the page really changes before PATH
         // is first asked for.
         dos::SetCodePage(dos::GetCodePage() == 437 ? 865 : 437);
         return dos::GetEnv("PATH");
       }},
      {"another variable set first",
       [] {
         // PATH keeps its place in front of a variable set before it was made.
         dos::SetEnv("ZKTESTVAR", "x");
         auto env = dos::EnvironmentList();
         // ZKTESTVAR should be last and PATH just before it. The size test keeps the unsigned
         // size() - 2 from wrapping round.
         std::string before = env.size() < 2 ? "" : env[env.size() - 2];
         return before.rfind("PATH=", 0) == 0 ? before.substr(5) : "";
       }},
  };
  for (const Case& c : cases) {
    setenv("PATH", c.host.c_str(), 1);
    for (const auto& [name, route] : routes) {
      // A reset before every route, so that each one is the first to reach PATH.
      dos::ResetForTest();
      EXPECT_EQ(route(), c.dos) << name << " for " << c.host;
      // Set after a PATH that came to nothing, it goes last, as it would have then.
      if (c.dos.empty()) {
        // With ZKTESTVAR already in the list, PATH can only be last if it was appended now and not
        // put back in its early place.
        dos::SetEnv("ZKTESTVAR", "y");
        dos::SetEnv("PATH", "C:\\SET");
        EXPECT_EQ(dos::EnvironmentList().back(), "PATH=C:\\SET") << name << " for " << c.host;
      }
    }
  }
}

// A directory whose name only one code page spells keeps the name the page at start gave.
TEST_F(DosEnv, HostPathKeepsTheStartPagesNamesAfterAPageChange) {
  // The k is no hex digit, so the \xB8 escape ends before it.
  Mkdir("B\xC3\xB8k");  // "Bøk": ø is in page 865, not 437
  setenv("PATH", Host("B\xC3\xB8k").c_str(), 1);
  // LC_ALL outranks LC_CTYPE and LANG, so the locale the tests run under does not choose the start
  // page.
  setenv("LC_ALL", "C", 1);
  dos::ResetForTest();
  std::string atStart = dos::GetEnv("PATH");
  dos::SetCodePage(865);
  std::string on865 = dos::GetEnv("PATH");
  ASSERT_EQ(on865, atStart);  // made already: unchanged
  dos::ResetForTest();
  // This time the page changes before PATH is first read, yet the start page's spelling must come
  // out.
  dos::SetCodePage(865);
  EXPECT_EQ(dos::GetEnv("PATH"), atStart);
  // Starting on 865 must give another spelling. Without this check the ones above would also pass
  // for a name both pages spell alike.
  dos::ResetForTest({"ZKCODEPAGE=865"});
  EXPECT_NE(dos::GetEnv("PATH"), atStart) << "the name differs between the pages";
}

TEST_F(DosEnv, SetAndUnsetReachChildren) {
  // The host name is in lower case: DOS lookups ignore case, but the child must get the variable
  // back under its original spelling.
  setenv("zktestvar", "host", 1);
  dos::ResetForTest();
  EXPECT_EQ(dos::GetEnv("ZKTESTVAR"), "host");
  dos::SetEnv("ZKTESTVAR", "dos");
  EXPECT_EQ(dos::GetEnv("zkTestVar"), "dos");
  EXPECT_TRUE(ChildHas("zktestvar=dos"));
  EXPECT_FALSE(ChildHas("zktestvar=host"));
  dos::UnsetEnv("zktestvar");
  EXPECT_FALSE(dos::EnvIsSet("ZKTESTVAR"));
  auto env = dos::ChildEnvironment();
  EXPECT_EQ(std::count_if(env.begin(), env.end(),
                          [](const std::string& s) { return s.rfind("zktestvar=", 0) == 0; }),
            0);
  // Values are cut to 255 characters, not refused.
  dos::SetEnv("NEWVAR", std::string(300, 'x'));
  EXPECT_EQ(dos::GetEnv("NEWVAR").size(), 255u);
}

TEST_F(DosEnv, DosVersionAndCodePageFromEnvironment) {
  // The version is major * 100 plus a two-digit minor, so "3.3" is 330 and not 303. Unreadable or
  // empty text gives 500.
  struct Ver {
    const char* in;
    uint16_t out;
  };
  for (Ver v :
       {Ver{"3.20", 320}, Ver{"3.3", 330}, Ver{"6.22", 622}, Ver{"junk", 500}, Ver{"", 500}}) {
    setenv("ZKDOSVER", v.in, 1);
    dos::ResetForTest();
    EXPECT_EQ(dos::DosVersion(), v.out) << v.in;
  }
  unsetenv("ZKDOSVER");
  // A ZKCODEPAGE of 437 or 865 beats the language. Without one, Norwegian and Danish give 865 and
  // German 437. In the last row 850 is not accepted, so no_NO decides.
  struct Page {
    const char* zk;
    const char* lang;
    int page;
  };
  for (Page p :
       {Page{"865", "en_US.UTF-8", 865}, Page{"437", "nb_NO.UTF-8", 437},
        Page{nullptr, "nb_NO.UTF-8", 865}, Page{nullptr, "da_DK.UTF-8", 865},
        Page{nullptr, "nn", 865}, Page{nullptr, "de_DE.UTF-8", 437}, Page{"850", "no_NO", 865}}) {
    if (p.zk) setenv("ZKCODEPAGE", p.zk, 1);
    else unsetenv("ZKCODEPAGE");
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("LANG", p.lang, 1);
    dos::ResetForTest();
    EXPECT_EQ(dos::GetCodePage(), p.page) << (p.zk ? p.zk : "-") << " " << p.lang;
  }
  EXPECT_EQ(dos::SetCodePage(850), dos::kErrInvalidFunction);
}

TEST_F(DosEnv, MemoryBudgetCountsTakesAndGives) {
  dos::ResetForTest({"ZKMEM=20000"});
  EXPECT_EQ(dos::MemoryBudget(), 20000u);
  EXPECT_TRUE(dos::MemoryTake(15000));
  EXPECT_EQ(dos::LargestFreeBlock(), 5000);
  // One byte more than the 5000 left. A refused take must leave the count at 15000.
  EXPECT_FALSE(dos::MemoryTake(5001));
  EXPECT_EQ(dos::MemoryInUse(), 15000u);
  dos::MemoryGive(20000);  // never below zero
  EXPECT_EQ(dos::MemoryInUse(), 0u);
  dos::ResetForTest({"ZKMEM="});
  EXPECT_EQ(dos::MemoryBudget(), uint64_t{256} << 20);
  dos::ResetForTest({"ZKMEM=640K"});
  EXPECT_EQ(dos::MemoryBudget(), 640u << 10);
  // Too big to mean anything, or to count in: the largest budget, never none at all.
  for (const char* huge : {"ZKMEM=99999999999999999999", "ZKMEM=18446744073709551615M"}) {
    // The first number does not fit in 64 bits at all. The second is the largest that does, and
    // overflows only when the M multiplies it. Both end at 2^40 bytes.
    dos::ResetForTest({huge});
    EXPECT_EQ(dos::MemoryBudget(), 1ull << 40) << huge;
    EXPECT_GT(dos::LargestFreeBlock(), 0) << huge;
  }
  dos::ResetForTest({"ZKMEM="});
}

TEST_F(DosEnv, ClockStartsAtZkClockAndSettingShiftsIt) {
  setenv("ZKCLOCK", "1992-11-01T10:20:30", 1);
  dos::ResetForTest();
  dos::DateTime n = dos::Now();
  EXPECT_EQ(n.year, 1992);
  EXPECT_EQ(n.month, 11);
  EXPECT_EQ(n.day, 1);
  EXPECT_EQ(n.weekday, 0);  // a Sunday
  EXPECT_EQ(n.hour, 10);
  // 1993 is no leap year, so the date is refused; 1996 is one.
  EXPECT_EQ(dos::SetDate(1993, 2, 29), dos::kErrInvalidParameter);
  ASSERT_EQ(dos::SetDate(1996, 2, 29), dos::kOk);
  EXPECT_EQ(dos::Now().day, 29);
  // The child's clock variable must carry the date just set. Only the date part is compared,
  // because the time runs on.
  auto env = dos::ChildEnvironment();
  EXPECT_EQ(
      std::count_if(env.begin(), env.end(),
                    [](const std::string& kv) { return kv.rfind("ZKCLOCK=1996-02-29T", 0) == 0; }),
      1);
}

TEST_F(DosEnv, VirtualClockMovesOnlyWhenTold) {
  unsetenv("ZKCLOCK");
  dos::ResetForTest();
  dos::UseVirtualClock();
  dos::DateTime n = dos::Now();
  EXPECT_EQ(n.year, 2000);
  EXPECT_EQ(n.hour, 12);
  EXPECT_EQ(n.minute, 0);
  EXPECT_EQ(dos::MonotonicMs(), 0u);
  // Sleep moves the virtual clock too: 61,000 + 250 ms after 12:00:00.00 is 12:01:01.25.
  dos::Sleep(61'000);
  dos::AdvanceClock(250);
  EXPECT_EQ(dos::MonotonicMs(), 61'250u);
  n = dos::Now();
  EXPECT_EQ(n.minute, 1);
  EXPECT_EQ(n.second, 1);
  EXPECT_EQ(n.hundredths, 25);
  // One second before midnight, so the next 1000 ms must carry into the date.
  ASSERT_EQ(dos::SetTime(23, 59, 59, 0), dos::kOk);
  dos::AdvanceClock(1000);
  EXPECT_EQ(dos::Now().day, 2);
}

TEST_F(DosEnv, AChildSeesTheSameMachine) {
  Mkdir("WORK/SUB");
  ASSERT_EQ(dos::SetCurrentDir("C:\\WORK\\SUB"), dos::kOk);
  dos::SetEnv("PATH", "C:\\WORK");
  dos::SetEnv("ZKTESTVAR", "set in dos");
  ASSERT_EQ(dos::SetCodePage(865), dos::kOk);
  ASSERT_EQ(dos::SetDate(1999, 12, 31), dos::kOk);
  std::vector<std::string> child = dos::ChildEnvironment();
  // Copied as strings before clearenv, since the environment is about to be replaced by the
  // child's. After the reset this process then stands in for the child.
  std::vector<std::string> hostEnv;
  for (char** e = environ; *e; ++e) hostEnv.emplace_back(*e);
  clearenv();
  for (const std::string& kv : child) {
    // Split at the first = only: a value such as the C=... of ZKDRIVES holds one itself.
    size_t eq = kv.find('=');
    setenv(kv.substr(0, eq).c_str(), kv.substr(eq + 1).c_str(), 1);
  }
  dos::ResetForTest();
  // Everything is read into locals while the child's environment is in place, and compared once
  // the host's is back.
  std::string cwd = dos::GetCurrentDir(), path = dos::GetEnv("PATH"),
              var = dos::GetEnv("ZKTESTVAR");
  int page = dos::GetCodePage();
  dos::DateTime now = dos::Now();
  clearenv();
  for (const std::string& kv : hostEnv) {
    size_t eq = kv.find('=');
    setenv(kv.substr(0, eq).c_str(), kv.substr(eq + 1).c_str(), 1);
  }
  EXPECT_EQ(cwd, "C:\\WORK\\SUB");
  EXPECT_EQ(path, "C:\\WORK");
  EXPECT_EQ(var, "set in dos");
  EXPECT_EQ(page, 865);
  EXPECT_EQ(now.year, 1999);
}

TEST_F(DosEnv, ProgramPathIsTheTestBinaryOnADrive) {
  // With D: at the host's root, any absolute path lies on a drive, wherever the test binary was
  // built.
  setenv("ZKDRIVES", "D=/", 1);
  dos::ResetForTest();
  std::string p = dos::ProgramPath();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.substr(0, 3), "D:\\");
  dos::Resolved r;
  ASSERT_EQ(dos::Resolve(p, r), dos::kOk);
  EXPECT_EQ(r.host, dos::ProgramHostPath());
  // COMSPEC is expected in the program's own directory: D:\X\TEST would give D:\X\COMMAND.COM.
  std::string comspec = p.substr(0, p.rfind('\\') + 1) + "COMMAND.COM";
  EXPECT_EQ(dos::GetEnv("COMSPEC"), comspec);
  // Made on first use, it still lists last, where it was put at start; so do children.
  dos::ResetForTest();
  EXPECT_EQ(dos::EnvironmentList().back(), "COMSPEC=" + comspec);
  // Reset again so that ChildEnvironment is the first to need COMSPEC.
  dos::ResetForTest();
  auto child = dos::ChildEnvironment();
  EXPECT_EQ(std::count(child.begin(), child.end(), "COMSPEC=" + comspec), 1);
}

TEST_F(DosEnv, InheritedComspecStaysAndEveryChildGetsTheCurrentOne) {
  setenv("ZKDRIVES", "D=/", 1);
  setenv("COMSPEC", "C:\\ZKU\\COMMAND.COM", 1);
  dos::ResetForTest();
  // Removed after the reset, so the value must have been taken over then and not be read from the
  // host later.
  unsetenv("COMSPEC");
  EXPECT_EQ(dos::GetEnv("COMSPEC"), "C:\\ZKU\\COMMAND.COM");
  auto count = [](const std::vector<std::string>& env, const std::string& kv) {
    return std::count(env.begin(), env.end(), kv);
  };
  auto env = dos::ChildEnvironment();
  EXPECT_EQ(count(env, "COMSPEC=C:\\ZKU\\COMMAND.COM"), 1);
  dos::SetEnv("COMSPEC", "D:\\OTHER\\COMMAND.COM");  // SET COMSPEC in a batch file
  env = dos::ChildEnvironment();
  EXPECT_EQ(count(env, "COMSPEC=D:\\OTHER\\COMMAND.COM"), 1);
  // Setting must replace the inherited value; a second COMSPEC entry beside it would leave the
  // child's choice open.
  EXPECT_EQ(count(env, "COMSPEC=C:\\ZKU\\COMMAND.COM"), 0);
}

}  // namespace
}  // namespace zk::test
