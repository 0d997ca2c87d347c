#include "system/environment.hpp"

#include <unistd.h>

#include <cstring>

namespace korva::system {

Environment Environment::of_process() {
  Environment env;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const auto equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    // The first definition wins, as getenv() would see it.
    env.variables_.emplace(std::string(text.substr(0, equals)),
                           std::string(text.substr(equals + 1)));
  }
  return env;
}

std::optional<std::string_view> Environment::get(std::string_view name) const {
  const auto found = variables_.find(name);
  if (found == variables_.end()) return std::nullopt;
  return std::string_view(found->second);
}

std::string_view Environment::value_or_empty(std::string_view name) const {
  return get(name).value_or(std::string_view());
}

void Environment::set(std::string name, std::string value) {
  variables_.insert_or_assign(std::move(name), std::move(value));
}

void Environment::unset(std::string_view name) {
  const auto found = variables_.find(name);
  if (found != variables_.end()) variables_.erase(found);
}

std::vector<std::string> Environment::entries() const {
  std::vector<std::string> out;
  out.reserve(variables_.size());
  for (const auto& [name, value] : variables_) out.push_back(name + "=" + value);
  return out;
}

}  // namespace korva::system
