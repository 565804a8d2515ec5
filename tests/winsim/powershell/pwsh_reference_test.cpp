// The stand-in checked against real PowerShell 7: pure-language snippets must give the same output
// and the same exit code through both, and every script and check of the program must parse with
// PowerShell's own parser. PowerShell starts slowly, so each test starts it once for its whole
// table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dedada/language_mode.h"
#include "dedada/powershell_runner.h"
#include "dedada/prior_state.h"
#include "dedada/tweak_detection.h"
#include "dedada/tweak_table.h"
#include "host/startup/startup.h"
#include "maintenance/cleanup.h"
#include "maintenance/restore_point.h"
#include "pwsh_test_support.h"

namespace winsim::pwsh_test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Snippets use no registry, service or other Windows-only command. Left out because Windows
// PowerShell 5.1 differs from 7 on them: `??`, `?:`, `&&`/`||` and "`u{...}" (7 only);
// $? after a native tool that wrote to standard error (7.2 changed it); ConvertTo-Json and
// Out-String of floating point objects (formatting differs); the Sum of Measure-Object over no
// input (5.1 leaves it empty, 7 answers 0).
const std::vector<std::string> kSnippets = {
    // quoting
    "'single ''quoted'' text'",
    "$a='x'; \"double $a and `$a and `\"q`\" and 'inner'\"",
    "\"path C:\\Temp\\$($env:NOPE)end\"",
    "$p='HKCU:\\Software'; \"$p\\Sub\"",
    "'a;b' + \"c;d\"",
    // subexpressions
    "\"sum $(1 + 2) and $('a' + 'b')\"",
    "$o=@('x','y'); \"first $($o[0]) count $($o.Count)\"",
    "$(1; 2; 3)",
    "@(foreach($i in 1,2,3){ $i * 2 }).Count",
    // pipelines
    "1,2,3 | ForEach-Object { $_ * 2 }",
    "'a','b' | ForEach-Object { \"[$_]\" }",
    "1,2,3,4 | Where-Object { $_ -gt 2 }",
    "'a','bb','ccc' | Where-Object Length -gt 1",
    "'a','bb','ccc' | Where-Object Length -eq 2 | ForEach-Object { $_ + '!' }",
    "5,6,7 | Select-Object -First 2",
    "(5,6,7 | Select-Object -First 1) + 1",
    "1 | Out-Null; 'after'",
    // -split and -join
    "('a b  c' -split '\\s+')[2]",
    "'a,b,,c' -split ','",
    "('x y' -split ' ').Count",
    "(1,2,3) -join ','",
    // comparison operators on arrays and on one value
    "1,2,3,2 -eq 2",
    "@(1,2,3) -ne 2",
    "(1,2,3 -gt 1).Count",
    "'ab','cd' -like 'a*'",
    "'x1','y','z2' -match '\\d'",
    "'x1' -match '\\d'",
    "'x1','y' -notmatch '\\d'",
    // case-insensitive patterns with classes and ranges, as the netsh checks read their lines
    "'Receive-Side Scaling State  : Enabled' -match ':\\s*(normal|enabled)\\s*$'",
    "'TYPE : Disabled','x' -match '^type\\s*:'",
    "'A-b_C' -replace '[a-z]','x'",
    // reading powercfg's lines by position, as the power checks do in every language
    "'GUID van energiebeheerschema: 381B4222-f694-41f0-9685-ff5bb260df2e  (Gebalanceerd)' "
    "-replace '^.*?([0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}).*$','$1'",
    "'Power Scheme GUID: 381b4222-f694-41f0-9685-ff5bb260df2e  (Balanced)' -replace "
    "'^.*?[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}\\s*',''",
    "'no guid here' -replace '^.*?([0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}).*$','$1'",
    "$o='Min: 0x00000000','  Index: 000','Max: 0x00000064','AC : 0x00000064','DC: 0x0000000a',''; "
    "$v=@($o -match '\\s0x[0-9a-f]{8}\\s*$'); $v.Count; $v[-2]; ($v[-2] -match "
    "'\\s0x00000064\\s*$') -and ($v[-1] -match '\\s0x00000064\\s*$')",
    "@(@('x','(Ultieme prestaties)') -match 'Ultieme').Count",
    "'(Ultieme prestaties)' -ceq '(ultieme prestaties)'",
    "'381b4222-f694-41f0-9685-ff5bb260df2e','8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c' -contains "
    "'8C5E7FDA-e8bf-4a96-9a85-a6e23a8c635c'",
    "$g='e9a42b02'; if ($g -eq 'E9A42B02') { $true } elseif ($g -eq 'x') { $false } else { 1 }",
    // enumeration names as text, and what is not one
    "$l=\"$('Normal')\"; $l -notmatch '^[a-z]+$'; $l -eq 'NORMAL'",
    "$l=\"$($null)\"; $l -notmatch '^[a-z]+$'",
    "$l=\"$(4)\"; $l -notmatch '^[a-z]+$'",
    "$a='Normal'; $k='Disabled'; if ($a -ne 'Normal' -or $k -ne 'Enabled') { $false }",
    "$a='Normal'; $k='Enabled'; if ($a -ne 'Normal' -or $k -ne 'Enabled') { $false }",
    "'A-b_C' -creplace '[a-z]','x'",
    "@('a','b') -contains 'B'",
    "'b' -in 'a','b'",
    "'A' -eq 'a'",
    "'A' -ceq 'a'",
    "$null -eq @()",
    "@(1,2) -eq 3",
    // [math]::Round and Measure-Object
    "[math]::Round(2.5)",
    "[math]::Round(3.5)",
    "[math]::Round(3.14159, 2)",
    "[math]::Round(1536 / 1024, 1)",
    "(1,2,3 | Measure-Object -Sum).Sum",
    "(1,2,3 | Measure-Object).Count",
    // $null and .Count
    "$null",
    "$x = $null; $x.Foo",
    "\"[$null]\"",
    "$null -eq $undefined",
    "@($null).Count",
    "@().Count",
    "(1,2).Count",
    "'a'.Count",
    "$x=@(); $x.Count -eq 0",
    // types and members
    "$true -is [bool]",
    "1 -is [bool]",
    "'1' -is [string]",
    "$s='abc'; $s.'Length'",
    "[int]'42' + 1",
    "[bool]0",
    "-not $true",
    "!$false",
    "7 % 3",
    "10 / 4",
    "(1,2,3)[-1]",
    // statements
    "foreach($n in 'a','b'){ \"x$n\" }",
    "$v=3; if ($v -lt 2) { 'small' } elseif ($v -lt 5) { 'middle' } else { 'large' }",
    "if ($null) { 'yes' } else { 'no' }",
    // -ErrorAction, throw, exit, try/catch and what -Command makes of $?
    "Write-Error 'boom' -ErrorAction SilentlyContinue; 'after'",
    "Write-Error 'boom' -ErrorAction SilentlyContinue",
    "Write-Error 'boom' -ErrorAction Stop; 'not reached'",
    "Write-Error 'e'",
    "Write-Error 'e'; 'ok'",
    "$ErrorActionPreference='Stop'; Write-Error 'x' -ErrorAction SilentlyContinue; 'went on'",
    "$ErrorActionPreference='Stop'; Write-Error 'x'; 'not reached'",
    "'before'; throw 'bad'; 'after'",
    "throw",
    "'a'; exit 7",
    "exit",
    "exit 0; 'not reached'",
    "'ok'; $x = 1",
    "try { throw 'x' } catch { \"caught $_\" }",
    "try { Write-Error 'nt' -ErrorAction Stop } catch { 'c' }; 'after'",
    "$ErrorActionPreference='Stop'; try { Write-Error 'e' } catch { 'stopped' }; 'on'",
    "try { Write-Error 'only' } catch { 'not caught' }; 'continued'",
    "try { 'in try' } catch { 'not here' }",
    "try { $r=@(1; throw 'y'; 2) } catch { 'caught' }; $r",
    "$t='u'; try { $r=@($false); if ($r.Count -eq 1 -and $r[0] -is [bool]) { $t='b' } } catch { }; "
    "$t",
    "try { exit 3 } catch { 'no' }",
    // which statements leave $? (and so -Command's exit code) as it was
    "if (Write-Error 'x' -ErrorAction SilentlyContinue) { 1 }",
    "Write-Error 'x' -ErrorAction SilentlyContinue; if ($false) { 1 }",
    "if ($true) { Write-Error 'x' -ErrorAction SilentlyContinue }",
    "Write-Error 'x' -ErrorAction SilentlyContinue; foreach($i in @()){ }",
    "foreach($i in 1){ Write-Error 'x' -ErrorAction SilentlyContinue }",
    "try { Write-Error 'x' -ErrorAction SilentlyContinue } catch { }",
    "try { throw 'x' } catch { }",
    "1 | ForEach-Object { Write-Error 'x' -ErrorAction SilentlyContinue }",
    "$x = @(Write-Error 'x' -ErrorAction SilentlyContinue)",
    "$x = @(Write-Error 'x' -ErrorAction SilentlyContinue; 1)",
    "Write-Error 'x' -ErrorAction SilentlyContinue; $x = 1",
    // the catch block's $_ is the error record, its message apart from the error view
    "try { throw 'x y' } catch { $_.Exception.Message }",
    "$ErrorActionPreference='Stop'; try { Write-Error 'boom' } catch { $_.Exception.Message }",
    "$ErrorActionPreference='Stop'; try { Write-Error 'boom'; 'no' } catch { \"[$_]\" }",
    "try { $null.Foo() } catch { $_.Exception.Message }",
    "1062 -notin 0,1062",
    "(@('[SC] x FAILED 5:','','Access is denied.','') -ne '') -join ' '",
    "1/0",
    "$x = 1/0; 'after'",
    "$y = Get-Nothing-Here; 'after'",
    // what the snapshot uses to carry any text as data, and what the undo writes back with
    "[Convert]::ToBase64String([Text.Encoding]::Unicode.GetBytes([string]'Ab\u20ac'))",
    "[Convert]::ToBase64String([Text.Encoding]::Unicode.GetBytes([string]''))",
    "[Convert]::ToBase64String([Text.Encoding]::UTF8.GetBytes('x y'))",
    "[Convert]::ToBase64String([byte[]]@(0,1,2,255))",
    "[Convert]::ToBase64String([byte[]]@())",
    "' b'+[Convert]::ToBase64String([byte[]](104,105))",
    "([string[]]@('a','',\"b\")).Count",
    "('a'+[char]0+'b').Length",
    "('a'+[char]65+'b')",
    "([long]'-5') + 1",
    "'HKEY_CURRENT_USER\\Software\\Sub'.Substring(27)",
    "'abcdef'.Substring(2, 3)",
    "$zx=@('x','y' | ForEach-Object { ' b'+$_ }) -join ''; \"[$zx]\"",
    "$zx=@(@() | ForEach-Object { ' b'+$_ }) -join ''; \"[$zx]\"",
    "$zx=$null; if ($null -eq $zx) { 'p Absent' } else { \"p $zx\" }",
    "@('A','b') -notcontains 'c' -and 'x' -ceq 'x'",
    "$zy=@(@(-1),@(0,'a b')); foreach ($zi in $zy) { $zi.Count }; $zy[0+1][1]",
    "foreach ($zi in @(@(-1),@(3,'n',0),@(4,'m',1))) { if ($zi.Count -gt 1) { \"$($zi[1]) "
    "$($zi[2])\" } }",
    // scopes and the call operator
    "$a = 1; & { $a = 2; $script:b = 3; $global:c = 4; \"in $a\" }; \"$a $b $c\"",
    "& { $ErrorActionPreference = 'Stop'; 'set' }; $ErrorActionPreference",
    "& { Write-Error 'hidden' } 2>$null; 'after'",
    "& { 'in' }; $?",
    "& { Write-Error 'x' 2>$null }; $?",
    "& ([ScriptBlock]::Create('$q = 5; \"q $q\"')); \"[$q]\"",
    "& { exit 3 }; 'never'",
    "Write-Error 'e' 2>$null; $y = $?; $y",
    "[Text.Encoding]::UTF8.GetString([Convert]::FromBase64String('aMOpIQ=='))",
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Output as compared: line ends as LF, no white space at line ends, no blank lines at the end.
std::string normalized(const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
      line.pop_back();
    }
    out += line + "\n";
  }
  while (out.ends_with("\n\n") || out == "\n") {
    out.pop_back();
  }
  return out;
}

// Runs one of the reference scripts with PowerShell 7 on `input` (a JSON file it reads) and
// answers the JSON it writes.
json run_reference(const std::string& driver, const json& input) {
  const fs::path dir = fs::temp_directory_path() / ("zyne-pwsh-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path in = dir / "in.json";
  const fs::path out = dir / "out.json";
  std::ofstream(in, std::ios::binary) << input.dump();
  const ProgramRun run = run_any_program(
      PWSH_BINARY,
      {"-NoLogo", "-NoProfile", "-NonInteractive", "-File",
       std::string(REFERENCE_DIR) + "/" + driver, "-In", in.string(), "-Out", out.string()},
      {"POWERSHELL_TELEMETRY_OPTOUT=1", "DOTNET_CLI_TELEMETRY_OPTOUT=1"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string text = read_file(out);
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.erase(0, 3);  // a byte order mark, should PowerShell write one
  }
  json result = json::parse(text, nullptr, false);
  fs::remove_all(dir);
  return result;
}

class AgainstPowerShell7 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(PWSH_BINARY).empty() || !fs::exists(PWSH_BINARY)) {
      FAIL() << "PowerShell 7 is not installed: run scripts/setup.sh (it needs dotnet)";
    }
  }
};

TEST_F(AgainstPowerShell7, SnippetsGiveTheSameOutputAndExitCode) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  const json reference = run_reference("run_snippets.ps1", kSnippets);
  ASSERT_TRUE(reference.is_array());
  ASSERT_EQ(reference.size(), kSnippets.size());
  for (std::size_t i = 0; i < kSnippets.size(); ++i) {
    const ProgramRun stand_in = run_script_program(kSnippets[i]);
    EXPECT_EQ(normalized(stand_in.out), normalized(reference[i]["out"].get<std::string>()))
        << kSnippets[i];
    EXPECT_EQ(stand_in.exit_code, reference[i]["code"].get<int>()) << kSnippets[i];
  }
}

// A PC whose script policy puts PowerShell in Constrained Language: PowerShell 7 enters it when the
// snippet's session sets its own mode first, and behaves there as 5.1 does for these.
TEST_F(AgainstPowerShell7, ConstrainedLanguageSnippetsGiveTheSameOutputAndExitCode) {
  const std::vector<std::string> snippets = {
      "$ExecutionContext.SessionState.LanguageMode",
      "[math]::Round(2.5); 'after'",
      "'before'; [math]::Round(2.5)",
      "[Convert]::ToBase64String([byte[]](1,2))",
      "[Text.Encoding]::Unicode.GetBytes('a')",
      "' x '.Trim()",
  };
  MachineFolder folder;
  change_machine(
      folder, [](Machine& machine) { machine.session.language_mode = LanguageMode::Constrained; });
  StandInEnvironment environment(folder.root());
  json entering = json::array();
  for (const std::string& snippet : snippets) {
    entering.push_back("$ExecutionContext.SessionState.LanguageMode = 'ConstrainedLanguage'; " +
                       snippet);
  }
  const json reference = run_reference("run_snippets.ps1", entering);
  ASSERT_TRUE(reference.is_array());
  ASSERT_EQ(reference.size(), snippets.size());
  for (std::size_t i = 0; i < snippets.size(); ++i) {
    const ProgramRun stand_in = run_script_program(snippets[i]);
    EXPECT_EQ(normalized(stand_in.out), normalized(reference[i]["out"].get<std::string>()))
        << snippets[i];
    EXPECT_EQ(stand_in.exit_code, reference[i]["code"].get<int>()) << snippets[i];
  }
}

// A native tool's exit code as -Command and $? see it. The stand-in runs sc.exe on a fresh PC,
// where XboxGipSvc is stopped (stop exits 1062) and DiagTrack runs (query exits 0); PowerShell 7
// runs sh with the same outcome. PowerShell 7 agrees with 5.1 on these.
struct NativePair {
  std::string stand_in;
  std::string reference;
};
const std::vector<NativePair> kNativePairs = {
    {"sc.exe stop XboxGipSvc | Out-Null", "sh -c 'exit 62' | Out-Null"},
    {"sc.exe stop XboxGipSvc | Out-Null; $?", "sh -c 'exit 62' | Out-Null; $?"},
    {"sc.exe stop XboxGipSvc | Out-Null; $LASTEXITCODE -ne 0",
     "sh -c 'exit 62' | Out-Null; $LASTEXITCODE -ne 0"},
    {"sc.exe stop XboxGipSvc | Out-Null; 'after'", "sh -c 'exit 62' | Out-Null; 'after'"},
    {"$o = sc.exe stop XboxGipSvc; $?", "$o = sh -c 'exit 62'; $?"},
    {"$o = sc.exe stop XboxGipSvc", "$o = sh -c 'exit 62'"},
    {"sc.exe query DiagTrack | Out-Null", "sh -c 'exit 0' | Out-Null"},
    {"sc.exe stop XboxGipSvc | Out-Null; sc.exe query DiagTrack | Out-Null",
     "sh -c 'exit 62' | Out-Null; sh -c 'exit 0' | Out-Null"},
    {"if ($true) { sc.exe stop XboxGipSvc | Out-Null }",
     "if ($true) { sh -c 'exit 62' | Out-Null }"},
};

TEST_F(AgainstPowerShell7, NativeExitCodesReachQuestionMarkAlsoPipedOn) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  json references = json::array();
  for (const auto& pair : kNativePairs) {
    references.push_back(pair.reference);
  }
  const json reference = run_reference("run_snippets.ps1", references);
  ASSERT_TRUE(reference.is_array());
  ASSERT_EQ(reference.size(), kNativePairs.size());
  for (std::size_t i = 0; i < kNativePairs.size(); ++i) {
    const ProgramRun stand_in = run_script_program(kNativePairs[i].stand_in);
    EXPECT_EQ(normalized(stand_in.out), normalized(reference[i]["out"].get<std::string>()))
        << kNativePairs[i].stand_in;
    EXPECT_EQ(stand_in.exit_code, reference[i]["code"].get<int>()) << kNativePairs[i].stand_in;
  }
}

// Windows PowerShell's error view for an error nobody caught, as PowerShell 7 prints it with
// $ErrorView = 'NormalView' (the view 5.1 always uses): the message after the command, the
// position, the line, the tildes under the extent, CategoryInfo and FullyQualifiedErrorId.
// Compared without the blanks at line starts (5.1 indents the last two lines by four, as
// about_Preference_Variables' 5.1 examples show; 7 does not) and without blank lines. A command
// that does not exist is left out: 7 words its message anew.
const std::vector<std::string> kErrorViewSnippets = {
    "throw 'bad'",
    "'before'; throw 'bad thing'; 'after'",
    "Write-Error 'boom'",
    "Write-Error 'boom' -ErrorAction Stop",
    "$ErrorActionPreference='Stop'; Write-Error 'stopped'",
    "$null.Trim()",
    "foreach($n in 'a','b'){ Write-Error \"no $n\" }",
};

std::string error_view_lines(const std::string& text) {
  std::string out;
  std::istringstream lines(normalized(text));
  std::string line;
  while (std::getline(lines, line)) {
    const auto start = line.find_first_not_of(' ');
    if (start != std::string::npos) {
      out += line.substr(start) + "\n";
    }
  }
  return out;
}

TEST_F(AgainstPowerShell7, UncaughtErrorsShowWindowsPowerShellsErrorView) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  for (const std::string& snippet : kErrorViewSnippets) {
    const std::string script = "$ErrorView='NormalView'\n" + snippet;
    const ProgramRun reference =
        run_any_program(PWSH_BINARY, {"-NoProfile", "-NonInteractive", "-Command", script},
                        {"NO_COLOR=1", "POWERSHELL_TELEMETRY_OPTOUT=1"});
    const ProgramRun stand_in = run_script_program(script);
    EXPECT_EQ(error_view_lines(stand_in.err), error_view_lines(reference.err)) << snippet;
    EXPECT_EQ(stand_in.exit_code, reference.exit_code) << snippet;
  }
}

// One PowerShell for many scripts: each script is one line on standard input (`-Command -`),
// run through a fixed script file that runs it in a scope of its own and ends with its exit
// code, then two end markers. The whole table runs twice in one process, through the stand-in
// and through PowerShell 7; both must answer alike, and each answer must be what a separate
// `-Command` run of the script gives.
constexpr const char* kRunScriptFile =
    "\xEF\xBB\xBFparam([string]$Encoded)\n"
    "$ok = $true\n"
    "& ([ScriptBlock]::Create([Text.Encoding]::UTF8.GetString([Convert]::FromBase64String("
    "$Encoded)) + \"`n\" + '$script:ok = $?'))\n"
    "if ($ok) { exit 0 } else { exit 1 }\n";

std::string base64_of(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
    text += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
  }
  if (bytes.size() - i == 1) {
    const unsigned v = at(i) << 16;
    text += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
  } else if (bytes.size() - i == 2) {
    const unsigned v = (at(i) << 16) | (at(i + 1) << 8);
    text += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
  }
  return text;
}

std::string session_line(const std::string& run_file, const std::string& script,
                         const std::string& nonce) {
  return "$global:LASTEXITCODE = $null; $Error.Clear(); try { & '" + run_file + "' '" +
         base64_of(script) +
         "' } catch { [Console]::Error.Write(($_ | Out-String)); $global:LASTEXITCODE = 1 }; "
         "[Console]::Out.Write(\"`n" +
         nonce + " end $LASTEXITCODE`n\"); [Console]::Error.Write(\"`n" + nonce +
         " end`n\"); [Console]::Out.Flush(); [Console]::Error.Flush()\n";
}

// The same without a `try` around the script: the run on one line, which a terminating error
// ends as it would end a separate run, and the end markers on a line of their own, reading
// whether the first line got to its end.
std::string session_lines_without_try(const std::string& run_file, const std::string& script,
                                      const std::string& nonce) {
  return "$global:LASTEXITCODE = $null; $Error.Clear(); $global:zyneEnded" + nonce +
         " = $false; & '" + run_file + "' '" + base64_of(script) + "'; $global:zyneEnded" + nonce +
         " = $true\n[Console]::Out.Write(\"`n" + nonce + " end $(if ($global:zyneEnded" + nonce +
         ") { $LASTEXITCODE } else { 1 })`n\"); [Console]::Error.Write(\"`n" + nonce +
         " end`n\"); [Console]::Out.Flush(); [Console]::Error.Flush()\n";
}

struct SessionCase {
  std::string script;
  bool as_separate_run = true;  // the session answers as a separate -Command run would
  // Write-Error inside the created block: PowerShell's view names the block's whole text and
  // the `&` line of the script file, which the stand-in does not model (nor does a separate
  // run show it).
  bool same_error_view = true;
};

const std::vector<SessionCase> kSessionCases = {
    {"$x = 5; \"x is $x\"; exit 0"},
    {"\"x now [$x]\"; exit 1"},  // the variable of the script before is gone
    {"throw \"boom\""},
    {"\"out\"; Write-Error \"last fails\"", true, false},
    {"Write-Error \"first\"; \"then\"", true, false},
    {"$ErrorActionPreference = \"Stop\"; $v = 1"},
    {"\"eap=$ErrorActionPreference v=[$v]\"; Write-Error \"goes on\"; \"after\"", true, false},
    {"[Console]::Out.Write(\"no newline\")"},
    {"& { exit 7 }; \"never\""},
    {"$global:LASTEXITCODE"},
    // A statement-ending error inside the line's `try` reaches its catch, while a separate run
    // reports it and goes on with the next statement (PowerShell 7 as 5.1).
    {"$null.Trim(); \"after\"", false},
};

// Per script, in order: what came before its end markers on each stream, and its code.
struct SessionAnswer {
  std::string out;
  std::string err;
  std::string code;
};

std::vector<SessionAnswer> session_answers(const std::string& out, const std::string& err,
                                           std::size_t count) {
  std::vector<SessionAnswer> answers(count);
  std::size_t out_at = 0;
  std::size_t err_at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string marker = "\nN" + std::to_string(i) + " end";
    const std::size_t out_end = out.find(marker + " ", out_at);
    const std::size_t err_end = err.find(marker, err_at);
    if (out_end == std::string::npos || err_end == std::string::npos) {
      break;
    }
    answers[i].out = out.substr(out_at, out_end - out_at);
    const std::size_t code_end = out.find('\n', out_end + marker.size() + 1);
    answers[i].code =
        out.substr(out_end + marker.size() + 1, code_end - out_end - marker.size() - 1);
    while (!answers[i].code.empty() && answers[i].code.back() == '\r') {
      answers[i].code.pop_back();
    }
    answers[i].err = err.substr(err_at, err_end - err_at);
    out_at = code_end + 1;
    err_at = err.find('\n', err_end + marker.size()) + 1;
  }
  return answers;
}

using SessionLine = std::string (*)(const std::string&, const std::string&, const std::string&);

// Runs the table twice in one `-Command -` process of each, the stand-in and PowerShell 7.
// `all_as_separate`: every case, not only those marked, answers as a separate run.
void expect_session_answers(SessionLine line_of, bool all_as_separate) {
  MachineFolder folder;
  StandInEnvironment environment(folder.root());
  const fs::path dir = fs::temp_directory_path() / ("zyne-session-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string run_file = (dir / "run-script.ps1").string();
  std::ofstream(run_file, std::ios::binary) << kRunScriptFile;
  std::string input = "$ErrorView = 'NormalView'\n";
  std::size_t count = 0;
  for (int round = 0; round < 2; ++round) {
    for (const auto& one : kSessionCases) {
      input += line_of(run_file, one.script, "N" + std::to_string(count++));
    }
  }
  const std::vector<std::string> arguments = {"-NoProfile", "-NonInteractive", "-ExecutionPolicy",
                                              "Bypass",     "-Command",        "-"};
  const ProgramRun stand_in = run_program_with_input(powershell_binary(), arguments, input);
  const ProgramRun reference = run_program_with_input(
      PWSH_BINARY, arguments, input, {"NO_COLOR=1", "TERM=dumb", "POWERSHELL_TELEMETRY_OPTOUT=1"});
  fs::remove_all(dir);
  EXPECT_EQ(stand_in.exit_code, 0) << stand_in.err;
  EXPECT_EQ(reference.exit_code, 0) << reference.err;
  const auto ours = session_answers(stand_in.out, stand_in.err, count);
  const auto theirs = session_answers(reference.out, reference.err, count);
  for (std::size_t i = 0; i < count; ++i) {
    const SessionCase& one = kSessionCases[i % kSessionCases.size()];
    EXPECT_EQ(normalized(ours[i].out), normalized(theirs[i].out)) << one.script;
    if (one.same_error_view) {
      EXPECT_EQ(error_view_lines(ours[i].err), error_view_lines(theirs[i].err)) << one.script;
    }
    EXPECT_EQ(ours[i].code, theirs[i].code) << one.script;
    if (one.as_separate_run || all_as_separate) {
      const ProgramRun alone = run_script_program(one.script);
      EXPECT_EQ(ours[i].code, std::to_string(alone.exit_code)) << one.script;
      EXPECT_EQ(normalized(ours[i].out), normalized(alone.out)) << one.script;
      if (one.same_error_view) {
        EXPECT_EQ(error_view_lines(ours[i].err), error_view_lines(alone.err)) << one.script;
      }
    }
  }
}

TEST_F(AgainstPowerShell7, ScriptsOnStandardInputAnswerAsSeparateRuns) {
  expect_session_answers(session_line, false);
}

// Without the `try`, an error that ends only its statement in a separate run ends only its
// statement here too: every case answers as a separate run.
TEST_F(AgainstPowerShell7, ScriptsOnStandardInputWithoutATryAnswerAsSeparateRunsAlways) {
  expect_session_answers(session_lines_without_try, true);
}

// Every script the program can run, with a name for the failure message.
json program_scripts() {
  json scripts = json::array();
  std::vector<const zyne::dedada::TweakEntry*> entries;
  for (const auto& entry : zyne::dedada::tweak_table()) {
    scripts.push_back({{"name", entry.id + " apply"}, {"text", entry.scripts.apply}});
    scripts.push_back({{"name", entry.id + " revert"}, {"text", entry.scripts.revert}});
    scripts.push_back({{"name", entry.id + " check"}, {"text", entry.scripts.check}});
    entries.push_back(&entry);
  }
  scripts.push_back({{"name", "detection of every tweak"},
                     {"text", zyne::dedada::detection_script(entries, "0123456789abcdef")}});
  scripts.push_back({{"name", "snapshot of every tweak"},
                     {"text", zyne::dedada::snapshot_script(entries, "0123456789abcdef")}});
  // The undo of every tweak, from the priors the stand-in's PC gives, and one from a prior that
  // holds every kind and texts full of quotes, subexpressions and NUL.
  {
    MachineFolder folder;
    StandInEnvironment environment(folder.root());
    std::vector<std::string> ids;
    for (const auto* entry : entries) {
      ids.push_back(entry->id);
    }
    for (const auto& [id, prior] :
         zyne::dedada::snapshot_tweaks(ids, zyne::dedada::run_powershell)) {
      EXPECT_TRUE(prior.has_value()) << id;
      const auto plan = prior ? zyne::dedada::undo_plan(*zyne::dedada::find_tweak(id), *prior)
                              : zyne::Result<zyne::dedada::UndoPlan>(zyne::Error{"no prior"});
      if (plan.ok() && !plan.value().script.empty()) {
        scripts.push_back({{"name", id + " undo"}, {"text", plan.value().script}});
      }
    }
  }
  static constexpr char kHostile[] =
      "O'Brien \xE2\x80\x98\xE2\x80\x99\xE2\x80\x9A\xE2\x80\x9B $(x) `n;\n\0\"";
  const std::string hostile(kHostile, sizeof kHostile - 1);
  const json prior = {{"tweak", "mouse_accel_off"},
                      {"facets",
                       {{{"kind", "registry"},
                         {"path", "HKCU:\\Control Panel\\Mouse"},
                         {"key_exists", false},
                         {"existing_parts", 1},
                         {"values",
                          {{{"name", "MouseSpeed"},
                            {"exists", true},
                            {"kind", "QWord"},
                            {"data", 18446744073709551615ull}},
                           {{"name", "MouseThreshold1"},
                            {"exists", true},
                            {"kind", "MultiString"},
                            {"data", {hostile, "", hostile}}},
                           {{"name", "MouseThreshold2"},
                            {"exists", true},
                            {"kind", "Binary"},
                            {"data", "00ff10"}}}}}}}};
  const auto hostile_plan =
      zyne::dedada::undo_plan(*zyne::dedada::find_tweak("mouse_accel_off"), prior);
  EXPECT_TRUE(hostile_plan.ok());
  if (hostile_plan.ok()) {
    scripts.push_back({{"name", "undo of hostile texts"}, {"text", hostile_plan.value().script}});
  }
  scripts.push_back(
      {{"name", "restore point"}, {"text", zyne::maintenance::restore_point_script()}});
  scripts.push_back(
      {{"name", "elevation check"}, {"text", std::string(zyne::host::kElevationCheckScript)}});
  // The cleanup scripts, as the cleanup actions hand them to the runner.
  const std::vector<std::string> cleanups = {"clean_temp",        "flush_dns",
                                             "clean_prefetch",    "clean_thumbnails",
                                             "clean_recycle_bin", "clean_windows_update",
                                             "clean_delivery_opt"};
  int index = 0;
  zyne::maintenance::run_cleanup(cleanups, [&](std::string_view script) {
    scripts.push_back(
        {{"name", "cleanup script " + std::to_string(++index)}, {"text", std::string(script)}});
    return zyne::Result<std::string>(std::string("0"));
  });
  return scripts;
}

TEST_F(AgainstPowerShell7, EveryScriptAndCheckOfTheProgramParses) {
  const json scripts = program_scripts();
  EXPECT_GT(scripts.size(), 57u * 3 + 7);
  const json parsed = run_reference("parse_scripts.ps1", scripts);
  ASSERT_TRUE(parsed.is_array());
  ASSERT_EQ(parsed.size(), scripts.size());
  for (const auto& result : parsed) {
    EXPECT_TRUE(result["errors"].empty()) << result["name"] << ": " << result["errors"].dump();
  }
}

// PowerShell's own parser finds the same .NET method calls in every script of the program as the
// program does when it decides what Constrained Language refuses; and PowerShell 7 in Constrained
// Language (which it, as 5.1, enters when a session sets its own mode) refuses each static call
// and the encoding's method. A registry key's methods cannot be called here (PowerShell 7 on Linux
// has no registry): Microsoft's list of the types Constrained Language permits has no RegistryKey
// (about_Language_Modes).
TEST_F(AgainstPowerShell7, ConstrainedLanguageRefusesTheMethodCallsTheProgramFinds) {
  const json scripts = program_scripts();
  const json found = run_reference("method_calls.ps1", scripts);
  ASSERT_TRUE(found.is_array());
  ASSERT_EQ(found.size(), scripts.size());
  std::set<std::string> static_calls;
  for (std::size_t i = 0; i < scripts.size(); ++i) {
    std::vector<std::string> ours =
        zyne::dedada::refused_method_calls(scripts[i]["text"].get<std::string>());
    std::vector<std::string> theirs = found[i]["calls"].get<std::vector<std::string>>();
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    EXPECT_EQ(ours, theirs) << scripts[i]["name"];
    for (const std::string& call : ours) {
      if (call.starts_with("[")) {
        static_calls.insert(call);
      }
    }
  }
  EXPECT_FALSE(static_calls.empty());
  json snippets = json::array({"[Text.Encoding]::Unicode.GetBytes('a')", "'a b'.Split(' ')",
                               "[string]::Join(',', @('a'))"});
  for (const std::string& call : static_calls) {
    snippets.push_back(call + "()");
  }
  const json refused = run_reference("constrained_language.ps1", snippets);
  ASSERT_TRUE(refused.is_array());
  ASSERT_EQ(refused.size(), snippets.size());
  for (const auto& result : refused) {
    const std::string snippet = result["snippet"];
    const bool on_a_string = snippet.starts_with("'") || snippet.starts_with("[string]");
    EXPECT_EQ(result["error"],
              on_a_string ? "" : "MethodInvocationNotSupportedInConstrainedLanguage")
        << snippet;
  }
}

}  // namespace
}  // namespace winsim::pwsh_test
