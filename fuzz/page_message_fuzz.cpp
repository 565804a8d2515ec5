// Fuzz target: any bytes as a message from the page. A message that the JSON library reads as an
// object with our secret, a document key and a positive integer id is always answered under that
// document and id; one without the secret or the key never is; and the answer script for any
// result text hands the page a JSON string literal it can parse.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "fuzz_check.h"
#include "host/shell/page_bridge.h"

namespace {

using namespace zyne::host;
using nlohmann::json;

constexpr std::string_view kToken = "0123456789abcdef";
constexpr std::string_view kDocument = "00112233445566778899aabbccddeeff";

// The last argument of answer_script's call, which must be the answer as a JSON string literal;
// empty when the script does not have the call's shape.
std::string_view literal_in(std::string_view script, bool ok) {
  const std::string prefix = std::string(R"(window.__zyne_answer__&&window.__zyne_answer__(")") +
                             std::string(kDocument) + R"(",7,)" + (ok ? "true," : "false,");
  if (!script.starts_with(prefix) || !script.ends_with(")")) {
    return {};
  }
  return script.substr(prefix.size(), script.size() - prefix.size() - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<PageMessage> message = parse_page_message(text, kToken);

  const json oracle = json::parse(text, nullptr, false);
  const bool has_secret = oracle.is_object() && oracle.contains("t") && oracle["t"].is_string() &&
                          oracle["t"].get_ref<const std::string&>() == kToken;
  const bool has_key = oracle.is_object() && oracle.contains("d") && oracle["d"].is_string();
  const bool has_document_key = has_key && oracle["d"].get_ref<const std::string&>().size() == 32 &&
                                oracle["d"].get_ref<const std::string&>().find_first_not_of(
                                    "0123456789abcdef") == std::string::npos;
  if (has_secret && has_document_key && oracle.contains("id") &&
      oracle["id"].is_number_unsigned() && oracle["id"].get<std::uint64_t>() > 0) {
    fuzz_check(message.has_value(), "a message of our script is answered");
    fuzz_check(message->id == oracle["id"].get<std::uint64_t>(), "under its own id");
    fuzz_check(message->document == oracle["d"].get_ref<const std::string&>(),
               "to its own document");
  }
  if (oracle.is_object() && (!has_secret || !has_document_key)) {
    fuzz_check(!message, "a message without the secret or the document key is dropped");
  }
  if (message) {
    fuzz_check(message->id > 0, "ids are positive");
  }

  const bool ok = size % 2 == 0;
  const std::string script = answer_script(kDocument, 7, Answer{ok, std::string(text)});
  const json literal = json::parse(literal_in(script, ok), nullptr, false);
  fuzz_check(literal.is_string(), "the answer reaches the page as a JSON string literal");
  return 0;
}
