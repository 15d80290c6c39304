// The test variant's entry points (see test_hooks.h).
#include "tests/win/hooks/test_hooks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <span>

#include "control/links/hid_link.h"
#include "control/state.h"
#include "win32/com_util.h"
#include "control/win32/hid_win32.h"
#include "control/win32/tqzpos.h"
#include "control/win32/window_util.h"

using namespace qz;
using namespace qz::win32;

namespace {

// The control behind an interface of it; null when it is none of ours.
TQZPOS* ControlOf(IUnknown* unknown) {
  // A null interface, or one that does not answer IID_IQZPOS, gives null. Otherwise the IQZPOS
  // pointer that QueryInterface returned is cast down to TQZPOS. Because `pos` is local, the
  // result stays usable only as long as the caller's own reference to the control lives.
  if (!unknown) return nullptr;
  ComPtr<IQZPOS> pos;
  if (FAILED(unknown->QueryInterface(IID_IQZPOS, reinterpret_cast<void**>(pos.Put())))) {
    return nullptr;
  }
  return static_cast<TQZPOS*>(pos.Get());
}

// A feature-report interface that answers one frame, then fails.
class OneAnswerHandle : public HidHandle {
 public:
  // The frame is copied into the report from index 1 onward, so byte 0, the report ID, stays zero.
  // QzTestFeatureReport refuses frames longer than kHidReportData before one of these is made.
  OneAnswerHandle(std::span<const BYTE> frame, LONG* gets) : gets_(gets) {
    std::copy(frame.begin(), frame.end(), report_.begin() + 1);
  }
  bool SetFeature(std::span<const uint8_t>) override { return false; }
  // Every get is counted through `gets`, whether it is answered or not. Only the first get with a
  // buffer at least kHidReportSize long receives the whole stored report. A shorter buffer fails
  // without using up the answer, and every get after the answer fails.
  bool GetFeature(std::span<uint8_t> report) override {
    if (gets_) ++*gets_;
    if (answered_ || report.size() < report_.size()) return false;
    answered_ = true;
    std::copy(report_.begin(), report_.end(), report.begin());
    return true;
  }

 private:
  std::array<uint8_t, kHidReportSize> report_{};
  LONG* gets_;
  bool answered_ = false;
};

}  // namespace

// Only null data with a non-zero size is refused. Null data with size 0 reaches the link as an
// empty span, and the handler runs on the calling thread.
extern "C" HRESULT WINAPI QzTestHidReport(IUnknown* control, const BYTE* data, UINT size) {
  TQZPOS* c = ControlOf(control);
  if (!c || (!data && size)) return E_POINTER;
  c->Link().HidDataHandler(0, std::span<const uint8_t>(data, size));
  return S_OK;
}

extern "C" HRESULT WINAPI QzTestTimer1(IUnknown* control, BOOL* enabled, UINT* interval) {
  TQZPOS* c = ControlOf(control);
  if (!c || !enabled || !interval) return E_POINTER;
  *enabled = c->Link().Timer1().Enabled();
  *interval = c->Link().Timer1().Interval();
  return S_OK;
}

// Any non-zero BOOL counts as enabled.
extern "C" HRESULT WINAPI QzTestEnableTimer1(IUnknown* control, BOOL enabled) {
  TQZPOS* c = ControlOf(control);
  if (!c) return E_POINTER;
  c->Link().Timer1().SetEnabled(enabled != FALSE);
  return S_OK;
}

// The link's feature handle is replaced by a fresh OneAnswerHandle. The frame is copied at once,
// so the caller's buffer may go after the call. `gets`, by contrast, is written on each later get.
extern "C" HRESULT WINAPI QzTestFeatureReport(IUnknown* control, const BYTE* frame, UINT size,
                                              LONG* gets) {
  TQZPOS* c = ControlOf(control);
  if (!c || !frame) return E_POINTER;
  if (size > kHidReportData) return E_INVALIDARG;
  c->Link().SetFeatureHandle(
      std::make_unique<OneAnswerHandle>(std::span<const BYTE>(frame, size), gets));
  return S_OK;
}

// *size is always the full answer length, even when only the first `capacity` bytes are copied. A
// caller can pass capacity 0 and null out to learn the size first. For example, a 130-byte answer
// with capacity 64 gives *size 130 and 64 bytes in out.
extern "C" HRESULT WINAPI QzTestLongAnswer(IUnknown* control, BYTE* out, UINT capacity, UINT* size,
                                           BOOL* complete) {
  TQZPOS* c = ControlOf(control);
  if (!c || !size || !complete || (!out && capacity)) return E_POINTER;
  const std::string& answer = c->Link().State().LongAnswer;
  *size = static_cast<UINT>(answer.size());
  std::copy_n(answer.begin(), std::min<std::size_t>(answer.size(), capacity), out);
  *complete = c->Link().State().AnswerComplete;
  return S_OK;
}

// `present` is false, and `scans` is 0, when the control's device source is not a
// WinHidController.
extern "C" HRESULT WINAPI QzTestHidController(IUnknown* control, BOOL* present, LONG* scans) {
  TQZPOS* c = ControlOf(control);
  if (!c || !present || !scans) return E_POINTER;
  auto* controller = dynamic_cast<WinHidController*>(c->HidDevices());
  *present = controller != nullptr;
  *scans = controller ? controller->Scans() : 0;
  return S_OK;
}

// No control is needed. `pending` is read before arming, so it describes the failure armed by the
// previous call, not the one armed now.
extern "C" HRESULT WINAPI QzTestFailWindow(LPCWSTR className, UINT nth, DWORD lastError,
                                           BOOL* pending) {
  if (pending) *pending = WindowFailurePending();
  FailWindowCreation(className, nth, lastError);
  return S_OK;
}
