#pragma once

// UTF-8 (the program's text) to UTF-16 (every W call of Win32) and back. Invalid input never
// fails a conversion: an ill-formed UTF-8 sequence or an unpaired surrogate becomes U+FFFD.

#include <string>
#include <string_view>

namespace zyne::platform::win32 {

std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view utf16);

// The system's description of a Win32 error code, in UTF-8, without the trailing full stop and
// line break that FormatMessageW adds; "error <code>" when the system has no text for it.
std::string error_text(unsigned long code);

}  // namespace zyne::platform::win32
