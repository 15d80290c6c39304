// TQZPOS: the device search and selection, the storage link and the
// information queries, and their window ends: the hidden device window,
// USBLIstComboBox and the HID controller's reports.
#include <exception>
#include <new>
#include <string>

#include "control/links/bridge_queries.h"
#include "control/providers/arian/arian_provider.h"
#include "control/discovery/discovery.h"
#include "control/random_source.h"
#include "control/state.h"
#include "control/links/storage_link.h"
#include "control/win32/adapters.h"
#include "control/win32/event_loop_win.h"
#include "control/win32/result_texts.h"
#include "control/exchange/storage_channel.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

// --- The parts and their lifetime -------------------------------------------------

void TQZPOS::UpdateDiscovery() {
  if (!storage_) {
    hostFiles_ = Adapters().MakeHostFiles();
    random_ = std::make_unique<SystemRandomSource>();
    noHidController_ = std::make_unique<NullHidController>();
    storage_ = std::make_unique<StorageLink>(
        StorageLinkDeps{state_.StorageLink, state_.Selection, *hidLink_, state_.Disk,
                        state_.DeviceList, state_.DriveList, *hostFiles_, state_.services.codePage,
                        *random_, *loop_, state_.Providers.Of<ArianSlots>().last_text});
    storageChannel_ = std::make_unique<StorageLinkChannel>(*storage_);
    queries_ = std::make_unique<BridgeQueries>(state_.Selection, *hidLink_, *storage_, *loop_,
                                               state_.services.codePage, &state_.Port);
  }
  HidController* controller = hidController_ ? hidController_.get() : noHidController_.get();
  if (discovery_ && discoveryController_ == controller) return;
  RetireDiscovery();
  auto discovery = std::make_unique<DeviceDiscovery>(DiscoveryDeps{
      state_.Discovery, state_.HidSlots, state_.Dev_Info, state_.Selection, *storage_, *hidLink_,
      *controller, state_.Disk, state_.DeviceList, state_.DriveList, *loop_, &state_.Port});
  const DeviceDiscovery* source = discovery.get();
  discovery->on_list_changed = [this, source] { ShowDeviceList(source); };
  discovery_ = std::move(discovery);
  discoveryController_ = controller;
  ShowDeviceList(discovery_.get());
}

void TQZPOS::RetireDiscovery() {
  if (!discovery_) return;
  // The controller it was made over goes: so do the slots of its devices.
  discovery_->ReleaseControlDevices();
  discovery_->on_list_changed = nullptr;
  discoveryController_ = nullptr;
  if (deviceCallDepth_ == 0 && hidEventDepth_ == 0) {
    discovery_.reset();
    return;
  }
  // A call into it is on the stack: it goes once that call has returned.
  retiredDiscoveries_.push_back(std::move(discovery_));
  std::weak_ptr<TQZPOS*> alive = alive_;
  loop_->Post([alive] {
    if (std::shared_ptr<TQZPOS*> self = alive.lock()) (*self)->ReleaseRetired();
  });
}

void TQZPOS::ReleaseRetired() {
  if (deviceCallDepth_ != 0 || hidEventDepth_ != 0) return;
  // The searches first: they refer to the controllers.
  retiredDiscoveries_.clear();
  retiredHidController_.reset();
}

// --- USBLIstComboBox ---------------------------------------------------------------

void TQZPOS::ShowDeviceList(const DeviceDiscovery* source) {
  if (!discovery_ || source != discovery_.get() || !form_) return;
  HWND combo = form_->DeviceList();
  if (!combo) return;
  const DeviceListBox& list = discovery_->List();
  std::vector<std::u16string> texts;
  texts.reserve(list.items.size());
  for (const DeviceListEntry& e : list.items) texts.push_back(e.text);
  if (texts != shownItems_) {
    ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    shownItems_.clear();
    for (const std::u16string& t : texts) {
      const std::wstring w(t.begin(), t.end());
      ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(w.c_str()));
      shownItems_.push_back(t);
    }
  }
  const int shown =
      list.shown >= 0 && static_cast<std::size_t>(list.shown) < texts.size() ? list.shown : -1;
  if (::SendMessageW(combo, CB_GETCURSEL, 0, 0) != shown) {
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(shown), 0);
  }
}

void TQZPOS::USBLIstComboBoxClick() {
  if (!discovery_ || !form_ || !form_->DeviceList()) return;
  SelfRef hold(this);
  DeviceCall call(this);
  DeviceDiscovery* d = discovery_.get();
  const LRESULT shown = ::SendMessageW(form_->DeviceList(), CB_GETCURSEL, 0, 0);
  try {
    d->ListClick(static_cast<int>(shown));
  } catch (const std::exception&) {
    // A click has no one to report to.
  }
}

// --- The hidden device window --------------------------------------------------------

LRESULT TQZPOS::DeviceWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // A device change, whatever its parameters, ends command-word mode and
  // searches. The window serves no other message.
  if (msg == WM_DEVICECHANGE && discovery_) {
    SelfRef hold(this);
    DeviceCall call(this);
    DeviceDiscovery* d = discovery_.get();
    try {
      d->DeviceWndProc(kWmDeviceChange);
    } catch (const std::exception&) {
      // Errors of a device-change search are swallowed.
    }
    return TRUE;
  }
  return ::DefWindowProcW(hwnd, msg, wp, lp);
}

// --- The HID controller's reports ------------------------------------------------------

void TQZPOS::HidControllerArrival(const std::shared_ptr<HidDevice>& device) {
  // A HID interface came (or was present when the controller started): a
  // recognised box takes a slot and the list is searched again.
  if (!discovery_) return;
  DeviceCall call(this);
  discovery_->HidArrival(device);
}

void TQZPOS::HidControllerRemoval(const std::shared_ptr<HidDevice>& device) {
  // A HID interface went: its slot is freed and the list searched again.
  if (!discovery_) return;
  DeviceCall call(this);
  discovery_->HidRemoval(device);
}

// --- IQZPOS members -------------------------------------------------------------------

void TQZPOS::SearchAfterWait() {
  if (!discovery_ || state_.Discovery.SearchesAfterWait.empty()) return;
  DeviceCall call(this);
  discovery_->RunSearchesAfterWait();
}

HRESULT TQZPOS::POS_Search_Devices() {
  return Run([&] {
    DeviceCall call(this);
    discovery_->POS_Search_Devices();
  });
}

HRESULT TQZPOS::POS_DeviceCount(short* Dev_Count) {
  return Run([&] {
    CheckOutPointer(Dev_Count);
    *Dev_Count = discovery_->POS_DeviceCount();
  });
}

HRESULT TQZPOS::POS_Select_Device(short Indx, BSTR* D_Name) {
  return Run([&] {
    CheckOutPointer(D_Name);
    *D_Name = nullptr;
    DeviceCall call(this);
    const std::u16string name = discovery_->POS_Select_Device(Indx);
    PutText(D_Name, name);
  });
}

HRESULT TQZPOS::POS_Set_Vol(BSTR Volume, VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    DeviceCall call(this);
    bool ok = false;
    try {
      ok = discovery_->POS_Set_Vol(FromBstr(Volume));
    } catch (const std::exception&) {
      // An error inside answers false; the call itself succeeds.
      ok = false;
    }
    *Res = ToVariantBool(ok);
  });
}

HRESULT TQZPOS::POS_Dev_INFO(BSTR* Info) {
  return Run([&] {
    CheckOutPointer(Info);
    *Info = nullptr;
    DeviceCall call(this);
    std::u16string text;
    try {
      text = queries_->POS_Dev_INFO();
    } catch (const std::exception&) {
      // Any error gives the empty text, and the call succeeds.
      text.clear();
    }
    PutText(Info, text);
  });
}

HRESULT TQZPOS::Get_S_N(BSTR* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = nullptr;
    DeviceCall call(this);
    // An error fails the call.
    PutText(Res, queries_->Get_S_N());
  });
}

}  // namespace qz::win32
