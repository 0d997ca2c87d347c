// The command handler of the test build: the application's own commands plus
// "fixture_report", with which the fixture page hands its outcomes to the test
// (printed on standard output between marker lines), "fixture_mode", which
// tells the page what to do (KORVA_FIXTURE_MODE), and "fixture_memory", the
// process's resident memory now and at its peak since the last such call. Every call that reaches
// the handler is logged as "fixture: call NAME", so a test sees which ran.
#include <simdjson.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/command_lanes.hpp"
#include "app/commands_link.hpp"

namespace korva::app {
namespace {

// The value in KiB of a "Name:   123 kB" line of /proc/self/status, or -1.
long status_kib(std::string_view name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':')
      return std::strtol(line.c_str() + name.size() + 1, nullptr, 10);
  }
  return -1;
}

std::string fixture_mode() {
  const char* mode = std::getenv("KORVA_FIXTURE_MODE");
  for (const std::string_view known : {"hung-tool", "hostile", "disk-save", "disk-apply", "strips", "half-sent"}) {
    if (mode != nullptr && known == mode) return std::string(known);
  }
  return "checks";
}

}  // namespace

bridge::CommandHandler application_commands(CommandRunner& runner,
                                            const shell::Monitors& monitors) {
  bridge::CommandHandler commands = commands_on_lanes(runner, monitors);
  return [=](bridge::Invocation& call, const std::shared_ptr<bridge::Reply>& reply) {
    std::printf("fixture: call %s\n", call.command.c_str());
    std::fflush(stdout);
    // What the fixture page is to do: KORVA_FIXTURE_MODE, default the checks.
    if (call.command == "fixture_mode") {
      reply->resolve("\"" + fixture_mode() + "\"");
      return true;
    }
    if (call.command == "fixture_memory") {
      reply->resolve("{\"rss\":" + std::to_string(status_kib("VmRSS")) +
                     ",\"peak\":" + std::to_string(status_kib("VmHWM")) + "}");
      // The next peak is measured from here on.
      std::ofstream("/proc/self/clear_refs") << "5";
      return true;
    }
    if (call.command == "fixture_report") {
      simdjson::ondemand::parser parser;
      const simdjson::padded_string args(call.args_json);
      std::string_view report;
      simdjson::ondemand::document doc;
      if (parser.iterate(args).get(doc) != simdjson::SUCCESS ||
          doc.find_field("report").get_string().get(report) != simdjson::SUCCESS) {
        reply->reject("fixture_report needs a report text");
        return true;
      }
      std::printf("--- fixture report ---\n%.*s\n--- end of report ---\n",
                  static_cast<int>(report.size()), report.data());
      std::fflush(stdout);
      reply->resolve("null");
      return true;
    }
    return commands(call, reply);
  };
}

}  // namespace korva::app
