#include "bridge/router.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "recording.hpp"

namespace korva::bridge {
namespace {

using testing::RecordingReply;
using testing::RecordingWindow;

// A handler that takes only "save_wallpaper" and answers with its file name.
struct FakeCommands {
  std::vector<std::string> seen;
  CommandHandler handler() {
    return [this](Invocation& call, const std::shared_ptr<Reply>& reply) {
      seen.push_back(call.command);
      if (call.command != "save_wallpaper") return false;
      reply->resolve(json_quote("/home/u/Downloads/" + call.args_json));
      return true;
    };
  }
};

struct Routed {
  std::shared_ptr<RecordingReply> answers = std::make_shared<RecordingReply>();
  RecordingReply& reply = *answers;
  RecordingWindow window;
  FakeCommands commands;
};

void route_one(Routed& routed, std::string command, std::string args = "{}") {
  Invocation call{std::move(command), std::move(args)};
  route(call, routed.answers, main_window_permissions(), routed.window, routed.commands.handler());
}

TEST(Router, ModuleCommandsGoThroughThePermissionSet) {
  const struct {
    std::string command;
    std::string rejection;  // empty: admitted
    int drags;
    int zooms;
  } cases[] = {
      {"plugin:window|start_dragging", "", 1, 0},
      {"plugin:window|toggle_maximize", "", 0, 1},
      {"plugin:window|close", "Command plugin:window|close not allowed by ACL", 0, 0},
      {"plugin:window|Start_dragging", "Command plugin:window|Start_dragging not allowed by ACL", 0, 0},
      {"plugin:event|listen", "Command plugin:event|listen not allowed by ACL", 0, 0},
      {"plugin:", "Command plugin: not allowed by ACL", 0, 0},
      {"plugin:save_wallpaper", "Command plugin:save_wallpaper not allowed by ACL", 0, 0},
  };
  for (const auto& c : cases) {
    Routed routed;
    route_one(routed, c.command);
    EXPECT_TRUE(routed.commands.seen.empty()) << c.command << ": module names never reach the handler";
    ASSERT_EQ(routed.reply.answers(), 1U) << c.command;
    if (c.rejection.empty()) {
      EXPECT_EQ(routed.reply.resolved, std::vector<std::string>{"null"}) << c.command;
    } else {
      EXPECT_EQ(routed.reply.rejected, std::vector<std::string>{c.rejection}) << c.command;
    }
    EXPECT_EQ(routed.window.drags, c.drags) << c.command;
    EXPECT_EQ(routed.window.zooms, c.zooms) << c.command;
  }
}

TEST(Router, ASetThatAdmitsNothingRejectsTheDrag) {
  auto reply = std::make_shared<RecordingReply>();
  RecordingWindow window;
  Invocation call{"plugin:window|start_dragging", "{}"};
  route(call, reply, PermissionSet({}), window, nullptr);
  EXPECT_EQ(reply->rejected, std::vector<std::string>{"Command plugin:window|start_dragging not allowed by ACL"});
  EXPECT_EQ(window.drags, 0);
}

TEST(Router, OtherNamesGoToTheCommandHandler) {
  const struct {
    std::string command;
    std::string rejection;  // empty: taken
  } cases[] = {
      {"save_wallpaper", ""},
      {"Save_Wallpaper", "Command Save_Wallpaper not found"},
      {"set_wallpaper2", "Command set_wallpaper2 not found"},
      {"", "Command  not found"},
      {"window|start_dragging", "Command window|start_dragging not found"},
  };
  for (const auto& c : cases) {
    Routed routed;
    route_one(routed, c.command, R"({"x":1})");
    EXPECT_EQ(routed.commands.seen, std::vector<std::string>{c.command});
    ASSERT_EQ(routed.reply.answers(), 1U) << c.command;
    if (c.rejection.empty()) {
      EXPECT_EQ(routed.reply.resolved, std::vector<std::string>{R"("/home/u/Downloads/{\"x\":1}")"});
    } else {
      EXPECT_EQ(routed.reply.rejected, std::vector<std::string>{c.rejection});
    }
  }
}

TEST(Router, WithoutAHandlerEveryApplicationCommandIsNotFound) {
  auto reply = std::make_shared<RecordingReply>();
  RecordingWindow window;
  Invocation call{"save_wallpaper", "{}"};
  route(call, reply, main_window_permissions(), window, nullptr);
  EXPECT_EQ(reply->rejected, std::vector<std::string>{"Command save_wallpaper not found"});
}

TEST(Router, EveryCallIsAnsweredExactlyOnce) {
  // What a handler may keep: the reply, to answer once it is done.
  std::shared_ptr<Reply> kept;
  const struct {
    const char* name;
    CommandHandler handler;
    std::vector<std::string> resolved;
    std::vector<std::string> rejected;
  } cases[] = {
      {"answers twice",
       [](Invocation&, const std::shared_ptr<Reply>& reply) {
         reply->resolve("1");
         reply->reject("late");
         return true;
       },
       {"1"}, {}},
      {"takes the call without answering", [](Invocation&, const std::shared_ptr<Reply>&) { return true; }, {},
       {"Command c gave no answer"}},
      {"answers but says it did not take the call",
       [](Invocation&, const std::shared_ptr<Reply>& reply) {
         reply->reject("own text");
         return false;
       },
       {}, {"own text"}},
      {"keeps the call and lets go of it unanswered later",
       [&kept](Invocation&, const std::shared_ptr<Reply>& reply) {
         kept = reply;
         return true;
       },
       {}, {"Command c gave no answer"}},
  };
  for (const auto& c : cases) {
    auto reply = std::make_shared<RecordingReply>();
    RecordingWindow window;
    Invocation call{"c", "{}"};
    route(call, reply, main_window_permissions(), window, c.handler);
    kept.reset();
    EXPECT_EQ(reply->resolved, c.resolved) << c.name;
    EXPECT_EQ(reply->rejected, c.rejected) << c.name;
  }
}

// A handler that moves the call to another thread and answers from there: the
// page's answer comes once the work is done, the call's name intact.
TEST(Router, AHandlerMayAnswerLaterFromAnotherThread) {
  auto reply = std::make_shared<RecordingReply>();
  RecordingWindow window;
  std::thread worker;
  std::string seen;
  const CommandHandler handler = [&](Invocation& call, const std::shared_ptr<Reply>& answer) {
    worker = std::thread([moved = std::move(call), answer, &seen]() {
      seen = moved.command + " " + moved.args_json;
      answer->resolve("\"done\"");
    });
    return true;
  };
  Invocation call{"set_wallpaper", R"({"a":1})"};
  route(call, reply, main_window_permissions(), window, handler);
  worker.join();
  EXPECT_EQ(seen, R"(set_wallpaper {"a":1})");
  EXPECT_EQ(reply->resolved, std::vector<std::string>{"\"done\""});
  EXPECT_TRUE(reply->rejected.empty());
}

}  // namespace
}  // namespace korva::bridge
