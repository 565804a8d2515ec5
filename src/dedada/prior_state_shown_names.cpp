#include "dedada/prior_state_shown_names.h"

#include "dedada/utf8_text.h"

namespace zyne::dedada::prior {

namespace {

// One code point of valid UTF-8 at `at`: its value and its length.
std::pair<char32_t, std::size_t> code_point_at(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  char32_t value = length == 1   ? lead
                   : length == 2 ? lead & 0x1F
                   : length == 3 ? lead & 0x0F
                                 : lead & 0x07;
  for (std::size_t i = 1; i < length; ++i) {
    value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  }
  return {value, length};
}

// Unicode's Cc characters, U+2028 and U+2029 (Zl, Zp), and the explicit directional marks,
// embeddings, overrides and isolates of the bidirectional algorithm (UAX #9, section 2).
bool is_hidden_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::optional<std::string> shown_name(std::string_view captured) {
  const std::string valid = decode_utf8_lossy(captured);
  std::string kept;
  for (std::size_t at = 0; at < valid.size();) {
    const auto [c, length] = code_point_at(valid, at);
    if (!is_hidden_control(c)) {
      kept.append(valid, at, length);
    }
    at += length;
  }
  std::string shown;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < kept.size();) {
    const std::size_t length = code_point_at(kept, at).second;
    if (++characters > kShownNameLength) {
      shown += "…";
      break;
    }
    shown.append(kept, at, length);
    at += length;
  }
  if (shown.empty()) {
    return std::nullopt;
  }
  return shown;
}

std::optional<std::string> shown_name_of(const nlohmann::json& captured) {
  if (!captured.is_string()) {
    return std::nullopt;
  }
  return shown_name(captured.get_ref<const std::string&>());
}

}  // namespace zyne::dedada::prior
