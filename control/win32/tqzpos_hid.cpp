// TQZPOS: the HID link's members, Timer1 and the control's HID controller.
#include <span>
#include <string>

#include "control/links/hid_link.h"
#include "control/state.h"
#include "control/win32/adapters.h"
#include "control/win32/event_loop_win.h"
#include "control/win32/result_texts.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

// --- IQZPOS members of the HID link ---------------------------------------------

HRESULT TQZPOS::R_Last_Data(long* CMD_NO, BSTR* STR_D, VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(CMD_NO, STR_D, Res);
    int32_t cmd = *CMD_NO;
    std::u16string text;
    const bool got = hidLink_->R_Last_Data(cmd, text);
    if (got) {
      // In-out: the text the host passed in is ours to free once replaced.
      ReplaceTexts(std::span(&STR_D, 1), std::span(&text, 1), nullptr, {});
      *CMD_NO = cmd;
    }
    *Res = ToVariantBool(got);
  });
}

HRESULT TQZPOS::Check_Interval(long Interval) {
  // 0 or a negative interval stops the poll.
  return Run([&] { hidLink_->Check_Interval(Interval); });
}

// --- Timer1 ----------------------------------------------------------------------

void TQZPOS::Timer1Timer() {
  if (hidLink_) hidLink_->Timer1Timer();
}

// --- The HID controller ------------------------------------------------------------

void TQZPOS::UpdateHidController() {
  if (designMode_) {
    ReleaseHidController();
    UpdateDiscovery();
    return;
  }
  if (hidController_) return;
  // Its handlers handle only the reports of the current controller; its
  // first scan runs from the event loop, once it is known here.
  auto source = std::make_shared<const HidController*>(nullptr);
  auto controller = Adapters().MakeHidController(
      *loop_,
      [this, source](const std::shared_ptr<HidDevice>& device) {
        RunHidEvent(*source, [&] { HidControllerArrival(device); });
      },
      [this, source](const std::shared_ptr<HidDevice>& device) {
        RunHidEvent(*source, [&] { HidControllerRemoval(device); });
      });
  *source = controller.get();
  hidController_ = std::move(controller);
  // The device search follows the new controller (once the control's parts
  // are made).
  if (storage_) UpdateDiscovery();
}

void TQZPOS::ReleaseHidController() {
  if (!hidController_) return;
  // The device search made over it goes first.
  RetireDiscovery();
  if (hidEventDepth_ == 0 && retiredDiscoveries_.empty()) {
    hidController_.reset();
    return;
  }
  // One of its scans is on the stack: it goes once that scan has returned,
  // and reports nothing more meanwhile.
  retiredHidController_ = std::move(hidController_);
  std::weak_ptr<TQZPOS*> alive = alive_;
  loop_->Post([alive] {
    if (std::shared_ptr<TQZPOS*> self = alive.lock()) (*self)->ReleaseRetired();
  });
}

template <class F>
void TQZPOS::RunHidEvent(const HidController* source, F&& f) {
  // Reports of a controller this control has dropped are not handled.
  if (!source || source != hidController_.get()) return;
  AddRef();
  ++hidEventDepth_;
  try {
    f();
  } catch (...) {
    // A report handler never throws into the controller's scan.
  }
  --hidEventDepth_;
  if (refs_ > 1) {
    Release();
    return;
  }
  // The host let the control go during the handler. It cannot be taken
  // apart under its controller's scan: the last release runs from the event
  // loop once the scan has returned.
  loop_->Post([this] { Release(); });
}

}  // namespace qz::win32
