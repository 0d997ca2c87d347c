#include "bridge/envelope.hpp"

#include <gtest/gtest.h>

#include <optional>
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

// The start of a message names its command and token before the rest is read.
TEST(Envelope, TheHeadNamesCommandAndToken) {
  const std::string head = R"({"cmd":"set_wallpaper","token":"t"})" "\n{\"picture\":";
  EXPECT_EQ(header_command(head), "set_wallpaper");
  EXPECT_EQ(header_token(head), "t");
  for (const std::string& not_one : {std::string(R"({"cmd":"x","token":"t"})"),  // no newline yet
                                     std::string("[\"x\"]\n{}"),
                                     std::string(R"({"cmd":"x","cmd":"y","token":"t"})" "\n")}) {
    EXPECT_EQ(header_command(not_one), std::nullopt) << not_one;
    EXPECT_EQ(header_token(not_one), std::nullopt) << not_one;
  }
}

TEST(Envelope, MalformedHeadersAreErrors) {
  const struct {
    std::string message;
    std::string reason;
  } cases[] = {
      {R"({"cmd":"x","token":"t"})", "no header line"},
      {"", "no header line"},
      {"\n{}", "header is not JSON"},
      {"cmd x\n{}", "header is not JSON"},
      {"[\"x\"]\n{}", "header is not an object"},
      {"\"cmd\"\n{}", "header is not an object"},
      // Read whole: fields that look right after a broken one, or after the
      // object's end, do not make a header.
      {R"({"cmd":"x","token":"bad":"cmd":"y","token":"t"})" "\n{}", "header is not JSON"},
      {R"({"cmd":"x","token":"t"} {"token":"u"})" "\n{}", "header is not JSON"},
      {R"({"cmd":"x","token":"t","token":"u"})" "\n{}", "field given twice"},
      {R"({"cmd":"x","cmd":"y","token":"t"})" "\n{}", "field given twice"},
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

using Arrays = std::vector<std::vector<std::uint8_t>>;

TEST(Envelope, RawByteArraysGoToTheCommandBesideTheText) {
  const std::string others = R"({"filename":"a.png","darkFilename":"a-d.png"})";
  const std::string header = R"({"cmd":"set_wallpaper","token":"t","raw":["bytes","darkBytes"]})";
  auto decoded = decode_call(header + "\n" + others, Arrays{{137, 80, 0, 255}, {}});
  const auto* call = std::get_if<DecodedCall>(&decoded);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->call.args_json, others);
  EXPECT_EQ(call->token, "t");
  ASSERT_EQ(call->call.byte_arguments.size(), 2U);
  EXPECT_EQ(call->call.byte_arguments[0].name, "bytes");
  EXPECT_EQ(call->call.byte_arguments[0].bytes, (std::vector<std::uint8_t>{137, 80, 0, 255}));
  EXPECT_EQ(call->call.byte_arguments[1].name, "darkBytes");
  EXPECT_TRUE(call->call.byte_arguments[1].bytes.empty());
}

TEST(Envelope, RawBytesMustMatchTheirHeader) {
  const Arrays one{{1, 2}};
  // The header line and what follows it.
  const struct {
    std::string header;
    std::string rest;
    Arrays arrays;
    std::string reason;
  } cases[] = {
      {R"({"cmd":"x","token":"t","raw":["bytes"]})", "{}", {}, "raw bytes without their header"},
      {R"({"cmd":"x","token":"t"})", "{}", one, "raw bytes without their header"},
      {R"({"cmd":"x","token":"t","raw":["bytes","darkBytes"]})", "{}", one,
       "raw bytes without their header"},
      {R"({"cmd":"x","token":"t","raw":[]})", "{}", {}, "empty raw field"},
      {R"({"cmd":"x","token":"t","raw":"bytes"})", "{}", one, "bad raw field"},
      {R"({"cmd":"x","token":"t","raw":[1]})", "{}", one, "bad raw name"},
      {R"({"cmd":"x","token":"t","raw":[""]})", "{}", one, "bad raw name"},
      {R"({"cmd":"x","token":"t","raw":["bytes","bytes"]})", "{}", Arrays{{1}, {2}},
       "raw name given twice"},
      {R"({"cmd":"x","token":"t","raw":["a","b","c","d","e","f","g","h","i"]})", "{}", Arrays(9),
       "too many raw arguments"},
      {R"({"cmd":"x","token":"t","raw":["bytes"]})", "", one,
       "raw call arguments are not an object"},
      {R"({"cmd":"x","token":"t","raw":["bytes"]})", "[1]", one,
       "raw call arguments are not an object"},
      {R"({"cmd":"x","token":"t","raw":["bytes"]})", "{", one,
       "raw call arguments are not an object"},
  };
  for (const auto& c : cases) {
    const std::string message = c.header + "\n" + c.rest;
    auto decoded = decode_call(message, c.arrays);
    const auto* error = std::get_if<DecodeError>(&decoded);
    ASSERT_NE(error, nullptr) << message;
    EXPECT_EQ(error->message, "malformed bridge call: " + c.reason) << message;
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
