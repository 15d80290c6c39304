// The exchange over the real links on virtual time, for the suites that run
// an exchange end to end: the feature-report box and the report-model box on
// the simulated HID controller, a storage path that records port messages and
// hands out scripted replies, the HID link and the bridge exchange on them.
// Any simulated terminal goes behind both HID boxes (ConnectTerminal); the
// report-model box gets its port messages by the storage path, as the
// control sends them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "control/exchange/bridge_exchange.h"
#include "control/links/hid_link.h"
#include "control/links/port_transfer.h"
#include "control/providers/common/companies.h"
#include "control/providers/common/result_slots.h"
#include "tests/sim/fake_host_files.h"
#include "tests/sim/fixed_local_clock.h"
#include "tests/sim/hid_boxes.h"
#include "tests/sim/iconv_codepage.h"
#include "tests/sim/sim_terminal.h"
#include "tests/sim/virtual_event_loop.h"

namespace qz::test {

// Counts the waits that reach the loop, so a test can tell a wait that
// sleeps from one that spins.
class CountingLoop : public EventLoop {
 public:
  explicit CountingLoop(sim::VirtualEventLoop& inner) : inner_(inner) {}
  uint32_t TickCount() override { return inner_.TickCount(); }
  bool WaitAndDispatch(uint32_t timeout_ms) override {
    ++waits;
    return inner_.WaitAndDispatch(timeout_ms);
  }
  void Sleep(uint32_t ms) override { inner_.Sleep(ms); }
  void Post(Task task) override { inner_.Post(std::move(task)); }
  std::unique_ptr<Timer> CreateTimer(Task on_tick) override {
    return inner_.CreateTimer(std::move(on_tick));
  }
  bool QuitRequested() const override { return inner_.QuitRequested(); }
  int waits = 0;

 private:
  sim::VirtualEventLoop& inner_;
};

// A storage path that records the port messages and hands out scripted
// replies, one poll cycle (four poll delays) each.
class FakeStorage : public StorageChannel {
 public:
  explicit FakeStorage(EventLoop& loop) : loop_(loop) {}
  bool SendPortMessage(std::string_view port_message) override {
    if (!selected) return false;
    sent.emplace_back(port_message);
    if (on_message) return on_message(port_message);
    return deliver;
  }
  std::string PollReply() override {
    ++polls;
    loop_.WaitUntil([] { return false; }, 1200);
    if (!selected || replies.empty()) return {};
    std::string r = replies.front();
    if (replies.size() > 1) replies.erase(replies.begin());
    return r;
  }
  bool selected = false;  // a storage box is selected
  bool deliver = true;    // its request file takes the message
  // The box behind the request file; when set, it decides the delivery.
  std::function<bool(std::string_view)> on_message;
  std::vector<std::string> sent;
  std::vector<std::string> replies;
  int polls = 0;

 private:
  EventLoop& loop_;
};

class ExchangeBench {
 public:
  ExchangeBench() { port.StopWait = true; }

  // Selects the feature-report box as list entry 1.
  void SelectFeatureBox() {
    controller.Plug(box);
    vloop.PumpMessages();
    ASSERT_TRUE(link->OpenHidByVidPid(1, kFeatureBoxVendorId, kFeatureBoxProductId, controller));
    selection.DeviceReady = true;
  }
  // Selects a report-model box as the device discovery does: checked out and
  // its data handler hooked, so input reports reach the link on the UI
  // thread. Its port messages take the storage path, to the request file of
  // the box's own storage side.
  void SelectReportBox() {
    controller.Plug(report_box);
    vloop.PumpMessages();
    ASSERT_TRUE(report_box->CheckOut());
    link->HookDataHandler(*report_box);
    selection.CurrentHidDevice = report_box;
    selection.HidSelected = true;
    selection.FeatureMode = false;
    selection.DeviceReady = true;
    storage.selected = true;
    storage.on_message = [this](std::string_view m) {
      return report_box->TakeStoragePortMessage(m);
    };
  }
  // A storage box is selected: answers come from its reply.
  void SelectStorage() {
    storage.selected = true;
    selection.HidSelected = false;
    selection.FeatureMode = false;
    selection.DeviceReady = true;
  }
  // Puts `terminal` behind both HID boxes.
  void ConnectTerminal(sim::SimTerminal& terminal) {
    box->logic.Connect(terminal);
    report_box->logic.Connect(terminal);
  }
  // `company`'s cancel method, from a timer `ms` from now.
  void CancelAfter(uint32_t ms, Company company) {
    cancel_timer = loop.CreateTimer([this, company] {
      cancel_timer->SetEnabled(false);
      CancelProvider(results, static_cast<int>(company), port.StopWait);
    });
    cancel_timer->SetInterval(ms);
    cancel_timer->SetEnabled(true);
  }
  // An answer that is lost ends `company`'s purchase as a cancel (which a
  // case then sees) ten virtual minutes on, rather than hanging it.
  void StartWatchdog(Company company) {
    watchdog = loop.CreateTimer([this, company] {
      watchdog->SetEnabled(false);
      CancelProvider(results, static_cast<int>(company), port.StopWait);
    });
    watchdog->SetInterval(600000);
    watchdog->SetEnabled(true);
  }

  sim::VirtualEventLoop vloop;
  CountingLoop loop{vloop};
  PortState port;
  SelectionState selection;
  HidLinkState hid_state;
  ProviderResults results;
  sim::SimHidController controller{loop};
  std::shared_ptr<sim::SimFeatureBox> box = std::make_shared<sim::SimFeatureBox>(vloop);
  std::shared_ptr<sim::SimReportBox> report_box = std::make_shared<sim::SimReportBox>(vloop);
  std::unique_ptr<HidLink> link = std::make_unique<HidLink>(hid_state, selection, loop);
  FakeStorage storage{loop};
  sim::IconvCodePage cp{"CP1256"};
  sim::FixedLocalClock clock;
  sim::FakeHostFiles files;
  BridgeExchangeDeps deps{port, selection, hid_state, link.get(), &storage,
                          loop, cp,        clock,     &files};
  BridgeExchange ctx{deps};
  std::unique_ptr<Timer> cancel_timer;
  std::unique_ptr<Timer> watchdog;
};

}  // namespace qz::test
