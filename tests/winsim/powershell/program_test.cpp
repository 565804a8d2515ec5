// The `powershell` program itself: its command line, exit codes, the one transaction per run,
// the journal and the elevated relaunch.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "dedada/powershell_runner.h"
#include "pwsh_test_support.h"
#include "winsim/machine/store.h"

namespace winsim::pwsh_test {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct CommandLine {
  std::vector<std::string> arguments;
  int exit_code;
};

void PrintTo(const CommandLine& line, std::ostream* os) {
  for (const auto& argument : line.arguments) {
    *os << argument << ' ';
  }
}

class ProgramCommandLine : public testing::TestWithParam<CommandLine> {};

TEST_P(ProgramCommandLine, AcceptsOnlyThePowershellExeForm) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  const auto run = run_program(GetParam().arguments);
  EXPECT_EQ(run.exit_code, GetParam().exit_code) << run.err;
  if (GetParam().exit_code == 64) {
    EXPECT_NE(run.err.find("usage: powershell -NoProfile -NonInteractive -ExecutionPolicy Bypass "
                           "-Command <script>"),
              std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ProgramCommandLine,
    testing::Values(
        CommandLine{
            {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-Command", "'x'"}, 0},
        CommandLine{
            {"-noprofile", "-noninteractive", "-executionpolicy", "bypass", "-command", "'x'"}, 0},
        CommandLine{{"-Command", "'x'"}, 64}, CommandLine{{}, 64},
        CommandLine{{"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-File", "a"},
                    64},
        CommandLine{{"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-Command",
                     "'x'", "extra"},
                    64},
        CommandLine{
            {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Sideways", "-Command", "'x'"},
            64}));

// `-Command -`: each line is answered before the next one is sent, and between lines the
// machine is not locked, so another program (here the test) can change it meanwhile and the
// next line sees the change.
TEST(Program, StandardInputLinesAreAnsweredOneAtATimeWithoutHoldingTheMachine) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  int to_child[2];
  int from_child[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(from_child), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(to_child[0], 0);
    ::dup2(from_child[1], 1);
    ::close(to_child[1]);
    ::close(from_child[0]);
    const std::string program = powershell_binary();
    ::execl(program.c_str(), program.c_str(), "-NoProfile", "-NonInteractive", "-ExecutionPolicy",
            "Bypass", "-Command", "-", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  auto send = [&](const std::string& line) {
    ASSERT_EQ(::write(to_child[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  };
  auto read_until = [&](const std::string& end) {
    std::string got;
    char buffer[256];
    while (got.find(end) == std::string::npos) {
      const ssize_t n = ::read(from_child[0], buffer, sizeof buffer);
      if (n <= 0) {
        break;
      }
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  };
  send("$seen = 'first'; [Console]::Out.Write(\"one`n\")\n");
  EXPECT_EQ(read_until("one\n"), "one\n");
  change_machine(folder, [](Machine& machine) { machine.environment.set("ZYNE_SEEN", "yes"); });
  send("[Console]::Out.Write(\"$seen $env:ZYNE_SEEN`n\")\n");
  EXPECT_EQ(read_until("\n"), "first yes\n");
  ::close(to_child[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(from_child[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Program, AParseErrorLeavesTheStoreByteForByte) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  const std::string stored = slurp(store_file(folder.root()));
  const auto run = run_script_program(
      "Set-ItemProperty -Path 'HKCU:\\Software' -Name 'z' -Value 1 -Type DWord; foreach(");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("ParserError"), std::string::npos);
  EXPECT_EQ(slurp(store_file(folder.root())), stored);
}

TEST(Program, AFailingScriptKeepsWhatItChangedBeforeFailing) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  auto result = zyne::dedada::run_powershell(
      "Set-ItemProperty -Path 'HKCU:\\Software' -Name 'kept' -Value 5 -Type DWord; "
      "Set-ItemProperty -Path 'HKCU:\\Missing' -Name 'x' -Value 1 -Type DWord");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().rfind("Set-ItemProperty : Cannot find path 'HKCU:\\Missing' because it "
                                 "does not exist.",
                                 0),
            0u)
      << result.error();
  auto kept =
      folder.load()->registry.get_value(parse_ps_registry_path("HKCU:\\Software").value(), "kept");
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->number, 5u);
}

TEST(Program, UnknownCommandsReachTheRunnerAsPowerShellsText) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  auto result = zyne::dedada::run_powershell("Get-Thing");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().substr(0, 40), "Get-Thing : The term 'Get-Thing' is not ");
}

TEST(Program, RunsAtTheSameTimeLoseNoChange) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  std::vector<std::thread> runs;
  std::vector<int> succeeded(6, 0);  // not vector<bool>: each thread writes its own element
  for (int i = 0; i < 6; ++i) {
    runs.emplace_back([i, &succeeded] {
      succeeded[static_cast<std::size_t>(i)] =
          zyne::dedada::run_powershell("Set-ItemProperty -Path 'HKCU:\\Software' -Name 'v" +
                                       std::to_string(i) + "' -Value " + std::to_string(i) +
                                       " -Type DWord")
                  .ok()
              ? 1
              : 0;
    });
  }
  for (auto& run : runs) {
    run.join();
  }
  const auto machine = folder.load();
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(succeeded[static_cast<std::size_t>(i)], 1);
    auto value = machine->registry.get_value(parse_ps_registry_path("HKCU:\\Software").value(),
                                             "v" + std::to_string(i));
    ASSERT_TRUE(value.has_value()) << i;
    EXPECT_EQ(value->number, static_cast<std::uint64_t>(i));
  }
}

TEST(Program, JournalGetsOneLinePerRun) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  const fs::path journal = folder.root() / "journal.jsonl";
  run_script_program("'a\"b'", {"WINSIM_JOURNAL=" + journal.string()});
  run_script_program("exit 3", {"WINSIM_JOURNAL=" + journal.string()});
  EXPECT_EQ(slurp(journal),
            "{\"script\":\"'a\\\"b'\",\"exit\":0}\n{\"script\":\"exit 3\",\"exit\":3}\n");
}

TEST(Program, ElevationCheckThroughTheRunnerAnswersTrue) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  auto result = zyne::dedada::run_powershell(
      "([Security.Principal.WindowsPrincipal][Security.Principal.WindowsIdentity]::GetCurrent())."
      "IsInRole([Security.Principal.WindowsBuiltinRole]::Administrator)");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value(), "True");
}

TEST(Program, AcceptedPromptStartsTheProgramElevatedAndDetached) {
  MachineFolder folder;
  {
    auto transaction = Transaction::open(folder.root());
    ASSERT_TRUE(transaction.ok());
    transaction.value().machine().session.elevated = false;
    ASSERT_TRUE(transaction.value().commit().ok());
  }
  StandInEnvironment environment(folder.root());
  const fs::path marker = folder.root() / "marker";
  const fs::path program = folder.root() / "it's the app";
  {
    std::ofstream script(program);
    script << "#!/bin/sh\necho \"elevated=$WINSIM_ELEVATED\" > '" << marker.string() << ".tmp'\n"
           << "mv '" << marker.string() << ".tmp' '" << marker.string() << "'\n";
  }
  fs::permissions(program, fs::perms::owner_all);
  auto result = zyne::dedada::run_powershell(
      "Start-Process -FilePath '" + zyne::dedada::escape_ps_single_quotes(program.string()) +
      "' -Verb RunAs");
  ASSERT_TRUE(result.ok()) << result.error();
  for (int i = 0; i < 500 && !fs::exists(marker); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(slurp(marker), "elevated=1\n");
  EXPECT_EQ(folder.load()->session.elevated_launches.back(), program.string());
}

TEST(Program, DeclinedPromptFailsWithTheCancelledText) {
  MachineFolder folder;
  {
    auto transaction = Transaction::open(folder.root());
    ASSERT_TRUE(transaction.ok());
    transaction.value().machine().session.elevated = false;
    transaction.value().machine().session.prompt = PromptAnswer::Decline;
    ASSERT_TRUE(transaction.value().commit().ok());
  }
  StandInEnvironment environment(folder.root());
  auto result = zyne::dedada::run_powershell("Start-Process -FilePath '/bin/true' -Verb RunAs");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().substr(0, 100),
            "Start-Process : This command cannot be run due to the error: The operation was "
            "canceled by the user.");
  EXPECT_TRUE(folder.load()->session.elevated_launches.empty());
}

}  // namespace
}  // namespace winsim::pwsh_test
