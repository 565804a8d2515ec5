// docs/profile.md and docs/profile.schema.json against each other and against the program: every
// JSON example of the page is valid by the schema and read by the program, and the schema's ids
// are exactly the tweak table's.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dedada/tweak_table.h"
#include "fleet/profile.h"

namespace zyne::fleet {
namespace {

using nlohmann::json;

std::string read_doc(const std::string& name) {
  std::ifstream file(std::string(ZYNE_SOURCE_DIR) + "/docs/" + name, std::ios::binary);
  EXPECT_TRUE(file.good()) << name;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The bodies of the ```json blocks of a Markdown text.
std::vector<std::string> json_examples(const std::string& markdown) {
  std::vector<std::string> examples;
  std::size_t at = 0;
  while ((at = markdown.find("```json\n", at)) != std::string::npos) {
    const std::size_t start = at + 8;
    const std::size_t end = markdown.find("```", start);
    examples.push_back(markdown.substr(start, end - start));
    at = end + 3;
  }
  return examples;
}

// The keywords of JSON Schema that the profile's schema uses, and no others: a keyword added to
// the schema without being taught here fails the test instead of passing unchecked.
class SchemaCheck {
 public:
  explicit SchemaCheck(const json& root) : root_(root) {}

  void check(const json& schema, const json& value, const std::string& where) {
    static const std::set<std::string> kKnown = {
        "$schema",    "title", "description", "type",      "required", "additionalProperties",
        "properties", "$defs", "const",       "minLength", "$ref",     "uniqueItems",
        "items",      "enum"};
    for (const auto& [keyword, unused] : schema.items()) {
      EXPECT_TRUE(kKnown.contains(keyword)) << "a keyword this check does not know: " << keyword;
    }
    if (schema.contains("$ref")) {
      const std::string ref = schema["$ref"];
      ASSERT_TRUE(ref.starts_with("#/$defs/")) << ref;
      check(root_["$defs"][ref.substr(8)], value, where);
    }
    if (schema.contains("type") && !has_type(value, schema["type"])) {
      problems.push_back(where + ": not of type " + schema["type"].get<std::string>());
      return;
    }
    if (schema.contains("const") && value != schema["const"]) {
      problems.push_back(where + ": not " + schema["const"].dump());
    }
    if (schema.contains("enum") &&
        std::find(schema["enum"].begin(), schema["enum"].end(), value) == schema["enum"].end()) {
      problems.push_back(where + ": not one of the enum");
    }
    if (schema.contains("minLength") && value.is_string() &&
        value.get<std::string>().size() < schema["minLength"].get<std::size_t>()) {
      problems.push_back(where + ": too short");
    }
    if (value.is_object()) {
      check_object(schema, value, where);
    }
    if (value.is_array()) {
      check_array(schema, value, where);
    }
  }

  std::vector<std::string> problems;

 private:
  static bool has_type(const json& value, const std::string& type) {
    return (type == "object" && value.is_object()) || (type == "array" && value.is_array()) ||
           (type == "string" && value.is_string()) || (type == "boolean" && value.is_boolean());
  }

  void check_object(const json& schema, const json& value, const std::string& where) {
    for (const json& key : schema.value("required", json::array())) {
      if (!value.contains(key.get<std::string>())) {
        problems.push_back(where + ": missing " + key.get<std::string>());
      }
    }
    const json properties = schema.value("properties", json::object());
    for (const auto& [key, member] : value.items()) {
      if (properties.contains(key)) {
        check(properties[key], member, where + "." + key);
      } else if (schema.value("additionalProperties", true) == false) {
        problems.push_back(where + ": unknown key " + key);
      }
    }
  }

  void check_array(const json& schema, const json& value, const std::string& where) {
    if (schema.value("uniqueItems", false) &&
        std::set<json>(value.begin(), value.end()).size() != value.size()) {
      problems.push_back(where + ": items repeat");
    }
    if (schema.contains("items")) {
      for (std::size_t i = 0; i < value.size(); ++i) {
        check(schema["items"], value[i], where + "[" + std::to_string(i) + "]");
      }
    }
  }

  const json& root_;
};

std::vector<std::string> schema_problems(const json& schema, const json& value) {
  SchemaCheck check(schema);
  check.check(schema, value, "$");
  return check.problems;
}

TEST(ProfileDocs, EveryExampleIsValidByTheSchemaAndReadByTheProgram) {
  const json schema = json::parse(read_doc("profile.schema.json"));
  const std::vector<std::string> examples = json_examples(read_doc("profile.md"));
  ASSERT_GE(examples.size(), 2u);
  for (const std::string& example : examples) {
    EXPECT_EQ(schema_problems(schema, json::parse(example)), std::vector<std::string>{}) << example;
    const Result<Profile> read = read_profile(example);
    EXPECT_TRUE(read.ok()) << example << read.error();
  }
}

TEST(ProfileDocs, TheSchemaRefusesWhatTheProgramRefuses) {
  const json schema = json::parse(read_doc("profile.schema.json"));
  for (const char* bad :
       {R"({"name":"a"})", R"({"format":2,"name":"a"})", R"({"format":1,"name":""})",
        R"({"format":1,"name":"a","colour":"red"})", R"({"format":1,"name":"a","apply":["warp"]})",
        R"({"format":1,"name":"a","apply":["game_mode","game_mode"]})",
        R"({"format":1,"name":"a","restore_point":"yes"})",
        R"({"format":1,"name":"a","revert":"x"})"}) {
    EXPECT_NE(schema_problems(schema, json::parse(bad)), std::vector<std::string>{}) << bad;
    EXPECT_FALSE(read_profile(bad).ok()) << bad;
  }
}

TEST(ProfileDocs, TheSchemaListsExactlyTheTableIds) {
  const json schema = json::parse(read_doc("profile.schema.json"));
  std::set<std::string> in_schema;
  for (const json& id : schema["$defs"]["id"]["enum"]) {
    in_schema.insert(id.get<std::string>());
  }
  std::set<std::string> in_table;
  for (const dedada::TweakEntry& entry : dedada::tweak_table()) {
    in_table.insert(entry.id);
  }
  EXPECT_EQ(in_schema, in_table);
}

}  // namespace
}  // namespace zyne::fleet
