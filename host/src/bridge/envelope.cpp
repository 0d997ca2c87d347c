#include "bridge/envelope.hpp"

#include <simdjson.h>

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace korva::bridge {
namespace {

DecodeError header_error(std::string_view reason) {
  return DecodeError{std::string("malformed bridge call: ").append(reason)};
}

struct Header {
  std::string command;
  std::string token;
};

// The header line, parsed whole: a line that is not one JSON object is
// refused however its first fields look, and each field may appear once, so
// every reader of a header (the early sender check and the call's decoding)
// finds the same command and token in it.
std::variant<Header, DecodeError> parse_header(std::string_view line) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(line.data(), line.size()).get(root) != simdjson::SUCCESS)
    return header_error("header is not JSON");
  simdjson::dom::object object;
  if (root.get_object().get(object) != simdjson::SUCCESS)
    return header_error("header is not an object");
  std::optional<simdjson::dom::element> cmd;
  std::optional<simdjson::dom::element> token;
  for (const auto field : object) {
    std::optional<simdjson::dom::element>* slot = field.key == "cmd"     ? &cmd
                                                  : field.key == "token" ? &token
                                                                         : nullptr;
    if (slot == nullptr) continue;
    if (slot->has_value()) return header_error("field given twice");
    *slot = field.value;
  }

  Header header;
  std::string_view text;
  if (!cmd || cmd->get_string().get(text) != simdjson::SUCCESS)
    return header_error("no command name");
  header.command.assign(text);
  if (!token || token->get_string().get(text) != simdjson::SUCCESS)
    return header_error("no token");
  header.token.assign(text);
  return header;
}

}  // namespace

std::variant<DecodedCall, DecodeError> decode_call(std::string message) {
  const std::size_t newline = message.find('\n');
  if (newline == std::string::npos) return header_error("no header line");
  if (newline > kMaxHeaderBytes) return header_error("header too long");

  auto parsed = parse_header(std::string_view(message).substr(0, newline));
  if (auto* error = std::get_if<DecodeError>(&parsed)) return std::move(*error);
  Header& header = std::get<Header>(parsed);

  DecodedCall decoded;
  decoded.call.command = std::move(header.command);
  decoded.token = std::move(header.token);
  message.erase(0, newline + 1);
  decoded.call.args_json = std::move(message);
  return decoded;
}

namespace {

std::optional<Header> head_header(std::string_view head) {
  const std::size_t newline = head.find('\n');
  if (newline == std::string_view::npos || newline > kMaxHeaderBytes) return std::nullopt;
  auto parsed = parse_header(head.substr(0, newline));
  if (auto* header = std::get_if<Header>(&parsed)) return std::move(*header);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> header_token(std::string_view head) {
  if (auto header = head_header(head)) return std::move(header->token);
  return std::nullopt;
}

std::optional<std::string> header_command(std::string_view head) {
  if (auto header = head_header(head)) return std::move(header->command);
  return std::nullopt;
}

std::string success_envelope(std::string_view json_value) {
  std::string text;
  text.reserve(json_value.size() + 7);
  text.append("{\"ok\":").append(json_value).push_back('}');
  return text;
}

std::string error_envelope(std::string_view message) {
  return std::string("{\"err\":").append(json_quote(message)).append("}");
}

}  // namespace korva::bridge
