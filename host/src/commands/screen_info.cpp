#include "commands/screen_info.hpp"

#ifdef __linux__
#include "desktop/picture.hpp"
#endif

namespace korva::commands {

std::string screen_info_json(const ScreenFacts& facts) {
  std::string json = "{\"monitor\":";
  if (facts.monitor) {
    json.append("{\"width\":")
        .append(std::to_string(facts.monitor->width))
        .append(",\"height\":")
        .append(std::to_string(facts.monitor->height))
        .append("}");
  } else {
    json.append("null");
  }
  json.append(",\"darkStylePicture\":")
      .append(facts.dark_style_picture ? "true" : "false")
      .append("}");
  return json;
}

bool desktop_keeps_dark_style_picture() {
#ifdef __linux__
  static const bool keeps = desktop::keeps_dark_style_picture(system::Environment::of_process());
  return keeps;
#else
  return false;
#endif
}

}  // namespace korva::commands
