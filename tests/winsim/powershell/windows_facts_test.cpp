// Facts of Windows that PowerShell 7 on Linux cannot show, each against the rule it is modelled
// on: the registry provider's view of DWORDs, and sc.exe's exit codes and messages in each
// display language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pwsh_test_support.h"

namespace winsim::pwsh_test {
namespace {

// PowerShell's registry provider (RegistryWrapperUtils.ConvertValueToUIntFromRegistryIfNeeded in
// RegistryWrapper.cs, in Windows PowerShell 5.1 and 7 alike) turns a DWORD that .NET reads as a
// negative Int32 into UInt32; RegistryKey.GetValue, on a key object of Get-Item, does not.
TEST(WindowsFacts, DwordsOfTheTopBitReadUnsignedThroughTheProviderOnly) {
  MachineFolder folder;
  change_machine(folder, [](Machine& machine) {
    const KeyPath key = parse_ps_registry_path("HKCU:\\Software\\Facts").value();
    machine.registry.create_key(key);
    machine.registry.set_value(key, RegistryValue::dword("all", 0xFFFFFFFFu));
    machine.registry.set_value(key, RegistryValue::dword("top", 0x80000000u));
    machine.registry.set_value(key, RegistryValue::dword("below", 0x7FFFFFFFu));
  });
  StandInEnvironment environment(folder.root());
  const ProgramRun run = run_script_program(
      "$v=Get-ItemProperty -Path 'HKCU:\\Software\\Facts'; $v.all; $v.top; $v.below; "
      "$v.all -eq -1; $v.all -eq 4294967295; (Get-Item -Path 'HKCU:\\Software\\Facts')."
      "GetValue('all')");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "4294967295\r\n2147483648\r\n2147483647\r\nFalse\r\nTrue\r\n-1\r\n");
}

// The same rule for QWORDs: one of 2^63 or more, a negative Int64 to .NET, reads as UInt64
// through the provider, exactly (its type, its digits and its comparisons), and as Int64 through
// GetValue; one below 2^63 stays Int64 both ways. Written back as a QWord it keeps its bits.
TEST(WindowsFacts, QwordsOfTheTopBitReadUnsignedThroughTheProviderOnly) {
  MachineFolder folder;
  change_machine(folder, [](Machine& machine) {
    const KeyPath key = parse_ps_registry_path("HKCU:\\Software\\Facts").value();
    machine.registry.create_key(key);
    machine.registry.set_value(key, RegistryValue::qword("all", 0xFFFFFFFFFFFFFFFFull));
    machine.registry.set_value(key, RegistryValue::qword("top", 0x8000000000000000ull));
    machine.registry.set_value(key, RegistryValue::qword("below", 0x7FFFFFFFFFFFFFFFull));
  });
  StandInEnvironment environment(folder.root());
  const ProgramRun run = run_script_program(
      "$p='HKCU:\\Software\\Facts'; $v=Get-ItemProperty -Path $p; $v.all; $v.top; $v.below; "
      "$v.all -is [uint64]; $v.below -is [long]; $v.all -eq -1; $v.all -gt $v.top; "
      "(Get-Item -Path $p).GetValue('all'); "
      "Set-ItemProperty -Path $p -Name copy -Value $v.top -Type QWord; (Get-ItemProperty -Path "
      "$p).copy");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "18446744073709551615\r\n9223372036854775808\r\n9223372036854775807\r\n"
            "True\r\nTrue\r\nFalse\r\nTrue\r\n-1\r\n"
            "9223372036854775808\r\n");
}

// sc.exe prints its failures on standard output, "[SC] <call> FAILED <code>:", a blank line, the
// system's message for the Win32 error and a blank line, and exits with the error code: 1062
// ERROR_SERVICE_NOT_ACTIVE, 1056 ERROR_SERVICE_ALREADY_RUNNING, 1060
// ERROR_SERVICE_DOES_NOT_EXIST (System Error Codes, learn.microsoft.com), and 5
// ERROR_ACCESS_DENIED where a protected service's access list refuses an administrator the handle
// to stop or configure it (OpenService; lab52io/StopDefender#3). Windows words both lines in its
// display language.
struct ScCase {
  Language language;
  std::string command;
  int exit_code;
  std::string first_line;
  std::string message;
};

TEST(WindowsFacts, ScExeExitCodesAndMessagesAsWindowsPrintsThem) {
  const ScCase cases[] = {
      {Language::EnUs, "stop XboxGipSvc", 1062,
       "[SC] ControlService FAILED 1062:", "The service has not been started."},
      {Language::EnUs, "start DiagTrack", 1056,
       "[SC] StartService FAILED 1056:", "An instance of the service is already running."},
      {Language::EnUs, "config NoSuchSvc start= disabled", 1060, "[SC] OpenService FAILED 1060:",
       "The specified service does not exist as an installed service."},
      {Language::EnUs, "stop WinDefend", 5, "[SC] OpenService FAILED 5:", "Access is denied."},
      {Language::EnUs, "config WinDefend start= disabled", 5,
       "[SC] OpenService FAILED 5:", "Access is denied."},
      {Language::NlNl, "stop XboxGipSvc", 1062,
       "[SC] ControlService MISLUKT 1062:", "De service is niet gestart."},
      {Language::DeDe, "stop NoSuchSvc", 1060,
       "[SC] OpenService FEHLER 1060:", "Der angegebene Dienst ist kein installierter Dienst."},
      {Language::FrFr, "start DiagTrack", 1056,
       "[SC] StartService échec(s) 1056 :", "Une instance du service s’exécute déjà."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(language_tag(c.language)) + " sc.exe " + c.command);
    MachineFolder folder;
    change_machine(folder, [&](Machine& machine) { machine.session.language = c.language; });
    StandInEnvironment environment(folder.root());
    const ProgramRun run =
        run_script_program("$o=@(sc.exe " + c.command + "); $LASTEXITCODE; $o -join '|'");
    EXPECT_EQ(run.out,
              std::to_string(c.exit_code) + "\r\n" + c.first_line + "||" + c.message + "|\r\n");
  }
}

// What PowerShell 7 on Linux cannot show of the CIM and process cmdlets: a lone -InterfaceIndex
// filter reports each index no adapter has and still lists the others (cmdletization's
// ClientSideQuery.GenerateNotFoundErrors), a value that is no UInt32 fails the binding with
// .NET Framework's inner reason, an interface's Dhcp is its address's and not its DNS servers',
// and the error view types a process id as Int32 (PowerShell/PowerShell#1851).
struct ErrorFactCase {
  std::string script;
  std::string out;
  std::vector<std::string> err_parts;
};

TEST(WindowsFacts, CimAndProcessCmdletsReportEachMissingValueAsWindowsDoes) {
  const ErrorFactCase cases[] = {
      {"Get-NetAdapter -InterfaceIndex 99,12,98 | ForEach-Object { $_.Name }",
       "Ethernet\r\n",
       {"No MSFT_NetAdapter objects found with property 'InterfaceIndex' equal to '99'.  Verify "
        "the value of the property and retry.",
        "equal to '98'.", "ObjectNotFound: (99:UInt32) [Get-NetAdapter], CimJobException",
        "CmdletizationQuery_NotFound_InterfaceIndex,"}},
      {"Get-NetIPInterface -InterfaceIndex 18,7 | ForEach-Object { $_.InterfaceAlias }",
       "Wi-Fi\r\n",
       {"No MSFT_NetIPInterface objects found with property 'InterfaceIndex' equal to '7'."}},
      {"Get-NetAdapter -Name Ethernet,Nope | ForEach-Object { $_.Name }",
       "Ethernet\r\n",
       {"No MSFT_NetAdapter objects found with property 'Name' equal to 'Nope'."}},
      {"Get-NetAdapter -InterfaceIndex abc",
       "",
       {"Cannot process argument transformation on parameter 'InterfaceIndex'. Cannot convert "
        "value \"abc\" to type \"System.UInt32[]\". Error: \"Cannot convert value \"abc\" to type "
        "\"System.UInt32\". Error: \"Input string was not in a correct format.\"\""}},
      {"Get-NetAdapter -InterfaceIndex -1",
       "",
       {"Error: \"Value was either too large or too small for a UInt32.\"\""}},
      {"Set-DnsClientServerAddress -InterfaceIndex 12 -ServerAddresses 1.1.1.1; "
       "(Get-NetIPInterface -InterfaceIndex 12).Dhcp",
       "Enabled\r\n",
       {}},
      {"Get-Process -Id 4242",
       "",
       {"Cannot find a process with the process identifier 4242.",
        "ObjectNotFound: (4242:Int32) [Get-Process], ProcessCommandException"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    MachineFolder folder;
    StandInEnvironment environment(folder.root());
    const ProgramRun run = run_script_program(c.script);
    EXPECT_EQ(run.out, c.out);
    for (const auto& part : c.err_parts) {
      EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    }
    if (c.err_parts.empty()) {
      EXPECT_EQ(run.err, "");
    }
  }
}

// Get-ComputerRestorePoint's RestorePointType is RESTOREPOINTINFO's number for the type the point
// was made with (srrestoreptapi.h: APPLICATION_INSTALL 0, APPLICATION_UNINSTALL 1,
// DEVICE_DRIVER_INSTALL 10, MODIFY_SETTINGS 12).
TEST(WindowsFacts, RestorePointsCarryTheirTypesNumber) {
  MachineFolder folder;
  change_machine(folder, [](Machine& machine) {
    const char* types[] = {"APPLICATION_UNINSTALL", "DEVICE_DRIVER_INSTALL", "MODIFY_SETTINGS",
                           "APPLICATION_INSTALL"};
    std::uint32_t sequence = 0;
    for (const char* type : types) {
      machine.restore.points.push_back({++sequence, type, type, 1700000000 + sequence});
    }
  });
  StandInEnvironment environment(folder.root());
  const ProgramRun run = run_script_program(
      "(Get-ComputerRestorePoint | ForEach-Object { $_.RestorePointType }) -join ','");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "1,10,12,0\r\n");
}

}  // namespace
}  // namespace winsim::pwsh_test
