// A host's event sink for IQZPOSEvents that records what it receives, and
// its connection to a control's connection point.
#pragma once

#include <windows.h>
#include <ocidl.h>

#include <atomic>
#include <functional>
#include <vector>

#include "QZTALLIX_h.h"
#include "win32/com_util.h"

namespace qz::win32::test {

class EventSink final : public IDispatch {
 public:
  static ComPtr<EventSink> Make();

  struct Event {
    DISPID id;
    short key;  // the key of OnKeyPress as it arrived
  };
  std::vector<Event> events;
  // Runs for each event; may change the key of OnKeyPress.
  std::function<void(DISPID id, short* key)> handler;

  int Count(DISPID id) const;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ti) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO*, UINT*) override;

 private:
  EventSink() = default;
  std::atomic<ULONG> refs_{1};
};

// Connects a sink to one of a control's connection points; disconnects
// when it goes, unless the control went first.
class Connection {
 public:
  Connection(IUnknown* control, REFIID iid, IUnknown* sink);
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }
  HRESULT Result() const { return hr_; }
  void Disconnect();
  // Lets go of the connection point (and with it of the control) but
  // leaves the sink connected, for a control that goes away connected.
  void Abandon() { point_ = nullptr; }

 private:
  ComPtr<IConnectionPoint> point_;
  DWORD cookie_ = 0;
  HRESULT hr_ = E_FAIL;
};

}  // namespace qz::win32::test
