// Connection points of the control: the host's event sinks (IQZPOSEvents)
// and property-change sinks (IPropertyNotifySink). A connection point lives
// inside its control and shares the control's reference count.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <functional>
#include <vector>

#include "win32/com_util.h"

namespace qz::win32 {

class ConnectionPoint final : public IConnectionPoint {
 public:
  // owner: the control (its AddRef and Release serve this object too);
  // container: the control's IConnectionPointContainer; iid: the sink
  // interface. A sink that does not answer iid is taken as a plain
  // IDispatch when acceptDispatch is set (script hosts' sinks do that).
  // changed runs after every Advise and Unadvise.
  ConnectionPoint(IUnknown* owner, IConnectionPointContainer* container, REFIID iid,
                  bool acceptDispatch, std::function<void()> changed);
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;
  ~ConnectionPoint() = default;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_->Release(); }

  // IConnectionPoint
  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** out) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** out) override;

  // The sinks connected now, each as the connection interface.
  std::vector<ComPtr<IUnknown>> Sinks() const;
  bool Empty() const { return connections_.empty(); }
  // Drops every connection (when the control goes away).
  void Clear();

 private:
  struct Connection {
    DWORD cookie;
    ComPtr<IUnknown> sink;
  };
  IUnknown* owner_;
  IConnectionPointContainer* container_;
  IID iid_;
  bool acceptDispatch_;
  std::function<void()> changed_;
  std::vector<Connection> connections_;
  DWORD nextCookie_ = 1;
};

// Enumerators over a snapshot of connection points or connections.
HRESULT MakeConnectionPointEnum(const std::vector<ComPtr<IConnectionPoint>>& points,
                                IEnumConnectionPoints** out);
HRESULT MakeConnectionEnum(const std::vector<CONNECTDATA>& connections, IEnumConnections** out);

}  // namespace qz::win32
