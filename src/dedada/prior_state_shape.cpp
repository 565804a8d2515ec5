#include "dedada/prior_state_shape.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <vector>

#include "dedada/prior_state_codec.h"
#include "dedada/prior_state_facets.h"
#include "dedada/prior_state_names.h"

namespace zyne::dedada::prior {

namespace {

using nlohmann::json;

bool has(const json& object, const char* key, json::value_t type) {
  const auto found = object.find(key);
  if (found == object.end()) {
    return false;
  }
  if (type == json::value_t::number_unsigned) {
    return found->is_number_unsigned() ||
           (found->is_number_integer() && found->get<long long>() >= 0);
  }
  return found->type() == type;
}

bool one_of(const json& text, std::initializer_list<const char*> names) {
  if (!text.is_string()) {
    return false;
  }
  for (const char* name : names) {
    if (text.get<std::string>() == name) {
      return true;
    }
  }
  return false;
}

bool is_address(const json& text) {
  return text.is_string() && is_ip_address(text.get_ref<const std::string&>());
}

bool is_text_list(const json& list) {
  if (!list.is_array()) {
    return false;
  }
  for (const auto& item : list) {
    if (!item.is_string()) {
      return false;
    }
  }
  return true;
}

bool is_value(const json& value, const std::string* name) {
  if (!value.is_object() || !has(value, "name", json::value_t::string) ||
      !has(value, "exists", json::value_t::boolean)) {
    return false;
  }
  if (name != nullptr && value["name"].get<std::string>() != *name) {
    return false;
  }
  if (!value["exists"].get<bool>()) {
    return value.size() == 2;
  }
  if (!has(value, "kind", json::value_t::string) || !value.contains("data") || value.size() != 4) {
    return false;
  }
  const std::string kind = value["kind"].get<std::string>();
  const json& data = value["data"];
  if (kind == "DWord") {
    return data.is_number_integer() && data.get<long long>() >= 0 &&
           data.get<long long>() <= 0xFFFFFFFFll;
  }
  if (kind == "QWord") {
    return data.is_number_unsigned() || (data.is_number_integer() && data.get<long long>() >= 0);
  }
  if (kind == "String" || kind == "ExpandString") {
    return data.is_string();
  }
  if (kind == "MultiString") {
    return is_text_list(data);
  }
  if (kind == "Binary") {
    return data.is_string() && from_hex(data.get<std::string>()).has_value();
  }
  return false;
}

// A key below the facet's key, named by `sub`: every name one component, and the whole, once
// resolved, still under the facet's key.
bool is_key_below(const Facet& facet, const std::string& sub) {
  return key_lies_under(facet.target + "\\" + sub, facet.target);
}

bool is_values(const json& values, const Facet& facet) {
  if (!values.is_array() || values.size() != facet.items.size()) {
    return false;
  }
  for (std::size_t j = 0; j < values.size(); ++j) {
    if (!is_value(values[j], &facet.items[j].name)) {
      return false;
    }
  }
  return true;
}

bool is_key_state(const json& part, const Facet& facet) {
  const std::size_t parts = key_chain(facet.target).size();
  if (!has(part, "path", json::value_t::string) ||
      part["path"].get<std::string>() != facet.target ||
      !has(part, "key_exists", json::value_t::boolean) ||
      !has(part, "existing_parts", json::value_t::number_unsigned)) {
    return false;
  }
  const auto existing = part["existing_parts"].get<unsigned long long>();
  return part["key_exists"].get<bool>() ? existing == parts : existing < parts;
}

// The active plan and every plan there was, each a GUID once, the active one among them: what
// powercfg lists.
bool is_scheme_list(const json& part) {
  if (!has(part, "guid", json::value_t::string) || !parse_guid(part["guid"].get<std::string>()) ||
      !has(part, "schemes", json::value_t::array)) {
    return false;
  }
  std::vector<std::string> seen;
  for (const auto& guid : part["schemes"]) {
    const auto parsed = guid.is_string() ? parse_guid(guid.get<std::string>()) : std::nullopt;
    if (!parsed || std::find(seen.begin(), seen.end(), *parsed) != seen.end()) {
      return false;
    }
    seen.push_back(*parsed);
  }
  return std::find(seen.begin(), seen.end(), *parse_guid(part["guid"].get<std::string>())) !=
         seen.end();
}

// Members that hold names captured only to be shown (prior_state_shown_names.h): how many of
// `members` the part holds. Whatever they hold, no undo reads them, so they never make a prior
// damaged.
std::size_t shown_names(const json& part, std::initializer_list<const char*> members) {
  std::size_t count = 0;
  for (const char* member : members) {
    count += part.contains(member) ? 1 : 0;
  }
  return count;
}

// The adapter and its servers as parsed addresses; no adapter (none was up) has no servers and is
// automatic. An adapter undo addresses by its name (a line without its index) must be a name
// -InterfaceAlias takes; one addressed by its index has a name only to be shown, whatever it is.
bool is_dns(const json& part, bool indexed) {
  if (!part.contains("adapter") || !has(part, "automatic", json::value_t::boolean) ||
      !has(part, "servers", json::value_t::array)) {
    return false;
  }
  const json& adapter = part["adapter"];
  if (adapter.is_null()) {
    return part["automatic"].get<bool>() && part["servers"].empty();
  }
  if (!indexed &&
      (!adapter.is_string() || !is_adapter_alias(adapter.get_ref<const std::string&>()))) {
    return false;
  }
  for (const auto& server : part["servers"]) {
    if (!is_address(server)) {
      return false;
    }
  }
  return true;
}

bool is_part(const json& part, const Facet& facet) {
  if (!part.is_object() || !has(part, "kind", json::value_t::string)) {
    return false;
  }
  const std::string kind = part["kind"].get<std::string>();
  switch (facet.kind) {
    case FacetKind::kRegistry:
      return kind == "registry" && part.size() == 5 && is_key_state(part, facet) &&
             part.contains("values") && is_values(part["values"], facet);
    case FacetKind::kInterfaces: {
      if (kind != "interfaces" || part.size() != 3 || !has(part, "path", json::value_t::string) ||
          part["path"].get<std::string>() != facet.target ||
          !has(part, "subkeys", json::value_t::array)) {
        return false;
      }
      for (const auto& sub : part["subkeys"]) {
        if (!sub.is_object() || sub.size() != shown_names(sub, {"adapter"}) + 2 ||
            !has(sub, "name", json::value_t::string) ||
            !is_interface_key_name(sub["name"].get<std::string>()) ||
            !is_key_below(facet, sub["name"].get<std::string>()) || !sub.contains("values") ||
            !is_values(sub["values"], facet)) {
          return false;
        }
      }
      return true;
    }
    case FacetKind::kKeyTree: {
      if (kind != "key_tree" || part.size() != 5 || !is_key_state(part, facet) ||
          !has(part, "keys", json::value_t::array)) {
        return false;
      }
      const json& keys = part["keys"];
      if (keys.empty() != !part["key_exists"].get<bool>()) {
        return false;
      }
      for (std::size_t i = 0; i < keys.size(); ++i) {
        const json& key = keys[i];
        if (!key.is_object() || key.size() != 2 || !has(key, "sub", json::value_t::string) ||
            key["sub"].get<std::string>().empty() != (i == 0) ||
            !is_relative_key_path(key["sub"].get<std::string>()) ||
            !is_key_below(facet, key["sub"].get<std::string>()) ||
            !has(key, "values", json::value_t::array)) {
          return false;
        }
        for (const auto& value : key["values"]) {
          if (!is_value(value, nullptr) || !value["exists"].get<bool>() ||
              !is_value_name(value["name"].get<std::string>())) {
            return false;
          }
        }
      }
      return true;
    }
    case FacetKind::kService:
      if (kind != "service" || !has(part, "name", json::value_t::string) ||
          part["name"].get<std::string>() != facet.target ||
          !has(part, "exists", json::value_t::boolean)) {
        return false;
      }
      if (!part["exists"].get<bool>()) {
        return part.size() == 3;
      }
      return part.size() == 5 && has(part, "start", json::value_t::number_unsigned) &&
             part["start"].get<unsigned long long>() <= 4 &&
             has(part, "running", json::value_t::boolean);
    case FacetKind::kActiveScheme: {
      // "created" (the plan the apply made, or null) is added after the apply; older lines lack
      // it. Undo never deletes a created plan that the prior lists as there before the apply.
      const bool created_ok =
          !part.contains("created") || part["created"].is_null() ||
          (part["created"].is_string() && parse_guid(part["created"].get<std::string>()));
      return kind == "active_scheme" &&
             part.size() == (part.contains("created") ? 4u : 3u) + shown_names(part, {"names"}) &&
             created_ok && is_scheme_list(part);
    }
    case FacetKind::kPowerIndex:
      return kind == "power_index" && part.size() == 6 + shown_names(part, {"scheme_name"}) &&
             has(part, "scheme", json::value_t::string) &&
             parse_guid(part["scheme"].get<std::string>()) &&
             has(part, "subgroup", json::value_t::string) && part["subgroup"] == facet.subgroup &&
             has(part, "setting", json::value_t::string) && part["setting"] == facet.target &&
             has(part, "ac", json::value_t::number_unsigned) &&
             part["ac"].get<unsigned long long>() <= 0xFFFFFFFFull &&
             has(part, "dc", json::value_t::number_unsigned) &&
             part["dc"].get<unsigned long long>() <= 0xFFFFFFFFull;
    case FacetKind::kHibernation:
      return kind == "hibernation" && part.size() == 2 &&
             has(part, "enabled", json::value_t::boolean);
    case FacetKind::kMemoryCompression:
      return kind == "memory_compression" && part.size() == 2 &&
             has(part, "enabled", json::value_t::boolean);
    case FacetKind::kTcpGlobals:
      return kind == "tcp_globals" && part.size() == 3 &&
             has(part, "autotuning", json::value_t::string) &&
             has(part, "rss", json::value_t::string);
    case FacetKind::kTeredo:
      return kind == "teredo" && part.size() == 2 && part.contains("state") &&
             one_of(part["state"], {"disabled", "client", "enterpriseclient", "natawareclient",
                                    "server", "default"});
    case FacetKind::kDns: {
      // "index" (the adapter's interface index) is in every capture since undo addresses the
      // adapter by it; older lines name the adapter only.
      const bool indexed = part.contains("index");
      if (indexed && (!part.contains("adapter") || part["adapter"].is_null() ||
                      !has(part, "index", json::value_t::number_unsigned) ||
                      part["index"].get<unsigned long long>() == 0 ||
                      part["index"].get<unsigned long long>() > 0xFFFFFFFFull)) {
        return false;
      }
      return kind == "dns" && part.size() == (indexed ? 5u : 4u) && is_dns(part, indexed);
    }
    case FacetKind::kPackages:
      return kind == "packages" && part.size() == 2 && part.contains("names") &&
             is_text_list(part["names"]);
  }
  return false;
}

}  // namespace

bool is_valid_prior(const TweakEntry& entry, const json& prior) {
  const auto& facets = facets_of(entry);
  if (!prior.is_object() || prior.size() != 2 || !has(prior, "tweak", json::value_t::string) ||
      prior["tweak"].get<std::string>() != entry.id ||
      !has(prior, "facets", json::value_t::array) || prior["facets"].size() != facets.size() ||
      facets.empty()) {
    return false;
  }
  for (std::size_t i = 0; i < facets.size(); ++i) {
    if (!is_part(prior["facets"][i], facets[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace zyne::dedada::prior
