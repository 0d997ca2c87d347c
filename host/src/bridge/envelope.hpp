// The wire format of one bridge call and of its answer.
//
// The injected script posts one text per call: a small JSON header line, a
// newline, then the argument object exactly as JSON.stringify produced it:
//
//   {"cmd":"save_wallpaper","token":"<per-run token>"}\n{"bytes":[137,80,...],"filename":"a.png"}
//
// JSON.stringify never emits a raw newline, so the first one ends the header.
// Only the header is parsed here; the argument text, which can be tens of
// megabytes for a PNG export, is handed on untouched for the command to parse
// once. The answer is one JSON text, {"ok":<value>} or {"err":<text>}, that the
// injected script turns into a resolved or rejected promise.
//
// A call whose `bytes` argument is a valid byte array (integers 0–255) travels
// faster: the script posts the pair [text, byte string], the header saying
// "raw":"bytes", the argument text holding every argument but `bytes`, and the
// byte string holding one character U+0000–U+00FF per byte (the web view
// carries strings, not typed arrays, to the native side):
//
//   [{"cmd":"save_wallpaper","token":"<per-run token>","raw":"bytes"}\n{"filename":"a.png"}, "\x89PNG..."]
//
// The decoder puts the bytes back, as the first member of the argument object,
// so a command gets the very text the plain form would have carried. Anything
// that is not a valid byte array keeps the plain form, and with it the
// command's argument errors.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "bridge/command_handler.hpp"

namespace korva::bridge {

struct DecodedCall {
  Invocation call;
  std::string token;
};

struct DecodeError {
  std::string message;
};

// Splits a posted message into header and arguments; `message` is consumed so
// that the argument text is moved, not copied. `raw_bytes` is the byte array
// posted beside the text, if any; it must come exactly when the header says so.
std::variant<DecodedCall, DecodeError> decode_call(std::string message,
                                                   std::optional<std::span<const std::uint8_t>> raw_bytes = {});

// The bytes of a byte string that arrives as UTF-8 text: each character
// U+0000–U+00FF is one byte. Nothing when the text holds any other character
// or is not UTF-8.
std::optional<std::vector<std::uint8_t>> bytes_from_byte_string(std::string_view utf8);

// The answer texts the injected script expects.
std::string success_envelope(std::string_view json_value);
std::string error_envelope(std::string_view message);

}  // namespace korva::bridge
