#include "members.h"

#include <cmath>
#include <limits>

#include "interpreter.h"
#include "operators.h"
#include "parser.h"
#include "providers.h"
#include "scanner.h"
#include "utf16_text.h"
#include "winsim/machine/machine.h"

namespace winsim::pwsh {

namespace {

constexpr const char* kIdentityType = "System.Security.Principal.WindowsIdentity";
constexpr const char* kPrincipalType = "System.Security.Principal.WindowsPrincipal";
constexpr const char* kRoleType = "System.Security.Principal.WindowsBuiltInRole";

// The types a script may name, each with the names it goes by, System. left off.
struct TypeName {
  const char* written;
  const char* canonical;
};
constexpr TypeName kTypeNames[] = {
    {"math", "System.Math"},
    {"security.principal.windowsidentity", kIdentityType},
    {"security.principal.windowsprincipal", kPrincipalType},
    {"security.principal.windowsbuiltinrole", kRoleType},
    {"int", "System.Int32"},
    {"int32", "System.Int32"},
    {"long", "System.Int64"},
    {"int64", "System.Int64"},
    {"uint32", "System.UInt32"},
    {"uint64", "System.UInt64"},
    {"double", "System.Double"},
    {"string", "System.String"},
    {"bool", "System.Boolean"},
    {"boolean", "System.Boolean"},
    {"array", "System.Object[]"},
    {"object[]", "System.Object[]"},
    {"char", "System.Char"},
    {"byte[]", "System.Byte[]"},
    {"string[]", "System.String[]"},
    {"convert", "System.Convert"},
    {"text.encoding", "System.Text.Encoding"},
    {"console", "System.Console"},
    {"scriptblock", "System.Management.Automation.ScriptBlock"},
    {"management.automation.scriptblock", "System.Management.Automation.ScriptBlock"},
};

// [Console]::Error: the writer on the process's standard error, which a script uses to say
// something there without PowerShell's error view around it.
constexpr const char* kStandardErrorWriter = "System.IO.TextWriter+SyncTextWriter";
// [Console]::Out: the writer on standard output. Both are System.IO.TextWriter (Write, WriteLine,
// Flush; learn.microsoft.com System.Console.Out / .Error): what they write goes to the stream as
// it is, after what the script's output wrote before it.
constexpr const char* kStandardOutputWriter = "System.IO.TextWriter+SyncTextWriter (out)";

// "math", "System.Math" and "Math" name one type: PowerShell tries the System namespace too.
std::string canonical_type(const std::string& written) {
  std::string lower = to_lower(written);
  if (lower.starts_with("system.")) {
    lower.erase(0, 7);
  }
  for (const auto& type : kTypeNames) {
    if (lower == type.written) {
      return type.canonical;
    }
  }
  return {};
}

std::string base64(const Values& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  std::size_t i = 0;
  auto byte_at = [&](std::size_t k) {
    return static_cast<unsigned>(to_integer(bytes[k]).value_or(0) & 0xFF);
  };
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (byte_at(i) << 16) | (byte_at(i + 1) << 8) | byte_at(i + 2);
    text += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
  }
  if (bytes.size() - i == 1) {
    const unsigned v = byte_at(i) << 16;
    text += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
  } else if (bytes.size() - i == 2) {
    const unsigned v = (byte_at(i) << 16) | (byte_at(i + 1) << 8);
    text += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
  }
  return text;
}

// Convert.FromBase64String: the bytes, or nothing for text that is not Base64 (white space is
// skipped, as .NET does).
std::optional<Values> from_base64(const std::string& text) {
  Values bytes;
  unsigned buffer = 0;
  int bits = 0;
  std::size_t padding = 0;
  std::size_t digits = 0;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      continue;
    }
    int value = -1;
    if (c >= 'A' && c <= 'Z') {
      value = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      value = c - 'a' + 26;
    } else if (c >= '0' && c <= '9') {
      value = c - '0' + 52;
    } else if (c == '+') {
      value = 62;
    } else if (c == '/') {
      value = 63;
    } else if (c == '=') {
      ++padding;
      ++digits;
      continue;
    }
    if (value < 0 || padding > 0) {
      return std::nullopt;
    }
    ++digits;
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.emplace_back(static_cast<std::int64_t>((buffer >> bits) & 0xFF));
    }
  }
  if (digits % 4 != 0 || padding > 2) {
    return std::nullopt;
  }
  return bytes;
}

Stop no_method(const std::string& type, const std::string& name, const Position& at);

constexpr const char* kUnicodeEncoding = "System.Text.UnicodeEncoding";
constexpr const char* kUtf8Encoding = "System.Text.UTF8Encoding";

Flow<Value> encoding_call(const std::string& type, const std::string& name, const Values& arguments,
                          const Position& at) {
  // UTF8Encoding.GetString(byte[]): the bytes as text (the stand-in's strings are UTF-8).
  if (type == kUtf8Encoding && equals_ignore_case(name, "GetString") && arguments.size() == 1) {
    std::string text;
    for (const auto& byte : enumerate(arguments[0])) {
      text += static_cast<char>(to_integer(byte).value_or(0) & 0xFF);
    }
    return Value(text);
  }
  if (!equals_ignore_case(name, "GetBytes") || arguments.size() != 1) {
    return no_method(type, name, at);
  }
  const std::string text = to_text(arguments[0]);
  Values bytes;
  if (type == kUtf8Encoding) {
    for (unsigned char c : text) {
      bytes.emplace_back(static_cast<std::int64_t>(c));
    }
  } else {
    for (char16_t unit : to_utf16(text)) {
      bytes.emplace_back(static_cast<std::int64_t>(unit & 0xFF));
      bytes.emplace_back(static_cast<std::int64_t>(unit >> 8));
    }
  }
  return Value::array(std::move(bytes));
}

Stop type_not_found(const std::string& type, const Position& at) {
  return runtime_error(at, "Unable to find type [" + type + "].", "TypeNotFound",
                       "InvalidOperation", "RuntimeException", type);
}

Stop no_method(const std::string& type, const std::string& name, const Position& at) {
  return runtime_error(at,
                       "Method invocation failed because [" + type +
                           "] does not contain a method named '" + name + "'.",
                       "MethodNotFound", "InvalidOperation", "RuntimeException");
}

Stop bad_argument_count(const std::string& name, std::size_t count, const Position& at) {
  return runtime_error(at,
                       "Cannot find an overload for \"" + name + "\" and the argument count: \"" +
                           std::to_string(count) + "\".",
                       "MethodCountCouldNotFindBest", "NotSpecified", "MethodException");
}

// Math.Round rounds halves to even (MidpointRounding.ToEven), unlike the page's rounding.
Flow<Value> math_round(const Values& arguments, const Position& at) {
  if (arguments.empty() || arguments.size() > 2) {
    return bad_argument_count("Round", arguments.size(), at);
  }
  auto number = to_double(arguments[0]);
  if (!number) {
    return runtime_error(at,
                         "Cannot convert argument \"d\", with value: \"" + to_text(arguments[0]) +
                             "\", for \"Round\" to type \"System.Double\".",
                         "MethodArgumentConversionInvalidCastArgument", "NotSpecified",
                         "MethodException");
  }
  if (arguments.size() == 1) {
    return Value(std::nearbyint(*number));
  }
  const auto digits = to_integer(arguments[1]).value_or(0);
  if (digits < 0 || digits > 15) {
    return runtime_error(at,
                         "Exception calling \"Round\" with \"2\" argument(s): \"Rounding digits "
                         "must be between 0 and 15, inclusive.",
                         "ArgumentOutOfRangeException", "NotSpecified",
                         "MethodInvocationException");
  }
  const double scale = std::pow(10.0, static_cast<double>(digits));
  return Value(std::nearbyint(*number * scale) / scale);
}

Flow<Value> math_call(const std::string& name, const Values& arguments, const Position& at) {
  const std::string lower = to_lower(name);
  if (lower == "round") {
    return math_round(arguments, at);
  }
  auto number_at = [&](std::size_t i) { return to_double(arguments[i]).value_or(0.0); };
  if ((lower == "floor" || lower == "ceiling" || lower == "abs" || lower == "truncate") &&
      arguments.size() == 1) {
    const double x = number_at(0);
    return Value(lower == "floor"     ? std::floor(x)
                 : lower == "ceiling" ? std::ceil(x)
                 : lower == "abs"     ? std::fabs(x)
                                      : std::trunc(x));
  }
  if ((lower == "max" || lower == "min") && arguments.size() == 2) {
    const double x = number_at(0);
    const double y = number_at(1);
    const Value& chosen = (lower == "max") == (x >= y) ? arguments[0] : arguments[1];
    return chosen;
  }
  return no_method("System.Math", name, at);
}

Value windows_identity(Interpreter& interpreter) {
  auto identity = make_object(kIdentityType, kIdentityType);
  identity->set("Name", Value("DESKTOP-ZYNE\\" + interpreter.machine().session.user_name));
  identity->set("AuthenticationType", Value("NTLM"));
  identity->set("IsAuthenticated", Value(true));
  return Value(identity);
}

Flow<Value> string_method(const std::string& text, const std::string& name, const Values& arguments,
                          const Position& at) {
  const std::string lower = to_lower(name);
  auto argument = [&](std::size_t i) { return to_text(arguments[i]); };
  if (lower == "tostring" && arguments.empty()) {
    return Value(text);
  }
  if ((lower == "trim" || lower == "trimstart" || lower == "trimend") && arguments.empty()) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    if (lower != "trimend") {
      while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
      }
    }
    if (lower != "trimstart") {
      while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
      }
    }
    return Value(text.substr(begin, end - begin));
  }
  if ((lower == "tolower" || lower == "tolowerinvariant") && arguments.empty()) {
    return Value(to_lower(text));
  }
  if ((lower == "toupper" || lower == "toupperinvariant") && arguments.empty()) {
    std::string upper = text;
    for (char& c : upper) {
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return Value(upper);
  }
  if (lower == "substring" && (arguments.size() == 1 || arguments.size() == 2)) {
    const std::u16string units = to_utf16(text);
    const auto start = to_integer(arguments[0]).value_or(-1);
    const auto length = arguments.size() == 2 ? to_integer(arguments[1]).value_or(-1)
                                              : static_cast<std::int64_t>(units.size()) - start;
    if (start < 0 || length < 0 || start + length > static_cast<std::int64_t>(units.size())) {
      return runtime_error(
          at,
          "Exception calling \"Substring\" with \"" + std::to_string(arguments.size()) +
              "\" argument(s): \"startIndex cannot be larger than length of "
              "string.",
          "ArgumentOutOfRangeException", "NotSpecified", "MethodInvocationException");
    }
    return Value(from_utf16(
        units.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length))));
  }
  if (lower == "contains" && arguments.size() == 1) {
    return Value(text.find(argument(0)) != std::string::npos);
  }
  if (lower == "startswith" && arguments.size() == 1) {
    return Value(text.starts_with(argument(0)));
  }
  if (lower == "endswith" && arguments.size() == 1) {
    return Value(text.ends_with(argument(0)));
  }
  if (lower == "replace" && arguments.size() == 2) {
    const std::string from = argument(0);
    const std::string to = argument(1);
    if (from.empty()) {
      return runtime_error(at,
                           "Exception calling \"Replace\" with \"2\" argument(s): \"String "
                           "cannot be of zero length.",
                           "ArgumentException", "NotSpecified", "MethodInvocationException");
    }
    std::string result;
    std::size_t start = 0;
    for (std::size_t found = text.find(from); found != std::string::npos;
         found = text.find(from, start)) {
      result += text.substr(start, found - start) + to;
      start = found + from.size();
    }
    return Value(result + text.substr(start));
  }
  return no_method("System.String", name, at);
}

}  // namespace

Value member_of(const Value& target, const std::string& name) {
  if (target.is_null()) {
    return {};
  }
  if (target.is_array()) {
    if (equals_ignore_case(name, "Count") || equals_ignore_case(name, "Length")) {
      return Value(static_cast<std::int64_t>(target.items().size()));
    }
    Values members;
    for (const auto& item : target.items()) {
      for (auto& value : enumerate(member_of(item, name))) {
        members.push_back(std::move(value));
      }
    }
    return collapse(std::move(members));
  }
  if (target.is_string() && equals_ignore_case(name, "Length")) {
    return Value(static_cast<std::int64_t>(target.as_string().size()));
  }
  if (target.is_object()) {
    if (const Value* value = target.object().find(name)) {
      return *value;
    }
    return {};
  }
  if (equals_ignore_case(name, "Count")) {
    return Value(1);
  }
  return {};
}

// Under Constrained Language, methods may be invoked only on core types (Microsoft,
// about_Language_Modes: "permitted types"): none of the .NET objects this stand-in models (a
// registry key, a principal, an identity, an encoding; [Math], [Convert]) is one, while a string's
// methods and [string]'s are. PowerShell 7, which behaves as 5.1 here, refuses
// `[math]::Round(2.5)`,
// `[Convert]::ToBase64String(...)`, `[Text.Encoding]::Unicode.GetBytes('a')` and
// `[Security.Principal.WindowsIdentity]::GetCurrent()` after `$ExecutionContext.SessionState
// .LanguageMode = 'ConstrainedLanguage'` with this error, and goes on with the next statement.
namespace {

bool constrained(Interpreter& interpreter) {
  return interpreter.machine().session.language_mode == winsim::LanguageMode::Constrained;
}

Stop method_refused(const Position& at) {
  return runtime_error(at,
                       "Cannot invoke method. Method invocation is supported only on core types in "
                       "this language mode.",
                       "MethodInvocationNotSupportedInConstrainedLanguage");
}

}  // namespace

Flow<Value> call_method(Interpreter& interpreter, const Value& target, const std::string& name,
                        const Values& arguments, const Position& at) {
  if (target.is_null()) {
    return runtime_error(at, "You cannot call a method on a null-valued expression.",
                         "InvokeMethodOnNull", "InvalidOperation", "RuntimeException");
  }
  if (target.is_string()) {
    return string_method(target.as_string(), name, arguments, at);
  }
  if (target.is_object() && constrained(interpreter)) {
    return method_refused(at);
  }
  if (equals_ignore_case(name, "ToString") && arguments.empty()) {
    return Value(to_text(target));
  }
  if (target.is_object() && target.object().type_name == kPrincipalType &&
      equals_ignore_case(name, "IsInRole")) {
    if (arguments.size() != 1) {
      return bad_argument_count(name, arguments.size(), at);
    }
    const std::string role = to_lower(to_text(arguments[0]));
    const bool administrators =
        role == "administrator" || role == "builtin\\administrators" || role == "544";
    return Value(administrators && interpreter.elevated());
  }
  if (target.is_object() && target.object().type_name == "Microsoft.Win32.RegistryKey") {
    if (auto result =
            registry_provider::key_method(interpreter, target.object(), name, arguments, at)) {
      return std::move(*result);
    }
  }
  if (target.is_object() && (target.object().type_name == kStandardErrorWriter ||
                             target.object().type_name == kStandardOutputWriter)) {
    const bool to_error = target.object().type_name == kStandardErrorWriter;
    const std::string text = arguments.empty() ? std::string() : to_text(arguments[0]);
    if (equals_ignore_case(name, "WriteLine") && arguments.size() <= 1) {
      to_error ? interpreter.write_console_error(text + "\r\n")
               : interpreter.write_console_out(text + "\r\n");
      return Value();
    }
    if (equals_ignore_case(name, "Write") && arguments.size() == 1) {
      to_error ? interpreter.write_console_error(text) : interpreter.write_console_out(text);
      return Value();
    }
    // Each -Command - line's streams are written and flushed when it ends.
    if (equals_ignore_case(name, "Flush") && arguments.empty()) {
      return Value();
    }
  }
  // $Error.Clear(): the stand-in keeps no records in $Error, so it is empty afterwards.
  if (target.is_object() && target.object().type_name == "System.Collections.ArrayList" &&
      equals_ignore_case(name, "Clear") && arguments.empty()) {
    return Value();
  }
  if (target.is_object() && (target.object().type_name == kUnicodeEncoding ||
                             target.object().type_name == kUtf8Encoding)) {
    return encoding_call(target.object().type_name, name, arguments, at);
  }
  return no_method(dotnet_type_name(target), name, at);
}

Flow<Value> type_literal(const std::string& type, const Position& at) {
  const std::string canonical = canonical_type(type);
  if (canonical.empty()) {
    return type_not_found(type, at);
  }
  return Value(TypeRef{canonical});
}

Flow<Value> static_member(Interpreter& interpreter, const std::string& type,
                          const std::string& name, const Position& at) {
  (void)interpreter;
  const std::string canonical = canonical_type(type);
  if (canonical.empty()) {
    return type_not_found(type, at);
  }
  if (canonical == kRoleType) {
    for (const char* role : {"Administrator", "User", "Guest", "PowerUser", "AccountOperator",
                             "SystemOperator", "PrintOperator", "BackupOperator", "Replicator"}) {
      if (equals_ignore_case(name, role)) {
        return Value(make_object(kRoleType, role));
      }
    }
  }
  if (canonical == "System.Text.Encoding" &&
      (equals_ignore_case(name, "Unicode") || equals_ignore_case(name, "UTF8"))) {
    const char* encoding = equals_ignore_case(name, "Unicode") ? kUnicodeEncoding : kUtf8Encoding;
    return Value(make_object(encoding, encoding));
  }
  if (canonical == "System.Console" && equals_ignore_case(name, "Error")) {
    return Value(make_object(kStandardErrorWriter, kStandardErrorWriter));
  }
  if (canonical == "System.Console" && equals_ignore_case(name, "Out")) {
    return Value(make_object(kStandardOutputWriter, "System.IO.TextWriter+SyncTextWriter"));
  }
  if (canonical == "System.Math" &&
      (equals_ignore_case(name, "PI") || equals_ignore_case(name, "E"))) {
    return Value(equals_ignore_case(name, "PI") ? 3.14159265358979323846 : 2.71828182845904523536);
  }
  return Value();
}

Flow<Value> static_call(Interpreter& interpreter, const std::string& type, const std::string& name,
                        const Values& arguments, const Position& at) {
  const std::string canonical = canonical_type(type);
  if (canonical.empty()) {
    return type_not_found(type, at);
  }
  if (constrained(interpreter) && canonical != "System.String") {
    return method_refused(at);
  }
  if (canonical == "System.Math") {
    return math_call(name, arguments, at);
  }
  if (canonical == "System.Convert" && equals_ignore_case(name, "ToBase64String") &&
      arguments.size() == 1) {
    return Value(base64(enumerate(arguments[0])));
  }
  if (canonical == kIdentityType && equals_ignore_case(name, "GetCurrent") && arguments.empty()) {
    return windows_identity(interpreter);
  }
  if (canonical == "System.Convert" && equals_ignore_case(name, "FromBase64String") &&
      arguments.size() == 1) {
    auto bytes = from_base64(to_text(arguments[0]));
    if (!bytes) {
      return runtime_error(at,
                           "Exception calling \"FromBase64String\" with \"1\" argument(s): \"The "
                           "input is not a valid Base-64 string as it contains a non-base 64 "
                           "character, more than two padding characters, or an illegal character "
                           "among the padding characters. \"",
                           "FormatException", "NotSpecified", "MethodInvocationException");
    }
    return Value::array(std::move(*bytes));
  }
  // ScriptBlock.Create(string): the text parsed on its own; a syntax error fails the call.
  if (canonical == "System.Management.Automation.ScriptBlock" &&
      equals_ignore_case(name, "Create") && arguments.size() == 1) {
    auto block = parse_own_text(to_text(arguments[0]));
    if (!block.ok()) {
      return runtime_error(
          at, "Exception calling \"Create\" with \"1\" argument(s): \"" + block.error() + "\"",
          "ParseException", "NotSpecified", "MethodInvocationException");
    }
    return Value(block.value());
  }
  return no_method(canonical, name, at);
}

Flow<Value> cast_to(Interpreter& interpreter, const std::string& type, const Value& operand,
                    const Position& at) {
  (void)interpreter;
  const std::string canonical = canonical_type(type);
  if (canonical.empty()) {
    return type_not_found(type, at);
  }
  auto invalid = [&]() {
    return runtime_error(at,
                         "Cannot convert the \"" + to_text(operand) + "\" value of type \"" +
                             dotnet_type_name(operand) + "\" to type \"" + canonical + "\".",
                         "ConvertToFinalInvalidCastException", "InvalidArgument",
                         "RuntimeException");
  };
  if (canonical == kPrincipalType) {
    if (operand.is_object() && operand.object().type_name == kIdentityType) {
      auto principal = make_object(kPrincipalType, kPrincipalType);
      principal->set("Identity", operand);
      return Value(principal);
    }
    return invalid();
  }
  if (canonical == "System.String") {
    return Value(to_text(operand));
  }
  if (canonical == "System.Boolean") {
    return Value(truthy(operand));
  }
  if (canonical == "System.Object[]") {
    return Value::array(enumerate(operand));
  }
  if (canonical == "System.String[]") {
    Values texts;
    for (const auto& item : enumerate(operand)) {
      texts.emplace_back(to_text(item));
    }
    return Value::array(std::move(texts));
  }
  if (canonical == "System.Byte[]") {
    Values bytes;
    for (const auto& item : enumerate(operand)) {
      const auto byte = to_integer(item);
      if (!byte || *byte < 0 || *byte > 255) {
        return invalid();
      }
      bytes.emplace_back(*byte);
    }
    return Value::array(std::move(bytes));
  }
  if (canonical == "System.Char") {
    // A char stands in as a one-character string: concatenated it gives the same text.
    const auto code = to_integer(operand);
    if (operand.is_string() && to_utf16(operand.as_string()).size() == 1) {
      return operand;
    }
    if (!code || *code < 0 || *code > 0xFFFF) {
      return invalid();
    }
    std::string text;
    append_utf8(text, static_cast<char32_t>(*code));
    return Value(text);
  }
  if (canonical == "System.Double") {
    auto number = to_double(operand);
    if (!number) {
      return invalid();
    }
    return Value(*number);
  }
  if (canonical == "System.Int32" || canonical == "System.Int64" || canonical == "System.UInt32") {
    auto number = to_integer(operand);
    if (!number) {
      return invalid();
    }
    const bool fits =
        canonical == "System.Int64" ||
        (canonical == "System.Int32" && *number >= std::numeric_limits<std::int32_t>::min() &&
         *number <= std::numeric_limits<std::int32_t>::max()) ||
        (canonical == "System.UInt32" && *number >= 0 && *number <= 0xFFFFFFFFll);
    if (!fits) {
      return invalid();
    }
    return Value(*number);
  }
  if (canonical == "System.UInt64") {
    if (operand.is_uint64()) {
      return operand;
    }
    auto number = to_integer(operand);
    if (!number || *number < 0) {
      return invalid();
    }
    return Value(UInt64{static_cast<std::uint64_t>(*number)});
  }
  return invalid();
}

}  // namespace winsim::pwsh
