// Every provider end to end on the three kinds of box, one row a provider
// (and a row a terminal model or request form where the provider has
// several): its terminal, the settings its purchase needs, the purchase, the
// result method that reads the answer back and the text of a purchase that
// went through; and what the contract suite (provider_contract_test.cpp)
// expects of it on each box kind: the answered purchase's messages and
// fields, a decline, a wait that only a cancel from a timer ends, the calls
// it refuses without sending anything, and more where the provider has them.
// Each provider's rows are in its own folder (<name>_end_to_end_test.cpp,
// beside the cases that no other provider has), registered with
// EndToEndRows; the suite checks that every provider of the list has one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "control/exchange/exchange_types.h"
#include "control/providers/common/code_table.h"
#include "control/providers/common/companies.h"
#include "control/providers/common/result_slots.h"
#include "tests/control/providers/box_kinds_bench.h"
#include "tests/sim/sim_terminal.h"
#include "tests/sim/timed_terminal.h"

namespace qz::test {

// The box kinds a case runs on, as bits.
enum BoxSet : unsigned {
  kOnFeatureBox = 1u << 0,
  kOnReportBox = 1u << 1,
  kOnStorageBox = 1u << 2,
  kOnHidBoxes = kOnFeatureBox | kOnReportBox,
  kOnEveryBox = kOnHidBoxes | kOnStorageBox,
};
bool OnBox(unsigned boxes, AnyBox box);

// A text the read-back must hand back at `index`.
struct FieldIs {
  size_t index;
  std::u16string text;
};
using Fields = std::vector<FieldIs>;

struct EndToEndCase;

// One case as a row's hooks see it: the bench on its box, the row's own
// terminal, and the line to it, which notes every message that reached the
// terminal and when.
struct EndToEndRun {
  const EndToEndCase& row;
  AnyBox box;
  AnyBoxBench& bench;
  sim::SimTerminal& terminal;
  sim::TimedTerminal& line;

  template <typename Terminal>
  Terminal& Term() {
    return static_cast<Terminal&>(terminal);
  }
  template <typename Slots>
  Slots& Of() {
    return bench.results().Of<Slots>();
  }
  ExchangeContext& ctx() { return bench.ctx(); }
  MessageBuffer& buffer() { return bench.buffer(); }
  ProviderResults& results() { return bench.results(); }
  bool Hid() const { return box != AnyBox::Storage; }
  bool Feature() const { return box == AnyBox::Feature; }
  // The report-model box's bench (its port messages by the storage path);
  // nothing on the other kinds.
  HidBoxBench* ReportBox() { return box == AnyBox::Report ? bench.hid() : nullptr; }
};

// A row's terminal: made for the row's model, and put into one of its faults.
struct TerminalKind {
  std::unique_ptr<sim::SimTerminal> (*make)(int model);
  void (*set_fault)(sim::SimTerminal& terminal, int fault);
};
template <typename Terminal>
TerminalKind TerminalOf() {
  return {[](int model) -> std::unique_ptr<sim::SimTerminal> {
            if constexpr (std::is_constructible_v<Terminal, int>) {
              return std::make_unique<Terminal>(model);
            } else {
              static_cast<void>(model);
              return std::make_unique<Terminal>();
            }
          },
          [](sim::SimTerminal& terminal, int fault) {
            static_cast<Terminal&>(terminal).fault = static_cast<decltype(Terminal::fault)>(fault);
          }};
}
template <typename Fault>
constexpr int FaultOf(Fault fault) {
  return static_cast<int>(fault);
}

// The kinds of the messages a terminal read, in order.
template <typename Terminal>
auto KindsSeen(const Terminal& terminal) {
  std::vector<std::decay_t<decltype(terminal.seen().front().kind)>> kinds;
  for (const auto& s : terminal.seen()) kinds.push_back(s.kind);
  return kinds;
}

// A result method of N in-out texts, as a row's read-back: `out` is its
// texts, each starting as "host".
template <size_t N, std::u16string (*Method)(ExchangeContext&, ProviderResults&,
                                             const std::array<std::u16string*, N>&)>
std::u16string ReadWith(EndToEndRun& run, std::vector<std::u16string>& out) {
  out.assign(N, u"host");
  std::array<std::u16string*, N> params;
  for (size_t i = 0; i < N; ++i) params[i] = &out[i];
  return Method(run.bench.ctx(), run.bench.results(), params);
}

// A purchase the terminal answers as it should.
struct Answered {
  size_t messages = 1;  // the port messages it takes
  Fields fields{};      // of the read-back
  // The provider's own checks on what its terminal read and the read-back.
  void (*also)(EndToEndRun& run, const std::vector<std::u16string>& read) = nullptr;
};

// A purchase its terminal declines.
struct Declined {
  int fault = 0;  // 0: no such case
  std::u16string res{};
  Fields fields{};
  void (*also)(EndToEndRun& run) = nullptr;
};

// A purchase whose wait only a cancel from a timer ends.
struct Cancelled {
  int fault = 0;  // 0: no such case
  uint32_t after_ms = 30000;
  bool bought = true;
  // The wait sleeps until something comes (at most 25 waits a second, as a
  // HID box's loop counts them) rather than parsing the same bytes again.
  bool sleeps = false;
  // The read-back's text is the cancel's too; false: not checked.
  bool reads_back = true;
  Fields fields{};  // of the read-back
  void (*also)(EndToEndRun& run) = nullptr;
};

// A terminal that sends an early frame ahead of its answer.
struct EarlyFrame {
  void (*make)(EndToEndRun& run) = nullptr;  // nullptr: no such case
  void (*also)(EndToEndRun& run) = nullptr;
};

// A call the provider refuses before anything is sent.
struct Refusal {
  std::string what;
  std::function<bool(EndToEndRun& run)> call;
};

struct EndToEndCase {
  std::string name;  // in test names
  Company company;
  int model = 0;  // the terminal's model or protocol, or the purchase's form; 0: its only one
  unsigned boxes = kOnEveryBox;
  uint32_t bank_ms = 2000;  // a HID box's time over each answer
  TerminalKind terminal;
  // The settings of the purchase, once the terminal is behind the box.
  void (*prepare)(EndToEndRun& run) = nullptr;
  // The purchase of `amount` on `port`.
  bool (*buy)(EndToEndRun& run, int32_t amount, int16_t port);
  int32_t amount = 1500;  // of the purchases of the cases
  std::u16string (*read)(EndToEndRun& run, std::vector<std::u16string>& out);  // ReadWith
  std::u16string success;  // the text of a purchase that went through
  Answered answered{};
  Declined declined{};
  Cancelled cancelled{};
  // Refused calls, in order (empty: no such case); none of them sends.
  std::vector<Refusal> refusals{};
  // With no way out to any box the purchase returns False, sending nothing.
  bool no_way_out = false;
  void (*no_way_out_also)(EndToEndRun& run) = nullptr;
  // A second purchase from a timer this long into the first one's wait is
  // refused (0: no such case), on the boxes given.
  uint32_t second_purchase_ms = 0;
  unsigned second_purchase_boxes = kOnEveryBox;
  EarlyFrame early_frame{};
};

// The refusals most rows share.
Refusal RefusedPort(int16_t port);
Refusal RefusedWithNoBoxSinceTheStart();

// Registers a provider's rows for the contract suite (a static object of its
// end-to-end file).
class EndToEndRows {
 public:
  explicit EndToEndRows(std::vector<EndToEndCase> rows);
};
const std::vector<EndToEndCase>& EndToEndCases();

}  // namespace qz::test
