// The native end of the script bridge: one posted message in, one answer out.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bridge/command_handler.hpp"
#include "bridge/router.hpp"

namespace korva::bridge {

class Bridge {
 public:
  Bridge(std::string run_token, PermissionSet permissions, CommandHandler handler);

  // Answers the message `message` posted by the web view of window
  // `window_label` while its top frame showed `page_uri`. Calls from anywhere
  // but the main window's app pages are refused before anything is routed.
  void on_message(std::string message, std::string_view window_label, std::string_view page_uri,
                  WindowModule& window, std::shared_ptr<Reply> reply) const;

  // Whether a message whose text starts with `head` (its first kMaxHeaderBytes
  // + 1 bytes, or all of it) comes from a sender that on_message answers:
  // lets the shell refuse a message before it copies the rest of it.
  bool admits(std::string_view head, std::string_view window_label,
              std::string_view page_uri) const;

  const std::string& run_token() const { return run_token_; }

 private:
  std::string run_token_;
  PermissionSet permissions_;
  CommandHandler handler_;
};

}  // namespace korva::bridge
