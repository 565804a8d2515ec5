#pragma once

#include <string>

namespace winsim::pwsh {

// .NET strings are UTF-16; the stand-in keeps UTF-8. These convert for the members that count
// or emit code units (String.Substring, [char], Encoding.Unicode); ill-formed UTF-8 never fails
// a conversion.
std::u16string to_utf16(const std::string& text);
std::string from_utf16(const std::u16string& units);
void append_utf8(std::string& out, char32_t c);

}  // namespace winsim::pwsh
