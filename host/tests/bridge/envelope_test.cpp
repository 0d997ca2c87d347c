#include "bridge/envelope.hpp"

#include <gtest/gtest.h>

#include <string>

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

TEST(Envelope, AnswersAreJsonTheScriptCanParse) {
  EXPECT_EQ(success_envelope(R"("/home/u/Downloads/korva-a.png")"), R"({"ok":"/home/u/Downloads/korva-a.png"})");
  EXPECT_EQ(success_envelope("null"), R"({"ok":null})");
  EXPECT_EQ(error_envelope("Command x not found"), R"({"err":"Command x not found"})");
  EXPECT_EQ(error_envelope("a \"b\"\n\\c\x01"), R"({"err":"a \"b\"\n\\c\u0001"})");
}

}  // namespace
}  // namespace korva::bridge
