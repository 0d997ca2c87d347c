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
// A call whose arguments hold valid byte arrays (integers 0–255, or typed
// byte arrays) travels faster: the script posts [text, byte string, ...], the
// header naming those arguments in "raw" in the order of their byte strings,
// the argument text holding every other argument, and each byte string holding
// one character U+0000–U+00FF per byte (the web view carries strings, not
// typed arrays, to the native side):
//
//   [{"cmd":"set_wallpaper","token":"<token>","raw":["bytes","darkBytes"]}
//    \n{"filename":"a.png",...},
//    "\x89PNG...", "\x89PNG..."]
//
// The decoder hands the bytes to the command beside the text
// (Invocation::byte_arguments), where they stand for the arrays of their
// values: nothing is turned back into decimal text. Arguments that are not
// valid byte arrays keep the plain form, and with it the command's argument
// errors.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bridge/command_handler.hpp"

namespace korva::bridge {

// A header is a short object; a header line longer than this is not one of ours.
inline constexpr std::size_t kMaxHeaderBytes = 4096;

struct DecodedCall {
  Invocation call;
  std::string token;
};

struct DecodeError {
  std::string message;
};

// The most byte arrays one call may carry raw.
inline constexpr std::size_t kMaxRawArguments = 8;

// Splits a posted message into header and arguments; `message` is consumed so
// that the argument text is moved, not copied, and so are the byte arrays
// posted beside it, which must match the header's "raw" names one for one.
std::variant<DecodedCall, DecodeError> decode_call(
    std::string message, std::vector<std::vector<std::uint8_t>> raw_arrays = {});

// The token of the header line that `head`, the start of a posted message's
// text, begins with; nothing when it does not begin with a header line (JSON,
// at most kMaxHeaderBytes, ended by a newline) that carries one. The rest of
// the header is not checked: this lets the sender be checked before the rest
// of a message of any size is read.
std::optional<std::string> header_token(std::string_view head);

// The command of that header line, read as header_token reads the token.
std::optional<std::string> header_command(std::string_view head);

// The bytes of a byte string that arrives as UTF-8 text: each character
// U+0000–U+00FF is one byte. Nothing when the text holds any other character
// or is not UTF-8.
std::optional<std::vector<std::uint8_t>> bytes_from_byte_string(std::string_view utf8);

// The answer texts the injected script expects.
std::string success_envelope(std::string_view json_value);
std::string error_envelope(std::string_view message);

}  // namespace korva::bridge
