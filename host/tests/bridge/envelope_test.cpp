#include "bridge/envelope.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korva::bridge {
namespace {

TEST(Envelope, SplitsHeaderFromArgumentText) {
  const std::string args = R"({"bytes":[137,80,78,71],"filename":"a\nb.png"})";
  auto decoded = decode_call(R"({"cmd":"save_wallpaper","token":"abc"})" "\n" + args);
  const auto* call = std::get_if<DecodedCall>(&decoded);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->call.command, "save_wallpaper");
  EXPECT_EQ(call->token, "abc");
  EXPECT_EQ(call->call.args_json, args);
}

TEST(Envelope, ArgumentTextIsPassedOnUnparsed) {
  // The bridge does not judge the arguments: that is the command's decoder.
  for (const std::string args : {"", "{}", "[1,2", "null", "{\"a\":\n1}"}) {
    auto decoded = decode_call(R"({"token":"t","cmd":"x"})" "\n" + args);
    const auto* call = std::get_if<DecodedCall>(&decoded);
    ASSERT_NE(call, nullptr) << args;
    EXPECT_EQ(call->call.args_json, args);
    EXPECT_EQ(call->call.command, "x");
  }
}

TEST(Envelope, HeaderEscapesAreDecoded) {
  auto decoded = decode_call(R"({"cmd":"a\"b\u00e9\n","token":"t"})" "\n{}");
  const auto* call = std::get_if<DecodedCall>(&decoded);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->call.command, "a\"b\xc3\xa9\n");
}

TEST(Envelope, MalformedHeadersAreErrors) {
  const struct {
    std::string message;
    std::string reason;
  } cases[] = {
      {R"({"cmd":"x","token":"t"})", "no header line"},
      {"", "no header line"},
      {"\n{}", "header is not JSON"},
      {"cmd x\n{}", "header is not an object"},
      {"[\"x\"]\n{}", "header is not an object"},
      {R"({"token":"t"})" "\n{}", "no command name"},
      {R"({"cmd":7,"token":"t"})" "\n{}", "no command name"},
      {R"({"cmd":"x"})" "\n{}", "no token"},
      {R"({"cmd":"x","token":null})" "\n{}", "no token"},
      {"{\"cmd\":\"" + std::string(5000, 'a') + "\",\"token\":\"t\"}\n{}", "header too long"},
  };
  for (const auto& c : cases) {
    auto decoded = decode_call(c.message);
    const auto* error = std::get_if<DecodeError>(&decoded);
    ASSERT_NE(error, nullptr) << c.message.substr(0, 60);
    EXPECT_EQ(error->message, "malformed bridge call: " + c.reason) << c.message.substr(0, 60);
  }
}

TEST(Envelope, RawBytesComeBackAsTheFirstArgument) {
  // The command gets the text JSON.stringify would have made of the whole object.
  const struct {
    std::vector<std::uint8_t> bytes;
    std::string others;
    std::string args;
  } cases[] = {
      {{137, 80, 78, 71}, R"({"filename":"a.png"})", R"({"bytes":[137,80,78,71],"filename":"a.png"})"},
      {{0, 9, 10, 99, 100, 255}, "{}", R"({"bytes":[0,9,10,99,100,255]})"},
      {{}, R"({"filename":"a.png"})", R"({"bytes":[],"filename":"a.png"})"},
      {{}, "{}", R"({"bytes":[]})"},
      {{7}, R"({"filename":"a,b}.png","x":[1]})", R"({"bytes":[7],"filename":"a,b}.png","x":[1]})"},
  };
  for (const auto& c : cases) {
    auto decoded = decode_call(R"({"cmd":"save_wallpaper","token":"t","raw":"bytes"})" "\n" + c.others,
                               std::span<const std::uint8_t>(c.bytes));
    const auto* call = std::get_if<DecodedCall>(&decoded);
    ASSERT_NE(call, nullptr) << c.args;
    EXPECT_EQ(call->call.args_json, c.args);
    EXPECT_EQ(call->token, "t");
  }
}

TEST(Envelope, RawBytesMustMatchTheirHeader) {
  const std::vector<std::uint8_t> bytes{1, 2};
  const std::optional<std::span<const std::uint8_t>> some(bytes);
  const struct {
    std::string message;
    std::optional<std::span<const std::uint8_t>> bytes;
    std::string reason;
  } cases[] = {
      {R"({"cmd":"x","token":"t","raw":"bytes"})" "\n{}", std::nullopt, "raw bytes without their header"},
      {R"({"cmd":"x","token":"t"})" "\n{}", some, "raw bytes without their header"},
      {R"({"cmd":"x","token":"t","raw":"filename"})" "\n{}", some, "unknown raw argument"},
      {R"({"cmd":"x","token":"t","raw":1})" "\n{}", some, "bad raw field"},
      {R"({"cmd":"x","token":"t","raw":"bytes"})" "\n", some, "raw call arguments are not an object"},
      {R"({"cmd":"x","token":"t","raw":"bytes"})" "\n[1]", some, "raw call arguments are not an object"},
      {R"({"cmd":"x","token":"t","raw":"bytes"})" "\n{", some, "raw call arguments are not an object"},
  };
  for (const auto& c : cases) {
    auto decoded = decode_call(c.message, c.bytes);
    const auto* error = std::get_if<DecodeError>(&decoded);
    ASSERT_NE(error, nullptr) << c.message;
    EXPECT_EQ(error->message, "malformed bridge call: " + c.reason) << c.message;
  }
}

TEST(Envelope, ByteStringsTakeOnlyCharactersUpToU00FF) {
  using Bytes = std::vector<std::uint8_t>;
  const struct {
    std::string utf8;
    std::optional<Bytes> bytes;
  } cases[] = {
      {"", Bytes{}},
      {std::string("A\0B", 3), Bytes{65, 0, 66}},  // NUL characters are bytes like any other
      {"\xC2\x80\xC2\xBF\xC3\x80\xC3\xBF", Bytes{0x80, 0xBF, 0xC0, 0xFF}},
      {"\xC4\x80", std::nullopt},          // U+0100
      {"\xE2\x82\xAC", std::nullopt},      // U+20AC
      {"\xC3", std::nullopt},               // cut short
      {"\xC3\x41", std::nullopt},           // no continuation byte
      {"\x80", std::nullopt},               // a lone continuation byte
      {"\xC0\x80", std::nullopt},           // an overlong NUL
  };
  for (const auto& c : cases) EXPECT_EQ(bytes_from_byte_string(c.utf8), c.bytes) << c.utf8;

  // Every byte value survives the trip through UTF-8.
  std::string all;
  Bytes want;
  for (unsigned b = 0; b < 256; ++b) {
    want.push_back(static_cast<std::uint8_t>(b));
    if (b < 0x80) {
      all.push_back(static_cast<char>(b));
    } else {
      all.push_back(static_cast<char>(0xC0 | (b >> 6)));
      all.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  EXPECT_EQ(bytes_from_byte_string(all), want);
}

TEST(Envelope, AnswersAreJsonTheScriptCanParse) {
  EXPECT_EQ(success_envelope(R"("/home/u/Downloads/korva-a.png")"), R"({"ok":"/home/u/Downloads/korva-a.png"})");
  EXPECT_EQ(success_envelope("null"), R"({"ok":null})");
  EXPECT_EQ(error_envelope("Command x not found"), R"({"err":"Command x not found"})");
  EXPECT_EQ(error_envelope("a \"b\"\n\\c\x01"), R"({"err":"a \"b\"\n\\c\u0001"})");
}

}  // namespace
}  // namespace korva::bridge
