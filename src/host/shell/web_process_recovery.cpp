#include "host/shell/web_process_recovery.h"

namespace zyne::host {

Recovery WebProcessRecovery::lost(WebProcessLoss loss, Clock::time_point now) {
  if (asking_) {
    if (loss == WebProcessLoss::kBrowser) {
      asking_ = loss;
    }
    return Recovery::kWait;
  }
  if (last_repair_ && now - *last_repair_ < kLoopWindow) {
    asking_ = loss;
    return Recovery::kAsk;
  }
  return repair(loss, now);
}

std::optional<Recovery> WebProcessRecovery::answered(RecoveryAnswer answer, Clock::time_point now) {
  const std::optional<WebProcessLoss> loss = asking_;
  asking_.reset();
  if (answer == RecoveryAnswer::kQuit || !loss) {
    return std::nullopt;
  }
  return repair(*loss, now);
}

Recovery WebProcessRecovery::repair_failed() {
  // Whatever failed to come back, the next try starts from a new engine.
  const bool already_asking = asking_.has_value();
  asking_ = WebProcessLoss::kBrowser;
  return already_asking ? Recovery::kWait : Recovery::kAsk;
}

Recovery WebProcessRecovery::repair(WebProcessLoss loss, Clock::time_point now) {
  last_repair_ = now;
  return loss == WebProcessLoss::kBrowser ? Recovery::kRecreate : Recovery::kReload;
}

}  // namespace zyne::host
