#include "control/hid.h"

#include <algorithm>

namespace qz {

void HidController::Rescan() {
  if (scanning_) {
    rescan_asked_ = true;
    return;
  }
  scanning_ = true;
  do {
    rescan_asked_ = false;
    RescanOnce();
  } while (rescan_asked_);
  scanning_ = false;
}

void HidController::RescanOnce() {
  std::vector<HidInterfaceInfo> present = Enumerate();
  auto is_present = [&](const HidDevice& d) {
    return std::any_of(present.begin(), present.end(),
                       [&](const HidInterfaceInfo& i) { return i.path == d.Path(); });
  };

  std::vector<std::shared_ptr<HidDevice>> gone;
  std::vector<std::shared_ptr<HidDevice>> kept;
  for (auto& d : devices_) (is_present(*d) ? kept : gone).push_back(d);

  std::vector<std::shared_ptr<HidDevice>> arrived;
  for (const HidInterfaceInfo& info : present) {
    bool known = std::any_of(kept.begin(), kept.end(),
                             [&](const auto& d) { return d->Path() == info.path; });
    bool twice = std::any_of(arrived.begin(), arrived.end(),
                             [&](const auto& d) { return d->Path() == info.path; });
    if (known || twice) continue;
    if (auto d = MakeDevice(info)) {
      arrived.push_back(d);
      kept.push_back(d);
    }
  }
  // The list is up to date before any handler runs, so a handler that pumps
  // messages and lands in a nested rescan sees the new state.
  devices_ = kept;

  for (auto& d : gone) {
    DeviceGone(*d);
    if (on_removal_) on_removal_(d);
  }
  for (auto& d : arrived)
    if (on_arrival_) on_arrival_(d);
}

}  // namespace qz
