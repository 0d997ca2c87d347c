#include "commands/system_error.hpp"

#include <cstring>

namespace korva::commands {

std::string system_error_text(int error_number) {
  char buffer[256] = {};
  // GNU strerror_r may return a static text instead of filling the buffer; the
  // XSI form fills it. Handle both so the text is right on every C library.
  auto describe = [&](auto returned) -> std::string {
    if constexpr (std::is_same_v<decltype(returned), char*>) {
      return returned;
    } else {
      return returned == 0 ? buffer : "Unknown error " + std::to_string(error_number);
    }
  };
  std::string text = describe(strerror_r(error_number, buffer, sizeof buffer));
  text += " (os error ";
  text += std::to_string(error_number);
  text += ')';
  return text;
}

}  // namespace korva::commands
