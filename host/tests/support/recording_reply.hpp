// A bridge reply that records what the handler answered.
#pragma once

#include <string>
#include <vector>

#include "bridge/command_handler.hpp"

namespace korva::testing {

class RecordingReply : public bridge::Reply {
 public:
  void resolve(std::string json_value) override { answers.push_back("resolve " + json_value); }
  void reject(std::string message) override { answers.push_back("reject " + message); }

  // The one answer, or a text that says how many there were.
  std::string only() const {
    return answers.size() == 1 ? answers.front()
                               : "<" + std::to_string(answers.size()) + " answers>";
  }

  std::vector<std::string> answers;
};

}  // namespace korva::testing
