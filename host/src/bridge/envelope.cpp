#include "bridge/envelope.hpp"

#include <simdjson.h>

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace korva::bridge {
namespace {

DecodeError header_error(std::string_view reason) {
  return DecodeError{std::string("malformed bridge call: ").append(reason)};
}

struct Header {
  std::string command;
  std::string token;
  std::vector<std::string> raw;  // the names of the byte arrays posted beside the text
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
  std::optional<simdjson::dom::element> raw;
  for (const auto field : object) {
    std::optional<simdjson::dom::element>* slot = field.key == "cmd"     ? &cmd
                                                  : field.key == "token" ? &token
                                                  : field.key == "raw"   ? &raw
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
  if (raw) {
    simdjson::dom::array names;
    if (raw->get_array().get(names) != simdjson::SUCCESS) return header_error("bad raw field");
    for (const auto element : names) {
      std::string_view name;
      if (element.get_string().get(name) != simdjson::SUCCESS || name.empty())
        return header_error("bad raw name");
      for (const std::string& earlier : header.raw) {
        if (earlier == name) return header_error("raw name given twice");
      }
      if (header.raw.size() == kMaxRawArguments) return header_error("too many raw arguments");
      header.raw.emplace_back(name);
    }
    if (header.raw.empty()) return header_error("empty raw field");
  }
  return header;
}

}  // namespace

std::variant<DecodedCall, DecodeError> decode_call(
    std::string message, std::vector<std::vector<std::uint8_t>> raw_arrays) {
  const std::size_t newline = message.find('\n');
  if (newline == std::string::npos) return header_error("no header line");
  if (newline > kMaxHeaderBytes) return header_error("header too long");

  auto parsed = parse_header(std::string_view(message).substr(0, newline));
  if (auto* error = std::get_if<DecodeError>(&parsed)) return std::move(*error);
  Header& header = std::get<Header>(parsed);
  if (header.raw.size() != raw_arrays.size()) return header_error("raw bytes without their header");

  DecodedCall decoded;
  decoded.call.command = std::move(header.command);
  decoded.token = std::move(header.token);
  for (std::size_t i = 0; i < raw_arrays.size(); ++i)
    decoded.call.byte_arguments.push_back(ByteArgument{std::move(header.raw[i]), std::move(raw_arrays[i])});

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
