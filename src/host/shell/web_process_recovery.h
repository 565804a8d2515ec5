#pragma once

// What the window does when the web engine's process behind the page dies. The page must never be
// left blank, and a page that keeps dying must not be reloaded in a loop: the first loss is
// repaired at once; a loss within a minute of the last repair asks the user instead. Both shells
// feed their engine's events in and carry out what comes back; the rule itself knows no toolkit.

#include <chrono>
#include <optional>
#include <string_view>

namespace zyne::host {

// Which process was lost.
enum class WebProcessLoss {
  kRenderer,  // the page's renderer (WebKit's web process, WebView2's main-frame renderer)
  kBrowser,   // the whole engine (WebView2's browser process): the view itself is gone
};

enum class Recovery {
  kReload,    // load the entry page again in the same view
  kRecreate,  // make a new engine environment and view in the same window, then load the page
  kAsk,       // show the question with Reload and Quit (recovery_question())
  kWait,      // the question is already on screen: nothing more to do now
};

// The user's answer to the question.
enum class RecoveryAnswer { kReload, kQuit };

// The rule, fed with the time of each event. Threads: the window thread only.
class WebProcessRecovery {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kLoopWindow = std::chrono::minutes(1);

  // The process was lost at `now`.
  Recovery lost(WebProcessLoss loss, Clock::time_point now);

  // The user answered the question at `now`: what to do (kReload, kRecreate, or nothing for
  // Quit). A browser lost while the question was up is recreated, even if it was asked about the
  // renderer.
  std::optional<Recovery> answered(RecoveryAnswer answer, Clock::time_point now);

  // The engine could not be brought back (a new environment failed): ask, as for a second loss.
  Recovery repair_failed();

 private:
  Recovery repair(WebProcessLoss loss, Clock::time_point now);

  std::optional<Clock::time_point> last_repair_;
  // Set while the question is on screen: the worst loss it stands for.
  std::optional<WebProcessLoss> asking_;
};

// The texts of the question, the same on every system.
struct RecoveryQuestion {
  static constexpr std::string_view kTitle = "The page stopped";
  static constexpr std::string_view kMessage = "The page stopped unexpectedly again.";
  static constexpr std::string_view kDetail =
      "It was restarted a moment ago and has stopped once more. Reload it to try again, or quit "
      "ZYNE Zazevi.";
  static constexpr std::string_view kReload = "Reload";
  static constexpr std::string_view kQuit = "Quit";
};

}  // namespace zyne::host
