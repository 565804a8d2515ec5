#include "fleet/profile.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "dedada/applied_json.h"
#include "dedada/tweak_table.h"
#include "dedada/utf8_text.h"
#include "json/untrusted_json.h"
#include "platform/platform.h"
#include "platform/utf8_path.h"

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

// A word of the file is named in an error only when it has the shape of the program's own ids
// and keys (lower-case ASCII letters, digits and underscores, 1 to 40 of them): it then cannot
// carry a control character, markup or a line of its own into a terminal or a log. Any other
// word is named by where it stands.
bool is_plain_word(std::string_view text) {
  return !text.empty() && text.size() <= 40 &&
         text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string_view::npos;
}

// `number` counts from 1; the position is written as an index from 0, as JSON tools show it.
std::string item_position(std::string_view key, std::size_t number) {
  return json_text(key) + "[" + std::to_string(number - 1) + "]";
}

std::string with_article(const json& value) {
  const std::string type = value.type_name();
  return (type == "array" || type == "object" ? "an " : "a ") + type;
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

// The text as JSON, or the reader's reason, which never quotes the text.
Result<json> parse(std::string_view text, RepeatedKeys& keys) {
  Result<json> read =
      json_input::read_json(text, [&keys](int depth, json::parse_event_t event, json& parsed) {
        return keys(depth, event, parsed);
      });
  if (!read && read.error().starts_with("parse error")) {
    return Error{"not JSON: " + read.error()};
  }
  return read;
}

void read_format(const json& object, Problems& problems) {
  const auto format = object.find("format");
  if (format == object.end()) {
    problems.add("missing key \"format\" (this program reads format 1)");
    return;
  }
  const json& value = *format;
  if (!value.is_number_integer()) {
    problems.add("\"format\" is " + with_article(value) + ", but this program reads format 1 only");
  } else if (const auto number = value.get<long long>(); number != kProfileFormat) {
    problems.add("\"format\" is " + std::to_string(number) +
                 ", but this program reads format 1 only");
  }
}

std::string read_name(const json& object, Problems& problems) {
  const auto name = object.find("name");
  if (name == object.end()) {
    problems.add("missing key \"name\"");
    return {};
  }
  const json& value = *name;
  if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
    problems.add("\"name\" is not a non-empty string");
    return {};
  }
  return value.get_ref<const std::string&>();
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
  std::size_t index = 0;
  for (const json& item : *list) {
    ++index;
    if (!item.is_string()) {
      problems.add(item_position(key, index) + " is " + with_article(item) + ", not a tweak id");
      continue;
    }
    const std::string& id = item.get_ref<const std::string&>();
    if (dedada::find_tweak(id) == nullptr) {
      problems.add(is_plain_word(id) ? "unknown tweak id " + json_text(id) + " in " + json_text(key)
                                     : "unknown tweak id at " + item_position(key, index));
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
  std::size_t position = 0;
  for (const auto& [key, value] : object.items()) {
    ++position;
    if (!kKeys.contains(key)) {
      problems.add(is_plain_word(key)
                       ? "unknown key " + json_text(key)
                       : "an unknown key (member " + std::to_string(position) + " in name order)");
    }
  }
}

// Problems with the bytes themselves: past these there is no JSON to look at.
std::string over_the_limit() {
  return "the file is over 1 MB (" + std::to_string(kMaxProfileBytes) + " bytes)";
}

std::optional<std::string> unreadable(std::string_view text) {
  if (text.size() > kMaxProfileBytes) {
    return over_the_limit();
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
    problems.add(is_plain_word(key) ? "key " + json_text(key) + " is given more than once"
                                    : "a key is given more than once");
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

// Why a profile that gave no bytes gave none. Asked only afterwards, of the file's metadata, so
// nothing here opens the file or waits for it.
std::string unread_reason(const std::filesystem::path& path, platform::FileBytes::Kind kind) {
  using Kind = platform::FileBytes::Kind;
  std::error_code error;
  switch (kind) {
    case Kind::kMissing:
      return "it does not exist";
    case Kind::kDenied:
      return "access is denied";
    case Kind::kBusy:
      return "another program holds it";
    default:
      break;
  }
  if (std::filesystem::is_directory(path, error)) {
    return "it is a folder";
  }
  if (std::filesystem::is_regular_file(path, error)) {
    return "it cannot be read";
  }
  return "it is not a regular file (a pipe or a device)";
}

bool is_over_the_limit(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) &&
         std::filesystem::file_size(path, error) > kMaxProfileBytes && !error;
}

}  // namespace

Result<Profile> read_profile_file(const std::filesystem::path& path, std::string_view shown_as) {
  const std::string shown = shown_as.empty() ? platform::utf8_of(path) : std::string(shown_as);
  // Never opened when it is no regular file: a pipe given as the profile would wait for a writer
  // for ever, and a device may never end.
  const platform::FileBytes read = platform::read_regular_file(path, kMaxProfileBytes);
  if (read.kind != platform::FileBytes::Kind::kRead) {
    if (is_over_the_limit(path)) {
      return Error{shown + ": not a valid profile: " + over_the_limit()};
    }
    return Error{"cannot read " + shown + ": " + unread_reason(path, read.kind)};
  }
  Result<Profile> profile = read_profile(read.bytes);
  if (!profile) {
    return Error{shown + ": " + profile.error()};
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
