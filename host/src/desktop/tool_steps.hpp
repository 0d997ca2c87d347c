// The steps of one desktop's way of setting its picture: each tool run in
// turn, each effect read back where the desktop lets it be, and the text of
// the first step that does not succeed, written for the user (in the user's
// language, like the interface: which tool, what happened, what to do).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/detect.hpp"
#include "system/environment.hpp"
#include "system/program.hpp"

namespace korva::desktop {

using Argv = std::vector<std::string>;

// What a step does to the desktop's setting.
enum class Effect {
  other,          // lists, reads, or sets something else than the picture
  names_picture,  // points the desktop at the picture: after it, a snapshot is in use
};

class ToolSteps {
 public:
  // `saved_path`: the written picture, named in every failure text.
  ToolSteps(Desktop desktop, const system::Environment& env, std::string saved_path);
  // The same with a picture for each monitor: every one is named.
  ToolSteps(Desktop desktop, const system::Environment& env, std::vector<std::string> saved_paths);

  // Runs a tool with its standard output discarded; false (and the failure
  // text) unless it exits with 0.
  bool run(const Argv& argv, Effect effect);

  // Runs a tool that reads something: its standard output, or nothing (and
  // the failure text) unless it exits with 0.
  std::optional<std::string> read(const Argv& argv);

  // A value read back after `set_argv` succeeded is not what was set: the
  // tool reported success and the setting did not stick. `read_argv` (may be
  // empty) is how it was read, `found` what was read.
  void fail_unconfirmed(const Argv& set_argv, const Argv& read_argv, std::string_view found);

  // Any other failure, in a sentence that follows the desktop's name.
  void fail(const std::string& what);

  [[nodiscard]] const system::Environment& env() const { return env_; }
  [[nodiscard]] const std::string& error() const { return error_; }
  // Whether a step that names the picture has succeeded.
  [[nodiscard]] bool picture_named() const { return picture_named_; }
  // Whether a step has failed already (the first failure's text is kept).
  [[nodiscard]] bool failed() const { return !error_.empty(); }

 private:
  // Runs a tool; its result when it exits with 0, else the failure text.
  std::optional<system::ProgramResult> succeed(const Argv& argv, system::Output output);

  Desktop desktop_;
  const system::Environment& env_;
  std::vector<std::string> saved_paths_;
  std::string error_;
  bool picture_named_ = false;
};

// What the user can do when the desktop's tool fails or does not answer.
[[nodiscard]] const char* failure_advice(Desktop desktop);

// "XDG_CURRENT_DESKTOP é \"X\", DESKTOP_SESSION não está definida": how the
// desktop was looked for, for texts that say none was found.
[[nodiscard]] std::string detection_summary(const system::Environment& env);

}  // namespace korva::desktop
