#include "shell/gtk/script_reply.hpp"

#include <memory>
#include <utility>

#include "bridge/envelope.hpp"
#include "shell/gtk/gobject.hpp"

namespace korva::shell::gtk {
namespace {

// What the main loop needs to deliver one answer, or to let go of an
// unanswered reply: owns a reference to each WebKit object.
struct Delivery {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::string envelope;
  bool answer;

  Delivery(WebKitScriptMessageReply* reply_reference, JSCContext* context_reference,
           std::string text, bool is_answer)
      : reply(reply_reference),
        context(context_reference),
        envelope(std::move(text)),
        answer(is_answer) {}
  Delivery(const Delivery&) = delete;
  Delivery& operator=(const Delivery&) = delete;
  ~Delivery() {
    if (reply != nullptr) webkit_script_message_reply_unref(reply);
    if (context != nullptr) g_object_unref(context);
  }
};

gboolean deliver(gpointer data) {
  auto* delivery = static_cast<Delivery*>(data);
  if (delivery->answer) {
    Owned<JSCValue> value(jsc_value_new_string(delivery->context, delivery->envelope.c_str()));
    webkit_script_message_reply_return_value(delivery->reply, value.get());
  }
  return G_SOURCE_REMOVE;
}

// Runs `delivery` on the main loop: at once when called there, else from the
// loop's next turn. The loop frees it afterwards.
void hand_to_main_loop(std::unique_ptr<Delivery> delivery) {
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT, deliver, delivery.release(),
      [](gpointer data) { std::unique_ptr<Delivery>(static_cast<Delivery*>(data)); });
}

}  // namespace

ScriptReply::ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)),
      context_(JSC_CONTEXT(g_object_ref(context))) {}

ScriptReply::~ScriptReply() {
  if (reply_ == nullptr) return;
  // Never answered (the bridge always answers; this is for safety): the
  // references are still let go of on the window's thread.
  hand_to_main_loop(std::make_unique<Delivery>(std::exchange(reply_, nullptr),
                                               std::exchange(context_, nullptr), "", false));
}

void ScriptReply::resolve(std::string json_value) { send(bridge::success_envelope(json_value)); }

void ScriptReply::reject(std::string message) { send(bridge::error_envelope(message)); }

void ScriptReply::send(std::string envelope) {
  if (reply_ == nullptr) return;  // answered already
  hand_to_main_loop(std::make_unique<Delivery>(
      std::exchange(reply_, nullptr), std::exchange(context_, nullptr), std::move(envelope), true));
}

}  // namespace korva::shell::gtk
