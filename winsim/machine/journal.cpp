#include "winsim/machine/journal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "winsim/machine/unique_fd.h"

namespace winsim {

zyne::Result<void> append_journal(std::string_view script, int exit_code) {
  const char* path = std::getenv("WINSIM_JOURNAL");
  if (path == nullptr || *path == '\0')
    return {};
  nlohmann::ordered_json line;
  line["script"] = std::string(script);
  line["exit"] = exit_code;
  // A script is not always valid UTF-8; the journal line must still be valid JSON.
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  detail::UniqueFd fd(::open(path, O_WRONLY | O_CREAT | O_APPEND | detail::kPrivateBinary, 0644));
  if (!fd.valid()) {
    return zyne::Error{std::string("Cannot open the journal ") + path + ": " +
                       std::strerror(errno)};
  }
  // One write per line: with O_APPEND the kernel places it whole at the end of the file.
  const ssize_t written = ::write(fd.get(), text.data(), text.size());
  if (written != static_cast<ssize_t>(text.size())) {
    return zyne::Error{std::string("Cannot write the journal ") + path + ": " +
                       std::strerror(errno)};
  }
  return {};
}

}  // namespace winsim
