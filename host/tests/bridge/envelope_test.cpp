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

TEST(Envelope, AnswersAreJsonTheScriptCanParse) {
  EXPECT_EQ(success_envelope(R"("/home/u/Downloads/korva-a.png")"), R"({"ok":"/home/u/Downloads/korva-a.png"})");
  EXPECT_EQ(success_envelope("null"), R"({"ok":null})");
  EXPECT_EQ(error_envelope("Command x not found"), R"({"err":"Command x not found"})");
  EXPECT_EQ(error_envelope("a \"b\"\n\\c\x01"), R"({"err":"a \"b\"\n\\c\u0001"})");
}

}  // namespace
}  // namespace korva::bridge
