// libFuzzer target over the native end of the bridge: one posted message from
// a sender the input chooses.
//
// Input: one byte of choices (sender window, page address, how the handler
// answers; bit 4 is unused), then the message text.
// Checks, for every input:
//   - the page gets exactly one answer, also when the handler keeps the call
//     and lets go of it later, and every rejection text is valid UTF-8;
//   - the command handler sees a call only from the main window's page of the
//     app's origin, carrying the run token in its header line;
//   - the shell's check of the sender on the start of a message alone
//     (Bridge::admits) never refuses a call that the bridge then runs.
#include <simdjson.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/bridge.hpp"
#include "bridge/envelope.hpp"
#include "bridge/sender.hpp"

namespace {

using namespace korva::bridge;

constexpr std::string_view kToken = "0123456789abcdef0123456789abcdef";

[[noreturn]] void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

bool valid_utf8(std::string_view text) {
  return simdjson::validate_utf8(text.data(), text.size());
}

struct CountingReply final : Reply {
  std::vector<std::string> answers;
  void resolve(std::string json_value) override { answers.push_back("ok " + json_value); }
  void reject(std::string message) override {
    if (!valid_utf8(message)) fail("a rejection is not UTF-8", message);
    answers.push_back("err " + message);
  }
};

struct NoWindow final : WindowModule {
  void start_dragging() override {}
  void toggle_maximize() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choices = data[0];
  static constexpr std::string_view kLabels[] = {"main", "other"};
  static constexpr std::string_view kPages[] = {"korva://localhost/index.html", "korva://localhost",
                                                "korva://localhostx/index.html", "https://korva.app/",
                                                "about:blank", ""};
  const std::string_view label = kLabels[choices & 1];
  const std::string_view page = kPages[(choices >> 1) % std::size(kPages)];
  const int handling = (choices >> 5) & 3;  // 0 answers, 1 keeps and drops, 2 declines, 3 answers twice

  const std::string message(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<Invocation> seen;
  Bridge bridge(std::string(kToken), main_window_permissions(),
                [&](Invocation& call, const std::shared_ptr<Reply>& reply) {
                  seen.push_back(call);
                  switch (handling) {
                    case 0: reply->resolve("null"); return true;
                    case 1: return true;  // lets go of it unanswered
                    case 2: return false;
                    default:
                      reply->resolve("1");
                      reply->reject("again");
                      return true;
                  }
                });
  NoWindow window;
  auto reply = std::make_shared<CountingReply>();
  bridge.on_message(message, label, page, window, reply);

  if (reply->answers.size() != 1) fail("not exactly one answer", message);
  if (seen.empty()) return 0;
  if (!bridge.admits(std::string_view(message).substr(0, kMaxHeaderBytes + 1), label, page))
    fail("the check on the message's start refuses a call that ran", message);
  if (label != "main" || !has_origin(page, "korva://localhost")) fail("a call from another sender ran", page);
  const std::string_view header = std::string_view(message).substr(0, message.find('\n'));
  if (header.find(kToken) == std::string_view::npos) fail("a call without the token ran", header);
  return 0;
}
