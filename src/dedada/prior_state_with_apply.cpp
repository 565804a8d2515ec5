#include "dedada/prior_state_with_apply.h"

#include "dedada/prior_state.h"
#include "dedada/utf8_text.h"

namespace zyne::dedada {

namespace {

std::string end_line(std::string_view marker) {
  return std::string(marker) + " capture-end";
}

}  // namespace

// All on the first line, so that the apply's own lines keep their order after it. The capture's
// variables live in the `& { }` scopes and die with them.
std::string capture_then_apply_script(const TweakEntry& entry, std::string_view marker,
                                      std::string_view apply_script) {
  const std::string ok = std::string(marker) + " capture-ok";
  std::string script = "try { & { $zc = @(& { ";
  script += snapshot_script({&entry}, marker);
  script += "; if ($?) { '" + ok + "' } } 2>$null); if ($zc[-1] -ne '" + ok +
            "') { $zc = @() }; $zt = ($zc -join \"`n\") + \"`n" + end_line(marker) +
            "`n\"; [Console]::Out.Write($zt); [Console]::Error.Write($zt) } 2>$null } catch { }; "
            "$global:LASTEXITCODE = $null; try { $Error.Clear() } catch { }\n";
  script += apply_script;
  return script;
}

CaptureAndApply split_capture_and_apply(std::string_view marker, const Result<std::string>& ran) {
  const std::string_view text = ran ? std::string_view(ran.value()) : ran.error();
  const std::string end = end_line(marker);
  std::size_t at = text.find(end);
  while (at != std::string_view::npos && at != 0 && text[at - 1] != '\n') {
    at = text.find(end, at + 1);
  }
  if (at == std::string_view::npos) {
    return {std::nullopt, ran};
  }
  std::string capture(text.substr(0, at));
  const std::size_t rest_at = text.find('\n', at);
  const std::string rest(trim_white_space(
      rest_at == std::string_view::npos ? std::string_view() : text.substr(rest_at)));
  if (ran) {
    return {std::move(capture), rest};
  }
  if (rest.empty()) {
    return {std::move(capture), Error{std::string(kUnknownRunFailureText)}};
  }
  return {std::move(capture), Error{rest}};
}

}  // namespace zyne::dedada
