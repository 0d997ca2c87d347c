// A snapshot of environment variables, passed around as plain data so that
// program lookup, desktop detection and the user-folder lookup are pure
// functions of it (and tests need not touch the process environment).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korva::system {

class Environment {
 public:
  Environment() = default;
  Environment(std::initializer_list<std::pair<const std::string, std::string>> variables)
      : variables_(variables) {}

  // The variables of this process, as `environ` holds them now.
  static Environment of_process();

  // The value of `name`, also when it is set to the empty text.
  [[nodiscard]] std::optional<std::string_view> get(std::string_view name) const;
  // The value of `name`, or the empty text when it is unset.
  [[nodiscard]] std::string_view value_or_empty(std::string_view name) const;

  void set(std::string name, std::string value);
  void unset(std::string_view name);

  // "NAME=value" texts, the form a child process's environment takes.
  [[nodiscard]] std::vector<std::string> entries() const;

 private:
  std::map<std::string, std::string, std::less<>> variables_;
};

}  // namespace korva::system
