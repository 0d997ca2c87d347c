// The command handler of the test build: the application's own commands plus
// "fixture_report", with which the fixture page hands its outcomes to the test
// (printed on standard output between marker lines).
#include <simdjson.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <string_view>

#include "app/commands_link.hpp"

#if KORVA_HAVE_COMMANDS
#include "commands/command_handler.hpp"
#endif

namespace korva::app {

bridge::CommandHandler application_commands(CommandRunner& runner) {
#if KORVA_HAVE_COMMANDS
  bridge::CommandHandler commands = [&runner](bridge::Invocation& call, const std::shared_ptr<bridge::Reply>& reply) {
    if (!commands::takes(call.command)) return false;
    const Lane lane = commands::runs_desktop_tools(call.command) ? Lane::desktop : Lane::files;
    runner.post(lane, [call = std::move(call), reply]() mutable { commands::handle(call, *reply); });
    return true;
  };
#else
  (void)runner;
#endif
  return [=](bridge::Invocation& call, const std::shared_ptr<bridge::Reply>& reply) {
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
      std::printf("--- fixture report ---\n%.*s\n--- end of report ---\n", static_cast<int>(report.size()),
                  report.data());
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
