#include "bridge/router.hpp"

#include <atomic>
#include <utility>

namespace korva::bridge {
namespace {

// Holds the contract that every call is answered once, from whichever thread:
// a second answer is dropped, and a call that nobody answered before letting
// go of it is rejected then.
class OnceReply final : public Reply {
 public:
  OnceReply(std::shared_ptr<Reply> target, std::string command)
      : target_(std::move(target)), command_(std::move(command)) {}
  OnceReply(const OnceReply&) = delete;
  OnceReply& operator=(const OnceReply&) = delete;
  ~OnceReply() override {
    reject(std::string("Command ").append(command_).append(" gave no answer"));
  }

  void resolve(std::string json_value) override {
    if (!answered_.exchange(true)) target_->resolve(std::move(json_value));
  }
  void reject(std::string message) override {
    if (!answered_.exchange(true)) target_->reject(std::move(message));
  }

 private:
  std::shared_ptr<Reply> target_;
  std::string command_;
  std::atomic<bool> answered_ = false;
};

void run_module_command(std::string_view command, WindowModule& window) {
  if (command == kStartDragging) {
    window.start_dragging();
  } else if (command == kToggleMaximize) {
    window.toggle_maximize();
  }
}

bool offered_by_module(std::string_view command) {
  return command == kStartDragging || command == kToggleMaximize;
}

}  // namespace

PermissionSet main_window_permissions() {
  return PermissionSet({std::string(kStartDragging), std::string(kToggleMaximize)});
}

std::string not_allowed_message(std::string_view command) {
  return std::string("Command ").append(command).append(" not allowed by ACL");
}

std::string not_found_message(std::string_view command) {
  return std::string("Command ").append(command).append(" not found");
}

void route(Invocation& call, std::shared_ptr<Reply> reply, const PermissionSet& permissions,
           WindowModule& window, const CommandHandler& handler) {
  auto once = std::make_shared<OnceReply>(std::move(reply), call.command);
  if (call.command.starts_with(kModulePrefix)) {
    if (!permissions.admits(call.command) || !offered_by_module(call.command)) {
      once->reject(not_allowed_message(call.command));
      return;
    }
    run_module_command(call.command, window);
    once->resolve("null");
    return;
  }

  const std::string command = call.command;  // the handler may move from the call
  const bool taken = handler && handler(call, once);
  if (!taken) once->reject(not_found_message(command));
}

}  // namespace korva::bridge
