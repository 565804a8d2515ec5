#include "dedada/flow_sessions.h"

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "dedada/flow_groups.h"
#include "dedada/language_mode.h"
#include "dedada/powershell_session.h"

namespace zyne::dedada {
namespace {

// A session's first script also waits for PowerShell to start: slow on a busy PC.
constexpr std::chrono::minutes kSessionStartLimit{2};

class FlowSession {
 public:
  // Called with `mutex` held.
  Result<std::string> run(std::string_view script, const ScriptRunner& separate) {
    if (!process_) {
      Result<std::unique_ptr<PowerShellSession>> started = start_session();
      if (!started) {
        given_up = true;
        return separate(script);
      }
      process_ = std::move(started).value();
    }
    SessionAnswer answered = process_->run(script);
    if (!answered.alive) {
      process_.reset();  // ends it: the next script starts a new one
    }
    return std::move(answered.answer);
  }

  std::mutex mutex;  // one script at a time
  bool given_up = false;

 private:
  static Result<std::unique_ptr<PowerShellSession>> start_session() {
    const Result<std::filesystem::path> machine = platform::machine_data_dir();
    if (!machine) {
      return Error{machine.error()};
    }
    const std::filesystem::path folder = machine.value() / "session";
    const std::filesystem::path file = folder / "run-script.ps1";
    // As UTF-8: a narrow string() of a path beyond the ANSI code page may throw on Windows.
    for (const char8_t c : file.u8string()) {
      if (c >= 0x80) {
        return Error{"the machine folder's path is not ASCII"};
      }
    }
    std::error_code ignored;
    std::filesystem::create_directory(folder, ignored);
    if (const auto written = platform::replace_file(
            file, std::string(kUtf8ByteOrderMark) + std::string(kRunScriptText));
        !written) {
      return Error{written.error()};
    }
    return PowerShellSession::start(file, kSessionStartLimit, kSessionScriptLimit);
  }

  std::unique_ptr<PowerShellSession> process_;
};

struct Sessions {
  std::mutex mutex;
  std::deque<std::pair<std::string, std::shared_ptr<FlowSession>>> held;  // oldest first
};

Sessions& sessions() {
  static Sessions all;
  return all;
}

// The group's session, made on its first script; nothing for a group this process did not begin
// or has forgotten. Sessions of forgotten groups go with it (a flow whose page never ended it).
std::shared_ptr<FlowSession> session_of(std::string_view group) {
  if (!flow_name(group)) {
    return nullptr;
  }
  Sessions& all = sessions();
  std::vector<std::shared_ptr<FlowSession>> forgotten;  // ended once the lock is let go
  const std::lock_guard lock(all.mutex);
  for (auto& [held_group, session] : all.held) {
    if (held_group == group) {
      return session;
    }
  }
  std::erase_if(all.held, [&](auto& entry) {
    if (flow_name(entry.first)) {
      return false;
    }
    forgotten.push_back(std::move(entry.second));
    return true;
  });
  return all.held.emplace_back(std::string(group), std::make_shared<FlowSession>()).second;
}

bool sessions_allowed() {
  return powershell_language_mode() == LanguageMode::kFull;
}

}  // namespace

ScriptRunner flow_runner(std::string_view group, ScriptRunner separate) {
  return [group = std::string(group), separate = std::move(separate)](std::string_view script) {
    const std::shared_ptr<FlowSession> session = session_of(group);
    if (!session || !sessions_allowed()) {
      return separate(script);
    }
    std::unique_lock lock(session->mutex, std::try_to_lock);
    if (!lock || session->given_up) {
      return separate(script);
    }
    return session->run(script, separate);
  };
}

ScriptRunner runner_of_group(const std::optional<std::string>& group, ScriptRunner separate) {
  return group ? flow_runner(*group, std::move(separate)) : separate;
}

void end_flow_session(std::string_view group) {
  std::shared_ptr<FlowSession> ended;
  {
    Sessions& all = sessions();
    const std::lock_guard lock(all.mutex);
    for (auto it = all.held.begin(); it != all.held.end(); ++it) {
      if (it->first == group) {
        ended = std::move(it->second);
        all.held.erase(it);
        break;
      }
    }
  }
  // Dropped here, outside the lock: ending the process may take a moment.
}

}  // namespace zyne::dedada
