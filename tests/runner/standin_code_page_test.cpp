// The runner with the stand-in `powershell` on a Dutch simulated PC: what the script writes, and
// the error it fails with, reach the caller letter for letter. The Windows build of the stand-in
// writes in the PC's OEM code page (850) and the Wine prefix is a Dutch PC too; here both sides
// use UTF-8. A flow's kept PowerShell reads the same.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "dedada/powershell_runner.h"
#include "dedada/powershell_session.h"
#include "runner/scoped_env.h"
#include "winsim/machine/store.h"

namespace zyne::dedada {
namespace {

using zyne::testing::ScopedEnv;

class StandInCodePage : public ::testing::Test {
 protected:
  StandInCodePage()
      : root_(std::filesystem::temp_directory_path() /
              ("zyne-standin-code-page-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    std::filesystem::remove_all(root_);
    auto transaction = winsim::Transaction::open(root_);
    EXPECT_TRUE(transaction.ok());
    if (transaction.ok()) {
      transaction.value().machine().session.language = winsim::Language::NlNl;
      EXPECT_TRUE(transaction.value().commit().ok());
    }
  }
  ~StandInCodePage() override { std::filesystem::remove_all(root_); }

  std::filesystem::path root_;
  ScopedEnv machine_{"WINSIM_ROOT", root_.string()};
#ifndef _WIN32
  ScopedEnv path_{"PATH", zyne::testing::path_with(STANDIN_DIR)};
#endif
};

// Letters that code pages 437 and 850 write differently (À È Ó Ú Ø ©), and some they share.
constexpr std::string_view kMessage =
    "Toegang tot 'HKLM:\\SOFTWARE\\Één' geweigerd: ÀÈÓÚØ © ß naïef";

TEST_F(StandInCodePage, OutputOfADutchPcArrivesExactly) {
  const Result<std::string> out =
      run_powershell("Write-Output '" + escape_ps_single_quotes(kMessage) + "'");
  ASSERT_TRUE(out.ok()) << out.error();
  EXPECT_EQ(out.value(), kMessage);
}

TEST_F(StandInCodePage, ErrorTextOfADutchPcArrivesExactly) {
  const Result<std::string> failed =
      run_powershell("throw '" + escape_ps_single_quotes(kMessage) + "'");
  ASSERT_FALSE(failed.ok());
  const std::string& error = failed.error();
  EXPECT_EQ(error.substr(0, error.find('\r')), kMessage) << error;
}

// A flow's kept PowerShell (started from the system folder under Wine, through overlapped named
// pipes) answers both as a PowerShell of its own does, read in the same code page.
TEST_F(StandInCodePage, AKeptPowerShellAnswersAsASeparateOne) {
  const std::filesystem::path run_script = root_ / "run-script.ps1";
  std::ofstream(run_script, std::ios::binary) << kUtf8ByteOrderMark << kRunScriptText;
  Result<std::unique_ptr<PowerShellSession>> session =
      PowerShellSession::start(run_script, std::chrono::seconds(60), std::chrono::seconds(60));
  ASSERT_TRUE(session.ok()) << session.error();
  for (const std::string& script : {"Write-Output '" + escape_ps_single_quotes(kMessage) + "'",
                                    "throw '" + escape_ps_single_quotes(kMessage) + "'",
                                    std::string("'after'; exit 3"), std::string("'last'")}) {
    const SessionAnswer kept = session.value()->run(script);
    const Result<std::string> separate = run_powershell(script);
    EXPECT_TRUE(kept.alive) << script;
    ASSERT_EQ(kept.answer.ok(), separate.ok()) << script;
    EXPECT_EQ(kept.answer.ok() ? kept.answer.value() : kept.answer.error(),
              separate.ok() ? separate.value() : separate.error())
        << script;
  }
}

}  // namespace
}  // namespace zyne::dedada
