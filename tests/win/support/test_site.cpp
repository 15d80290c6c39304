/*
 * Implements one reference-counted COM object that acts as a control's client site, in-place site
 * and in-place frame. Its site window is a child of the test's parent window and uses the test
 * frame's class. Make creates the object and its window. Activate gives the control this site and
 * activates it in place in that window. The control then calls back into GetWindowContext and
 * GetWindow, and the two counters record its activations.
 */
#include "tests/win/support/test_site.h"

#include "tests/win/support/test_frame.h"

namespace qz::win32::test {

ComPtr<TestSite> TestSite::Make(HWND parent, const RECT& pos) {
  // Attach adopts the constructor's single reference without adding one. If the window cannot be
  // made, returning null drops that reference and deletes the site.
  ComPtr<TestSite> site = ComPtr<TestSite>::Attach(new TestSite(parent, pos));
  if (!site->NewSiteWindow()) return nullptr;
  return site;
}

bool TestSite::NewSiteWindow() {
  // pos_ is in the parent's coordinates, so {10, 20, 110, 70} gives a 100 by 50 window at (10,
  // 20).
  window_.Reset(::CreateWindowExW(0, TestFrame::ClassName(), L"",
                                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, pos_.left, pos_.top,
                                  pos_.right - pos_.left, pos_.bottom - pos_.top, parent_, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr));
  return window_.Get() != nullptr;
}

HRESULT TestSite::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // IOleWindow goes through IOleInPlaceSite because both bases derive from it, and one GetWindow
  // serves both.
  if (riid == IID_IUnknown || riid == IID_IOleClientSite) {
    *ppv = static_cast<IOleClientSite*>(this);
  } else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite) {
    *ppv = static_cast<IOleInPlaceSite*>(this);
  } else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame) {
    *ppv = static_cast<IOleInPlaceFrame*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG TestSite::Release() {
  const ULONG r = --refs_;
  if (r == 0) delete this;
  return r;
}

HRESULT TestSite::GetMoniker(DWORD, DWORD, IMoniker** mk) {
  if (mk) *mk = nullptr;
  return E_NOTIMPL;
}

HRESULT TestSite::GetContainer(IOleContainer** c) {
  if (c) *c = nullptr;
  return E_NOINTERFACE;
}

HRESULT TestSite::GetWindow(HWND* hwnd) {
  if (!hwnd) return E_POINTER;
  *hwnd = window_.Get();
  // After DestroySiteWindow this reports E_FAIL with a null window.
  return *hwnd ? S_OK : E_FAIL;
}

HRESULT TestSite::OnInPlaceActivate() {
  ++inPlaceActivations;
  return S_OK;
}

HRESULT TestSite::OnInPlaceDeactivate() {
  ++inPlaceDeactivations;
  return S_OK;
}

HRESULT TestSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos,
                                   LPRECT clip, LPOLEINPLACEFRAMEINFO info) {
  // The frame is this object, and the caller gets a reference of its own.
  if (frame) {
    *frame = this;
    AddRef();
  }
  if (doc) *doc = nullptr;
  // Position and clip are the site window's whole client area with origin zero, since the
  // control's window sits inside the site window.
  const RECT client = {0, 0, pos_.right - pos_.left, pos_.bottom - pos_.top};
  if (pos) *pos = client;
  if (clip) *clip = client;
  if (info) {
    info->fMDIApp = FALSE;
    info->hwndFrame = parent_;
    info->haccel = nullptr;
    info->cAccelEntries = 0;
  }
  return S_OK;
}

HRESULT TestSite::Activate(IUnknown* control) {
  ComPtr<IOleObject> ole;
  HRESULT hr = control->QueryInterface(IID_IOleObject, ole.PutVoid());
  if (FAILED(hr)) return hr;
  // The client site is set before DoVerb, which calls back into it for the window context.
  hr = ole->SetClientSite(this);
  if (FAILED(hr)) return hr;
  const RECT client = {0, 0, pos_.right - pos_.left, pos_.bottom - pos_.top};
  return ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, this, 0, window_.Get(), &client);
}

}  // namespace qz::win32::test
