#include "host/startup/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zyne::host {
namespace {

struct ElevationCase {
  const char* output;
  bool elevated;
};

TEST(StartupTest, JudgesTheElevationAnswer) {
  const ElevationCase cases[] = {
      {"True", true},      {"true", true},   {"TRUE", true},   {"tRuE", true}, {" True\r\n", true},
      {"\tTrue \t", true}, {"False", false}, {"True.", false}, {"", false},    {"Tru", false},
      {"Truee", false},    {"T rue", false}, {"1", false},     {"yes", false},
  };
  for (const ElevationCase& c : cases) {
    EXPECT_EQ(is_elevated_answer(std::string(c.output)), c.elevated) << '"' << c.output << '"';
  }
  EXPECT_FALSE(is_elevated_answer(Error{"True"}));
}

TEST(StartupTest, ElevationScriptIsTheFixedText) {
  EXPECT_EQ(kElevationCheckScript.size(), 154u);
  EXPECT_TRUE(kElevationCheckScript.starts_with("([Security.Principal.WindowsPrincipal]"));
  EXPECT_TRUE(kElevationCheckScript.ends_with("::Administrator)"));
}

TEST(StartupTest, RelaunchScriptQuotesThePath) {
  EXPECT_EQ(relaunch_script("C:\\Tools\\Bob's\\zyne.exe"),
            "Start-Process -FilePath 'C:\\Tools\\Bob''s\\zyne.exe' -Verb RunAs");
  EXPECT_EQ(relaunch_script("/opt/my apps/zyne"),
            "Start-Process -FilePath '/opt/my apps/zyne' -Verb RunAs");
  EXPECT_EQ(relaunch_script("''"), "Start-Process -FilePath '''''' -Verb RunAs");
}

TEST(StartupTest, PathTextReplacesInvalidUtf8) {
  EXPECT_EQ(path_text("/home/bj\xC3\xB6rn/zyne"), "/home/bj\xC3\xB6rn/zyne");
  EXPECT_EQ(path_text("/a\xFF/b"), "/a\xEF\xBF\xBD/b");
  EXPECT_EQ(path_text("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");                  // overlong
  EXPECT_EQ(path_text("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
  EXPECT_EQ(path_text("x\xE2\x82"), "x\xEF\xBF\xBD");  // cut short: one maximal subpart
  EXPECT_EQ(path_text("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");
}

// Records what the sequence asked of the world and answers from a script.
class FakeSystem final : public StartupSystem {
 public:
  std::vector<Result<std::string>> answers;
  std::optional<std::string> path;
  bool started_by_relaunch = false;
  std::vector<std::string> scripts;
  int shell_runs = 0;
  int mark_takes = 0;
  // How many scripts had run when the mark was set (-1: never set).
  int mark_set_after_scripts = -1;

  Result<std::string> run_script(std::string_view script) override {
    scripts.emplace_back(script);
    Result<std::string> answer =
        answers.empty() ? Result<std::string>(Error{"no answer"}) : answers.front();
    if (!answers.empty()) {
      answers.erase(answers.begin());
    }
    return answer;
  }
  std::optional<std::string> own_path() override { return path; }
  bool take_relaunch_mark() override {
    ++mark_takes;
    return started_by_relaunch;
  }
  void set_relaunch_mark() override { mark_set_after_scripts = static_cast<int>(scripts.size()); }
  int run_shell() override {
    ++shell_runs;
    return 0;
  }
};

struct StepCase {
  bool elevated;
  bool own_path_known;
  bool started_by_relaunch;
  StartupStep step;
};

TEST(StartupTest, RelaunchesOnlyAFirstCopyThatIsNotElevatedAndKnowsItsPath) {
  const StepCase cases[] = {
      {true, true, false, StartupStep::kRunShell},   {true, true, true, StartupStep::kRunShell},
      {true, false, false, StartupStep::kRunShell},  {true, false, true, StartupStep::kRunShell},
      {false, true, false, StartupStep::kRelaunch},  {false, true, true, StartupStep::kRunShell},
      {false, false, false, StartupStep::kRunShell}, {false, false, true, StartupStep::kRunShell},
  };
  for (const StepCase& c : cases) {
    EXPECT_EQ(next_startup_step(c.elevated, c.own_path_known, c.started_by_relaunch), c.step)
        << "elevated " << c.elevated << ", path known " << c.own_path_known
        << ", started by relaunch " << c.started_by_relaunch;
  }
}

TEST(StartupTest, ElevatedOpensTheShellAfterOneCheck) {
  FakeSystem system;
  system.answers = {std::string("True")};
  system.path = "/bin/zyne";
  EXPECT_EQ(run_startup(system), 0);
  EXPECT_EQ(system.shell_runs, 1);
  ASSERT_EQ(system.scripts.size(), 1u);
  EXPECT_EQ(system.scripts[0], kElevationCheckScript);
}

TEST(StartupTest, NotElevatedRelaunchesAndNeverOpensTheShell) {
  const std::vector<Result<std::string>> checks = {std::string("False"), std::string("True."),
                                                   Error{"powershell start fout: x"}};
  for (const Result<std::string>& check : checks) {
    for (const Result<std::string>& relaunch :
         {Result<std::string>(std::string()), Result<std::string>(Error{"declined"})}) {
      FakeSystem system;
      system.answers = {check, relaunch};
      system.path = "/opt/Bob's/zyne";
      EXPECT_EQ(run_startup(system), 0);
      EXPECT_EQ(system.shell_runs, 0);
      ASSERT_EQ(system.scripts.size(), 2u);
      EXPECT_EQ(system.scripts[1], "Start-Process -FilePath '/opt/Bob''s/zyne' -Verb RunAs");
      // Marked after the check and before the relaunch run, whose environment the copy inherits.
      EXPECT_EQ(system.mark_set_after_scripts, 1);
      EXPECT_EQ(system.mark_takes, 1);
    }
  }
}

TEST(StartupTest, RelaunchedCopyStillNotElevatedRunsOnWithoutRelaunching) {
  for (const Result<std::string>& check :
       {Result<std::string>(std::string("False")), Result<std::string>(Error{"no powershell"})}) {
    FakeSystem system;
    system.answers = {check};
    system.path = "C:\\Users\\bob\\Downloads\\zyne-zazevi.exe";
    system.started_by_relaunch = true;
    EXPECT_EQ(run_startup(system), 0);
    EXPECT_EQ(system.shell_runs, 1);
    ASSERT_EQ(system.scripts.size(), 1u);
    EXPECT_EQ(system.scripts[0], kElevationCheckScript);
    EXPECT_EQ(system.mark_set_after_scripts, -1);
  }
}

TEST(StartupTest, UnknownOwnPathRunsWithoutElevation) {
  FakeSystem system;
  system.answers = {std::string("False")};
  EXPECT_EQ(run_startup(system), 0);
  EXPECT_EQ(system.shell_runs, 1);
  EXPECT_EQ(system.scripts.size(), 1u);
}

}  // namespace
}  // namespace zyne::host
