// The command handler of the test build: the application's own commands plus
// "fixture_report", with which the fixture page hands its outcomes to the test
// (printed on standard output between marker lines), and "fixture_mode",
// which tells the page what to do (KORVA_FIXTURE_MODE).
#include <simdjson.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/commands_link.hpp"

#if KORVA_HAVE_COMMANDS
#include "app/command_lanes.hpp"
#endif

namespace korva::app {

bridge::CommandHandler application_commands(CommandRunner& runner,
                                            const shell::Monitors& monitors) {
#if KORVA_HAVE_COMMANDS
  bridge::CommandHandler commands = commands_on_lanes(runner, monitors);
#else
  (void)runner;
  (void)monitors;
#endif
  return [=](bridge::Invocation& call, const std::shared_ptr<bridge::Reply>& reply) {
    // What the fixture page is to do: KORVA_FIXTURE_MODE, default the checks.
    if (call.command == "fixture_mode") {
      const char* mode = std::getenv("KORVA_FIXTURE_MODE");
      reply->resolve(
          std::string("\"") +
          (mode != nullptr && std::string_view(mode) == "hung-tool" ? "hung-tool" : "checks") +
          "\"");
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
#if KORVA_HAVE_COMMANDS
    return commands(call, reply);
#else
    return false;
#endif
  };
}

}  // namespace korva::app
