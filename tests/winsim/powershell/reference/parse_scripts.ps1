# Parses each {name, text} of a JSON array with PowerShell's own parser and writes a JSON array of
# {name, errors} (the parse error messages, none when the text parses) in the same order.
param([Parameter(Mandatory)][string]$In, [Parameter(Mandatory)][string]$Out)

$results = foreach ($script in @(Get-Content -Raw -LiteralPath $In | ConvertFrom-Json)) {
  $tokens = $null
  $errors = $null
  $null = [System.Management.Automation.Language.Parser]::ParseInput($script.text, [ref]$tokens,
                                                                     [ref]$errors)
  [pscustomobject]@{ name = $script.name; errors = @($errors | ForEach-Object { $_.Message }) }
}
ConvertTo-Json -InputObject @($results) -Depth 3 | Set-Content -LiteralPath $Out -Encoding utf8
