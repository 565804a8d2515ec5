#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dedada/tweak_table.h"

namespace zyne::dedada::prior {

// What one tweak's apply script changes, as data: the snapshot reads exactly these, the undo
// writes them back, and the page's words name them.
enum class FacetKind {
  kRegistry,           // named values under one key (the key itself may be created)
  kInterfaces,         // named values under every subkey of a key (whatever subkeys there are)
  kKeyTree,            // a key the apply replaces: every value and subkey under it
  kService,            // a service's start type and whether it runs
  kActiveScheme,       // the active power plan (and the plans there are)
  kPowerIndex,         // a powercfg setting's AC and DC index in the active plan
  kHibernation,        // powercfg -h, read from HibernateEnabled
  kMemoryCompression,  // the memory manager's compression
  kTcpGlobals,         // netsh's auto-tuning level and receive-side scaling
  kTeredo,             // netsh's Teredo state
  kDns,                // the DNS servers of the adapter the apply picks (the first one Up)
  kPackages,           // the app packages a removal would take
};

// One item the apply sets, in words: what the apply leaves and what the tweak's own revert leaves
// ("removed" for a value it deletes). For registry facets `name` is the value's name ("" for the
// key's default value); for the others it is unused and `label` names the item.
struct FacetItem {
  std::string name;
  std::string apply_sets;
  std::string revert_sets;
  // The kind the tweak's own scripts write: a prior value of another kind says so in words.
  std::string kind = "DWord";
};

struct Facet {
  FacetKind kind;
  // Registry facets: the key in PowerShell's drive form. Service: its name. Power index: the
  // setting's GUID.
  std::string target;
  std::string subgroup;  // power index: the subgroup's GUID
  std::string label;     // the item's name in words, for facets that are not registry values
  std::vector<FacetItem> items;
};

// The facets of a table entry, in a fixed order; a registry row gives one registry facet. Empty
// only for an id that is not in the table.
const std::vector<Facet>& facets_of(const TweakEntry& entry);

// Every key of a registry facet's path from the first below the hive down to the path itself
// ("HKCU:\A", "HKCU:\A\B"): the keys the snapshot tests, that a prior's existing_parts counts
// from the top, and that the undo removes from the bottom when the apply created them.
std::vector<std::string> key_chain(std::string_view path);

}  // namespace zyne::dedada::prior
