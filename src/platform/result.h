#pragma once

#include <string>
#include <utility>
#include <variant>

namespace zyne {

// A failure carried as a value: the human-readable text that travels unchanged to the page.
struct Error {
  std::string text;
};

// Either a value or an error text. Used across the code base instead of exceptions, so nothing
// throws across the bridge or a thread boundary. A caller that must act on the kind of a failure
// gets a richer error type E, which carries its text in `text` like Error.
template <typename T, typename E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  // By value, so `for (auto& x : f().value())` never walks a destroyed temporary.
  T value() && { return std::get<0>(std::move(state_)); }
  const std::string& error() const { return std::get<1>(state_).text; }
  const E& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, E> state_;
};

template <typename E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::move(error)), failed_(true) {}  // NOLINT: implicit by design

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return error_.text; }
  const E& failure() const { return error_; }

 private:
  E error_;
  bool failed_ = false;
};

}  // namespace zyne
