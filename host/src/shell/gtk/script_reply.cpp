#include "shell/gtk/script_reply.hpp"

#include <optional>
#include <utility>

#include "bridge/envelope.hpp"
#include "ownership/glib.hpp"

namespace korva::shell::gtk {

using ownership::Owned;

namespace {

// One answer as it was given.
struct Answer {
  bool resolved;
  std::string text;  // the JSON value, or the rejection's text
};

// What the main loop needs to deliver one answer, or to let go of an
// unanswered reply: a reference to each WebKit object, let go of there.
struct Delivery {
  OwnedReply reply;
  OwnedContext context;
  std::optional<Answer> answer;
  std::shared_ptr<CallAudience> audience;
  unsigned page = 0;
  std::string command;
};

gboolean deliver(gpointer data) {
  auto* delivery = static_cast<Delivery*>(data);
  if (!delivery->answer) return G_SOURCE_REMOVE;
  const Answer& answer = *delivery->answer;
  // The page that asked is gone with its process: the window says it.
  if (delivery->audience && delivery->audience->ended != delivery->page) {
    if (delivery->audience->unheard)
      delivery->audience->unheard(delivery->command, answer.resolved, answer.text);
    return G_SOURCE_REMOVE;
  }
  const std::string envelope =
      answer.resolved ? bridge::success_envelope(answer.text) : bridge::error_envelope(answer.text);
  const Owned<JSCValue> value(jsc_value_new_string(delivery->context.get(), envelope.c_str()));
  webkit_script_message_reply_return_value(delivery->reply.get(), value.get());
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

ScriptReply::ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context,
                         std::shared_ptr<CallAudience> audience, std::string command)
    : reply_(webkit_script_message_reply_ref(reply)),
      context_(ownership::ref(context)),
      audience_(std::move(audience)),
      page_(audience_ ? audience_->ended : 0),
      command_(std::move(command)) {}

ScriptReply::~ScriptReply() {
  if (!reply_) return;
  // Never answered (the bridge always answers; this is for safety): the
  // references are still let go of on the window's thread.
  hand_to_main_loop(std::make_unique<Delivery>(
      Delivery{std::move(reply_), std::move(context_), std::nullopt, nullptr, 0, ""}));
}

void ScriptReply::resolve(std::string json_value) { send(true, std::move(json_value)); }

void ScriptReply::reject(std::string message) { send(false, std::move(message)); }

void ScriptReply::send(bool resolved, std::string answer) {
  if (!reply_) return;  // answered already
  hand_to_main_loop(std::make_unique<Delivery>(
      Delivery{std::move(reply_), std::move(context_), Answer{resolved, std::move(answer)},
               std::move(audience_), page_, std::move(command_)}));
}

}  // namespace korva::shell::gtk
