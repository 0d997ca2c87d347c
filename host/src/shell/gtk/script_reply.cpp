#include "shell/gtk/script_reply.hpp"

#include <optional>
#include <utility>

#include "bridge/envelope.hpp"
#include "shell/gtk/gobject.hpp"

namespace korva::shell::gtk {
namespace {

// One answer as it was given.
struct Answer {
  bool resolved;
  std::string text;  // the JSON value, or the rejection's text
};

// What the main loop needs to deliver one answer, or to let go of an
// unanswered reply: owns a reference to each WebKit object.
struct Delivery {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::optional<Answer> answer;
  std::shared_ptr<CallAudience> audience;
  unsigned page;
  std::string command;

  Delivery(WebKitScriptMessageReply* reply_reference, JSCContext* context_reference,
           std::optional<Answer> given, std::shared_ptr<CallAudience> heard_by, unsigned asked_by,
           std::string command_name)
      : reply(reply_reference),
        context(context_reference),
        answer(std::move(given)),
        audience(std::move(heard_by)),
        page(asked_by),
        command(std::move(command_name)) {}
  Delivery(const Delivery&) = delete;
  Delivery& operator=(const Delivery&) = delete;
  ~Delivery() {
    if (reply != nullptr) webkit_script_message_reply_unref(reply);
    if (context != nullptr) g_object_unref(context);
  }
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
  Owned<JSCValue> value(jsc_value_new_string(delivery->context, envelope.c_str()));
  webkit_script_message_reply_return_value(delivery->reply, value.get());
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
      context_(JSC_CONTEXT(g_object_ref(context))),
      audience_(std::move(audience)),
      page_(audience_ ? audience_->ended : 0),
      command_(std::move(command)) {}

ScriptReply::~ScriptReply() {
  if (reply_ == nullptr) return;
  // Never answered (the bridge always answers; this is for safety): the
  // references are still let go of on the window's thread.
  hand_to_main_loop(std::make_unique<Delivery>(std::exchange(reply_, nullptr),
                                               std::exchange(context_, nullptr), std::nullopt,
                                               nullptr, 0, ""));
}

void ScriptReply::resolve(std::string json_value) { send(true, std::move(json_value)); }

void ScriptReply::reject(std::string message) { send(false, std::move(message)); }

void ScriptReply::send(bool resolved, std::string answer) {
  if (reply_ == nullptr) return;  // answered already
  hand_to_main_loop(std::make_unique<Delivery>(
      std::exchange(reply_, nullptr), std::exchange(context_, nullptr),
      Answer{resolved, std::move(answer)}, std::move(audience_), page_, std::move(command_)));
}

}  // namespace korva::shell::gtk
