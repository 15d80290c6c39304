/*
 * Implements a minimal IDispatch event sink and the connection that feeds it. The sink records
 * each Invoke as an event with an OnKeyPress key, then passes it to an optional handler. It offers
 * no type information and resolves no names, so it is reached only through dispids. Connection
 * finds a control's connection point and advises the sink on construction.
 */
#include "tests/win/support/event_sink.h"

#include <algorithm>
#include <new>

namespace qz::win32::test {

// The constructor starts the count at 1, so Attach takes that reference without another AddRef.
ComPtr<EventSink> EventSink::Make() { return ComPtr<EventSink>::Attach(new EventSink()); }

int EventSink::Count(DISPID id) const {
  return static_cast<int>(
      std::count_if(events.begin(), events.end(), [id](const Event& e) { return e.id == id; }));
}

HRESULT EventSink::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // The same IDispatch pointer answers for the event interface, which is how the control calls its
  // outgoing interface.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_IQZPOSEvents) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG EventSink::Release() {
  ULONG r = --refs_;
  if (r == 0) delete this;
  return r;
}

HRESULT EventSink::GetTypeInfoCount(UINT* n) {
  if (!n) return E_POINTER;
  *n = 0;
  return S_OK;
}

HRESULT EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** ti) {
  if (ti) *ti = nullptr;
  return E_NOTIMPL;
}

HRESULT EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return DISP_E_UNKNOWNNAME;
}

HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                          UINT*) {
  short* key = nullptr;
  // Only a single by-reference short counts as a key, and any other call records 0. The handler
  // gets the pointer itself, so a change it makes reaches the caller.
  if (params && params->cArgs == 1 && params->rgvarg[0].vt == (VT_I2 | VT_BYREF)) {
    key = params->rgvarg[0].piVal;
  }
  events.push_back({id, key ? *key : short{0}});
  if (handler) handler(id, key);
  return S_OK;
}

Connection::Connection(IUnknown* control, REFIID iid, IUnknown* sink) {
  ComPtr<IConnectionPointContainer> cpc;
  hr_ = control->QueryInterface(IID_IConnectionPointContainer, cpc.PutVoid());
  if (FAILED(hr_)) return;
  hr_ = cpc->FindConnectionPoint(iid, point_.Put());
  if (FAILED(hr_)) return;
  hr_ = point_->Advise(sink, &cookie_);
  // On a failed Advise the point is dropped, so Disconnect does not Unadvise a cookie that was
  // never issued.
  if (FAILED(hr_)) point_ = nullptr;
}

void Connection::Disconnect() {
  if (point_) point_->Unadvise(cookie_);
  point_ = nullptr;
}

}  // namespace qz::win32::test
