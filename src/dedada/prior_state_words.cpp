// A prior state in words, for the history and the tweak's card.
#include <map>

#include "dedada/power_scripts.h"
#include "dedada/prior_state.h"
#include "dedada/prior_state_facets.h"
#include "dedada/prior_state_shape.h"
#include "dedada/prior_state_shown_names.h"

namespace zyne::dedada {

namespace {

using nlohmann::json;
using prior::Facet;
using prior::FacetKind;

constexpr const char* kNotSet = "not set";
constexpr const char* kRemoved = "removed";

std::string value_words(const json& value, const std::string& expected_kind) {
  if (!value["exists"].get<bool>()) {
    return kNotSet;
  }
  const std::string kind = value["kind"].get<std::string>();
  const json& data = value["data"];
  std::string words;
  if (kind == "DWord" || kind == "QWord") {
    words = std::to_string(data.get<std::uint64_t>());
  } else if (kind == "MultiString") {
    for (const auto& line : data) {
      words += (words.empty() ? "" : ", ") + line.get<std::string>();
    }
  } else if (kind == "Binary") {
    words = "0x" + data.get<std::string>();
  } else {
    words = data.get<std::string>();
  }
  if (kind != expected_kind) {
    words += " (" + kind + ")";
  }
  return words;
}

std::string start_words(const json& part) {
  static constexpr const char* kNames[] = {"Boot", "System", "Automatic", "Manual", "Disabled"};
  return part["exists"].get<bool>() ? kNames[part["start"].get<std::size_t>()] : "not installed";
}

constexpr const char* kBalanced = "381b4222-f694-41f0-9685-ff5bb260df2e";

// A member of a part read back, or nothing: a line of the journal may lack any of them.
const json* member(const json& part, const std::string& key) {
  if (!part.is_object()) {
    return nullptr;
  }
  const auto found = part.find(key);
  return found != part.end() ? &*found : nullptr;
}

// What a captured name says, or `fallback` where none was captured (lines written before names
// were) or nothing of it can be shown.
std::string name_or(const json* captured, std::string fallback) {
  if (captured == nullptr) {
    return fallback;
  }
  return prior::shown_name_of(*captured).value_or(std::move(fallback));
}

// A plan by the name powercfg listed for it on the PC; without one, the stock plans by their
// English names and any other by its GUID.
std::string scheme_words(const json& part, const std::string& guid) {
  static const std::map<std::string, std::string> kKnown = {
      {kBalanced, "Balanced"},
      {"8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c", "High performance"},
      {"a1841308-3541-4fab-bc81-f71556f20b4a", "Power saver"},
      {std::string(kUltimatePerformanceTemplate), "Ultimate Performance"}};
  const auto found = kKnown.find(guid);
  const json* names = member(part, "names");
  return name_or(names != nullptr ? member(*names, guid) : nullptr,
                 found != kKnown.end() ? found->second : guid);
}

std::string on_off(bool on) {
  return on ? "on" : "off";
}

struct Item {
  std::string item;
  std::string before;  // what undo restores
  std::string apply_sets;
  std::string revert_sets;
};

void add_values(std::vector<Item>& items, const Facet& facet, const json& values,
                const std::string& suffix) {
  for (std::size_t j = 0; j < facet.items.size(); ++j) {
    const auto& item = facet.items[j];
    items.push_back({(item.name.empty() ? "(Default)" : item.name) + suffix,
                     value_words(values[j], item.kind), item.apply_sets, item.revert_sets});
  }
}

void add_facet(std::vector<Item>& items, const Facet& facet, const json& part) {
  const prior::FacetItem& first = facet.items.front();
  auto one = [&](std::string before) {
    items.push_back({facet.label, std::move(before), first.apply_sets, first.revert_sets});
  };
  switch (facet.kind) {
    case FacetKind::kRegistry:
      add_values(items, facet, part["values"], "");
      break;
    case FacetKind::kInterfaces:
      for (const auto& sub : part["subkeys"]) {
        add_values(items, facet, sub["values"],
                   " of " + name_or(member(sub, "adapter"), sub["name"].get<std::string>()));
      }
      break;
    case FacetKind::kKeyTree: {
      std::string before = kNotSet;
      for (const auto& value : part["keys"].empty() ? json::array() : part["keys"][0]["values"]) {
        if (value["name"].get<std::string>().empty()) {
          before = value_words(value, first.kind);
          if (before.empty()) {
            before = "(empty)";
          }
        }
      }
      items.push_back({"(Default) of InprocServer32", before, first.apply_sets, first.revert_sets});
      break;
    }
    case FacetKind::kService:
      one(start_words(part));
      break;
    case FacetKind::kActiveScheme:
      // Apply activates Ultimate Performance (or the copy of it it makes, named as it is), the
      // revert Balanced: said in the PC's language where the capture read their names.
      items.push_back({facet.label, scheme_words(part, part["guid"].get<std::string>()),
                       scheme_words(part, std::string(kUltimatePerformanceTemplate)),
                       scheme_words(part, kBalanced)});
      break;
    case FacetKind::kPowerIndex: {
      const json* plan = member(part, "scheme_name");
      const std::optional<std::string> name = plan ? prior::shown_name_of(*plan) : std::nullopt;
      items.push_back({facet.label + (name ? " in " + *name : ""),
                       std::to_string(part["ac"].get<std::uint32_t>()) + " (AC), " +
                           std::to_string(part["dc"].get<std::uint32_t>()) + " (DC)",
                       first.apply_sets, first.revert_sets});
      break;
    }
    case FacetKind::kHibernation:
    case FacetKind::kMemoryCompression:
      one(on_off(part["enabled"].get<bool>()));
      break;
    case FacetKind::kTcpGlobals:
      one(part["autotuning"].get<std::string>() + ", rss " + part["rss"].get<std::string>());
      break;
    case FacetKind::kTeredo:
      one(part["state"].get<std::string>());
      break;
    case FacetKind::kDns: {
      if (part["adapter"].is_null()) {
        items.push_back({facet.label, "no adapter was up", first.apply_sets, first.revert_sets});
        break;
      }
      std::string servers;
      for (const auto& server : part["servers"]) {
        servers += (servers.empty() ? "" : ", ") + server.get<std::string>();
      }
      std::string before = part["automatic"].get<bool>()
                               ? "automatic (from DHCP)" + (servers.empty() ? "" : ": " + servers)
                               : servers;
      const std::string index =
          part.contains("index") ? "interface " + std::to_string(part["index"].get<std::uint32_t>())
                                 : std::string();
      items.push_back({facet.label + " of " + name_or(member(part, "adapter"), index), before,
                       first.apply_sets, first.revert_sets});
      break;
    }
    case FacetKind::kPackages:
      for (const auto& name : part["names"]) {
        items.push_back({name.get<std::string>(), "installed", kRemoved,
                         "registered again where another account kept it"});
      }
      break;
  }
}

std::vector<Item> items_of(const TweakEntry& entry, const PriorState& prior) {
  std::vector<Item> items;
  if (!prior::is_valid_prior(entry, prior)) {
    return items;
  }
  const auto& facets = prior::facets_of(entry);
  for (std::size_t i = 0; i < facets.size(); ++i) {
    add_facet(items, facets[i], prior["facets"][i]);
  }
  return items;
}

}  // namespace

std::vector<ValueChange> describe_apply(const TweakEntry& entry, const PriorState& prior) {
  std::vector<ValueChange> changes;
  for (Item& item : items_of(entry, prior)) {
    changes.push_back({std::move(item.item), std::move(item.before), std::move(item.apply_sets)});
  }
  return changes;
}

std::vector<RevertVersusUndo> compare_revert_and_undo(const TweakEntry& entry,
                                                      const PriorState& prior) {
  std::vector<RevertVersusUndo> rows;
  for (Item& item : items_of(entry, prior)) {
    // An absent value is what a removing revert leaves: the same words for the same state.
    std::string restores = item.before == kNotSet ? std::string(kRemoved) : std::move(item.before);
    rows.push_back({std::move(item.item), std::move(item.revert_sets), std::move(restores)});
  }
  return rows;
}

bool undo_differs_from_revert(const TweakEntry& entry, const PriorState& prior) {
  for (const RevertVersusUndo& row : compare_revert_and_undo(entry, prior)) {
    if (row.revert_sets != row.undo_restores) {
      return true;
    }
  }
  return false;
}

}  // namespace zyne::dedada
