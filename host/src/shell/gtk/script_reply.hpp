// The bridge's answer channel: one reply of WebKit's script message handler.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "bridge/command_handler.hpp"
#include "ownership/glib.hpp"

namespace korva::shell::gtk {

// WebKit's reply to one script message, and the script context it answers in.
using OwnedReply =
    ownership::OwnedWith<WebKitScriptMessageReply, webkit_script_message_reply_unref>;
using OwnedContext = ownership::Owned<JSCContext>;

// Who hears the answers to one web view's calls; touched on the window's
// thread only. The page, until its web process ends (`ended` counts the
// ends); an answer to a call of a page whose process has ended since goes to
// `unheard` instead, for the window to say.
struct CallAudience {
  unsigned ended = 0;
  std::function<void(const std::string& command, bool resolved, const std::string& answer)> unheard;
};

// Made on the window's thread when a call arrives; answered from any thread.
// The answer is handed to the main loop, which gives it to WebKit: WebKit's
// objects are touched on the window's thread only. An answer that comes after
// the loop has ended is dropped with the process.
class ScriptReply final : public bridge::Reply {
 public:
  // `audience` and `command` only for a call whose answer the window should
  // tell when its page is gone.
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context,
              std::shared_ptr<CallAudience> audience = nullptr, std::string command = "");
  ~ScriptReply() override;
  ScriptReply(const ScriptReply&) = delete;
  ScriptReply& operator=(const ScriptReply&) = delete;

  // Both answers travel as a value: the injected script settles the promise
  // from the envelope, so a rejection reaches the page as a plain string.
  void resolve(std::string json_value) override;
  void reject(std::string message) override;

 private:
  void send(bool resolved, std::string answer);

  OwnedReply reply_;  // one reference each, until handed to the loop
  OwnedContext context_;
  std::shared_ptr<CallAudience> audience_;
  unsigned page_ = 0;  // the audience's `ended` when the call came
  std::string command_;
};

}  // namespace korva::shell::gtk
