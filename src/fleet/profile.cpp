#include "fleet/profile.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "dedada/applied_json.h"
#include "dedada/tweak_table.h"
#include "dedada/utf8_text.h"

namespace zyne::fleet {
namespace {

using nlohmann::json;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The reasons a profile is refused, gathered so that one error can name all of them: whoever
// fixes the file by hand then needs one round, not one per mistake.
class Problems {
 public:
  void add(std::string problem) { list_.push_back(std::move(problem)); }
  bool empty() const { return list_.empty(); }

  Error error() const {
    std::string text = "not a valid profile: ";
    for (std::size_t i = 0; i < list_.size(); ++i) {
      text += i == 0 ? "" : "; ";
      text += list_[i];
    }
    return Error{text};
  }

 private:
  std::vector<std::string> list_;
};

std::string json_text(std::string_view text) {
  return dedada::json_string_literal(text);
}

// The JSON reader keeps the last of two members with one name without a word; a profile that
// says "apply" twice is a mistake to point out, so the keys of each object are counted as the
// text is read.
class RepeatedKeys {
 public:
  bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
        open_.emplace_back();
        break;
      case json::parse_event_t::object_end:
        open_.pop_back();
        break;
      case json::parse_event_t::key:
        if (!open_.back().insert(parsed.get<std::string>()).second) {
          repeated_.insert(parsed.get<std::string>());
        }
        break;
      default:
        break;
    }
    return true;
  }

  const std::set<std::string>& repeated() const { return repeated_; }

 private:
  std::vector<std::set<std::string>> open_;
  std::set<std::string> repeated_;
};

std::string without_reader_tag(std::string_view reason) {
  const std::size_t tag_end = reason.find("] ");
  if (reason.starts_with("[json.exception") && tag_end != std::string_view::npos) {
    reason.remove_prefix(tag_end + 2);
  }
  return std::string(reason);
}

// The text as JSON, or the reader's reason. Read through iterators, so a NUL byte is a character
// of the text and not its end.
Result<json> parse(std::string_view text, RepeatedKeys& keys) {
  try {
    return json::parse(
        text.begin(), text.end(),
        [&keys](int depth, json::parse_event_t event, json& parsed) {
          return keys(depth, event, parsed);
        },
        /*allow_exceptions=*/true, /*ignore_comments=*/false);
  } catch (const json::exception& error) {  // parse_error, or out_of_range for 1e400
    return Error{"not JSON: " + without_reader_tag(error.what())};
  }
}

void read_format(const json& object, Problems& problems) {
  const auto format = object.find("format");
  if (format == object.end()) {
    problems.add("missing key \"format\" (this program reads format 1)");
  } else if (!format->is_number_integer() || format->get<long long>() != kProfileFormat) {
    problems.add("\"format\" is " + format->dump() + ", but this program reads format 1 only");
  }
}

std::string read_name(const json& object, Problems& problems) {
  const auto name = object.find("name");
  if (name == object.end()) {
    problems.add("missing key \"name\"");
  } else if (!name->is_string() || name->get_ref<const std::string&>().empty()) {
    problems.add("\"name\" is not a non-empty string");
  } else {
    return name->get<std::string>();
  }
  return {};
}

bool read_restore_point(const json& object, Problems& problems) {
  const auto restore_point = object.find("restore_point");
  if (restore_point == object.end()) {
    return false;
  }
  if (!restore_point->is_boolean()) {
    problems.add("\"restore_point\" is not true or false");
    return false;
  }
  return restore_point->get<bool>();
}

std::vector<std::string> read_ids(const json& object, std::string_view key, Problems& problems) {
  std::vector<std::string> ids;
  const auto list = object.find(std::string(key));
  if (list == object.end()) {
    return ids;
  }
  if (!list->is_array()) {
    problems.add(json_text(key) + " is not a list of tweak ids");
    return ids;
  }
  std::set<std::string, std::less<>> seen;
  for (const json& item : *list) {
    if (!item.is_string()) {
      problems.add(json_text(key) + " holds " + item.dump() + ", which is not a tweak id");
      continue;
    }
    const std::string& id = item.get_ref<const std::string&>();
    if (dedada::find_tweak(id) == nullptr) {
      problems.add("unknown tweak id " + json_text(id) + " in " + json_text(key));
    } else if (!seen.insert(id).second) {
      problems.add(json_text(id) + " is listed twice in " + json_text(key));
    } else {
      ids.push_back(id);
    }
  }
  return ids;
}

void refuse_ids_in_both(const Profile& profile, Problems& problems) {
  const std::set<std::string, std::less<>> reverted(profile.revert.begin(), profile.revert.end());
  for (const std::string& id : profile.apply) {
    if (reverted.contains(id)) {
      problems.add(json_text(id) + " is in both \"apply\" and \"revert\"");
    }
  }
}

void refuse_unknown_keys(const json& object, Problems& problems) {
  static const std::set<std::string, std::less<>> kKeys = {"format", "name", "apply", "revert",
                                                           "restore_point"};
  for (const auto& [key, value] : object.items()) {
    if (!kKeys.contains(key)) {
      problems.add("unknown key " + json_text(key));
    }
  }
}

// Problems with the bytes themselves: past these there is no JSON to look at.
std::optional<std::string> unreadable(std::string_view text) {
  if (text.size() > kMaxProfileBytes) {
    return "the file is over 1 MB (" + std::to_string(kMaxProfileBytes) + " bytes)";
  }
  if (!dedada::is_valid_utf8(text)) {
    return "the file is not UTF-8 text";
  }
  return std::nullopt;
}

}  // namespace

Result<Profile> read_profile(std::string_view text) {
  Problems problems;
  if (const std::optional<std::string> why = unreadable(text)) {
    problems.add(*why);
    return problems.error();
  }
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  RepeatedKeys keys;
  Result<json> parsed = parse(text, keys);
  if (!parsed) {
    problems.add(parsed.error());
    return problems.error();
  }
  const json& object = parsed.value();
  if (!object.is_object()) {
    problems.add("the file holds " + std::string(object.type_name()) + ", not a JSON object");
    return problems.error();
  }
  for (const std::string& key : keys.repeated()) {
    problems.add("key " + json_text(key) + " is given more than once");
  }
  Profile profile;
  read_format(object, problems);
  profile.name = read_name(object, problems);
  profile.apply = read_ids(object, "apply", problems);
  profile.revert = read_ids(object, "revert", problems);
  profile.restore_point = read_restore_point(object, problems);
  refuse_ids_in_both(profile, problems);
  refuse_unknown_keys(object, problems);
  if (!problems.empty()) {
    return problems.error();
  }
  return profile;
}

namespace {

// The path as UTF-8: path::string() would go through the ANSI code page on Windows, and fail on
// any character outside it.
std::string path_text(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

Result<Profile> read_profile_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return Error{"cannot open the profile " + path_text(path)};
  }
  std::string text(kMaxProfileBytes + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (file.bad()) {
    return Error{"cannot read the profile " + path_text(path)};
  }
  text.resize(static_cast<std::size_t>(file.gcount()));
  Result<Profile> profile = read_profile(text);
  if (!profile) {
    return Error{path_text(path) + ": " + profile.error()};
  }
  return profile;
}

namespace {

void write_ids(std::string& out, std::string_view key, const std::vector<std::string>& ids) {
  out += "  " + json_text(key) + ": [";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    out += "    " + json_text(ids[i]);
  }
  out += ids.empty() ? "],\n" : "\n  ],\n";
}

}  // namespace

std::string write_profile(const Profile& profile) {
  std::string out = "{\n";
  out += "  \"format\": " + std::to_string(kProfileFormat) + ",\n";
  out += "  \"name\": " + json_text(dedada::decode_utf8_lossy(profile.name)) + ",\n";
  write_ids(out, "apply", profile.apply);
  write_ids(out, "revert", profile.revert);
  out += "  \"restore_point\": ";
  out += profile.restore_point ? "true" : "false";
  out += "\n}\n";
  return out;
}

}  // namespace zyne::fleet
