# Runs each snippet of a JSON array as `powershell -Command` would run it, all in this one process:
# each in a fresh runspace whose host records `exit`, with its output formatted as the console
# prints it. Writes a JSON array of {out, code} in the same order.
param([Parameter(Mandatory)][string]$In, [Parameter(Mandatory)][string]$Out)

Add-Type -TypeDefinition @'
using System;
using System.Globalization;
using System.Management.Automation.Host;

// `exit N` asks the host to end the process: this host only keeps N.
public class ExitRecordingHost : PSHost {
  public int? ExitCode;
  private readonly Guid id = Guid.NewGuid();
  public override string Name { get { return "ExitRecordingHost"; } }
  public override Version Version { get { return new Version(1, 0); } }
  public override Guid InstanceId { get { return id; } }
  public override PSHostUserInterface UI { get { return null; } }
  public override CultureInfo CurrentCulture { get { return CultureInfo.InvariantCulture; } }
  public override CultureInfo CurrentUICulture { get { return CultureInfo.InvariantCulture; } }
  public override void SetShouldExit(int exitCode) { ExitCode = exitCode; }
  public override void EnterNestedPrompt() {}
  public override void ExitNestedPrompt() {}
  public override void NotifyBeginApplication() {}
  public override void NotifyEndApplication() {}
}
'@

$results = foreach ($snippet in @(Get-Content -Raw -LiteralPath $In | ConvertFrom-Json)) {
  $recorder = [ExitRecordingHost]::new()
  $runspace = [runspacefactory]::CreateRunspace($recorder)
  $runspace.Open()
  $shell = [powershell]::Create()
  $shell.Runspace = $runspace
  # -Command ends with the status of the last statement; a line of our own reads it.
  $null = $shell.AddScript($snippet + "`n" + '$global:zyneLastStatus = $?')
  $output = [System.Management.Automation.PSDataCollection[psobject]]::new()
  $ended = $false
  try { $null = $shell.Invoke($null, $output) } catch { $ended = $true }
  $code = if ($null -ne $recorder.ExitCode) { $recorder.ExitCode }
          elseif ($ended) { 1 }
          elseif ($runspace.SessionStateProxy.GetVariable('zyneLastStatus')) { 0 }
          else { 1 }
  [pscustomobject]@{ out = ($output | Out-String); code = $code }
  $shell.Dispose()
  $runspace.Dispose()
}
ConvertTo-Json -InputObject @($results) -Depth 3 | Set-Content -LiteralPath $Out -Encoding utf8
