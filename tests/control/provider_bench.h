// What the providers' end-to-end suites share: the two HID box kinds a case
// runs on (over ExchangeBench), and a storage box alone behind the real
// storage link (over BridgeBench) with the bridge exchange on it.
#pragma once

#include <gtest/gtest.h>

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
#include "tests/sim/sim_terminal.h"

namespace qz::test {

enum class BoxKind { Feature, Report };
inline void PrintTo(BoxKind k, std::ostream* os) {
  *os << (k == BoxKind::Feature ? "feature box" : "report box");
}
inline std::string BoxKindName(const ::testing::TestParamInfo<BoxKind>& info) {
  return info.param == BoxKind::Feature ? "feature_box" : "report_box";
}

// An ExchangeBench with `kind` selected, `terminal` behind it taking
// `bank_ms` over each answer, and the watchdog of `company` running.
class HidBoxBench : public ExchangeBench {
 public:
  void Start(BoxKind kind, sim::SimTerminal& terminal, Company company, uint32_t bank_ms) {
    feature_ = kind == BoxKind::Feature;
    if (feature_) {
      SelectFeatureBox();
    } else {
      SelectReportBox();
    }
    ConnectTerminal(terminal);
    logic().faults.delay_ms = bank_ms;
    StartWatchdog(company);
  }
  bool Feature() const { return feature_; }
  sim::BridgeBoxLogic& logic() { return feature_ ? box->logic : report_box->logic; }

 private:
  bool feature_ = true;
};

// A storage box E: selected as list entry 1, with `terminal` behind it.
class StorageBench : public BridgeBench {
 public:
  void Start(sim::SimTerminal& terminal) {
    SelectStorage(box, 1);
    selection.HidSelected = false;
    selection.FeatureMode = false;
    selection.DeviceReady = true;
    box.Connect(terminal);
  }
  // `company`'s cancel method from a timer `ms` from now.
  void CancelAfter(uint32_t ms, Company company) {
    cancel = loop.CreateTimer([this, company] {
      cancel->SetEnabled(false);
      CancelProvider(results, static_cast<int>(company), port.StopWait);
    });
    cancel->SetInterval(ms);
    cancel->SetEnabled(true);
  }

  sim::SimStorageBox& box = AddStorageBox('E');
  ProviderResults results;
  sim::FixedLocalClock local_clock;
  StorageLinkChannel channel{storage};
  BridgeExchangeDeps deps{port, selection, hid_state,   &hid,  &channel,
                          loop, codepage,  local_clock, &files};
  BridgeExchange ctx{deps};
  std::unique_ptr<Timer> cancel;
};

}  // namespace qz::test
