// Test doubles that record what the bridge did.
#pragma once

#include <string>
#include <vector>

#include "bridge/command_handler.hpp"
#include "bridge/router.hpp"

namespace korva::bridge::testing {

struct RecordingReply final : Reply {
  std::vector<std::string> resolved;
  std::vector<std::string> rejected;
  void resolve(std::string json_value) override { resolved.push_back(std::move(json_value)); }
  void reject(std::string message) override { rejected.push_back(std::move(message)); }
  std::size_t answers() const { return resolved.size() + rejected.size(); }
};

struct RecordingWindow final : WindowModule {
  int drags = 0;
  int zooms = 0;
  void start_dragging() override { ++drags; }
  void toggle_maximize() override { ++zooms; }
};

}  // namespace korva::bridge::testing
