#pragma once

#include <utility>
#include <variant>

#include "error_text.h"

namespace winsim::pwsh {

// How far an interruption reaches. PowerShell ends only the current statement for errors such
// as an unknown command or a bad parameter; `throw`, -ErrorAction Stop and parse errors end the
// whole script; `exit` ends it with a code.
enum class StopKind { kStatement, kScript, kExit };

struct Stop {
  StopKind kind = StopKind::kStatement;
  ErrorRecord record;
  int exit_code = 0;
};

// A value or an interruption of the normal flow, passed back up as a value (no exceptions):
// zyne::Result carries only a text, while the evaluator needs the record and how far it reaches.
template <typename T>
class [[nodiscard]] Flow {
 public:
  Flow(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Flow(Stop stop) : state_(std::in_place_index<1>, std::move(stop)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  Stop& stop() { return std::get<1>(state_); }

 private:
  std::variant<T, Stop> state_;
};

template <>
class [[nodiscard]] Flow<void> {
 public:
  Flow() = default;
  Flow(Stop stop) : stop_(std::move(stop)), stopped_(true) {}  // NOLINT: implicit by design

  bool ok() const { return !stopped_; }
  Stop& stop() { return stop_; }

 private:
  Stop stop_;
  bool stopped_ = false;
};

}  // namespace winsim::pwsh
