// The contract between the script bridge and the application's own commands.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "toolbox/json_text.hpp"

namespace korva::bridge {

// The one answer to one call. Exactly one of the two is called, once, at once
// or later and from any thread: implementations hand the answer to the page
// from wherever it comes.
class Reply {
 public:
  Reply() = default;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  virtual ~Reply() = default;

  // Resolves the page's promise with a value given as JSON text.
  virtual void resolve(std::string json_value) = 0;
  // Rejects the page's promise with a plain text (the page receives a string).
  virtual void reject(std::string message) = 0;
};

// One call of an application command: its name and its argument object as
// JSON text. The call owns the text so that a decoder may pad or parse it in
// place.
struct Invocation {
  std::string command;
  std::string args_json;
};

// Returns true when it takes the call; a taken call is answered exactly once
// through `reply`, before the handler returns or later from another thread
// (the handler keeps its own copy of `reply` for that). A call that is not
// taken gets no reply from the handler: the bridge answers it with
// "Command <name> not found". A handler that takes a call may move from it.
using CommandHandler = std::function<bool(Invocation& call, const std::shared_ptr<Reply>& reply)>;

// The bridge's texts for arguments it cannot decode.
inline std::string invalid_args_message(std::string_view argument, std::string_view command,
                                        std::string_view reason) {
  std::string text = "invalid args `";
  text.append(argument).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

inline std::string missing_key_reason(std::string_view command, std::string_view argument) {
  std::string text = "command ";
  text.append(command).append(" missing required key ").append(argument);
  return text;
}

// `text` (valid UTF-8) as a JSON string literal, as every answer quotes it.
using toolbox::json_quote;

}  // namespace korva::bridge
