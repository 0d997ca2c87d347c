// The small result type of the commands: a value, or the one text that fails the command.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace korva::toolbox {

// A human-readable failure text: exactly what the page receives as the error.
struct Failure {
  std::string text;
  int error_number = 0;  // the system's error number when a system call failed, else 0
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

  [[nodiscard]] bool ok() const { return state_.index() == 0; }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  const std::string& error() const { return std::get<1>(state_).text; }
  Failure& failure() { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

// The result of a step that yields nothing but success or a failure text.
using Status = Result<std::monostate>;

inline Status success() { return Status(std::monostate{}); }

}  // namespace korva::toolbox
