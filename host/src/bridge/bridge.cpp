#include "bridge/bridge.hpp"

#include <utility>
#include <variant>

#include "bridge/envelope.hpp"
#include "bridge/sender.hpp"

namespace korva::bridge {

Bridge::Bridge(std::string run_token, PermissionSet permissions, CommandHandler handler)
    : run_token_(std::move(run_token)),
      permissions_(std::move(permissions)),
      handler_(std::move(handler)) {}

void Bridge::on_message(std::string message, std::string_view window_label,
                        std::string_view page_uri, WindowModule& window,
                        std::shared_ptr<Reply> reply) const {
  auto decoded = decode_call(std::move(message));
  auto* call = std::get_if<DecodedCall>(&decoded);
  if (call == nullptr ||
      !sender_admitted(Sender{window_label, page_uri, call->token}, run_token_)) {
    // A message without a valid header has no sender we can trust either.
    reply->reject(refused_message());
    return;
  }
  route(call->call, std::move(reply), permissions_, window, handler_);
}

bool Bridge::admits(std::string_view head, std::string_view window_label,
                    std::string_view page_uri) const {
  const auto token = header_token(head);
  return token && sender_admitted(Sender{window_label, page_uri, *token}, run_token_);
}

}  // namespace korva::bridge
