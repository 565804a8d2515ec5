#include "host/headless/headless_session.h"

#include <mutex>
#include <string>

#include "host/headless/request_line.h"

namespace zyne::host::headless {

void run_session(std::istream& input, const std::function<void(std::string_view)>& write_line,
                 std::shared_ptr<const CommandTable> table, std::size_t workers) {
  std::mutex output;
  const auto write = [&](std::string_view line) {
    std::lock_guard lock(output);
    write_line(line);
  };
  // The bridge goes first out of this scope: its destructor waits for the running commands,
  // whose answers still need `write` and `output`.
  CommandBridge bridge(std::move(table), workers);
  std::string line;
  while (std::getline(input, line)) {
    Result<Request> request = parse_request_line(line);
    if (!request) {
      write(bad_request_line(readable_id(line), request.error()));
      continue;
    }
    bridge.dispatch(request.value().command, request.value().args,
                    [&write, id = std::move(request.value().id)](Answer answer) {
                      write(answer_line(id, answer));
                    });
  }
}

}  // namespace zyne::host::headless
