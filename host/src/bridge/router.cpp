#include "bridge/router.hpp"

namespace korva::bridge {
namespace {

// Holds the contract that every call is answered once: a second answer is
// dropped, and a call taken by the handler but never answered still settles.
class OnceReply final : public Reply {
 public:
  explicit OnceReply(Reply& target) : target_(target) {}

  void resolve(std::string json_value) override {
    if (answered_) return;
    answered_ = true;
    target_.resolve(std::move(json_value));
  }
  void reject(std::string message) override {
    if (answered_) return;
    answered_ = true;
    target_.reject(std::move(message));
  }
  bool answered() const { return answered_; }

 private:
  Reply& target_;
  bool answered_ = false;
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

void route(Invocation& call, Reply& reply, const PermissionSet& permissions, WindowModule& window,
           const CommandHandler& handler) {
  OnceReply once(reply);
  if (call.command.starts_with(kModulePrefix)) {
    if (!permissions.admits(call.command) || !offered_by_module(call.command)) {
      once.reject(not_allowed_message(call.command));
      return;
    }
    run_module_command(call.command, window);
    once.resolve("null");
    return;
  }

  const bool taken = handler && handler(call, once);
  if (!taken) {
    once.reject(not_found_message(call.command));
  } else if (!once.answered()) {
    once.reject(std::string("Command ").append(call.command).append(" gave no answer"));
  }
}

}  // namespace korva::bridge
