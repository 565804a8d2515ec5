// The snapshot: one read-only script for a set of tweaks, and the strict reading of its output.
// Every text the system holds leaves PowerShell only as base64 of its UTF-16 code units, so no
// value can end a line or pass for a line of the script's own.
#include <algorithm>
#include <map>

#include "dedada/dns_scripts.h"
#include "dedada/marker_lines.h"
#include "dedada/power_scripts.h"
#include "dedada/prior_state.h"
#include "dedada/prior_state_codec.h"
#include "dedada/prior_state_facets.h"
#include "dedada/prior_state_shape.h"
#include "dedada/prior_state_shown_names.h"
#include "dedada/script_templates.h"
#include "dedada/tweak_detection.h"
#include "dedada/tweak_rows.h"

namespace zyne::dedada {

namespace {

using nlohmann::json;
using prior::decode_bytes_token;
using prior::decode_text_token;
using prior::Facet;
using prior::FacetKind;
using prior::from_hex;
using prior::key_chain;
using prior::kGuidPattern;
using prior::parse_guid;
using prior::parse_signed;
using prior::parse_unsigned;
using prior::to_hex;

using Tokens = std::vector<std::string_view>;

std::string encoded(std::string_view expression) {
  return "[Convert]::ToBase64String([Text.Encoding]::Unicode.GetBytes([string]" +
         std::string(expression) + "))";
}

// Prints "{prefix} Absent" or "{prefix} {kind} {data tokens}" for the value named $zn of the key
// object $zk ($null for a missing key). Expandable strings are read unexpanded; a kind the
// undo cannot write (REG_NONE, REG_LINK, ...) fails the tweak's snapshot.
std::string value_reader() {
  return "$zx=$null; if ($null -ne $zk) { if (@($zk.GetValueNames()) -contains $zn) { "
         "$zt=\"$($zk.GetValueKind($zn))\"; "
         "$zd=$zk.GetValue($zn,$null,'DoNotExpandEnvironmentNames'); "
         "if ($zt -eq 'DWord' -or $zt -eq 'QWord') { $zx=' '+[string]$zd } "
         "elseif ($zt -eq 'String' -or $zt -eq 'ExpandString') { $zx=' b'+" +
         encoded("$zd") + " } elseif ($zt -eq 'MultiString') { $zx=@($zd | ForEach-Object { ' b'+" +
         encoded("$_") +
         " }) -join '' } elseif ($zt -eq 'Binary') { $zx=' "
         "b'+[Convert]::ToBase64String([byte[]]$zd) "
         "} else { throw 'a value of a kind that cannot be written back' } } }; "
         "if ($null -eq $zx) { \"$zp Absent\" } else { \"$zp $zt$zx\" }";
}

std::string keys_reader(const std::string& head, std::string_view path) {
  std::string script;
  const auto chain = key_chain(path);
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const std::string line = head + " key " + std::to_string(i);
    script += "if (Test-Path -LiteralPath " + escaped_literal(chain[i]) + ") { \"" + line +
              " 1\" } else { \"" + line + " 0\" }; ";
  }
  return script;
}

// An interface index as Windows gives it: a UInt32, never 0.
std::optional<std::uint32_t> parse_interface_index(std::string_view text) {
  const auto value = prior::parse_unsigned(text);
  if (!value || *value == 0 || *value > 0xFFFFFFFFull) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(*value);
}

std::string active_scheme_reader() {
  std::string pattern(kGuidPattern);
  return "$zo=@(powercfg /getactivescheme); if ($LASTEXITCODE -ne 0) { throw 'powercfg failed' "
         "}; $zl=@($zo -match '" +
         pattern +
         "'); if ($zl.Count -ne 1) { throw 'powercfg shows no active scheme' }; $zg=$zl[0] "
         "-replace '^.*?(" +
         pattern + ").*$','$1'; ";
}

std::string facet_reader(const Facet& facet, const std::string& head) {
  std::string script;
  switch (facet.kind) {
    case FacetKind::kRegistry:
      break;  // read once for the whole set, by shared_reader
    case FacetKind::kInterfaces:
      // Each interface's adapter by its name, for History only: an interface no adapter has
      // (a tunnel, a hidden adapter), or adapters that cannot be listed, keep their GUID.
      script +=
          "$zw=@(); try { $zw=@(Get-NetAdapter -ErrorAction SilentlyContinue) } catch { }; "
          "foreach ($zk in @(Get-ChildItem -LiteralPath " +
          escaped_literal(facet.target) + ")) { $zb='b'+" + encoded("$zk.PSChildName") + "; \"" +
          head +
          " sub $zb\"; foreach ($za in $zw) { if ([string]$za.InterfaceGuid "
          "-eq $zk.PSChildName) { \"" +
          head + " al $zb b\"+" + encoded("$za.Name") + " } }; ";
      for (std::size_t j = 0; j < facet.items.size(); ++j) {
        script += "$zn=" + escaped_literal(facet.items[j].name) + "; $zp=\"" + head + " sv $zb " +
                  std::to_string(j) + "\"; " + value_reader() + "; ";
      }
      script += "}; ";
      break;
    case FacetKind::kKeyTree: {
      // Names below the root are cut from the key's full name, whose root part has the length
      // of the root's own full name ("HKEY_CURRENT_USER" for "HKCU:").
      const std::size_t colon = facet.target.find(':');
      const std::string hive =
          facet.target.substr(0, colon) == "HKLM" ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
      const std::size_t cut = hive.size() + facet.target.size() - colon - 1 + 1;
      const std::string tree =
          "\"" + head + " tk $zb\"; foreach ($zn in @($zk.GetValueNames())) { " + "$zp=\"" + head +
          " tv $zb b\"+" + encoded("$zn") + "; " + value_reader() + " }; ";
      script += keys_reader(head, facet.target) + "if (Test-Path -LiteralPath " +
                escaped_literal(facet.target) + ") { $zk=Get-Item -LiteralPath " +
                escaped_literal(facet.target) + "; $zb='b'; " + tree +
                "foreach ($zk in @(Get-ChildItem -LiteralPath " + escaped_literal(facet.target) +
                " -Recurse)) { $zb='b'+" +
                encoded("$zk.Name.Substring(" + std::to_string(cut) + ")") + "; " + tree + "} }; ";
      break;
    }
    case FacetKind::kService: {
      const std::string key = R"(HKLM:\SYSTEM\CurrentControlSet\Services\)" + facet.target;
      script += "if (Test-Path -LiteralPath " + escaped_literal(key) +
                ") { $zt=(Get-Item -LiteralPath " + escaped_literal(key) +
                ").GetValue('Start'); $zv=@(Get-Service -Name " + escaped_literal(facet.target) +
                "); " + enum_name_step("$zs", "$zv[0].Status") + "; \"" + head +
                " svc $zt $zs\" } else { \"" + head + " svc Absent\" }; ";
      break;
    }
    case FacetKind::kActiveScheme: {
      // With every plan its name as powercfg lists it, and the name Ultimate Performance has on
      // this PC (what the apply activates, a copy of it or the plan itself), for History only.
      const std::string ultimate(kUltimatePerformanceTemplate);
      script += active_scheme_reader() + "\"" + head +
                " active $zg\"; foreach ($zq in @(@(powercfg /list) -match '" +
                std::string(kGuidPattern) + "')) { $zg=$zq -replace '^.*?(" +
                std::string(kGuidPattern) + ").*$','$1'; \"" + head + " scheme $zg b\"+" +
                encoded(plan_name_of_line("$zq")) + " }; $zo=@(powercfg /query " + ultimate +
                "); if ($LASTEXITCODE -eq 0) { $zl=@($zo -match '" + ultimate +
                "'); if ($zl.Count -ge 1) { \"" + head + " tname b\"+" +
                encoded(plan_name_of_line("$zl[0]")) + " } }; ";
      break;
    }
    case FacetKind::kPowerIndex:
      script +=
          active_scheme_reader() + "$zo=@(powercfg /qh $zg " + facet.subgroup + " " + facet.target +
          "); if ($LASTEXITCODE -ne 0 -or @($zo -match '" + facet.target +
          "').Count -ne 1) { throw 'powercfg shows no such setting' }; $zv=@($zo -match "
          "'\\s0x[0-9a-f]{8}\\s*$'); if ($zv.Count -lt 2) { throw 'powercfg shows no index' }; "
          "$za=$zv[-2] -replace '^.*0x([0-9a-f]{8})\\s*$','$1'; $zc=$zv[-1] -replace "
          "'^.*0x([0-9a-f]{8})\\s*$','$1'; \"" +
          head + " index $zg $za $zc b\"+" + encoded(plan_name_of_line("$zl[0]")) + "; ";
      break;
    case FacetKind::kHibernation:
      script +=
          R"($zt=(Get-Item -LiteralPath 'HKLM:\SYSTEM\CurrentControlSet\Control\Power').GetValue('HibernateEnabled'); if ($null -eq $zt) { throw 'no HibernateEnabled' }; ")" +
          head + " hib $zt\"; ";
      break;
    case FacetKind::kMemoryCompression:
      script += "$zv=@(Get-MMAgent); if ($zv.Count -ne 1) { throw 'no memory manager' }; \"" +
                head + " mmc $($zv[0].MemoryCompression)\"; ";
      break;
    case FacetKind::kTcpGlobals:
      script +=
          "$zv=@(Get-NetTCPSetting -SettingName Internet); $zs=@(Get-NetOffloadGlobalSetting); "
          "if ($zv.Count -ne 1 -or $zs.Count -ne 1) { throw 'no TCP settings' }; " +
          enum_name_step("$za", "$zv[0].AutoTuningLevelLocal") + "; " +
          enum_name_step("$zc", "$zs[0].ReceiveSideScaling") + "; \"" + head + " tcp $za $zc\"; ";
      break;
    case FacetKind::kTeredo:
      script +=
          "$zv=@(Get-NetTeredoConfiguration); if ($zv.Count -ne 1) { throw 'no Teredo "
          "configuration' }; " +
          enum_name_step("$zl", "$zv[0].Type") + "; \"" + head + " teredo $zl\"; ";
      break;
    case FacetKind::kDns:
      // The adapter the tweak's scripts act on, recorded by its interface index.
      script +=
          default_route_adapter_step() + "if ($null -eq $ni) { \"" + head +
          " dns none\" } else { $za=@(Get-NetAdapter -InterfaceIndex $ni); "
          "$zn=[string]$za[0].Name; "
          "$zq='HKLM:\\SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters\\Interfaces\\'+["
          "string]$"
          "za[0].InterfaceGuid; $zt=''; if (Test-Path -LiteralPath $zq) { $zt=[string](Get-Item "
          "-LiteralPath $zq).GetValue('NameServer') }; $zs='static'; if ($zt -eq '') { "
          "$zs='automatic' }; $zx=@(@((Get-DnsClientServerAddress -InterfaceIndex $ni "
          "-AddressFamily IPv4).ServerAddresses) | ForEach-Object { ' b'+" +
          encoded("$_") + " }) -join ''; $zb='b'+" + encoded("$zn") + "; \"" + head +
          " dns $zb $zs $ni$zx\" }; ";
      break;
    case FacetKind::kPackages:
      for (const auto& item : facet.items) {
        script += "foreach ($zv in @(Get-AppxPackage *" + item.name + "*)) { $zb='b'+" +
                  encoded("$zv.Name") + "; \"" + head + " pkg $zb\" }; ";
      }
      break;
  }
  return script;
}

// The registry keys and values of every registry facet of the set, each read once however many
// tweaks share it (the Explorer, Chrome and Edge keys): the same plan builds the script and reads
// its output, so both agree on the numbers.
struct SharedReads {
  std::vector<std::string> keys;                            // every key of every chain
  std::vector<std::pair<std::size_t, std::string>> values;  // key number, value name
  std::map<std::string, std::size_t> key_number;
  std::map<std::pair<std::string, std::string>, std::size_t> value_number;

  explicit SharedReads(const std::vector<const TweakEntry*>& entries) {
    for (const TweakEntry* entry : entries) {
      for (const Facet& facet : prior::facets_of(*entry)) {
        if (facet.kind != FacetKind::kRegistry) {
          continue;
        }
        for (const std::string& key : key_chain(facet.target)) {
          if (key_number.emplace(key, keys.size()).second) {
            keys.push_back(key);
          }
        }
        for (const auto& item : facet.items) {
          if (value_number.emplace(std::pair{facet.target, item.name}, values.size()).second) {
            values.emplace_back(key_number.at(facet.target), item.name);
          }
        }
      }
    }
  }
};

// One loop tests every key, one reads every value; a value that cannot be read marks only
// itself ("x {n}"), and so only the tweaks that hold it. Each list starts with a one-item row so
// that a list of one row stays a list of rows.
std::string shared_reader(const SharedReads& reads) {
  if (reads.keys.empty()) {
    return {};
  }
  std::string keys = "@(-1)";
  for (std::size_t i = 0; i < reads.keys.size(); ++i) {
    keys += ",@(" + std::to_string(i) + "," + escaped_literal(reads.keys[i]) + ")";
  }
  std::string values = "@(-1)";
  for (std::size_t n = 0; n < reads.values.size(); ++n) {
    values += ",@(" + std::to_string(reads.values[n].first) + "," +
              escaped_literal(reads.values[n].second) + "," + std::to_string(n) + ")";
  }
  return "$zy=@(" + keys +
         "); foreach ($zi in $zy) { if ($zi.Count -gt 1) { if (Test-Path -LiteralPath $zi[1]) { "
         "\"$zm * k $($zi[0]) 1\" } else { \"$zm * k $($zi[0]) 0\" } } }; foreach ($zi in @(" +
         values +
         ")) { if ($zi.Count -gt 1) { try { $zq=$zy[$zi[0]+1][1]; if (Test-Path -LiteralPath $zq) "
         "{ $zk=Get-Item -LiteralPath $zq } else { $zk=$null }; $zn=$zi[1]; $zp=\"$zm * v "
         "$($zi[2])\"; " +
         value_reader() + " } catch { \"$zm * x $($zi[2])\" } } }; ";
}

std::string framed_snapshot(const TweakEntry& entry) {
  std::string text = "try { ";
  const auto& facets = prior::facets_of(entry);
  for (std::size_t i = 0; i < facets.size(); ++i) {
    text += facet_reader(facets[i], "$zm " + entry.id + " " + std::to_string(i));
  }
  text += "\"$zm " + entry.id + " end\" } catch { \"$zm " + entry.id + " failed\" }";
  return text;
}

// ---- reading the output ----

std::optional<json> value_from(std::string name, const Tokens& tokens, std::size_t at) {
  json value = {{"name", std::move(name)}};
  if (at >= tokens.size()) {
    return std::nullopt;
  }
  const std::string_view kind = tokens[at];
  const std::size_t rest = tokens.size() - at - 1;
  if (kind == "Absent" && rest == 0) {
    value["exists"] = false;
    return value;
  }
  value["exists"] = true;
  value["kind"] = kind;
  if (kind == "DWord" && rest == 1) {
    const auto number = parse_signed(tokens[at + 1]);
    if (!number || *number < INT32_MIN || *number > INT32_MAX) {
      return std::nullopt;
    }
    value["data"] = static_cast<std::uint32_t>(static_cast<std::int32_t>(*number));
  } else if (kind == "QWord" && rest == 1) {
    const auto number = parse_signed(tokens[at + 1]);
    if (!number) {
      return std::nullopt;
    }
    value["data"] = static_cast<std::uint64_t>(*number);
  } else if ((kind == "String" || kind == "ExpandString") && rest == 1) {
    const auto text = decode_text_token(tokens[at + 1]);
    if (!text) {
      return std::nullopt;
    }
    value["data"] = *text;
  } else if (kind == "MultiString") {
    json lines = json::array();
    for (std::size_t i = at + 1; i < tokens.size(); ++i) {
      const auto text = decode_text_token(tokens[i]);
      if (!text) {
        return std::nullopt;
      }
      lines.push_back(*text);
    }
    value["data"] = std::move(lines);
  } else if (kind == "Binary" && rest == 1) {
    const auto bytes = decode_bytes_token(tokens[at + 1]);
    if (!bytes) {
      return std::nullopt;
    }
    value["data"] = to_hex(*bytes);
  } else {
    return std::nullopt;
  }
  return value;
}

// The lines of one facet, their leading facet index taken off.
using FacetLines = std::vector<Tokens>;

// "key j 0|1" lines for every key of the chain, in order: how many exist from the top down.
std::optional<std::pair<bool, std::size_t>> keys_from(const FacetLines& lines,
                                                      std::string_view path, std::size_t& next) {
  const std::size_t count = key_chain(path).size();
  std::size_t existing = 0;
  bool gap = false;
  for (std::size_t i = 0; i < count; ++i, ++next) {
    if (next >= lines.size()) {
      return std::nullopt;
    }
    const Tokens& line = lines[next];
    if (line.size() != 3 || line[0] != "key" || line[1] != std::to_string(i) ||
        (line[2] != "0" && line[2] != "1")) {
      return std::nullopt;
    }
    if (line[2] == "1") {
      if (gap) {
        return std::nullopt;  // a key cannot exist below a missing one
      }
      ++existing;
    } else {
      gap = true;
    }
  }
  return std::pair{existing == count, existing};
}

// What the shared lines said: per key 0 or 1, per value its tokens; a line seen twice, or a
// value marked as unreadable, leaves its entry unknown.
struct SharedResults {
  std::vector<int> keys;  // -1 unknown, 0 missing, 1 exists
  std::vector<std::optional<Tokens>> values;
  std::vector<int> key_lines;
  std::vector<int> value_lines;

  explicit SharedResults(const SharedReads& reads)
      : keys(reads.keys.size(), -1),
        values(reads.values.size()),
        key_lines(reads.keys.size(), 0),
        value_lines(reads.values.size(), 0) {}

  void read(const Tokens& line) {
    const auto number = line.size() >= 2 ? parse_unsigned(line[1]) : std::nullopt;
    if (!number) {
      return;
    }
    if (line[0] == "k" && *number < keys.size() && line.size() == 3) {
      keys[*number] = ++key_lines[*number] == 1 && (line[2] == "0" || line[2] == "1")
                          ? (line[2] == "1" ? 1 : 0)
                          : -1;
    } else if ((line[0] == "v" || line[0] == "x") && *number < values.size()) {
      // A value of its own, read once: more lines, or the unreadable mark, leave it unknown.
      ++value_lines[*number];
      if (line[0] == "v" && value_lines[*number] == 1) {
        values[*number] = Tokens(line.begin() + 2, line.end());
      } else {
        values[*number].reset();
        value_lines[*number] = 2;
      }
    }
  }
};

std::optional<json> registry_from(const Facet& facet, const SharedReads& reads,
                                  const SharedResults& results) {
  const auto chain = key_chain(facet.target);
  std::size_t existing = 0;
  bool gap = false;
  for (const std::string& key : chain) {
    const int state = results.keys[reads.key_number.at(key)];
    if (state < 0 || (state == 1 && gap)) {
      return std::nullopt;  // unknown, or a key below a missing one
    }
    existing += state == 1 ? 1 : 0;
    gap = gap || state == 0;
  }
  const bool key_exists = existing == chain.size();
  json values = json::array();
  for (const auto& item : facet.items) {
    const auto& tokens = results.values[reads.value_number.at({facet.target, item.name})];
    auto value = tokens ? value_from(item.name, *tokens, 0) : std::nullopt;
    if (!value || (!key_exists && (*value)["exists"].get<bool>())) {
      return std::nullopt;
    }
    values.push_back(std::move(*value));
  }
  return json{{"kind", "registry"},
              {"path", facet.target},
              {"key_exists", key_exists},
              {"existing_parts", existing},
              {"values", std::move(values)}};
}

// A name recorded only to be shown, kept as History shows it (so that no name bloats the
// journal): one that does not decode is no name, and never makes the prior unknown.
std::optional<std::string> shown_text_from(std::string_view token) {
  const std::optional<std::string> text = decode_text_token(token);
  return text ? prior::shown_name(*text) : std::nullopt;
}

// The "al" lines after an interface's "sub" line: the name of the adapter it belongs to, the first
// one that decodes.
std::optional<std::string> adapter_name_from(const FacetLines& lines, std::string_view sub,
                                             std::size_t& next) {
  std::optional<std::string> name;
  for (; next < lines.size() && lines[next].size() == 3 && lines[next][0] == "al" &&
         lines[next][1] == sub;
       ++next) {
    if (!name) {
      name = shown_text_from(lines[next][2]);
    }
  }
  return name;
}

std::optional<json> interfaces_from(const Facet& facet, const FacetLines& lines) {
  json subkeys = json::array();
  std::size_t next = 0;
  while (next < lines.size()) {
    const Tokens& head = lines[next++];
    const auto name =
        head.size() == 2 && head[0] == "sub" ? decode_text_token(head[1]) : std::nullopt;
    if (!name) {
      return std::nullopt;
    }
    const std::optional<std::string> adapter = adapter_name_from(lines, head[1], next);
    json values = json::array();
    for (std::size_t j = 0; j < facet.items.size(); ++j, ++next) {
      if (next >= lines.size()) {
        return std::nullopt;
      }
      const Tokens& line = lines[next];
      if (line.size() < 4 || line[0] != "sv" || line[1] != head[1] ||
          line[2] != std::to_string(j)) {
        return std::nullopt;
      }
      auto value = value_from(facet.items[j].name, line, 3);
      if (!value) {
        return std::nullopt;
      }
      values.push_back(std::move(*value));
    }
    json sub = {{"name", *name}, {"values", std::move(values)}};
    if (adapter) {
      sub["adapter"] = *adapter;
    }
    subkeys.push_back(std::move(sub));
  }
  return json{{"kind", "interfaces"}, {"path", facet.target}, {"subkeys", std::move(subkeys)}};
}

std::optional<json> key_tree_from(const Facet& facet, const FacetLines& lines) {
  std::size_t next = 0;
  const auto keys = keys_from(lines, facet.target, next);
  if (!keys) {
    return std::nullopt;
  }
  json tree = json::array();
  std::string current;
  while (next < lines.size()) {
    const Tokens& line = lines[next++];
    if (line.size() == 2 && line[0] == "tk") {
      const auto sub = decode_text_token(line[1]);
      if (!sub) {
        return std::nullopt;
      }
      current = std::string(line[1]);
      tree.push_back({{"sub", *sub}, {"values", json::array()}});
    } else if (line.size() >= 4 && line[0] == "tv" && !tree.empty() && line[1] == current) {
      const auto name = decode_text_token(line[2]);
      auto value = name ? value_from(*name, line, 3) : std::nullopt;
      if (!value) {
        return std::nullopt;
      }
      tree.back()["values"].push_back(std::move(*value));
    } else {
      return std::nullopt;
    }
  }
  return json{{"kind", "key_tree"},
              {"path", facet.target},
              {"key_exists", keys->first},
              {"existing_parts", keys->second},
              {"keys", std::move(tree)}};
}

std::optional<json> single_line_from(const Facet& facet, const FacetLines& lines) {
  if (lines.size() != 1) {
    return std::nullopt;
  }
  const Tokens& line = lines[0];
  auto lower = [](std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
  };
  switch (facet.kind) {
    case FacetKind::kService: {
      if (line.size() == 2 && line[0] == "svc" && line[1] == "Absent") {
        return json{{"kind", "service"}, {"name", facet.target}, {"exists", false}};
      }
      const auto start =
          line.size() == 3 && line[0] == "svc" ? parse_unsigned(line[1]) : std::nullopt;
      if (!start) {
        return std::nullopt;
      }
      return json{{"kind", "service"},
                  {"name", facet.target},
                  {"exists", true},
                  {"start", *start},
                  {"running", lower(line[2]) == "running"}};
    }
    case FacetKind::kPowerIndex: {
      const bool sized = line.size() == 4 || line.size() == 5;
      const auto scheme = sized && line[0] == "index" ? parse_guid(line[1]) : std::nullopt;
      const auto ac = sized ? from_hex(line[2]) : std::nullopt;
      const auto dc = sized ? from_hex(line[3]) : std::nullopt;
      if (!scheme || !ac || !dc || ac->size() != 4 || dc->size() != 4) {
        return std::nullopt;
      }
      auto number = [](const std::vector<unsigned char>& b) {
        return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
               (std::uint32_t{b[2]} << 8) | b[3];
      };
      json part = {{"kind", "power_index"},   {"scheme", *scheme}, {"subgroup", facet.subgroup},
                   {"setting", facet.target}, {"ac", number(*ac)}, {"dc", number(*dc)}};
      if (const auto name = line.size() == 5 ? shown_text_from(line[4]) : std::nullopt) {
        part["scheme_name"] = *name;
      }
      return part;
    }
    case FacetKind::kHibernation: {
      const auto number =
          line.size() == 2 && line[0] == "hib" ? parse_signed(line[1]) : std::nullopt;
      if (!number) {
        return std::nullopt;
      }
      return json{{"kind", "hibernation"}, {"enabled", *number != 0}};
    }
    case FacetKind::kMemoryCompression:
      if (line.size() != 2 || line[0] != "mmc" || (line[1] != "True" && line[1] != "False")) {
        return std::nullopt;
      }
      return json{{"kind", "memory_compression"}, {"enabled", line[1] == "True"}};
    case FacetKind::kTcpGlobals:
      if (line.size() != 3 || line[0] != "tcp") {
        return std::nullopt;
      }
      return json{{"kind", "tcp_globals"}, {"autotuning", lower(line[1])}, {"rss", lower(line[2])}};
    case FacetKind::kTeredo:
      if (line.size() != 2 || line[0] != "teredo") {
        return std::nullopt;
      }
      return json{{"kind", "teredo"}, {"state", lower(line[1])}};
    case FacetKind::kDns: {
      if (line.size() == 2 && line[0] == "dns" && line[1] == "none") {
        return json{
            {"kind", "dns"}, {"adapter", nullptr}, {"automatic", true}, {"servers", json::array()}};
      }
      if (line.size() < 4 || line[0] != "dns" || (line[2] != "static" && line[2] != "automatic")) {
        return std::nullopt;
      }
      const auto adapter = shown_text_from(line[1]);
      const auto index = parse_interface_index(line[3]);
      json servers = json::array();
      for (std::size_t i = 4; i < line.size(); ++i) {
        const auto server = decode_text_token(line[i]);
        if (!server) {
          return std::nullopt;
        }
        servers.push_back(*server);
      }
      if (!index) {
        return std::nullopt;
      }
      // The adapter is addressed by its index; its name is only shown.
      return json{{"kind", "dns"},
                  {"adapter", adapter.value_or("")},
                  {"index", *index},
                  {"automatic", line[2] == "automatic"},
                  {"servers", std::move(servers)}};
    }
    default:
      return std::nullopt;
  }
}

// "active GUID", then "scheme GUID [name]" per plan listed, then perhaps "tname name": the name
// Ultimate Performance has here, kept under the template's GUID with the names of the plans.
std::optional<json> active_scheme_from(const FacetLines& lines) {
  if (lines.empty() || lines[0].size() != 2 || lines[0][0] != "active") {
    return std::nullopt;
  }
  const auto active = parse_guid(lines[0][1]);
  json schemes = json::array();
  json names = json::object();
  std::size_t i = 1;
  for (; i < lines.size() && !lines[i].empty() && lines[i][0] == "scheme"; ++i) {
    const Tokens& line = lines[i];
    const auto guid = line.size() == 2 || line.size() == 3 ? parse_guid(line[1]) : std::nullopt;
    if (!guid) {
      return std::nullopt;
    }
    schemes.push_back(*guid);
    if (const auto name = line.size() == 3 ? shown_text_from(line[2]) : std::nullopt) {
      names[*guid] = *name;
    }
  }
  if (i < lines.size() && lines[i].size() == 2 && lines[i][0] == "tname") {
    if (const auto name = shown_text_from(lines[i][1])) {
      names[std::string(kUltimatePerformanceTemplate)] = *name;
    }
    ++i;
  }
  if (!active || i != lines.size()) {
    return std::nullopt;
  }
  json part = {{"kind", "active_scheme"}, {"guid", *active}, {"schemes", std::move(schemes)}};
  if (!names.empty()) {
    part["names"] = std::move(names);
  }
  return part;
}

std::optional<json> facet_from(const Facet& facet, const FacetLines& lines,
                               const SharedReads& reads, const SharedResults& results) {
  switch (facet.kind) {
    case FacetKind::kRegistry:
      if (!lines.empty()) {
        return std::nullopt;  // its lines are the shared ones
      }
      return registry_from(facet, reads, results);
    case FacetKind::kInterfaces:
      return interfaces_from(facet, lines);
    case FacetKind::kKeyTree:
      return key_tree_from(facet, lines);
    case FacetKind::kActiveScheme: {
      if (lines.empty() || lines[0].size() != 2 || lines[0][0] != "active") {
        return std::nullopt;
      }
      return active_scheme_from(lines);
    }
    case FacetKind::kPackages: {
      json names = json::array();
      for (const Tokens& line : lines) {
        const auto name =
            line.size() == 2 && line[0] == "pkg" ? decode_text_token(line[1]) : std::nullopt;
        if (!name) {
          return std::nullopt;
        }
        names.push_back(*name);
      }
      return json{{"kind", "packages"}, {"names", std::move(names)}};
    }
    default:
      return single_line_from(facet, lines);
  }
}

Tokens split_tokens(std::string_view line) {
  Tokens tokens;
  while (!line.empty()) {
    const std::size_t space = std::min(line.find(' '), line.size());
    tokens.push_back(line.substr(0, space));
    line.remove_prefix(std::min(space + 1, line.size()));
  }
  return tokens;
}

std::optional<PriorState> prior_from(const TweakEntry& entry, const std::vector<Tokens>& lines,
                                     const SharedReads& reads, const SharedResults& results) {
  // Exactly one "end" as the last line, no "failed": the part ran to its end.
  if (lines.empty() || lines.back().size() != 1 || lines.back()[0] != "end") {
    return std::nullopt;
  }
  const auto& facets = prior::facets_of(entry);
  std::vector<FacetLines> by_facet(facets.size());
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const auto index = parse_unsigned(lines[i].empty() ? std::string_view() : lines[i][0]);
    if (!index || *index >= facets.size()) {
      return std::nullopt;
    }
    by_facet[*index].emplace_back(lines[i].begin() + 1, lines[i].end());
  }
  json parts = json::array();
  for (std::size_t i = 0; i < facets.size(); ++i) {
    auto part = facet_from(facets[i], by_facet[i], reads, results);
    if (!part) {
      return std::nullopt;
    }
    parts.push_back(std::move(*part));
  }
  json prior = {{"tweak", entry.id}, {"facets", std::move(parts)}};
  // The readers above take the lines apart; whether what they made is a prior state at all (a
  // start type beyond Disabled, a key tree whose root is not its first key or holds an absent
  // value, a netsh state outside its list, a server that is no address) is the shape's to say, as
  // for a prior read back from the journal. One that is not is unknown, as an unreadable one.
  if (!prior::is_valid_prior(entry, prior)) {
    return std::nullopt;
  }
  return prior;
}

}  // namespace

std::string snapshot_script(const std::vector<const TweakEntry*>& entries,
                            std::string_view marker) {
  std::string script = "$ErrorActionPreference='Stop'; $zm='";
  script += marker;
  script += '\'';
  const std::string shared = shared_reader(SharedReads(entries));
  if (!shared.empty()) {
    script += "; " + shared.substr(0, shared.size() - 2);
  }
  for (const TweakEntry* entry : entries) {
    script += "; ";
    script += framed_snapshot(*entry);
  }
  return script;
}

std::vector<std::pair<std::string, std::optional<PriorState>>> parse_snapshot_output(
    const std::vector<const TweakEntry*>& entries, std::string_view marker,
    std::string_view output) {
  const SharedReads reads(entries);
  SharedResults results(reads);
  std::map<std::string_view, std::vector<Tokens>> lines;
  for (const std::string_view line : marker_lines(output, marker)) {
    Tokens tokens = split_tokens(line);
    if (tokens.size() < 2) {
      continue;
    }
    const std::string_view id = tokens.front();
    if (id == "*") {
      results.read(Tokens(tokens.begin() + 1, tokens.end()));
      continue;
    }
    lines[id].emplace_back(tokens.begin() + 1, tokens.end());
  }
  std::vector<std::pair<std::string, std::optional<PriorState>>> priors;
  for (const TweakEntry* entry : entries) {
    const auto found = lines.find(entry->id);
    priors.emplace_back(entry->id, found == lines.end()
                                       ? std::nullopt
                                       : prior_from(*entry, found->second, reads, results));
  }
  return priors;
}

std::vector<std::pair<std::string, std::optional<PriorState>>> snapshot_tweaks(
    const std::vector<std::string>& ids, const ScriptRunner& run) {
  std::vector<const TweakEntry*> entries;
  for (const std::string& id : ids) {
    const TweakEntry* entry = find_tweak(id);
    if (entry != nullptr && std::find(entries.begin(), entries.end(), entry) == entries.end()) {
      entries.push_back(entry);
    }
  }
  std::vector<std::pair<std::string, std::optional<PriorState>>> priors;
  if (entries.empty()) {
    for (const std::string& id : ids) {
      priors.emplace_back(id, std::nullopt);
    }
    return priors;
  }
  const std::string marker = detection_marker();
  const Result<std::string> output = run(snapshot_script(entries, marker));
  const auto read = parse_snapshot_output(entries, marker, output ? output.value() : "");
  for (const std::string& id : ids) {
    const auto at =
        std::find_if(read.begin(), read.end(), [&](const auto& p) { return p.first == id; });
    priors.emplace_back(id, at != read.end() ? at->second : std::nullopt);
  }
  return priors;
}

}  // namespace zyne::dedada
