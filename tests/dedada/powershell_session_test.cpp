// A flow's kept PowerShell against real PowerShell 7 (which reads `-Command -`, runs script files
// with `&` and ends them with `exit` as Windows PowerShell 5.1 does): every script answers exactly
// as the same script in a PowerShell of its own.

#include "dedada/powershell_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "runner/scoped_env.h"

namespace zyne::dedada {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// A folder with `powershell` standing for PowerShell 7, put first on PATH, and run-script.ps1.

class Pwsh7 {
 public:
  Pwsh7()
      : folder_(fs::temp_directory_path() /
                ("zyne-session-" + std::to_string(std::random_device{}()))),
        path_("PATH", folder_.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")) {
    fs::create_directories(folder_);
    // PowerShell 7 on Linux writes the terminal's keypad sequences around what it reads from
    // standard input unless the terminal is a dumb one; Windows PowerShell writes none.
    std::ofstream(folder_ / "powershell")
        << "#!/bin/sh\nTERM=dumb exec '" << PWSH_BINARY << "' \"$@\"\n";
    fs::permissions(folder_ / "powershell", fs::perms::owner_all);
    std::ofstream(run_script(), std::ios::binary) << kUtf8ByteOrderMark << kRunScriptText;
  }
  ~Pwsh7() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  fs::path run_script() const { return folder_ / "run-script.ps1"; }

 private:
  fs::path folder_;
  zyne::testing::ScopedEnv path_;
};

std::unique_ptr<PowerShellSession> start(const Pwsh7& pwsh, milliseconds limit) {
  Result<std::unique_ptr<PowerShellSession>> session =
      PowerShellSession::start(pwsh.run_script(), milliseconds(60000), limit);
  EXPECT_TRUE(session) << (session ? "" : session.error());
  return session ? std::move(session).value() : nullptr;
}

std::string shown(const Result<std::string>& answer) {
  return (answer ? "ok: " + answer.value() : "error: " + answer.error());
}

TEST(PowerShellSession, EachScriptAnswersAsInAPowerShellOfItsOwn) {
  if (std::string(PWSH_BINARY).empty()) {
    GTEST_SKIP() << "PowerShell 7 is not installed";
  }
  const Pwsh7 pwsh;
  std::unique_ptr<PowerShellSession> session = start(pwsh, milliseconds(60000));
  ASSERT_NE(session, nullptr);
  // In order: later scripts see nothing of earlier ones.
  const char* scripts[] = {
      "'hi'",
      "'hi'; exit 3",
      "'x'; Get-Item /zyne-no-such-path",
      "Get-Item /zyne-no-such-path; 'x'",
      "try { throw 'a' } catch { }",
      "throw 'boom'",
      // A statement-ending error ends only its statement, as in a run of its own.
      "$null.Trim(); 'after'",
      "$x = 5; $ErrorActionPreference = 'Stop'; function f { 'f' }; exit 0",
      "\"x=[$x]\"; Get-Item /zyne-no-such-path -ErrorAction SilentlyContinue; 'after'",
      "\"eap=$ErrorActionPreference errors=$($Error.Count)\"; f",
      "Write-Error 'written'; 'out'",
      ("$a = 1\n$b = 2\r\n\"$($a + $b) caf\xc3\xa9 O\xe2\x80\x99"
       "Brien it's\""),
      "[Console]::Out.Write('no line end'); [Console]::Error.Write('err'); exit 0",
      "exit 4294967295",
      "'a' + \"`n\" + 'deadbeef end 0'; exit 2",
      "",
  };
  for (const char* script : scripts) {
    const SessionAnswer answer = session->run(script);
    EXPECT_TRUE(answer.alive) << script;
    EXPECT_EQ(shown(answer.answer), shown(run_powershell(script))) << script;
  }
}

TEST(PowerShellSession, AScriptThatEndsPowerShellOrNeverAnswersFailsAndEndsIt) {
  if (std::string(PWSH_BINARY).empty()) {
    GTEST_SKIP() << "PowerShell 7 is not installed";
  }
  const Pwsh7 pwsh;
  std::unique_ptr<PowerShellSession> ended = start(pwsh, milliseconds(60000));
  ASSERT_NE(ended, nullptr);
  const SessionAnswer gone = ended->run("'half'; [Environment]::Exit(0)");
  EXPECT_FALSE(gone.alive);
  ASSERT_FALSE(gone.answer);
  EXPECT_TRUE(gone.answer.error().starts_with(kSessionEndedText)) << gone.answer.error();

  std::unique_ptr<PowerShellSession> hung = start(pwsh, milliseconds(1500));
  ASSERT_NE(hung, nullptr);
  const SessionAnswer late = hung->run("Start-Sleep -Seconds 60");
  EXPECT_FALSE(late.alive);
  ASSERT_FALSE(late.answer);
  EXPECT_EQ(late.answer.error(), session_timed_out_text(milliseconds(1500)));
}

TEST(PowerShellSession, NoSessionWhenItsFileIsNotRun) {
  if (std::string(PWSH_BINARY).empty()) {
    GTEST_SKIP() << "PowerShell 7 is not installed";
  }
  const Pwsh7 pwsh;
  const Result<std::unique_ptr<PowerShellSession>> session = PowerShellSession::start(
      pwsh.run_script().parent_path() / "missing.ps1", milliseconds(60000), milliseconds(60000));
  EXPECT_FALSE(session);
}

TEST(PowerShellSession, OnlyTheNoncesEndLineIsRead) {
  const struct {
    const char* line;
    std::optional<int> code;
  } cases[] = {
      {"0123456789abcdef end 0", 0},
      {"0123456789abcdef end 1", 1},
      {"0123456789abcdef end -1", -1},
      {"0123456789abcdef end 4294967295", -1},
      {"0123456789abcdef end ", std::nullopt},
      {"0123456789abcdef end", std::nullopt},
      {"0123456789abcdef end 1x", std::nullopt},
      {"fedcba9876543210 end 0", std::nullopt},
      {"0123456789abcdef end 4294967296", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(session_exit_code(c.line, "0123456789abcdef"), c.code) << c.line;
  }
}

}  // namespace
}  // namespace zyne::dedada
