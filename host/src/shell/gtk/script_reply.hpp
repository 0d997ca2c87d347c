// The bridge's answer channel: one reply of WebKit's script message handler.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "bridge/command_handler.hpp"

namespace korva::shell::gtk {

// Made on the window's thread when a call arrives; answered from any thread.
// The answer is handed to the main loop, which gives it to WebKit: WebKit's
// objects are touched on the window's thread only. An answer that comes after
// the loop has ended is dropped with the process.
class ScriptReply final : public bridge::Reply {
 public:
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context);
  ~ScriptReply() override;
  ScriptReply(const ScriptReply&) = delete;
  ScriptReply& operator=(const ScriptReply&) = delete;

  // Both answers travel as a value: the injected script settles the promise
  // from the envelope, so a rejection reaches the page as a plain string.
  void resolve(std::string json_value) override;
  void reject(std::string message) override;

 private:
  void send(std::string envelope);

  WebKitScriptMessageReply* reply_;  // one reference each, until handed to the loop
  JSCContext* context_;
};

}  // namespace korva::shell::gtk
