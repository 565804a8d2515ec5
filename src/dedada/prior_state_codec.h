#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyne::dedada::prior {

// A snapshot token "b" followed by standard base64 (padding required) of UTF-16LE text: the text
// as UTF-8, or nullopt when the token is malformed or the text holds a lone surrogate (which no
// UTF-8 text can carry, so such a value cannot be recorded exactly).
std::optional<std::string> decode_text_token(std::string_view token);
// A token "b" followed by base64 of raw bytes.
std::optional<std::vector<unsigned char>> decode_bytes_token(std::string_view token);

// Standard base64 of `bytes`, with padding: what [Convert]::FromBase64String reads.
std::string encode_base64(std::string_view bytes);

// Lower-case hex of bytes, and back (nullopt for odd length or a non-hex digit).
std::string to_hex(const std::vector<unsigned char>& bytes);
std::optional<std::vector<unsigned char>> from_hex(std::string_view hex);

// Strict decimal integers: an optional '-' (signed only) and ASCII digits, in range.
std::optional<long long> parse_signed(std::string_view text);
std::optional<unsigned long long> parse_unsigned(std::string_view text);

// A GUID as 8-4-4-4-12 hex digits (any case), lower-cased; nullopt otherwise.
std::optional<std::string> parse_guid(std::string_view text);

// A lower-case GUID as a PowerShell regular expression: how the scripts pick plans out of
// powercfg's output.
inline constexpr std::string_view kGuidPattern = "[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}";

}  // namespace zyne::dedada::prior
