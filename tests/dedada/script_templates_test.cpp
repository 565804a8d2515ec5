#include "dedada/script_templates.h"

#include <gtest/gtest.h>

namespace zyne::dedada {
namespace {

TEST(ScriptTemplates, EnsureKeyStepCreatesOnlyAMissingKey) {
  EXPECT_EQ(
      ensure_key_step(R"(HKCU:\Software\Test)"),
      R"(if (-not (Test-Path 'HKCU:\Software\Test')) { New-Item -Path 'HKCU:\Software\Test' -Force | Out-Null })");
  EXPECT_EQ(ensure_key_step_for("$p"),
            "if (-not (Test-Path $p)) { New-Item -Path $p -Force | Out-Null }");
}

TEST(ScriptTemplates, DwordSetWritesUnsignedDecimal) {
  EXPECT_EQ(
      dword_set_script(R"(HKLM:\A\B)", "V", 4294967295u),
      R"(if (-not (Test-Path 'HKLM:\A\B')) { New-Item -Path 'HKLM:\A\B' -Force | Out-Null }; Set-ItemProperty -Path 'HKLM:\A\B' -Name 'V' -Value 4294967295 -Type DWord -Force)");
  EXPECT_NE(dword_set_script("HKLM:\\A", "V", 0).find("-Value 0 -Type DWord -Force"),
            std::string::npos);
}

TEST(ScriptTemplates, StringSetQuotesTheValue) {
  EXPECT_EQ(
      string_set_script(R"(HKCU:\Control Panel\Mouse)", "MouseHoverTime", "400"),
      R"(if (-not (Test-Path 'HKCU:\Control Panel\Mouse')) { New-Item -Path 'HKCU:\Control Panel\Mouse' -Force | Out-Null }; Set-ItemProperty -Path 'HKCU:\Control Panel\Mouse' -Name 'MouseHoverTime' -Value '400' -Type String -Force)");
}

TEST(ScriptTemplates, ValueRemovalIgnoresAnAbsentValue) {
  EXPECT_EQ(
      value_removal_script(R"(HKLM:\SOFTWARE\Policies\Microsoft\Edge)", "SleepingTabsEnabled"),
      R"(Remove-ItemProperty -Path 'HKLM:\SOFTWARE\Policies\Microsoft\Edge' -Name 'SleepingTabsEnabled' -ErrorAction SilentlyContinue)");
}

TEST(ScriptTemplates, JoinStatementsUsesSemicolonAndBlank) {
  EXPECT_EQ(join_statements({"a", "b", "c"}), "a; b; c");
  EXPECT_EQ(join_statements({"a"}), "a");
}

}  // namespace
}  // namespace zyne::dedada
