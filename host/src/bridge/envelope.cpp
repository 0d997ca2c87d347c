#include "bridge/envelope.hpp"

#include <simdjson.h>

#include <utility>

namespace korva::bridge {
namespace {

// A header is a short object; anything longer is not one of ours.
constexpr std::size_t kMaxHeaderBytes = 4096;

DecodeError header_error(std::string_view reason) {
  return DecodeError{std::string("malformed bridge call: ").append(reason)};
}

}  // namespace

std::variant<DecodedCall, DecodeError> decode_call(std::string message) {
  const std::size_t newline = message.find('\n');
  if (newline == std::string::npos) return header_error("no header line");
  if (newline > kMaxHeaderBytes) return header_error("header too long");

  DecodedCall decoded;
  {
    simdjson::ondemand::parser parser;
    const simdjson::padded_string header(message.data(), newline);
    simdjson::ondemand::document doc;
    if (parser.iterate(header).get(doc) != simdjson::SUCCESS) return header_error("header is not JSON");
    simdjson::ondemand::object object;
    if (doc.get_object().get(object) != simdjson::SUCCESS) return header_error("header is not an object");
    std::string_view command;
    std::string_view token;
    if (object.find_field_unordered("cmd").get_string().get(command) != simdjson::SUCCESS)
      return header_error("no command name");
    if (object.find_field_unordered("token").get_string().get(token) != simdjson::SUCCESS)
      return header_error("no token");
    decoded.call.command.assign(command);
    decoded.token.assign(token);
  }

  message.erase(0, newline + 1);
  decoded.call.args_json = std::move(message);
  return decoded;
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
