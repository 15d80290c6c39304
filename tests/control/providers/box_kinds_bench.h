// A provider's exchange end to end over the real links on virtual time,
// through one of the three kinds of box: the feature-report box (port
// messages as feature reports), the report-model box (port messages through
// the storage path, answers as input reports) or a storage box alone (port
// messages into its request file, answers by poll cycles). A case picks the
// kind, puts its terminal behind the box and runs the provider's purchase
// and result methods on ctx(), buffer() and results().
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "control/exchange/bridge_exchange.h"
#include "control/exchange/storage_channel.h"
#include "control/providers/common/companies.h"
#include "control/providers/common/result_slots.h"
#include "tests/control/bridge_bench.h"
#include "tests/control/exchange_bench.h"
#include "tests/sim/fixed_local_clock.h"

namespace qz::test {

enum class BoxKind { Feature, Report, Storage };

inline void PrintTo(BoxKind k, std::ostream* os) {
  *os << (k == BoxKind::Feature ? "feature box" : k == BoxKind::Report ? "report box" : "storage box");
}
inline std::string BoxKindName(BoxKind k) {
  return k == BoxKind::Feature ? "feature_box" : k == BoxKind::Report ? "report_box" : "storage_box";
}
inline const auto kAllBoxKinds = ::testing::Values(BoxKind::Feature, BoxKind::Report, BoxKind::Storage);

// A storage box selected on the storage link, and the exchange over it.
struct StorageBoxBench : BridgeBench {
  StorageBoxBench() {
    SelectStorage(box, 1);
    selection.HidSelected = false;
    selection.FeatureMode = false;
    selection.DeviceReady = true;
  }
  sim::SimStorageBox& box = AddStorageBox('E');
  PortState port;
  ProviderResults results;
  sim::FixedLocalClock local_clock;
  StorageLinkChannel channel{storage};
  BridgeExchange ctx{BridgeExchangeDeps{port, selection, hid_state, &hid, &channel, loop, codepage, local_clock,
                                        &files}};
};

class BoxKindsBench {
 public:
  explicit BoxKindsBench(BoxKind kind) : kind_(kind) {
    if (kind == BoxKind::Storage) {
      storage_ = std::make_unique<StorageBoxBench>();
      return;
    }
    hid_ = std::make_unique<ExchangeBench>();
    if (kind == BoxKind::Feature) {
      hid_->SelectFeatureBox();
    } else {
      hid_->SelectReportBox();
    }
  }

  BoxKind kind() const { return kind_; }
  ExchangeContext& ctx() { return hid_ ? static_cast<ExchangeContext&>(hid_->ctx) : storage_->ctx; }
  PortState& port() { return hid_ ? hid_->port : storage_->port; }
  MessageBuffer& buffer() { return port().MessageBuffer; }
  ProviderResults& results() { return hid_ ? hid_->results : storage_->results; }
  SelectionState& selection() { return hid_ ? hid_->selection : storage_->selection; }
  EventLoop& loop() { return hid_ ? static_cast<EventLoop&>(hid_->loop) : storage_->loop; }
  uint32_t Now() { return loop().TickCount(); }

  // Puts the terminal behind the box; `bank_ms` more of a HID box's answer
  // time (a storage box answers at the terminal's own times).
  void Connect(sim::SimTerminal& terminal, uint32_t bank_ms = 0) {
    if (storage_) {
      storage_->box.Connect(terminal);
      return;
    }
    hid_->ConnectTerminal(terminal);
    hid_->box->logic.faults.delay_ms = bank_ms;
    hid_->report_box->logic.faults.delay_ms = bank_ms;
  }
  // The port messages that reached the box, as it read them.
  size_t PortMessages() {
    if (storage_) return storage_->box.port_messages.size();
    return Logic().messages.size();
  }
  // The port of the last port message that reached the box.
  int LastPort() {
    if (storage_) {
      const std::string& m = storage_->box.port_messages.back();
      return m.size() > 2 ? static_cast<uint8_t>(m[2]) : -1;
    }
    return Logic().messages.back().port;
  }
  // Takes away every way out: no box is selected any more.
  void NoWayOut() {
    if (storage_) {
      storage_->files.Remove(storage_->box.RequestPath());
      return;
    }
    hid_->selection.FeatureMode = false;
    hid_->storage.selected = false;
  }
  // `company`'s cancel method from a timer `ms` from now.
  void CancelAfter(uint32_t ms, Company company) {
    cancel_ = loop().CreateTimer([this, company] {
      cancel_->SetEnabled(false);
      CancelProvider(results(), static_cast<int>(company), port().StopWait);
    });
    cancel_->SetInterval(ms);
    cancel_->SetEnabled(true);
  }
  // A call at `ms` from now, from the loop (as a host's timer).
  void At(uint32_t ms, std::function<void()> f) {
    call_ = loop().CreateTimer([this, f = std::move(f)] {
      call_->SetEnabled(false);
      f();
    });
    call_->SetInterval(ms);
    call_->SetEnabled(true);
  }
  // A purchase whose answer is lost ends as a cancel (which the case then
  // sees) ten virtual minutes on, rather than hanging.
  void StartWatchdog(Company company) {
    watchdog_ = loop().CreateTimer([this, company] {
      watchdog_->SetEnabled(false);
      CancelProvider(results(), static_cast<int>(company), port().StopWait);
    });
    watchdog_->SetInterval(600000);
    watchdog_->SetEnabled(true);
  }

 private:
  sim::BridgeBoxLogic& Logic() { return kind_ == BoxKind::Feature ? hid_->box->logic : hid_->report_box->logic; }

  BoxKind kind_;
  std::unique_ptr<ExchangeBench> hid_;
  std::unique_ptr<StorageBoxBench> storage_;
  std::unique_ptr<Timer> cancel_, call_, watchdog_;
};

}  // namespace qz::test
