#include "system/error_text.hpp"

#include <system_error>

namespace korva::system {

std::string system_error_text(int error_number) {
  // The system category's message is strerror's text, whichever form of
  // strerror_r the C library has.
  return std::system_category().message(error_number) + " (os error " +
         std::to_string(error_number) + ")";
}

}  // namespace korva::system
