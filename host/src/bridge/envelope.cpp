#include "bridge/envelope.hpp"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace korva::bridge {
namespace {

// A header is a short object; anything longer is not one of ours.
constexpr std::size_t kMaxHeaderBytes = 4096;

DecodeError header_error(std::string_view reason) {
  return DecodeError{std::string("malformed bridge call: ").append(reason)};
}

// Each byte's decimal text followed by a comma, for writing millions of them.
struct ByteText {
  std::array<char, 4> text{};
  std::size_t size = 0;
};

constexpr std::array<ByteText, 256> kByteTexts = [] {
  std::array<ByteText, 256> table{};
  for (unsigned value = 0; value < 256; ++value) {
    ByteText& entry = table[value];
    if (value >= 100) entry.text[entry.size++] = static_cast<char>('0' + value / 100);
    if (value >= 10) entry.text[entry.size++] = static_cast<char>('0' + value / 10 % 10);
    entry.text[entry.size++] = static_cast<char>('0' + value % 10);
    entry.text[entry.size++] = ',';
  }
  return table;
}();

// The argument object of a raw call with `bytes` put back in front:
// {"bytes":[137,80,...]} followed by the other members, if any.
std::optional<std::string> with_bytes(std::span<const std::uint8_t> bytes, std::string_view others) {
  if (others.size() < 2 || others.front() != '{' || others.back() != '}') return std::nullopt;
  constexpr std::string_view kOpen = "{\"bytes\":[";
  std::string text(kOpen.size() + bytes.size() * 4 + 1 + others.size(), '\0');
  char* out = std::copy(kOpen.begin(), kOpen.end(), text.data());
  for (const std::uint8_t byte : bytes) {
    const ByteText& entry = kByteTexts[byte];
    std::memcpy(out, entry.text.data(), entry.text.size());  // the whole entry; only `size` chars count
    out += entry.size;
  }
  if (!bytes.empty()) --out;  // the last comma
  *out++ = ']';
  const std::string_view members = others.substr(1);  // "}" or "...}"
  if (members != "}") *out++ = ',';
  out = std::copy(members.begin(), members.end(), out);
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

}  // namespace

std::variant<DecodedCall, DecodeError> decode_call(std::string message,
                                                   std::optional<std::span<const std::uint8_t>> raw_bytes) {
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
    std::string_view raw;
    const auto raw_field = object.find_field_unordered("raw").get_string().get(raw);
    if (raw_field != simdjson::SUCCESS && raw_field != simdjson::NO_SUCH_FIELD) return header_error("bad raw field");
    if (raw_field == simdjson::SUCCESS && raw != "bytes") return header_error("unknown raw argument");
    if ((raw_field == simdjson::SUCCESS) != raw_bytes.has_value()) return header_error("raw bytes without their header");
    decoded.call.command.assign(command);
    decoded.token.assign(token);
  }

  message.erase(0, newline + 1);
  if (raw_bytes) {
    auto args = with_bytes(*raw_bytes, message);
    if (!args) return header_error("raw call arguments are not an object");
    decoded.call.args_json = std::move(*args);
  } else {
    decoded.call.args_json = std::move(message);
  }
  return decoded;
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
