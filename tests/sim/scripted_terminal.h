// A terminal that answers every message with the same replies, as a test
// sets them, and keeps the messages it got.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

class ScriptedTerminal : public SimTerminal {
 public:
  TerminalReplies Receive(std::string_view message) override {
    messages.emplace_back(message);
    return replies;
  }
  TerminalTally Tally() const override {
    TerminalTally t;
    t.requests = messages.size();
    return t;
  }

  TerminalReplies replies;
  std::vector<std::string> messages;
};

}  // namespace qz::sim
