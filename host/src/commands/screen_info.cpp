#include "commands/screen_info.hpp"

#include "commands/platform.hpp"
#include "desktop/picture.hpp"
#include "system/environment.hpp"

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
  static const bool keeps = this_system().keeps_dark_style_picture();
  return keeps;
}

bool linux_keeps_dark_style_picture() {
  return desktop::keeps_dark_style_picture(system::Environment::of_process());
}

}  // namespace korva::commands
