#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zyne::dedada {

// The check reads the system and never changes it. It is a PowerShell statement list whose whole
// output is one boolean: $true when the system holds what the apply script writes, $false when it
// does not. Any other output (nothing, $null, several values) or an error means the state cannot
// be decided. Checks may use the variables $p, $v, $o, $l, $k, $a and $s; they define each before
// use.
struct TweakScripts {
  std::string apply;
  std::string revert;
  std::string check;
};

struct TweakEntry {
  std::string id;
  TweakScripts scripts;
  // Empty for a check that answers applied or not_applied whenever the state can be read. For
  // the others: when and why the check answers unknown even on a readable system.
  std::string_view unknown_when = {};
  // Whether the tweak changes the signed-in user's own settings (HKCU, the user's apps) rather
  // than the machine's. Run under another account -- SYSTEM, as fleet tools do -- it would change
  // that account's settings instead, so such tools must run it in the user's context.
  bool per_user = false;
};

// The whole compiled-in table, built once on first use; safe to call from any thread.
const std::vector<TweakEntry>& tweak_table();

// The entry whose id equals `id` byte for byte (case-sensitive), or nullptr; it stays valid for
// the life of the program.
const TweakEntry* find_tweak(std::string_view id);

// The scripts of the entry whose id equals `id` byte for byte (case-sensitive), or nullptr.
// The answer points into the table and stays valid for the life of the program.
const TweakScripts* tweak_scripts(std::string_view id);

}  // namespace zyne::dedada
