#include "commands/screen_info.hpp"

#include <algorithm>
#include <iomanip>
#include <locale>
#include <sstream>

#include "apply/plan.hpp"
#include "catalogue/share_code.hpp"
#include "commands/platform.hpp"
#include "desktop/picture.hpp"
#include "desktop/placement.hpp"
#include "system/environment.hpp"
#include "toolbox/json_text.hpp"
#include "toolbox/text.hpp"

namespace korva::commands {

namespace {

std::string_view spreading_name(screens::Spreading spreading) {
  switch (spreading) {
    case screens::Spreading::apart:
      return "apart";
    case screens::Spreading::whole:
      return "whole";
    case screens::Spreading::single:
      break;
  }
  return "single";
}

std::string number(double value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::setprecision(6) << value;
  return text.str();
}

// The keys screen_info adds when there are several monitors.
std::string several_monitors_json(const ScreenFacts& facts) {
  std::string json = ",\"monitors\":[";
  bool first = true;
  for (const screens::Monitor& m : facts.monitors) {
    json += std::string(first ? "" : ",") +
            "{\"name\":" + toolbox::json_quote(toolbox::lossy_utf8(m.name)) +
            ",\"x\":" + std::to_string(m.layout.x) + ",\"y\":" + std::to_string(m.layout.y) +
            ",\"width\":" + std::to_string(m.layout.width) +
            ",\"height\":" + std::to_string(m.layout.height) +
            ",\"deviceWidth\":" + std::to_string(m.device.width) +
            ",\"deviceHeight\":" + std::to_string(m.device.height) +
            ",\"scale\":" + number(m.scale) +
            ",\"rotation\":" + std::to_string(screens::rotation_degrees(m.rotation)) +
            ",\"primary\":" + (m.primary ? "true" : "false") + ",\"shows\":";
    first = false;
    const auto shows = std::ranges::find(facts.shown, m.name, &keep::MonitorShows::monitor);
    if (shows == facts.shown.end()) {
      json += "null}";
    } else {
      json += "{\"code\":" + toolbox::json_quote(catalogue::share_code(shows->composition)) +
              ",\"id\":" + (shows->id.empty() ? "null" : toolbox::json_quote(shows->id)) + "}}";
    }
  }
  json += "],\"current\":";
  json += facts.current ? toolbox::json_quote(toolbox::lossy_utf8(*facts.current)) : "null";
  json += ",\"spreading\":\"" + std::string(spreading_name(facts.spreading)) + "\"";
  const toolbox::PixelSize span = apply::span_size(facts.monitors);
  json += ",\"span\":{\"width\":" + std::to_string(span.width) +
          ",\"height\":" + std::to_string(span.height) + "}";
  return json;
}

}  // namespace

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
  json.append(",\"darkStylePicture\":").append(facts.dark_style_picture ? "true" : "false");
  if (facts.monitors.size() > 1) json.append(several_monitors_json(facts));
  json.append("}");
  return json;
}

bool desktop_keeps_dark_style_picture() {
  static const bool keeps = this_system().keeps_dark_style_picture();
  return keeps;
}

bool linux_keeps_dark_style_picture() {
  return desktop::keeps_dark_style_picture(system::Environment::of_process());
}

screens::Spreading desktop_spreading() {
  static const screens::Spreading spreading = this_system().spreading();
  return spreading;
}

screens::Spreading linux_spreading() {
  return desktop::spreading(system::Environment::of_process());
}

bool desktop_repaints_every_monitor() {
  static const bool repaints = this_system().repaints_every_monitor();
  return repaints;
}

bool linux_repaints_every_monitor() {
  return desktop::each_needs_every_monitor(system::Environment::of_process());
}

}  // namespace korva::commands
