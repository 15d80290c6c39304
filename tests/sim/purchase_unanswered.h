// A terminal that, once told so, still reads every message but leaves each
// purchase unanswered (its handshakes and acknowledgements still come), so
// that only a cancel ends the purchase's wait. Header-only.
#pragma once

#include <string_view>

#include "tests/sim/sim_terminal.h"

namespace qz::sim {

class PurchaseUnanswered : public SimTerminal {
 public:
  explicit PurchaseUnanswered(SimTerminal& inner) : inner_(inner) {}
  // From now on purchases go unanswered.
  bool silent = false;

  TerminalReplies Receive(std::string_view message) override {
    const size_t before = inner_.Tally().purchases;
    TerminalReplies replies = inner_.Receive(message);
    if (silent && inner_.Tally().purchases != before) return {};
    return replies;
  }
  TerminalTally Tally() const override { return inner_.Tally(); }

 private:
  SimTerminal& inner_;
};

}  // namespace qz::sim
