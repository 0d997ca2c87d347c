// The whole native path of one posted message: decoding, the sender check, routing.
#include "bridge/bridge.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/envelope.hpp"
#include "bridge/sender.hpp"
#include "recording.hpp"

namespace korva::bridge {
namespace {

using testing::RecordingReply;
using testing::RecordingWindow;

constexpr std::string_view kToken = "feedfeedfeedfeedfeedfeedfeedfeed";
constexpr std::string_view kHome = "korva://localhost/index.html";

std::string message(std::string_view command, std::string_view token, std::string_view args) {
  return std::string(R"({"cmd":)") + json_quote(command) + R"(,"token":)" + json_quote(token) + "}\n" +
         std::string(args);
}

struct Fixture {
  std::vector<Invocation> calls;
  Bridge bridge{std::string(kToken), main_window_permissions(), [this](Invocation& call, const std::shared_ptr<Reply>& answer) {
                  calls.push_back(call);
                  if (call.command != "save_wallpaper") return false;
                  answer->resolve(R"("/saved")");
                  return true;
                }};
  RecordingWindow window;
  std::shared_ptr<RecordingReply> answers = std::make_shared<RecordingReply>();
  RecordingReply& reply = *answers;

  void post(std::string text, std::string_view label = "main", std::string_view uri = kHome) {
    bridge.on_message(std::move(text), label, uri, window, answers);
  }
};

TEST(Bridge, AnAdmittedCallReachesTheHandlerWithItsArgumentText) {
  Fixture f;
  f.post(message("save_wallpaper", kToken, R"({"bytes":[1],"filename":"korva-a.png"})"));
  ASSERT_EQ(f.calls.size(), 1U);
  EXPECT_EQ(f.calls[0].command, "save_wallpaper");
  EXPECT_EQ(f.calls[0].args_json, R"({"bytes":[1],"filename":"korva-a.png"})");
  EXPECT_EQ(f.reply.resolved, std::vector<std::string>{R"("/saved")"});
  EXPECT_TRUE(f.reply.rejected.empty());
}

TEST(Bridge, TheSenderIsKnownFromTheStartOfAMessage) {
  // What the shell reads before it copies a message: its first kMaxHeaderBytes + 1 bytes.
  Fixture f;
  const std::string call =
      message("save_wallpaper", kToken, "{\"bytes\":[" + std::string(100000, '7') + "]}");
  const std::string_view head = std::string_view(call).substr(0, kMaxHeaderBytes + 1);
  EXPECT_TRUE(f.bridge.admits(head, "main", kHome));
  EXPECT_FALSE(f.bridge.admits(head, "main", "korva://localhost.other/"));
  EXPECT_FALSE(f.bridge.admits(head.substr(0, 20), "main", kHome));  // no header line in it
  const std::string long_header = message(std::string(kMaxHeaderBytes, 'x'), kToken, "{}");
  EXPECT_FALSE(f.bridge.admits(long_header, "main", kHome));
  // A header with the run token after a wrong one is no header: neither the
  // early check nor the call's decoding takes it.
  const std::string twice = R"({"cmd":"save_wallpaper","token":"guess","token":")" +
                            std::string(kToken) + "\"}\n{}";
  EXPECT_FALSE(f.bridge.admits(twice, "main", kHome));
  f.post(twice);
  EXPECT_TRUE(f.calls.empty());
  EXPECT_EQ(f.reply.rejected.size(), 1U);
}

TEST(Bridge, RoutingTextsReachTheReply) {
  const struct {
    std::string command;
    std::string rejection;
  } cases[] = {
      {"Save_wallpaper", "Command Save_wallpaper not found"},
      {"plugin:window|close", "Command plugin:window|close not allowed by ACL"},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.post(message(c.command, kToken, "{}"));
    EXPECT_EQ(f.reply.rejected, std::vector<std::string>{c.rejection});
  }
}

TEST(Bridge, RefusedSendersNeverRunACommand) {
  const std::string refused = refused_message();
  const struct {
    const char* name;
    std::string text;
    std::string_view label;
    std::string_view uri;
  } cases[] = {
      {"wrong token", message("save_wallpaper", "feed", "{}"), "main", kHome},
      {"no token", R"({"cmd":"save_wallpaper"})" "\n{}", "main", kHome},
      {"foreign top frame", message("save_wallpaper", kToken, "{}"), "main", "https://example.org/"},
      {"other window", message("save_wallpaper", kToken, "{}"), "second", kHome},
      {"not a call", "save_wallpaper", "main", kHome},
      {"module call from a foreign page", message("plugin:window|start_dragging", kToken, "{}"), "main",
       "https://example.org/"},
  };
  for (const auto& c : cases) {
    Fixture f;
    EXPECT_FALSE(
        f.bridge.admits(std::string_view(c.text).substr(0, kMaxHeaderBytes + 1), c.label, c.uri))
        << c.name;
    f.post(c.text, c.label, c.uri);
    EXPECT_TRUE(f.calls.empty()) << c.name;
    EXPECT_EQ(f.window.drags, 0) << c.name;
    EXPECT_EQ(f.reply.rejected, std::vector<std::string>{refused}) << c.name;
    EXPECT_TRUE(f.reply.resolved.empty()) << c.name;
  }
}

TEST(Bridge, TheDragScriptsCallsMoveTheWindow) {
  Fixture f;
  f.post(message("plugin:window|start_dragging", kToken, "{}"));
  f.post(message("plugin:window|toggle_maximize", kToken, "{}"));
  EXPECT_EQ(f.window.drags, 1);
  EXPECT_EQ(f.window.zooms, 1);
  EXPECT_EQ(f.reply.resolved, (std::vector<std::string>{"null", "null"}));
  EXPECT_TRUE(f.calls.empty());
}

}  // namespace
}  // namespace korva::bridge
