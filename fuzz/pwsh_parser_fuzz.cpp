// Fuzz target: any bytes as a script for the stand-in PowerShell's tokenizer and parser. Whatever
// the text, parsing ends with a syntax tree or an error text, never a crash or a hang, and a
// refused script carries PowerShell's position context.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "parser.h"
#include "scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = winsim::pwsh::parse_script(text);
  if (!parsed) {
    fuzz_check(!parsed.error().empty(), "a refused script says why");
  } else {
    fuzz_check(parsed.value() != nullptr, "a parsed script has a tree");
  }
  static_cast<void>(winsim::pwsh::Scanner::parse_number(text.substr(0, 64)));
  return 0;
}
