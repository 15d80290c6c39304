// The control hosted: in place in our own container and in the system's
// ATL container window, its hidden device window by run and design mode,
// and its about box.
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sample/container/ax_container.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/event_sink.h"
#include "tests/win/support/test_frame.h"
#include "win32/proc_address.h"
#include "win32/unique_any.h"

namespace qz::win32::test {
namespace {

// These are event DISPIDs counted by the sink connected to DIID_IQZPOSEvents: activation,
// destruction and deactivation.
constexpr DISPID kOnActivate = 1, kOnDestroy = 6, kOnDeactivate = 7;
// This is the class of the control's hidden device window. Its count of windows on this thread
// tells whether that window exists.
constexpr wchar_t kDeviceWindowClass[] = L"QZTALLIX.DeviceWnd";

// The form window is obtained through IOleWindow, or null when the control does not give that
// interface. GetWindow's result is not checked, so hwnd stays null when the control has no window.
HWND FormWindow(IUnknown* control) {
  ComPtr<IOleWindow> w;
  if (FAILED(control->QueryInterface(IID_IOleWindow, w.PutVoid()))) return nullptr;
  HWND hwnd = nullptr;
  w->GetWindow(&hwnd);
  return hwnd;
}

// The form's rectangle in its parent's client coordinates.
RECT RectInParent(HWND w) {
  // GetWindowRect gives screen coordinates. Mapping both corners into the parent turns them into
  // the offset and size that the site set.
  RECT rc{};
  ::GetWindowRect(w, &rc);
  ::MapWindowPoints(nullptr, ::GetParent(w), reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

class Hosting : public ComTest {};

// --- Our container ---------------------------------------------------------------

TEST_F(Hosting, OurContainerActivatesTheControlInPlaceWhereItsSiteIs) {
  TestFrame frame;
  std::unique_ptr<AxHost> host;
  // The site is at (10,20) and is 269 by 56. The form fills the host's own window, so the checks
  // expect 0,0,269,56 rather than the site's offset.
  RECT at = {10, 20, 10 + 269, 20 + 56};
  ASSERT_EQ(AxHost::Create(frame.Get(), at, CLSID_QZPOS, AmbientProperties{}, host), S_OK);
  ComPtr<EventSink> sink = EventSink::Make();
  Connection c(host->Control(), DIID_IQZPOSEvents, static_cast<IDispatch*>(sink.Get()));

  ASSERT_EQ(host->DoVerb(OLEIVERB_INPLACEACTIVATE), S_OK);
  HWND form = FormWindow(host->Control());
  ASSERT_TRUE(form);
  EXPECT_EQ(::GetParent(form), host->Window());
  RECT rc = RectInParent(form);
  EXPECT_EQ(rc.left, 0);
  EXPECT_EQ(rc.top, 0);
  EXPECT_EQ(rc.right, 269);
  EXPECT_EQ(rc.bottom, 56);
  EXPECT_TRUE(::IsWindowVisible(form));
  // In-place activation alone does not UI-activate, so UIActivations stays 0 until the next verb.
  EXPECT_EQ(host->Log().InPlaceActivations, 1);
  EXPECT_EQ(host->Log().UIActivations, 0);
  // The device list stands where the form puts it.
  HWND list = ::FindWindowExW(form, nullptr, L"COMBOBOX", nullptr);
  ASSERT_TRUE(list);
  RECT lr = RectInParent(list);
  // The device combo box is placed by the form's layout at left 58, top 8, and is 204 pixels wide.
  EXPECT_EQ(lr.left, 58);
  EXPECT_EQ(lr.top, 8);
  EXPECT_EQ(lr.right - lr.left, 204);

  // UI activation: the frame gets the control as its active object, the
  // focus goes into the form and the host hears OnActivate.
  ASSERT_EQ(host->DoVerb(OLEIVERB_UIACTIVATE), S_OK);
  EXPECT_EQ(host->Log().UIActivations, 1);
  ComPtr<IOleInPlaceActiveObject> active = host->Query<IOleInPlaceActiveObject>();
  EXPECT_EQ(host->Log().ActiveObject.Get(), active.Get());
  EXPECT_EQ(sink->Count(kOnActivate), 1);
  // The focus may land on the form itself or on any of its children; either is accepted.
  EXPECT_TRUE(::IsChild(form, ::GetFocus()) || ::GetFocus() == form);
  ComPtr<IQZPOS> pos = host->Query<IQZPOS>();
  VARIANT_BOOL isActive = VARIANT_FALSE;
  ASSERT_EQ(pos->get_Active(&isActive), S_OK);
  EXPECT_EQ(isActive, VARIANT_TRUE);

  // The site moves: the control follows.
  host->Move({10, 20, 10 + 300, 20 + 80});
  // After a 300 by 80 site, the form must have the same pixel size.
  rc = RectInParent(form);
  EXPECT_EQ(rc.right - rc.left, 300);
  EXPECT_EQ(rc.bottom - rc.top, 80);

  // Hiding the form through its property hides its window.
  ASSERT_EQ(pos->put_Visible(VARIANT_FALSE), S_OK);
  EXPECT_FALSE(::IsWindowVisible(form));
  ASSERT_EQ(pos->put_Visible(VARIANT_TRUE), S_OK);
  EXPECT_TRUE(::IsWindowVisible(form));

  ASSERT_EQ(host->Deactivate(), S_OK);
  EXPECT_EQ(host->Log().UIDeactivations, 1);
  EXPECT_EQ(host->Log().InPlaceDeactivations, 1);
  EXPECT_EQ(sink->Count(kOnDeactivate), 1);
  EXPECT_FALSE(host->Log().ActiveObject);
  // Once deactivated, the form no longer sits in the host's window, and Active reads false again.
  EXPECT_NE(::GetParent(form), host->Window());
  ASSERT_EQ(pos->get_Active(&isActive), S_OK);
  EXPECT_EQ(isActive, VARIANT_FALSE);
}

TEST_F(Hosting, ClosingTheControlDeactivatesItAndSavesItWhenAsked) {
  TestFrame frame;
  std::unique_ptr<AxHost> host;
  ASSERT_EQ(AxHost::Create(frame.Get(), {0, 0, 269, 56}, CLSID_QZPOS, AmbientProperties{}, host),
            S_OK);
  ASSERT_EQ(host->DoVerb(OLEIVERB_SHOW), S_OK);
  ComPtr<IQZPOS> pos = host->Query<IQZPOS>();
  Bstr caption(u"dirty");
  // Setting Caption makes the control dirty, so Close with OLECLOSE_SAVEIFDIRTY must ask the site
  // to save exactly once.
  ASSERT_EQ(pos->put_Caption(caption.Get()), S_OK);
  ComPtr<IOleObject> ole = host->Query<IOleObject>();
  ASSERT_EQ(ole->Close(OLECLOSE_SAVEIFDIRTY), S_OK);
  EXPECT_EQ(host->Log().InPlaceDeactivations, 1);
  EXPECT_EQ(host->Log().SaveObjectCalls, 1);
  EXPECT_NE(::GetParent(FormWindow(host->Control())), host->Window());
}

TEST_F(Hosting, OurContainerHandsTheControlItsSizeInHimetric) {
  TestFrame frame;
  std::unique_ptr<AxHost> host;
  ASSERT_EQ(AxHost::Create(frame.Get(), {16, 8, 16 + 265, 8 + 51}, CLSID_QZPOS, AmbientProperties{},
                           host),
            S_OK);
  ComPtr<IOleObject> ole = host->Query<IOleObject>();
  struct Case {
    SIZE pixels;
    int ppi;
    SIZEL himetric;
  } cases[] = {
      {{265, 51}, 96, {7011, 1349}}, {{530, 102}, 192, {7011, 1349}}, {{0, 0}, 96, {0, 0}}};
  for (const Case& c : cases) {
    ASSERT_EQ(host->SetExtent(c.pixels, c.ppi), S_OK);
    SIZEL extent{};
    ASSERT_EQ(ole->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    EXPECT_EQ(extent.cx, c.himetric.cx) << c.ppi;
    EXPECT_EQ(extent.cy, c.himetric.cy) << c.ppi;
  }
  // Negative pixels and a ppi of zero are refused with E_INVALIDARG.
  EXPECT_EQ(host->SetExtent({-1, 10}, 96), E_INVALIDARG);
  EXPECT_EQ(host->SetExtent({10, 10}, 0), E_INVALIDARG);
}

TEST_F(Hosting, AControlWhoseWindowTheContainerDestroyedStaysSafeToCall) {
  TestFrame frame;
  std::unique_ptr<AxHost> host;
  ASSERT_EQ(AxHost::Create(frame.Get(), {0, 0, 269, 56}, CLSID_QZPOS, AmbientProperties{}, host),
            S_OK);
  ASSERT_EQ(host->DoVerb(OLEIVERB_UIACTIVATE), S_OK);
  HWND form = FormWindow(host->Control());
  ASSERT_TRUE(form);
  ComPtr<IQZPOS> pos = host->Query<IQZPOS>();

  // The container's window goes first, taking the form with it.
  ::DestroyWindow(host->Window());
  EXPECT_FALSE(::IsWindow(form));
  // The control deactivated itself.
  EXPECT_EQ(host->Log().InPlaceDeactivations, 1);
  // With no window left, the control reports none, yet its property setter and POS_Ver still
  // return S_OK.
  EXPECT_EQ(FormWindow(host->Control()), nullptr);
  Bstr caption(u"still here");
  EXPECT_EQ(pos->put_Caption(caption.Get()), S_OK);
  Bstr ver;
  EXPECT_EQ(pos->POS_Ver(ver.Put()), S_OK);
  ComPtr<IViewObject> view = host->Query<IViewObject>();
  RECTL bounds = {0, 0, 10, 10};
  HDC screen = ::GetDC(nullptr);
  // Drawing without a form fails with E_UNEXPECTED. The same call succeeds once the re-activation
  // below has made a new form.
  EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, screen, &bounds, nullptr,
                       nullptr, 0),
            E_UNEXPECTED);
  // Activated again, it makes its windows anew; in this site, whose window
  // has gone, it cannot stand, so the activation fails.
  ComPtr<IOleObject> ole = host->Query<IOleObject>();
  // The verb returns E_FAIL because the site's window is gone. Even so, a new form exists,
  // parented outside the host window, and a second in-place deactivation is logged.
  EXPECT_EQ(ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, nullptr, 0, nullptr, nullptr), E_FAIL);
  HWND again = FormWindow(host->Control());
  ASSERT_TRUE(again);
  EXPECT_TRUE(::IsWindow(again));
  EXPECT_NE(::GetParent(again), host->Window());
  EXPECT_EQ(host->Log().InPlaceDeactivations, 2);
  EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, screen, &bounds, nullptr,
                       nullptr, 0),
            S_OK);
  ::ReleaseDC(nullptr, screen);
}

TEST_F(Hosting, TheHiddenDeviceWindowExistsInRunModeOnly) {
  TestFrame frame;
  // Counts are taken relative to `before`, so windows of this class already on the thread do not
  // disturb the checks.
  int before = CountThreadWindows(kDeviceWindowClass);

  // Without a container the control runs.
  ComPtr<IQZPOS> alone = CreateControl();
  // A control with no container runs, so it makes one device window. Releasing the last reference
  // removes that window.
  EXPECT_EQ(CountThreadWindows(kDeviceWindowClass), before + 1);
  alone = nullptr;
  EXPECT_EQ(CountThreadWindows(kDeviceWindowClass), before);

  // A container in design mode: none.
  AmbientProperties design;
  // UserMode false is design mode. Neither creation nor the default verb makes a device window
  // then.
  design.UserMode = false;
  std::unique_ptr<AxHost> host;
  ASSERT_EQ(AxHost::Create(frame.Get(), {0, 0, 269, 56}, CLSID_QZPOS, design, host), S_OK);
  EXPECT_EQ(CountThreadWindows(kDeviceWindowClass), before);
  ASSERT_EQ(host->DoVerb(), S_OK);
  EXPECT_EQ(CountThreadWindows(kDeviceWindowClass), before);
  // Its OnDestroy is forwarded all the same.
  ComPtr<EventSink> sink = EventSink::Make();
  {
    Connection c(host->Control(), DIID_IQZPOSEvents, static_cast<IDispatch*>(sink.Get()));
    // The connection is abandoned rather than torn down, and the sink still hears OnDestroy when
    // the host is reset below.
    c.Abandon();
  }

  // The container switches to run mode: the window appears.
  host->SetUserMode(true);
  // Switching the ambient to run mode makes the window, and switching back destroys it.
  EXPECT_EQ(CountThreadWindows(kDeviceWindowClass), before + 1);
  host->SetUserMode(false);
  EXPECT_EQ(CountThreadWindows(kDeviceWindowClass), before);
  host.reset();
  EXPECT_EQ(sink->Count(kOnDestroy), 1);

  // A container that does not answer UserMode: run mode.
  AmbientProperties silent;
  // An unset UserMode stands for a container that does not answer that ambient; the control then
  // behaves as in run mode.
  silent.UserMode.reset();
  ASSERT_EQ(AxHost::Create(frame.Get(), {0, 0, 269, 56}, CLSID_QZPOS, silent, host), S_OK);
  EXPECT_EQ(CountThreadWindows(kDeviceWindowClass), before + 1);
  host.reset();
  EXPECT_EQ(CountThreadWindows(kDeviceWindowClass), before);
}

TEST_F(Hosting, TheHidControllerRunsInRunModeOnly) {
  // The controller's window stands for it: it comes and goes with it.
  const wchar_t* kHidWindowClass = L"QZTALLIX.HidNotify";
  TestFrame frame;
  int before = CountThreadWindows(kHidWindowClass);

  ComPtr<IQZPOS> alone = CreateControl();
  // A running control starts its HID controller, and this counts the controller's notify window.
  EXPECT_EQ(CountThreadWindows(kHidWindowClass), before + 1);
  alone = nullptr;
  EXPECT_EQ(CountThreadWindows(kHidWindowClass), before);

  AmbientProperties design;
  design.UserMode = false;
  std::unique_ptr<AxHost> host;
  ASSERT_EQ(AxHost::Create(frame.Get(), {0, 0, 269, 56}, CLSID_QZPOS, design, host), S_OK);
  EXPECT_EQ(CountThreadWindows(kHidWindowClass), before);
  // Its scans are run from the message loop; a designed control has none.
  PumpMessages();
  host->SetUserMode(true);
  EXPECT_EQ(CountThreadWindows(kHidWindowClass), before + 1);
  PumpMessages();
  host->SetUserMode(false);
  EXPECT_EQ(CountThreadWindows(kHidWindowClass), before);
  PumpMessages();
  host.reset();
  // Resetting a host left in design mode changes nothing, because no controller window exists
  // then.
  EXPECT_EQ(CountThreadWindows(kHidWindowClass), before);
}

TEST_F(Hosting, AControlLoadedFromItsStateInTheContainerShowsThatState) {
  TestFrame frame;
  ComPtr<IStream> state;
  {
    // The state is saved from a control made without a container in an inner scope. Only the
    // stream outlives that scope.
    ComPtr<IQZPOS> pos = CreateControl();
    Bstr caption(u"Saved");
    ASSERT_EQ(pos->put_Caption(caption.Get()), S_OK);
    ASSERT_EQ(pos->put_AxBorderStyle(afbSingle), S_OK);
    ComPtr<IPersistStreamInit> persist;
    ASSERT_EQ(pos.As(persist), S_OK);
    // TRUE makes the stream free its HGLOBAL when the stream is released.
    ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, state.Put()), S_OK);
    // TRUE clears the control's dirty flag as it saves.
    ASSERT_EQ(persist->Save(state.Get(), TRUE), S_OK);
    LARGE_INTEGER zero{};
    // The stream is rewound so that the control created below reads the state from its start.
    state->Seek(zero, STREAM_SEEK_SET, nullptr);
  }
  std::unique_ptr<AxHost> host;
  ASSERT_EQ(AxHost::Create(frame.Get(), {0, 0, 269, 56}, CLSID_QZPOS, AmbientProperties{}, host,
                           state.Get()),
            S_OK);
  ASSERT_EQ(host->DoVerb(), S_OK);
  ComPtr<IQZPOS> pos = host->Query<IQZPOS>();
  Bstr caption;
  ASSERT_EQ(pos->get_Caption(caption.Put()), S_OK);
  EXPECT_EQ(caption.Text(), u"Saved");
  HWND form = FormWindow(host->Control());
  // The saved afbSingle border style must show as WS_BORDER on the reloaded form's window.
  EXPECT_TRUE(::GetWindowLongPtrW(form, GWL_STYLE) & WS_BORDER);
}

// --- The system's ATL container -------------------------------------------------

TEST_F(Hosting, TheAtlContainerWindowHostsTheControlByItsProgId) {
  HMODULE atl = ::LoadLibraryW(L"atl.dll");
  ASSERT_TRUE(atl);
  using Init = BOOL(WINAPI*)();
  using GetControl = HRESULT(WINAPI*)(HWND, IUnknown**);
  // AtlAxWinInit registers the AtlAxWin window class, so it must run before the window below is
  // created.
  auto init = ProcAddress<Init>(atl, "AtlAxWinInit");
  auto getControl = ProcAddress<GetControl>(atl, "AtlAxGetControl");
  ASSERT_TRUE(init && getControl);
  ASSERT_TRUE(init());

  TestFrame frame;
  // The window text is the ProgID. AtlAxWin creates the control it names and activates it in place
  // inside this window.
  HWND ax = ::CreateWindowExW(0, L"AtlAxWin", L"QZTALLIX.QZPOS", WS_CHILD | WS_VISIBLE, 30, 40, 269,
                              56, frame.Get(), nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(ax);
  ComPtr<IUnknown> unk;
  ASSERT_EQ(getControl(ax, unk.Put()), S_OK);
  ComPtr<IQZPOS> pos;
  ASSERT_EQ(unk.As(pos), S_OK);
  Bstr ver;
  ASSERT_EQ(pos->POS_Ver(ver.Put()), S_OK);
  // rfind at position 0 checks that the version text starts with this prefix.
  EXPECT_EQ(ver.Text().rfind(u"TAL_LIX Version", 0), 0u);

  // In place, in the container's window, filling it.
  HWND form = FormWindow(unk.Get());
  ASSERT_TRUE(form);
  EXPECT_EQ(::GetParent(form), ax);
  RECT rc = RectInParent(form);
  EXPECT_EQ(rc.left, 0);
  EXPECT_EQ(rc.top, 0);
  EXPECT_EQ(rc.right, 269);
  EXPECT_EQ(rc.bottom, 56);
  EXPECT_TRUE(::IsWindowVisible(form));

  // The container's window going takes the control with it.
  ComPtr<EventSink> sink = EventSink::Make();
  {
    Connection c(unk.Get(), DIID_IQZPOSEvents, static_cast<IDispatch*>(sink.Get()));
    c.Abandon();
  }
  // Every reference the test holds is dropped before the window goes. The control's end then
  // depends on the ATL window alone, and pumping lets queued messages run before OnDestroy is
  // counted.
  pos = nullptr;
  unk = nullptr;
  ::DestroyWindow(ax);
  PumpMessages();
  EXPECT_EQ(sink->Count(kOnDestroy), 1);
}

// --- The about box ------------------------------------------------------------------

struct AboutProbe {
  // These fields are filled in by CloseAbout while the modal box runs. `seen` shows that the timer
  // found the box.
  bool seen = false;
  SIZE client{};
  std::vector<std::wstring> texts;
  std::wstring caption;
  IQZPOS* releaseInside = nullptr;  // a reference to drop while the box is open
};
// The probe is global because a thread timer callback receives no user pointer. It is set only
// while a test waits inside AboutBox.
AboutProbe* g_probe = nullptr;

BOOL CALLBACK CollectText(HWND child, LPARAM lp) {
  wchar_t text[256] = {};
  ::GetWindowTextW(child, text, 256);
  reinterpret_cast<AboutProbe*>(lp)->texts.push_back(text);
  return TRUE;
}

// "#32770" is the system dialog class. Returning FALSE at the first match stops the enumeration
// and leaves its handle in the HWND that lp points to.
BOOL CALLBACK FindAbout(HWND hwnd, LPARAM lp) {
  wchar_t cls[64] = {}, title[64] = {};
  ::GetClassNameW(hwnd, cls, 64);
  ::GetWindowTextW(hwnd, title, 64);
  if (wcscmp(cls, L"#32770") == 0 && wcscmp(title, L"About") == 0) {
    *reinterpret_cast<HWND*>(lp) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// This runs from the message loop that AboutBox enters. Until the box exists it returns without
// killing the timer, so the next tick tries again. Once the box is found, it records size, caption
// and child texts, may drop a reference, and then clicks OK, which ends the box.
void CALLBACK CloseAbout(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindAbout, reinterpret_cast<LPARAM>(&box));
  if (!box || !g_probe) return;
  ::KillTimer(nullptr, id);
  g_probe->seen = true;
  RECT rc{};
  ::GetClientRect(box, &rc);
  g_probe->client = {rc.right, rc.bottom};
  wchar_t title[64] = {};
  ::GetWindowTextW(box, title, 64);
  g_probe->caption = title;
  ::EnumChildWindows(box, &CollectText, reinterpret_cast<LPARAM>(g_probe));
  // Releasing here drops the host's last reference while the control is still inside AboutBox.
  if (g_probe->releaseInside) {
    g_probe->releaseInside->Release();
    g_probe->releaseInside = nullptr;
  }
  // The OK button closes it.
  ::SendMessageW(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

TEST_F(Hosting, AboutBoxReturnsOnceTheBoxIsClosed) {
  ComPtr<IQZPOS> pos = CreateControl();
  AboutProbe probe;
  g_probe = &probe;
  // This is a thread timer with no window. Its WM_TIMER is dispatched by the box's own message
  // loop while AboutBox blocks, so the box gets closed without a second thread.
  UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &CloseAbout);
  ASSERT_NE(timer, 0u);
  EXPECT_EQ(pos->AboutBox(), S_OK);
  ::KillTimer(nullptr, timer);
  g_probe = nullptr;
  ASSERT_TRUE(probe.seen);  // the box was open while AboutBox ran
  EXPECT_EQ(probe.caption, L"About");
  // These are the client area of the about box, in pixels.
  EXPECT_EQ(probe.client.cx, 267);
  EXPECT_EQ(probe.client.cy, 154);
  // The box has five children in enumeration order: two fixed labels, two non-empty texts and the
  // OK button.
  ASSERT_EQ(probe.texts.size(), 5u);
  EXPECT_EQ(probe.texts[0], L"QZPOS");
  EXPECT_EQ(probe.texts[1], L"Description");
  EXPECT_FALSE(probe.texts[2].empty());
  EXPECT_FALSE(probe.texts[3].empty());
  EXPECT_EQ(probe.texts[4], L"OK");
  HWND left = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), &FindAbout, reinterpret_cast<LPARAM>(&left));
  // No about box is left on the thread after AboutBox has returned.
  EXPECT_EQ(left, nullptr);
}

TEST_F(Hosting, AHostThatReleasesTheControlWhileTheAboutBoxIsOpenGetsItsCallBack) {
  ComPtr<IQZPOS> pos = CreateControl();
  ComPtr<EventSink> sink = EventSink::Make();
  {
    Connection c(pos.Get(), DIID_IQZPOSEvents, static_cast<IDispatch*>(sink.Get()));
    c.Abandon();
  }
  AboutProbe probe;
  // Detach moves the reference into the raw pointer so that no ComPtr releases it; CloseAbout
  // releases it while AboutBox runs.
  IQZPOS* raw = pos.Detach();
  probe.releaseInside = raw;  // the host's only reference
  g_probe = &probe;
  UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &CloseAbout);
  EXPECT_EQ(raw->AboutBox(), S_OK);
  ::KillTimer(nullptr, timer);
  g_probe = nullptr;
  EXPECT_TRUE(probe.seen);
  // The release happened inside AboutBox, yet the call still returned S_OK and OnDestroy arrived
  // exactly once.
  EXPECT_EQ(probe.releaseInside, nullptr);
  // The control went after the call returned.
  EXPECT_EQ(sink->Count(kOnDestroy), 1);
}

}  // namespace
}  // namespace qz::win32::test
