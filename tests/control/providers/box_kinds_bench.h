// A provider's exchange end to end on any of the three kinds of box, one
// case a kind: the HID boxes of HidBoxBench (port messages as feature
// reports, or through the storage path with answers as input reports) and
// the storage box alone of StorageBench (provider_bench.h). A case puts its
// terminal behind the box and runs the provider's purchase and result
// methods on ctx(), buffer() and results().
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/control/provider_bench.h"
#include "tests/sim/box_link_codec.h"

namespace qz::test {

enum class AnyBox { Feature, Report, Storage };

inline void PrintTo(AnyBox k, std::ostream* os) {
  *os << (k == AnyBox::Feature  ? "feature box"
          : k == AnyBox::Report ? "report box"
                                : "storage box");
}
inline std::string AnyBoxName(const ::testing::TestParamInfo<AnyBox>& info) {
  return info.param == AnyBox::Feature  ? "feature_box"
         : info.param == AnyBox::Report ? "report_box"
                                        : "storage_box";
}
inline const auto kAnyBoxes = ::testing::Values(AnyBox::Feature, AnyBox::Report, AnyBox::Storage);

class AnyBoxBench {
 public:
  explicit AnyBoxBench(AnyBox kind) : kind_(kind) {
    if (kind == AnyBox::Storage) {
      storage_ = std::make_unique<StorageBench>();
    } else {
      hid_ = std::make_unique<HidBoxBench>();
    }
  }

  // Puts the terminal behind the box, `bank_ms` more of a HID box's answer
  // time (a storage box answers at the terminal's own times); a lost answer
  // ends as `company`'s cancel ten virtual minutes on.
  void Start(sim::SimTerminal& terminal, Company company, uint32_t bank_ms) {
    if (storage_) {
      storage_->Start(terminal);
      storage_->CancelAfter(600000, company);
      return;
    }
    hid_->Start(kind_ == AnyBox::Feature ? BoxKind::Feature : BoxKind::Report, terminal, company,
                bank_ms);
  }

  ExchangeContext& ctx() { return hid_ ? static_cast<ExchangeContext&>(hid_->ctx) : storage_->ctx; }
  // What ctx() runs on, for exchanges of a test's own on the same bench.
  const BridgeExchangeDeps& deps() { return hid_ ? hid_->deps : storage_->deps; }
  PortState& port() { return hid_ ? hid_->port : storage_->port; }
  MessageBuffer& buffer() { return port().MessageBuffer; }
  ProviderResults& results() { return hid_ ? hid_->results : storage_->results; }
  SelectionState& selection() { return hid_ ? hid_->selection : storage_->selection; }
  EventLoop& loop() { return hid_ ? static_cast<EventLoop&>(hid_->loop) : storage_->loop; }
  uint32_t Now() { return loop().TickCount(); }

  // The port messages that reached the box, as it read them.
  size_t PortMessages() {
    return storage_ ? storage_->box.port_messages.size() : hid_->logic().messages.size();
  }
  // The port of the last port message that reached the box.
  int LastPort() {
    if (!storage_) return hid_->logic().messages.back().port;
    const std::string& m = storage_->box.port_messages.back();
    return m.size() > 2 ? static_cast<uint8_t>(m[2]) : -1;
  }
  // The port messages that reached the box, decoded (a request file's that
  // does not decode: one with no data and port 0).
  std::vector<sim::PortMessage> Messages() {
    if (!storage_) return hid_->logic().messages;
    std::vector<sim::PortMessage> out;
    for (const std::string& m : storage_->box.port_messages)
      out.push_back(sim::BoxDecodePortMessage(m).value_or(sim::PortMessage{}));
    return out;
  }
  // The HID box bench, on a HID box kind; nothing on a storage box.
  HidBoxBench* hid() { return hid_.get(); }
  StorageBench* storage() { return storage_.get(); }
  bool Hid() const { return hid_ != nullptr; }
  // Takes away every way out: no box to deliver to any more.
  void NoWayOut() {
    if (storage_) {
      storage_->files.Remove(storage_->box.RequestPath());
      return;
    }
    hid_->selection.FeatureMode = false;
    hid_->storage.selected = false;
  }
  // `company`'s cancel method from a timer `ms` from now (on a storage box
  // it takes the place of the lost-answer cancel).
  void CancelAfter(uint32_t ms, Company company) {
    if (storage_) {
      storage_->CancelAfter(ms, company);
    } else {
      hid_->CancelAfter(ms, company);
    }
  }

 private:
  AnyBox kind_;
  std::unique_ptr<HidBoxBench> hid_;
  std::unique_ptr<StorageBench> storage_;
};

}  // namespace qz::test
