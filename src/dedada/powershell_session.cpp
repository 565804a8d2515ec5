#include "dedada/powershell_session.h"

#include <iterator>

#include "dedada/code_page_text.h"
#include "dedada/prior_state_codec.h"
#include "dedada/tweak_detection.h"

namespace zyne::dedada {
namespace {

// The path as UTF-8: a narrow string() of a path beyond the ANSI code page may throw on Windows.
std::string utf8_path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::string end_line_start(std::string_view nonce) {
  return std::string(nonce) + " end";
}

}  // namespace

std::string session_line(const std::filesystem::path& run_script, std::string_view script,
                         std::string_view nonce) {
  const std::string end = end_line_start(nonce);
  const std::string ended = "$global:zyneEnded" + std::string(nonce);
  return "$global:LASTEXITCODE = $null; $Error.Clear(); " + ended + " = $false; & '" +
         escape_ps_single_quotes(utf8_path(run_script)) + "' '" + prior::encode_base64(script) +
         "'; " + ended + " = $true\n[Console]::Out.Write(\"`n" + end + " $(if (" + ended +
         ") { $LASTEXITCODE } else { 1 })`n\"); [Console]::Error.Write(\"`n" + end +
         "`n\"); [Console]::Out.Flush(); [Console]::Error.Flush()";
}

std::optional<int> session_exit_code(std::string_view out_line, std::string_view nonce) {
  const std::string start = end_line_start(nonce) + " ";
  if (!out_line.starts_with(start)) {
    return std::nullopt;
  }
  const std::optional<long long> code = prior::parse_signed(out_line.substr(start.size()));
  // Windows exit codes are 32-bit: PowerShell's `exit 4294967295` reads -1, as a process's would.
  if (!code || *code < -2147483648LL || *code > 4294967295LL) {
    return std::nullopt;
  }
  return static_cast<int>(static_cast<std::uint32_t>(*code));
}

std::string session_timed_out_text(std::chrono::milliseconds limit) {
  return "the script did not finish within " +
         std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) +
         " seconds, so PowerShell was ended";
}

PowerShellSession::PowerShellSession(std::unique_ptr<platform::KeptChild> child,
                                     std::filesystem::path run_script,
                                     std::chrono::milliseconds limit)
    : child_(std::move(child)), run_script_(std::move(run_script)), limit_(limit) {}

Result<std::unique_ptr<PowerShellSession>> PowerShellSession::start(
    const std::filesystem::path& run_script, std::chrono::milliseconds start_limit,
    std::chrono::milliseconds limit) {
  std::vector<std::string> args(std::begin(kPowerShellArguments), std::end(kPowerShellArguments));
  args.emplace_back("-Command");
  args.emplace_back("-");
  Result<std::unique_ptr<platform::KeptChild>> child =
      platform::start_kept_child("powershell", args, platform::powershell_child_start());
  if (!child) {
    return Error{"powershell start fout: " + child.error()};
  }
  std::unique_ptr<PowerShellSession> session(
      new PowerShellSession(std::move(child).value(), run_script, limit));
  // Anything on standard error (the line refused, or not understood at all) answers at once.
  const SessionAnswer probe = session->run_within("", start_limit, true);
  if (!probe.answer || !probe.answer.value().empty()) {
    return Error{"PowerShell does not run scripts through " + utf8_path(run_script) + ": " +
                 (probe.answer ? probe.answer.value() : probe.answer.error())};
  }
  return session;
}

SessionAnswer PowerShellSession::run(std::string_view script) {
  return run_within(script, limit_, false);
}

SessionAnswer PowerShellSession::run_within(std::string_view script,
                                            std::chrono::milliseconds limit,
                                            bool nothing_else_on_error) {
  const std::string nonce = detection_marker();
  const auto began = std::chrono::steady_clock::now();
  const auto broken = [&](const platform::ChildError& error) {
    std::string text = std::string(kSessionEndedText) + " (" + error.text + ")";
    if (error.fault == platform::ChildFault::kTimedOut) {
      text = session_timed_out_text(limit);
    } else if (error.fault == platform::ChildFault::kErrorOutput) {
      text = decode_and_trim(error.text, platform::child_console_code_page());
    }
    return SessionAnswer{Error{text}, false};
  };
  if (const auto written = child_->write_line(session_line(run_script_, script, nonce), limit);
      !written) {
    return broken(written.failure());
  }
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      limit - (std::chrono::steady_clock::now() - began));
  const Result<platform::ChildStreams, platform::ChildError> read =
      child_->read_until(end_line_start(nonce) + " ", end_line_start(nonce),
                         std::max(left, std::chrono::milliseconds(0)), nothing_else_on_error);
  if (!read) {
    return broken(read.failure());
  }
  const platform::ChildStreams& streams = read.value();
  const std::optional<int> code = session_exit_code(streams.out_line, nonce);
  if (!code || streams.err_line != end_line_start(nonce)) {
    return SessionAnswer{Error{std::string(kSessionEndedText) + " (its end line was unreadable)"},
                         false};
  }
  // Each end line follows a line feed of the line's own: what came before it is the script's.
  const auto own = [](const std::string& bytes) {
    return bytes.ends_with('\n') ? bytes.substr(0, bytes.size() - 1) : bytes;
  };
  return SessionAnswer{powershell_answer({own(streams.out), own(streams.err), *code}), true};
}

}  // namespace zyne::dedada
