// Names a capture records only to be shown: what History makes of them, that old lines without
// them read as they always did, and that whatever a journal line holds in their place never
// changes what an undo does.
#include "dedada/prior_state_shown_names.h"

#include <gtest/gtest.h>

#include "dedada/prior_state.h"
#include "dedada/tweak_table.h"

namespace zyne::dedada {
namespace {

using nlohmann::json;

const std::string kEthernet = "{3f1c2a7e-8b4d-4e6a-9c5f-2d7e1b8a4c60}";
const std::string kBalanced = "381b4222-f694-41f0-9685-ff5bb260df2e";
const std::string kOwnPlan = "3f0d1e2c-4b5a-4968-8776-a5b4c3d2e1f0";
const std::string kCreated = "7a6b5c4d-3e2f-4a1b-9c8d-7e6f5a4b3c2d";
const std::string kUltimate = "e9a42b02-d5df-448d-aa00-03f14749eb61";

TEST(ShownNames, ControlsAreStrippedLengthIsCutAndOnlyTextsAreNames) {
  const std::string long_name(300, 'x');
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"Büro \"LAN\" 'één' – Straße", "Büro \"LAN\" 'één' – Straße"},
      {"Ether\nnet\r\t\x1b[31m\x7f", "Ethernet[31m"},
      {"a\xc2\x85"
       "b\xe2\x80\xa8"
       "c\xe2\x80\xae"
       "d\xe2\x81\xa6"
       "e\xe2\x80\x8f",
       "abcde"},
      {"\xff"
       "ok",
       "\xef\xbf\xbdok"},
      {"  spaced  ", "  spaced  "},
      {"", std::nullopt},
      {"\n\r\x01", std::nullopt},
      {long_name, std::string(256, 'x') + "…"},
      {std::string(256, 'y'), std::string(256, 'y')},
      {std::string(255, 'z') + "ß", std::string(255, 'z') + "ß"},
  };
  for (const auto& [captured, shown] : cases) {
    EXPECT_EQ(prior::shown_name(captured), shown) << captured;
  }
  EXPECT_EQ(prior::shown_name_of(json("Wi-Fi")), "Wi-Fi");
  for (const json& not_text : {json(), json(12), json::array({"Wi-Fi"}), json::object()}) {
    EXPECT_EQ(prior::shown_name_of(not_text), std::nullopt) << not_text.dump();
  }
}

json value(const std::string& name) {
  return {{"name", name}, {"exists", false}};
}

// Priors as the capture writes them before names were recorded.
json old_nagle() {
  return {
      {"tweak", "nagle_off"},
      {"facets",
       {{{"kind", "interfaces"},
         {"path", R"(HKLM:\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces)"},
         {"subkeys",
          {{{"name", kEthernet}, {"values", {value("TcpAckFrequency"), value("TCPNoDelay")}}}}}}}}};
}
json old_power() {
  return {{"tweak", "power_ultimate"},
          {"facets",
           {{{"kind", "active_scheme"},
             {"guid", kOwnPlan},
             {"schemes", {kBalanced, kOwnPlan}},
             {"created", kCreated}}}}};
}
json old_unpark() {
  return {{"tweak", "cpu_unpark"},
          {"facets",
           {{{"kind", "power_index"},
             {"scheme", kOwnPlan},
             {"subgroup", "54533251-82be-4824-96c1-47b60b740d00"},
             {"setting", "0cc5b647-c1df-4637-891a-dec35c318583"},
             {"ac", 10},
             {"dc", 5}}}}};
}
json old_dns(bool indexed) {
  json part = {
      {"kind", "dns"}, {"adapter", "Ethernet 2"}, {"automatic", false}, {"servers", {"9.9.9.9"}}};
  if (indexed) {
    part["index"] = 7;
  }
  return {{"tweak", "dns_cloudflare"}, {"facets", {part}}};
}

std::vector<std::string> words(const std::string& id, const json& prior) {
  std::vector<std::string> said;
  for (const ValueChange& change : describe_apply(*find_tweak(id), prior)) {
    said.push_back(change.item + ": " + change.before + " -> " + change.after);
  }
  return said;
}

TEST(ShownNames, LinesWithoutNamesReadAsTheyAlwaysDid) {
  using Words = std::vector<std::string>;
  EXPECT_EQ(words("nagle_off", old_nagle()),
            (Words{"TcpAckFrequency of " + kEthernet + ": not set -> 1",
                   "TCPNoDelay of " + kEthernet + ": not set -> 1"}));
  EXPECT_EQ(words("power_ultimate", old_power()),
            Words{"Active power plan: " + kOwnPlan + " -> Ultimate Performance"});
  json stock = old_power();
  stock["facets"][0]["guid"] = kBalanced;
  EXPECT_EQ(words("power_ultimate", stock),
            Words{"Active power plan: Balanced -> Ultimate Performance"});
  EXPECT_EQ(words("cpu_unpark", old_unpark()),
            Words{"Minimum unparked processor cores: 10 (AC), 5 (DC) -> 100 (AC and DC)"});
  for (bool indexed : {false, true}) {
    EXPECT_EQ(words("dns_cloudflare", old_dns(indexed)),
              Words{"DNS servers of Ethernet 2: 9.9.9.9 -> 1.1.1.1, 1.0.0.1"});
  }
  const auto versus = compare_revert_and_undo(*find_tweak("power_ultimate"), stock);
  ASSERT_EQ(versus.size(), 1u);
  EXPECT_EQ(versus[0].revert_sets, "Balanced");
  EXPECT_FALSE(undo_differs_from_revert(*find_tweak("power_ultimate"), stock));
}

struct Named {
  std::string id;
  json old_prior;
  std::string pointer;   // where the capture puts the name
  std::string in_words;  // how a plain name "Büro 'x'" then shows, within one line
};

std::vector<Named> named_members() {
  return {
      {"nagle_off", old_nagle(), "/facets/0/subkeys/0/adapter",
       "TcpAckFrequency of Büro 'x': not set -> 1"},
      {"power_ultimate", old_power(), "/facets/0/names/" + kOwnPlan,
       "Active power plan: Büro 'x' -> Ultimate Performance"},
      {"power_ultimate", old_power(), "/facets/0/names/" + kUltimate,
       "Active power plan: " + kOwnPlan + " -> Büro 'x'"},
      {"cpu_unpark", old_unpark(), "/facets/0/scheme_name",
       "Minimum unparked processor cores in Büro 'x': 10 (AC), 5 (DC) -> 100 (AC and DC)"},
      {"dns_cloudflare", old_dns(true), "/facets/0/adapter",
       "DNS servers of Büro 'x': 9.9.9.9 -> 1.1.1.1, 1.0.0.1"},
  };
}

// A planted line may put anything where a name goes: another plan's GUID, a script, a control
// character, the wrong type. The words say at most a cleaned name; the undo is the one the line
// without the name gives, byte for byte, and never refused for it.
TEST(ShownNames, WhateverStandsForANameTheUndoIsTheSame) {
  const std::vector<json> planted = {
      "Büro 'x'",
      kBalanced,
      "'; Remove-Item C:\\ -Recurse; '",
      "line\nbreak\x1b",
      "",
      std::string(5000, 'n'),
      "Ethernet*",
      12,
      json(),
      json::array({kBalanced}),
      json::object({{kBalanced, "Balanced"}}),
  };
  for (const Named& named : named_members()) {
    const TweakEntry& entry = *find_tweak(named.id);
    const auto without = undo_plan(entry, named.old_prior);
    ASSERT_TRUE(without.ok()) << named.old_prior.dump();
    for (const json& name : planted) {
      if (named.id == "dns_cloudflare" && name.is_null()) {
        continue;  // no adapter at all: the apply found none up, which an index contradicts
      }
      json prior = named.old_prior;
      prior[json::json_pointer(named.pointer)] = name;
      SCOPED_TRACE(prior.dump());
      const auto with = undo_plan(entry, prior);
      ASSERT_TRUE(with.ok()) << with.error();
      EXPECT_EQ(with.value().script, without.value().script);
      for (const std::string& line : words(named.id, prior)) {
        EXPECT_EQ(line.find_first_of("\n\x1b"), std::string::npos) << line;
        EXPECT_LT(line.size(), 400u) << line;
      }
    }
    json prior = named.old_prior;
    prior[json::json_pointer(named.pointer)] = "Büro 'x'";
    const auto said = words(named.id, prior);
    EXPECT_NE(std::find(said.begin(), said.end(), named.in_words), said.end())
        << testing::PrintToString(said);
  }
}

// An adapter undo reaches by its index may carry any name; one undo reaches by its name (a line
// from before indexes were recorded) must still be one -InterfaceAlias takes.
TEST(ShownNames, OnlyAnAdapterAddressedByNameMustBeAnAlias) {
  for (bool indexed : {false, true}) {
    json prior = old_dns(indexed);
    prior["facets"][0]["adapter"] = "Local Area Connection* 2";
    EXPECT_EQ(undo_plan(*find_tweak("dns_cloudflare"), prior).ok(), indexed);
  }
}

}  // namespace
}  // namespace zyne::dedada
