#pragma once

#include <string>
#include <string_view>

namespace zyne::dedada {

// Decodes bytes as UTF-8 and answers valid UTF-8: each maximal subpart of an ill-formed sequence
// becomes one U+FFFD (the substitution practice of Unicode chapter 3 and the WHATWG decoder), so
// "\xE2\x82" is one replacement character and "\xC0\x80" two.
std::string decode_utf8_lossy(std::string_view bytes);

// Whether `bytes` is well-formed UTF-8 (no overlongs, surrogates or values above U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Removes leading and trailing characters with the Unicode White_Space property from valid UTF-8:
// U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F
// and U+3000. Characters such as U+200B or U+FEFF are not white space and stay.
std::string_view trim_white_space(std::string_view text);

// Appends the UTF-8 bytes of `code_point`, a Unicode scalar value (no surrogate, at most
// U+10FFFF): the caller has checked it.
void append_utf8(std::string& out, char32_t code_point);

// decode_utf8_lossy, then trim_white_space: how the runner reads a child's output.
std::string decode_and_trim(std::string_view bytes);

}  // namespace zyne::dedada
