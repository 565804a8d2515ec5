#include "dedada/powershell_runner.h"

#include <iterator>

#include "dedada/code_page_text.h"
#include "platform/platform.h"

namespace zyne::dedada {

Result<std::string> run_powershell(std::string_view script) {
  std::vector<std::string> args(std::begin(kPowerShellArguments), std::end(kPowerShellArguments));
  args.emplace_back("-Command");
  args.emplace_back(script);
  Result<platform::ChildOutput> child =
      platform::run_child("powershell", args, platform::powershell_child_start());
  if (!child) {
    return Error{"powershell start fout: " + child.error()};
  }
  return powershell_answer(child.value());
}

Result<std::string> powershell_answer(const platform::ChildOutput& output) {
  // Both streams are written in the same code page: Windows PowerShell's Console.Out and
  // Console.Error share the console's output encoding.
  const unsigned code_page = platform::child_console_code_page();
  if (output.exit_code == 0) {
    return decode_and_trim(output.out, code_page);  // standard error is ignored on success
  }
  std::string error = decode_and_trim(output.err, code_page);
  if (error.empty()) {
    return Error{std::string(kUnknownRunFailureText)};
  }
  return Error{std::move(error)};
}

std::string escape_ps_single_quotes(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  while (!text.empty()) {
    std::size_t length = 1;
    for (std::string_view quote : kPsSingleQuotes) {
      if (text.starts_with(quote)) {
        escaped.append(quote);  // written once more below
        length = quote.size();
        break;
      }
    }
    escaped.append(text.substr(0, length));
    text.remove_prefix(length);
  }
  return escaped;
}

}  // namespace zyne::dedada
