// The wire format of one bridge call and of its answer.
//
// The injected script posts one text per call: a small JSON header line, a
// newline, then the argument object exactly as JSON.stringify produced it:
//
//   {"cmd":"save_wallpaper","token":"<per-run token>"}\n{"picture":"<name>","filename":"a.png"}
//
// JSON.stringify never emits a raw newline, so the first one ends the header.
// Only the header is parsed here; the argument text, which may be large (a
// picture given as its `bytes`, an array of numbers), is handed on untouched
// for the command to parse once. The pages hand their pictures over as pixels
// beforehand (pixels/strip_address.hpp) and name them in the arguments. The
// answer is one JSON text, {"ok":<value>} or {"err":<text>}, that the injected
// script turns into a resolved or rejected promise.
#pragma once

#include <optional>
#include <string>
#include <variant>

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

// Splits a posted message into header and arguments; `message` is consumed so
// that the argument text is moved, not copied.
std::variant<DecodedCall, DecodeError> decode_call(std::string message);

// The token of the header line that `head`, the start of a posted message's
// text, begins with; nothing when it does not begin with a header line (JSON,
// at most kMaxHeaderBytes, ended by a newline) that carries one. The rest of
// the header is not checked: this lets the sender be checked before the rest
// of a message of any size is read.
std::optional<std::string> header_token(std::string_view head);

// The command of that header line, read as header_token reads the token.
std::optional<std::string> header_command(std::string_view head);

// The answer texts the injected script expects.
std::string success_envelope(std::string_view json_value);
std::string error_envelope(std::string_view message);

}  // namespace korva::bridge
