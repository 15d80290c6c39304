// A terminal seen from its serial line: notes when each message reached it
// (by the clock a bench gives) and what it was, and hands it on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

class TimedTerminal : public SimTerminal {
 public:
  TimedTerminal(SimTerminal& inner, std::function<uint32_t()> now)
      : inner_(inner), now_(std::move(now)) {}

  TerminalReplies Receive(std::string_view message) override {
    at.push_back(now_());
    messages.emplace_back(message);
    return inner_.Receive(message);
  }
  TerminalTally Tally() const override { return inner_.Tally(); }

  std::vector<uint32_t> at;
  std::vector<std::string> messages;

 private:
  SimTerminal& inner_;
  std::function<uint32_t()> now_;
};

}  // namespace qz::sim
