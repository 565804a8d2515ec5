// The interpreter in-process: language, cmdlet semantics and error behaviour, on a seeded PC.
#include <gtest/gtest.h>

#include "dedada/powershell_runner.h"
#include "pwsh_test_support.h"
#include "run_script.h"
#include "winsim/machine/store.h"

namespace winsim::pwsh_test {
namespace {

struct Case {
  Case(std::string script_text, std::string expected_out, int expected_exit = 0,
       std::string expected_err = {})
      : script(std::move(script_text)),
        out(std::move(expected_out)),
        exit_code(expected_exit),
        err_contains(std::move(expected_err)) {}
  std::string script;
  std::string out;  // exact standard output
  int exit_code = 0;
  std::string err_contains;  // empty: standard error must be empty
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.script;
}

class Interpreter : public testing::TestWithParam<Case> {};

struct Session {
  MachineFolder folder;
  Transaction transaction = Transaction::open(folder.root()).value();
  pwsh::HostServices host;
  std::vector<std::pair<std::string, bool>> started;

  Session() {
    host.now_unix = [] { return std::int64_t{1'800'000'000}; };
    host.start_process = [this](const std::string& program, bool elevated) -> zyne::Result<void> {
      started.emplace_back(program, elevated);
      return {};
    };
  }
  Machine& machine() { return transaction.machine(); }
  pwsh::ScriptOutcome run(const std::string& script) {
    return pwsh::run_script(machine(), script, host);
  }
};

TEST_P(Interpreter, RunsLikePowerShell) {
  const Case& c = GetParam();
  Session session;
  const auto outcome = session.run(c.script);
  EXPECT_EQ(outcome.out, c.out) << c.script;
  EXPECT_EQ(outcome.exit_code, c.exit_code) << c.script << "\n" << outcome.err;
  if (c.err_contains.empty()) {
    EXPECT_EQ(outcome.err, "") << c.script;
  } else {
    EXPECT_NE(outcome.err.find(c.err_contains), std::string::npos) << c.script << "\n"
                                                                   << outcome.err;
  }
}

const char* kNotRecognized =
    "is not recognized as the name of a cmdlet, function, script file, or operable program.";

INSTANTIATE_TEST_SUITE_P(
    Language, Interpreter,
    testing::Values(
        Case{"'it''s'", "it's\r\n"}, Case{"$a = 'x'; \"v=$a, $($a.Length)\"", "v=x, 1\r\n"},
        Case{"\"a`tb`$c\"", "a\tb$c\r\n"},
        Case{"$env:TEMP", "C:\\Users\\User\\AppData\\Local\\Temp\r\n"},
        Case{"1MB / 1KB; 7 / 2; 1GB", "1024\r\n3.5\r\n1073741824\r\n"},
        Case{"[math]::Round(2.5); [math]::Round(3.5); [math]::Round(-2.5)", "2\r\n4\r\n-2\r\n"},
        Case{"[math]::Round($null / 1MB); [math]::Round(1.25, 1)", "0\r\n1.2\r\n"},
        Case{"[math]::Round((@() | Measure-Object -Property Length -Sum).Sum / 1MB)", "0\r\n"},
        Case{"'a b  c' -split '\\s+'", "a\r\nb\r\nc\r\n"},
        Case{"('Power Scheme GUID: 1-2  (X Y) *' -split '\\s+')[3]", "1-2\r\n"},
        Case{"'ABC' -eq 'abc'; 1,2,3 -eq 2; -not $null; 5 -eq '5'",
             "True\r\n2\r\nTrue\r\nTrue\r\n"},
        Case{"foreach($n in 'a','b'){ $n + '!' }", "a!\r\nb!\r\n"},
        Case{"if ($false) { 1 } elseif ($true) { 2 } else { 3 }", "2\r\n"},
        Case{"if (0) { 'yes' } else { 'no' }\n  $x = 3\n$x", "no\r\n3\r\n"},
        Case{"'x','y','z' | ForEach-Object { $_.ToUpper() } | Select-Object -First 2",
             "X\r\nY\r\n"},
        Case{"'one','two' | Select-String 'ONE' | ForEach-Object { $_.Line }", "one\r\n"},
        Case{"('a','b' | Select-String 'b' | Select-Object -First 1).Line", "b\r\n"},
        Case{"$true; $false; $null; 0.5", "True\r\nFalse\r\n0.5\r\n"},
        Case{"Write-Output 'a' | Out-Null; 'b' > $null; 'c'", "c\r\n"}, Case{"exit 7", "", 7},
        Case{"'before'; exit", "before\r\n", 0}));

INSTANTIATE_TEST_SUITE_P(
    Errors, Interpreter,
    testing::Values(
        Case{"Get-Clipboard -Raw", "", 1,
             std::string("Get-Clipboard : The term 'Get-Clipboard' ") + kNotRecognized},
        Case{"Foo; 'after'", "after\r\n", 0, kNotRecognized},
        Case{"Set-ItemProperty -Path 'HKCU:\\NoSuchKey' -Name 'a' -Value 1 -Type DWord; 'next'",
             "next\r\n", 0, "Cannot find path 'HKCU:\\NoSuchKey' because it does not exist."},
        Case{"Set-ItemProperty -Path 'HKCU:\\NoSuchKey' -Name 'a' -Value 1 -Type DWord -Force", "",
             1,
             "Set-ItemProperty : Cannot find path 'HKCU:\\NoSuchKey' because it does not exist."},
        Case{"Remove-ItemProperty -Path 'HKCU:\\Software' -Name 'Nope' -ErrorAction "
             "SilentlyContinue",
             "", 1, ""},
        Case{"Remove-ItemProperty -Path 'HKCU:\\Software' -Name 'Nope'", "", 1,
             "Property Nope does not exist at path HKEY_CURRENT_USER\\Software."},
        Case{"Set-ItemProperty -Path 'HKCU:\\No' -Name a -Value 1 2>$null", "", 1, ""},
        Case{"Set-ItemProperty -Path 'HKCU:\\No' -Name a -Value 1 -ErrorAction Stop; 'not reached'",
             "", 1, "Cannot find path 'HKCU:\\No' because it does not exist."},
        Case{"throw 'boom'; 'not reached'", "", 1, "boom"},
        Case{"$null.Trim()", "", 1, "You cannot call a method on a null-valued expression."},
        Case{"Test-Path -Bogus 'x'", "", 1,
             "A parameter cannot be found that matches parameter name 'Bogus'."},
        Case{"Set-ItemProperty -Path 'HKCU:\\Software' -Name a -Value 1 -Type Nope", "", 1,
             "Cannot bind parameter 'Type'."},
        Case{"$true = 1", "", 1,
             "Cannot overwrite variable true because it is read-only or constant."},
        Case{"Get-ChildItem -Path 'C:\\Windows\\..\\..\\..\\etc' -ErrorAction Stop", "", 1,
             "leaves the simulated machine"},
        Case{"Test-Path '/etc/passwd'", "False\r\n", 1, "leaves the simulated machine"},
        Case{"Remove-Item -Path 'C:\\Windows\\Temp'", "", 1,
             "Windows PowerShell is in NonInteractive mode."},
        Case{"if (-not (Test-Path 'x'", "", 1, "Missing closing ')' in expression."},
        Case{"'unterminated", "", 1, "The string is missing the terminator: '."},
        Case{"1..3", "", 1, "Unexpected token"},
        Case{"while ($true) { }", "", 1,
             "The 'while' keyword is not supported by this PowerShell."},
        Case{"'a' | 'b'", "", 1,
             "Expressions are only allowed as the first element of a pipeline."},
        Case{"Test-Path a & b", "", 1, "Unexpected token '&'"},
        Case{"Test-Path a < b", "", 1, "The '<' operator is reserved for future use."},
        Case{"Get-ChildItem > out.txt", "", 1, "Only redirection to $null is supported"}));

std::string registry_value(const Machine& machine, const std::string& key,
                           const std::string& name) {
  auto value = machine.registry.get_value(parse_ps_registry_path(key).value(), name);
  return value ? std::string(type_name(value->type)) + " " + value->data_text() : "(absent)";
}

TEST(InterpreterEffects, AParseErrorRunsNothing) {
  Session session;
  const auto outcome =
      session.run("Set-ItemProperty -Path 'HKCU:\\Software' -Name 'z' -Value 1\nif (");
  EXPECT_FALSE(outcome.parsed);
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(registry_value(session.machine(), "HKCU:\\Software", "z"), "(absent)");
}

TEST(InterpreterEffects, DwordValuesStoreAllBitsFromEitherSpelling) {
  Session session;
  const auto outcome = session.run(
      "$p='HKCU:\\Software'; Set-ItemProperty -Path $p -Name a -Value 4294967295 -Type DWord; "
      "Set-ItemProperty -Path $p -Name b -Value -1 -Type DWord; "
      "Set-ItemProperty -Path $p -Name c -Value 4294967296 -Type DWord");
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_NE(outcome.err.find("Cannot convert value \"4294967296\""), std::string::npos);
  EXPECT_EQ(registry_value(session.machine(), "HKCU:\\Software", "a"), "REG_DWORD 4294967295");
  EXPECT_EQ(registry_value(session.machine(), "HKCU:\\Software", "b"), "REG_DWORD 4294967295");
  EXPECT_EQ(registry_value(session.machine(), "HKCU:\\Software", "c"), "(absent)");
}

TEST(InterpreterEffects, NewItemForceReplacesAnExistingKey) {
  Session session;
  const std::string key = "HKCU:\\Control Panel\\Mouse";
  ASSERT_NE(registry_value(session.machine(), key, "MouseSpeed"), "(absent)");
  const auto outcome = session.run("New-Item -Path '" + key + "' -Force | Out-Null");
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  const auto values = session.machine().registry.values(parse_ps_registry_path(key).value());
  ASSERT_TRUE(values.has_value());
  EXPECT_TRUE(values->empty());
}

TEST(InterpreterEffects, EnsureKeyStepLeavesAnExistingKeyAlone) {
  Session session;
  const std::string key = "HKCU:\\Control Panel\\Mouse";
  const auto outcome = session.run("if (-not (Test-Path '" + key + "')) { New-Item -Path '" + key +
                                   "' -Force | Out-Null }; if (-not (Test-Path 'HKCU:\\A\\B')) "
                                   "{ New-Item -Path 'HKCU:\\A\\B' -Force | Out-Null }");
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_NE(registry_value(session.machine(), key, "MouseSpeed"), "(absent)");
  EXPECT_TRUE(session.machine().registry.key_exists(parse_ps_registry_path("HKCU:\\A\\B").value()));
}

TEST(InterpreterEffects, HklmNeedsAnElevatedToken) {
  Session session;
  session.machine().session.elevated = false;
  const auto outcome = session.run(
      "Set-ItemProperty -Path 'HKLM:\\SOFTWARE' -Name z -Value 1 -Type DWord; "
      "Set-ItemProperty -Path 'HKCU:\\Software' -Name z -Value 1 -Type DWord");
  EXPECT_NE(outcome.err.find("Requested registry access is not allowed."), std::string::npos);
  EXPECT_EQ(registry_value(session.machine(), "HKLM:\\SOFTWARE", "z"), "(absent)");
  EXPECT_EQ(registry_value(session.machine(), "HKCU:\\Software", "z"), "REG_DWORD 1");
}

const std::string kElevationCheck =
    "([Security.Principal.WindowsPrincipal][Security.Principal.WindowsIdentity]::GetCurrent())."
    "IsInRole([Security.Principal.WindowsBuiltinRole]::Administrator)";

TEST(InterpreterEffects, ElevationCheckFollowsTheTokenAndAnElevatedParent) {
  Session session;
  EXPECT_EQ(session.run(kElevationCheck).out, "True\r\n");
  session.machine().session.elevated = false;
  EXPECT_EQ(session.run(kElevationCheck).out, "False\r\n");
  session.host.elevated_by_parent = true;
  EXPECT_EQ(session.run(kElevationCheck).out, "True\r\n");
}

TEST(InterpreterEffects, DeclinedElevationPromptIsATerminatingError) {
  Session session;
  session.machine().session.elevated = false;
  session.machine().session.prompt = PromptAnswer::Decline;
  const auto outcome = session.run("Start-Process -FilePath '/opt/Bob''s/zyne' -Verb RunAs");
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_NE(outcome.err.find("Start-Process : This command cannot be run due to the error: The "
                             "operation was canceled by the user."),
            std::string::npos);
  EXPECT_TRUE(session.started.empty());
}

TEST(InterpreterEffects, AcceptedElevationPromptStartsTheProgramElevated) {
  Session session;
  session.machine().session.elevated = false;
  const auto outcome = session.run("Start-Process -FilePath '/opt/Bob''s/zyne' -Verb RunAs");
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  ASSERT_EQ(session.started.size(), 1u);
  EXPECT_EQ(session.started[0].first, "/opt/Bob's/zyne");
  EXPECT_TRUE(session.started[0].second);
  EXPECT_EQ(session.machine().session.elevated_launches.back(), "/opt/Bob's/zyne");
}

// The relaunch puts the program's own path between single quotes. PowerShell ends such a literal
// at any of its five single quotes, so a user folder such as O’Brien must have its quote
// doubled as well as the apostrophe of O'Brien.
TEST(InterpreterEffects, RelaunchPathKeepsEveryKindOfSingleQuote) {
  const std::string_view paths[] = {
      "/home/O'Brien/zyne",
      "/home/O\u2018Brien/zyne",
      "/home/O\u2019Brien/zyne",
      "/home/O\u201ABrien/zyne",
      "/home/O\u201BBrien/zyne",
      "/home/\u2019'\u2018;x/zyne",
      "/home/O\u201CBrien\u201D/zyne",
  };
  for (std::string_view path : paths) {
    Session session;
    session.machine().session.elevated = false;
    const auto outcome = session.run("Start-Process -FilePath '" +
                                     zyne::dedada::escape_ps_single_quotes(path) + "' -Verb RunAs");
    EXPECT_EQ(outcome.exit_code, 0) << path << "\n" << outcome.err;
    ASSERT_EQ(session.started.size(), 1u) << path;
    EXPECT_EQ(session.started[0].first, path);
  }
}

TEST(InterpreterEffects, TypographicQuotesEndASingleQuotedLiteral) {
  Session session;
  EXPECT_EQ(session.run("\u2018it\u2019\u2019s\u201B").out, "it\u2019s\r\n");
  EXPECT_EQ(session.run("'a\u201A\u201Ab' + \u2019c'").out, "a\u201Abc\r\n");
  // Left as it is, the typographic quote ends the path early and the rest is read as code.
  session.machine().session.elevated = false;
  const auto outcome = session.run("Start-Process -FilePath '/home/O\u2019Brien/zyne' -Verb RunAs");
  EXPECT_NE(outcome.exit_code, 0);
  EXPECT_TRUE(session.started.empty() || session.started[0].first != "/home/O\u2019Brien/zyne");
}

TEST(InterpreterEffects, PowercfgListsSchemesInItsOwnFormat) {
  Session session;
  const auto outcome = session.run("powercfg /list");
  EXPECT_NE(outcome.out.find("\r\nPower Scheme GUID: 381b4222-f694-41f0-9685-ff5bb260df2e  "
                             "(Balanced) *\r\n"),
            std::string::npos)
      << outcome.out;
}

TEST(InterpreterEffects, PowercfgQueryShowsTheSettingsBlockWithItsRangeThenItsIndexes) {
  Session session;
  const auto outcome = session.run("powercfg /qh scheme_current sub_processor CPMINCORES");
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  EXPECT_EQ(outcome.out,
            "Power Scheme GUID: 381b4222-f694-41f0-9685-ff5bb260df2e  (Balanced)\r\n"
            "  GUID Alias: SCHEME_BALANCED\r\n"
            "  Subgroup GUID: 54533251-82be-4824-96c1-47b60b740d00  (Processor power "
            "management)\r\n"
            "    GUID Alias: SUB_PROCESSOR\r\n"
            "    Power Setting GUID: 0cc5b647-c1df-4637-891a-dec35c318583  (Processor performance "
            "core parking min cores)\r\n"
            "      GUID Alias: CPMINCORES\r\n"
            "      Minimum Possible Setting: 0x00000000\r\n"
            "      Maximum Possible Setting: 0x00000064\r\n"
            "      Possible Settings increment: 0x00000001\r\n"
            "      Possible Settings units: %\r\n"
            "    Current AC Power Setting Index: 0x0000000a\r\n"
            "    Current DC Power Setting Index: 0x0000000a\r\n"
            "\r\n");
}

// On a Dutch Windows the tools' labels, messages and state words are Dutch; GUIDs, hexadecimal
// indexes and the cmdlets' enumeration names are not.
TEST(InterpreterEffects, ToolsSpeakThePcsLanguageAndCmdletsDoNot) {
  Session session;
  session.machine().session.language = Language::NlNl;
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"powercfg /getactivescheme",
       {"GUID van energiebeheerschema: 381b4222-f694-41f0-9685-ff5bb260df2e  (Gebalanceerd)\r\n"}},
      {"powercfg /query scheme_current 2a737441-1930-4402-8d77-b2bebba308a3 "
       "48e6b7a6-50f5-4782-a5d4-53bb8f07e226",
       {"Index van huidige wisselstroominstelling: 0x00000001\r\n",
        "Beschrijvende naam van mogelijke instelling: Ingeschakeld\r\n"}},
      {"netsh interface tcp show global",
       {"Algemene TCP-parameters\r\n",
        "Niveau van automatisch afstemmen van ontvangstvenster: "
        "normaal\r\n"}},
      {"netsh interface teredo show state", {": standaard\r\n"}},
      {"powercfg /setactive 00000000-0000-0000-0000-000000000000",
       {}},  // the message goes to standard error
      {"(Get-NetTCPSetting -SettingName Internet).AutoTuningLevelLocal", {"Normal\r\n"}},
      {"(Get-NetOffloadGlobalSetting).ReceiveSideScaling", {"Enabled\r\n"}},
      {"(Get-NetTeredoConfiguration).Type", {"Default\r\n"}},
  };
  for (const auto& [script, expected] : cases) {
    const auto outcome = session.run(script);
    for (const auto& text : expected) {
      EXPECT_NE(outcome.out.find(text), std::string::npos) << script << ":\n" << outcome.out;
    }
    for (const char* english : {"Power Scheme", "Current AC", "Balanced", "Receive", "normal\r",
                                "default\r", "does not exist"}) {
      EXPECT_EQ((outcome.out + outcome.err).find(english), std::string::npos)
          << script << ":\n"
          << outcome.out << outcome.err;
    }
  }
}

TEST(InterpreterEffects, TheCmdletsReadWhatNetshSets) {
  Session session;
  const auto outcome = session.run(
      "netsh int tcp set global autotuninglevel=highlyrestricted rss=disabled | Out-Null; "
      "netsh interface teredo set state disabled | Out-Null; "
      "@(Get-NetTCPSetting | ForEach-Object { \"$($_.SettingName)=$($_.AutoTuningLevelLocal)\" }) "
      "-join ','; (Get-NetOffloadGlobalSetting).ReceiveSideScaling; "
      "(Get-NetTeredoConfiguration).Type; Get-NetTCPSetting -SettingName Nope");
  EXPECT_EQ(outcome.out,
            "Automatic=,InternetCustom=HighlyRestricted,DatacenterCustom=HighlyRestricted,"
            "Compat=HighlyRestricted,Datacenter=HighlyRestricted,Internet=HighlyRestricted\r\n"
            "Disabled\r\nDisabled\r\n");
  EXPECT_NE(outcome.err.find("No MSFT_NetTCPSetting objects found"), std::string::npos)
      << outcome.err;
}

TEST(InterpreterEffects, FirstAdapterThatIsUp) {
  Session session;
  std::string expected;
  for (const auto& adapter : session.machine().network.adapters) {
    if (adapter.status == "Up" && expected.empty()) {
      expected = adapter.name;
    }
  }
  const auto outcome =
      session.run("(Get-NetAdapter | Where-Object Status -eq 'Up' | Select-Object -First 1).Name");
  EXPECT_EQ(outcome.out, expected + "\r\n");
}

}  // namespace
}  // namespace winsim::pwsh_test
