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
#pragma once

#include <string>
#include <variant>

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
// that the argument text is moved, not copied.
std::variant<DecodedCall, DecodeError> decode_call(std::string message);

// The answer texts the injected script expects.
std::string success_envelope(std::string_view json_value);
std::string error_envelope(std::string_view message);

}  // namespace korva::bridge
