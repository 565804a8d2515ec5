#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zyne::dedada {

struct TweakScripts {
  std::string apply;
  std::string revert;
};

struct TweakEntry {
  std::string id;
  TweakScripts scripts;
};

// The whole compiled-in table, built once on first use; safe to call from any thread.
const std::vector<TweakEntry>& tweak_table();

// The scripts of the entry whose id equals `id` byte for byte (case-sensitive), or nullptr.
// The answer points into the table and stays valid for the life of the program.
const TweakScripts* tweak_scripts(std::string_view id);

}  // namespace zyne::dedada
