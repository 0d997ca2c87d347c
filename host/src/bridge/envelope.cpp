#include "bridge/envelope.hpp"

#include <simdjson.h>

#include <utility>

namespace korva::bridge {
namespace {

DecodeError header_error(std::string_view reason) {
  return DecodeError{std::string("malformed bridge call: ").append(reason)};
}

}  // namespace

std::variant<DecodedCall, DecodeError> decode_call(
    std::string message, std::vector<std::vector<std::uint8_t>> raw_arrays) {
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

    // "raw": the names of the byte arrays posted beside the text, in order.
    simdjson::ondemand::array names;
    const auto raw_field = object.find_field_unordered("raw").get_array().get(names);
    if (raw_field != simdjson::SUCCESS && raw_field != simdjson::NO_SUCH_FIELD)
      return header_error("bad raw field");
    if (raw_field == simdjson::SUCCESS) {
      for (auto element : names) {
        std::string_view name;
        if (element.get_string().get(name) != simdjson::SUCCESS || name.empty())
          return header_error("bad raw name");
        for (const ByteArgument& earlier : decoded.call.byte_arguments) {
          if (earlier.name == name) return header_error("raw name given twice");
        }
        if (decoded.call.byte_arguments.size() == kMaxRawArguments)
          return header_error("too many raw arguments");
        decoded.call.byte_arguments.push_back(ByteArgument{std::string(name), {}});
      }
      if (decoded.call.byte_arguments.empty()) return header_error("empty raw field");
    }
    if (decoded.call.byte_arguments.size() != raw_arrays.size())
      return header_error("raw bytes without their header");
  }
  for (std::size_t i = 0; i < raw_arrays.size(); ++i)
    decoded.call.byte_arguments[i].bytes = std::move(raw_arrays[i]);

  message.erase(0, newline + 1);
  if (!raw_arrays.empty()) {
    const auto first = message.find_first_not_of(" \t\r\n");
    const auto last = message.find_last_not_of(" \t\r\n");
    if (first == std::string::npos || message[first] != '{' || message[last] != '}')
      return header_error("raw call arguments are not an object");
  }
  decoded.call.args_json = std::move(message);
  return decoded;
}

std::optional<std::string> header_token(std::string_view head) {
  const std::size_t newline = head.find('\n');
  if (newline == std::string_view::npos || newline > kMaxHeaderBytes) return std::nullopt;
  simdjson::ondemand::parser parser;
  const simdjson::padded_string header(head.data(), newline);
  simdjson::ondemand::document doc;
  simdjson::ondemand::object object;
  std::string_view token;
  if (parser.iterate(header).get(doc) != simdjson::SUCCESS ||
      doc.get_object().get(object) != simdjson::SUCCESS ||
      object.find_field_unordered("token").get_string().get(token) != simdjson::SUCCESS) {
    return std::nullopt;
  }
  return std::string(token);
}

std::optional<std::vector<std::uint8_t>> bytes_from_byte_string(std::string_view utf8) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      bytes.push_back(lead);
      continue;
    }
    // U+0080–U+00FF: 0xC2 or 0xC3, then one continuation byte.
    if ((lead != 0xC2 && lead != 0xC3) || i + 1 == utf8.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(utf8[++i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(((lead & 0x03) << 6) | (next & 0x3F)));
  }
  return bytes;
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
