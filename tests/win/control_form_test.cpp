// The control's form hosted directly in a test window, as the control
// hosts it: its layout for the screen's pixels per inch and again when they
// change, its label's caption within any site, and its windows made anew
// after a container destroyed them.
//
// The cases PrefixScreen.* run once for each of 96, 120, 144 and
// 192 pixels per inch, each in a prefix of its own whose screen has them
// (QZ_WINE_PPI, set by the build's test entries); the other cases run once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/version.h"
#include "control/win32/form.h"
#include "control/win32/window_util.h"
#include "tests/win/support/form_surface.h"
#include "tests/win/support/test_frame.h"
#include "tests/win/window_probe.h"
#include "win32/screen.h"

namespace qz::win32::test {
namespace {

using testing::IsEmpty;

constexpr wchar_t kParkingClass[] = L"QZTALLIX.Parking";
constexpr wchar_t kFormClass[] = L"QZTALLIX.QZPOS";

// What the form reports, counted.
struct RecordedEvents : FormEvents {
  int clicks = 0, dblClicks = 0, keys = 0, paints = 0, focusIns = 0, listClicks = 0, lost = 0;
  void FormClick() override { ++clicks; }
  void FormDblClick() override { ++dblClicks; }
  void FormKeyPress(short&) override { ++keys; }
  void FormPaint() override { ++paints; }
  void FormFocusIn() override { ++focusIns; }
  void DeviceListClick() override { ++listClicks; }
  void FormWindowLost() override { ++lost; }
};

// A test window and, in it, a site window for the form as big as
// Orvalin's at a pixels per inch; a site can be destroyed as a container
// destroys its windows.
class Frame {
 public:
  // A new site window of size at 16,8, replacing the last one.
  HWND NewSite(SIZE size) {
    site_.Reset(::CreateWindowExW(0, TestFrame::ClassName(), L"",
                                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 16, 8, size.cx, size.cy,
                                  frame_.Get(), nullptr, ::GetModuleHandleW(nullptr), nullptr));
    return site_.Get();
  }
  HWND Site() const { return site_.Get(); }

 private:
  TestFrame frame_{{900, 400}};
  UniqueWindow site_;
};

SIZE SiteAt(int dpi) { return {::MulDiv(kSiteAt96.cx, dpi, 96), ::MulDiv(kSiteAt96.cy, dpi, 96)}; }

// The windows of a class on this thread, top-level or not.
struct ClassCount {
  const wchar_t* cls;
  int n = 0;
};
BOOL CALLBACK CountWindow(HWND w, LPARAM lp) {
  auto* c = reinterpret_cast<ClassCount*>(lp);
  if (::lstrcmpiW(ClassOf(w).c_str(), c->cls) == 0) ++c->n;
  return TRUE;
}
BOOL CALLBACK CountWindowTree(HWND w, LPARAM lp) {
  CountWindow(w, lp);
  ::EnumChildWindows(w, &CountWindow, lp);
  return TRUE;
}
int CountThreadWindowsOf(const wchar_t* cls) {
  ClassCount count{cls};
  ::EnumThreadWindows(::GetCurrentThreadId(), &CountWindowTree, reinterpret_cast<LPARAM>(&count));
  return count.n;
}

std::wstring Caption() { return reinterpret_cast<const wchar_t*>(kLabelCaption); }

std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

class FormTest : public testing::Test {
 protected:
  void SetUp() override { form_ = std::make_unique<ControlForm>(events_); }
  void TearDown() override { form_.reset(); }

  // Puts the form into a new site of Orvalin's size at dpi (out of the
  // last site first, which goes).
  void DockInSite(int dpi) {
    form_->Park();
    HWND site = frame_.NewSite(SiteAt(dpi));
    ASSERT_TRUE(site);
    RECT client{};
    ::GetClientRect(site, &client);
    form_->Dock(site, client);
  }

  // The container gives the site and the form in it a new size.
  void ResizeSite(SIZE size) {
    ::MoveWindow(frame_.Site(), 16, 8, size.cx, size.cy, TRUE);
    form_->Move({0, 0, size.cx, size.cy});
  }

  // The form's font as a LOGFONT.
  LOGFONTW FormFont() const {
    LOGFONTW lf{};
    HFONT f = reinterpret_cast<HFONT>(::SendMessageW(form_->Window(), WM_GETFONT, 0, 0));
    if (f) ::GetObjectW(f, sizeof(lf), &lf);
    return lf;
  }

  void SendDpiChanged(int dpi) {
    RECT at{};
    ::GetWindowRect(form_->Window(), &at);
    ::SendMessageW(form_->Window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&at));
  }

  // Destroys the form's site as a container destroys its windows.
  void DestroySite() { ::DestroyWindow(frame_.Site()); }

  RecordedEvents events_;
  Frame frame_;
  std::unique_ptr<ControlForm> form_;
};

// --- The screen's pixels per inch ---------------------------------------------------

class PrefixScreen : public FormTest {};

// The pixels per inch this run's prefix gives the screen.
std::optional<int> PrefixPixelsPerInch() {
  const char* ppi = std::getenv("QZ_WINE_PPI");
  if (!ppi || !*ppi) return std::nullopt;
  return std::atoi(ppi);
}

TEST_F(PrefixScreen, TheFormIsLaidOutForItsPixelsPerInch) {
  const std::optional<int> ppi = PrefixPixelsPerInch();
  ASSERT_TRUE(ppi) << "QZ_WINE_PPI is not set";
  ASSERT_EQ(win32::ScreenPixelsPerInch(), *ppi);
  EXPECT_EQ(form_->Dpi(), *ppi);
  // Parked: the form at its own size.
  RECT own{};
  ::GetClientRect(form_->Window(), &own);
  EXPECT_EQ(own.right, ::MulDiv(kFormWidth, *ppi, 96));
  EXPECT_EQ(own.bottom, ::MulDiv(kFormHeight, *ppi, 96));
  // In a site of Orvalin's size.
  DockInSite(*ppi);
  EXPECT_EQ(::GetParent(form_->Window()), frame_.Site());
  EXPECT_THAT(FormSurfaceProblems(form_->Window(), *ppi), IsEmpty());
}

// --- Pixels per inch that change ------------------------------------------------------

TEST_F(FormTest, ItIsLaidOutAgainWhenItsPixelsPerInchChange) {
  DockInSite(form_->Dpi());
  for (int dpi : {96, 120, 144, 192, 120, 96}) {
    SCOPED_TRACE(std::to_string(dpi) + " pixels per inch");
    SendDpiChanged(dpi);
    EXPECT_EQ(form_->Dpi(), dpi);
    // The container gives the site its size for the new pixels per inch.
    ResizeSite(SiteAt(dpi));
    EXPECT_THAT(FormSurfaceProblems(form_->Window(), dpi), IsEmpty());
  }
  // A child window's change with its parent: the window's own pixels per inch.
  SendDpiChanged(192);
  ::SendMessageW(form_->Window(), 0x02E3 /* WM_DPICHANGED_AFTERPARENT */, 0, 0);
  EXPECT_EQ(form_->Dpi(), WindowDpi(form_->Window()));
}

TEST_F(FormTest, UnscaledItKeepsItsLayoutAndFontFor96PixelsPerInch) {
  form_->Props().Scaled = false;
  form_->ApplyProperties();
  DockInSite(96);
  for (int dpi : {144, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " pixels per inch");
    SendDpiChanged(dpi);
    EXPECT_EQ(form_->Dpi(), 96);
    EXPECT_THAT(FormSurfaceProblems(form_->Window(), 96), IsEmpty());
  }
  // Scaled again: laid out for the window's last pixels per inch.
  form_->Props().Scaled = true;
  form_->ApplyProperties();
  EXPECT_EQ(form_->Dpi(), 192);
  ResizeSite(SiteAt(192));
  EXPECT_THAT(FormSurfaceProblems(form_->Window(), 192), IsEmpty());
}

// --- The label's caption in any site --------------------------------------------------

TEST_F(FormTest, TheLabelShowsItsCaptionWholeWhereItFitsAndEndedWithAnEllipsisWhereNot) {
  const int dpi = form_->Dpi();
  DockInSite(dpi);
  const struct {
    int width;                  // of the site, at 96 pixels per inch
    std::optional<bool> whole;  // nothing: as the font measures it
  } kSites[] = {{600, true},         {330, true},  {265, std::nullopt},
                {269, std::nullopt}, {150, false}, {62, false}};
  for (const auto& c : kSites) {
    SCOPED_TRACE("a site " + std::to_string(c.width) + " wide");
    ResizeSite({::MulDiv(c.width, dpi, 96), SiteAt(dpi).cy});
    const std::wstring shown = TextOf(form_->Label());
    if (c.whole) {
      EXPECT_EQ(shown == Caption(), *c.whole) << "shown: " << Narrow(shown);
    }
    // The device list keeps inside the form where the site is narrow.
    EXPECT_THAT(FormSurfaceProblems(form_->Window(), dpi), IsEmpty());
  }
}

TEST_F(FormTest, TheLabelTakesTheFormsColourAndFont) {
  DockInSite(form_->Dpi());
  form_->Props().Color = 0x000000FF;  // red
  form_->Props().Font.Name = u"Tahoma";
  form_->Props().Font.Weight = FW_BOLD;
  form_->ApplyProperties();
  const LOGFONTW lf = FormFont();
  EXPECT_EQ(std::wstring(lf.lfFaceName), L"Tahoma");
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_THAT(FormSurfaceProblems(form_->Window(), form_->Dpi()), IsEmpty());
  // The label draws on the form's colour.
  HDC dc = ::GetDC(form_->Window());
  const LRESULT brush =
      ::SendMessageW(form_->Window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                     reinterpret_cast<LPARAM>(form_->Label()));
  EXPECT_NE(brush, 0);
  EXPECT_EQ(::GetBkColor(dc) & 0xFFFFFF, 0x0000FFu);
  ::ReleaseDC(form_->Window(), dc);
}

// The number of pixels of a colour in a rectangle of a DC.
int CountPixels(HDC dc, const RECT& r, COLORREF colour) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += (::GetPixel(dc, x, y) & 0xFFFFFF) == colour;
  return n;
}

TEST_F(FormTest, ItsDrawingShowsItsComponentsOnTheFormsColour) {
  form_->Props().Color = 0x0000FF00;  // green
  form_->ApplyProperties();
  DockInSite(form_->Dpi());
  RECT client{};
  ::GetClientRect(form_->Window(), &client);
  HDC screen = ::GetDC(nullptr);
  MemoryDC mem(screen);
  UniqueBitmap bmp(::CreateCompatibleBitmap(screen, client.right + 20, client.bottom + 20));
  ::ReleaseDC(nullptr, screen);
  SelectObjectScope select(mem.Get(), bmp.Get());
  RECT all = {0, 0, client.right + 20, client.bottom + 20};
  ::FillRect(mem.Get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  form_->Draw(mem.Get(), {10, 10, 10 + client.right, 10 + client.bottom});
  RECT label = RectInParent(form_->Label());
  ::OffsetRect(&label, 10, 10);
  const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT) & 0xFFFFFF;
  EXPECT_GT(CountPixels(mem.Get(), label, text), 0) << "no text in the label";
  EXPECT_GT(CountPixels(mem.Get(), label, 0x00FF00), 0) << "the label is not on the form's colour";
  RECT list = RectInParent(form_->DeviceList());
  ::OffsetRect(&list, 10, 10);
  const int listArea = (list.right - list.left) * (list.bottom - list.top);
  EXPECT_LT(CountPixels(mem.Get(), list, 0x00FF00) + CountPixels(mem.Get(), list, 0xFFFFFF),
            listArea)
      << "no device list";
  EXPECT_EQ(CountPixels(mem.Get(), {0, 0, all.right, 10}, 0xFFFFFF), all.right * 10)
      << "drawn outside";
}

// --- Windows made anew ---------------------------------------------------------------

TEST_F(FormTest, ItsWindowsAreMadeAnewAfterItsContainerDestroyedThem) {
  form_->Props().Caption = u"Kasse 2";
  form_->Props().Font.Weight = FW_BOLD;
  form_->Props().KeyPreview = true;
  form_->ApplyProperties();
  DockInSite(form_->Dpi());
  HWND old = form_->Window();
  ASSERT_TRUE(old);
  ASSERT_TRUE(form_->EnsureWindows());  // nothing lost: the same windows
  EXPECT_EQ(form_->Window(), old);

  DestroySite();
  EXPECT_FALSE(::IsWindow(old));
  EXPECT_EQ(events_.lost, 1);
  EXPECT_EQ(form_->Window(), nullptr);
  EXPECT_EQ(form_->DeviceList(), nullptr);
  EXPECT_EQ(form_->Label(), nullptr);
  EXPECT_FALSE(form_->Docked());

  ASSERT_TRUE(form_->EnsureWindows());
  HWND w = form_->Window();
  ASSERT_TRUE(w && ::IsWindow(w));
  EXPECT_EQ(ClassOf(::GetParent(w)), kParkingClass);
  EXPECT_EQ(TextOf(w), L"Kasse 2");
  EXPECT_NE(::GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE, 0);  // as Visible says
  EXPECT_EQ(form_->DeviceList(), FormDeviceList(w));
  EXPECT_EQ(form_->Label(), FormLabel(w));
  EXPECT_EQ(FormFont().lfWeight, FW_BOLD);
  EXPECT_EQ(CountThreadWindowsOf(kFormClass), 1);
  EXPECT_EQ(events_.lost, 1);
  RECT own{};
  ::GetClientRect(w, &own);
  EXPECT_EQ(own.right, ::MulDiv(kFormWidth, form_->Dpi(), 96));
  EXPECT_EQ(own.bottom, ::MulDiv(kFormHeight, form_->Dpi(), 96));

  // In a container again, and working: the device list holds items and
  // reports its clicks, and the form sees its keys first.
  DockInSite(form_->Dpi());
  EXPECT_EQ(::GetParent(w), frame_.Site());
  EXPECT_THAT(FormSurfaceProblems(w, form_->Dpi()), IsEmpty());
  HWND list = form_->DeviceList();
  ASSERT_NE(::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"QZ-Box 1")), CB_ERR);
  EXPECT_EQ(::SendMessageW(list, CB_GETCOUNT, 0, 0), 1);
  ::SendMessageW(w, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(list), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(events_.listClicks, 1);
  ::SendMessageW(list, WM_CHAR, 'a', 0);
  EXPECT_EQ(events_.keys, 1);

  // Lost once more, reported once more.
  DestroySite();
  EXPECT_EQ(events_.lost, 2);
  ASSERT_TRUE(form_->EnsureWindows());
  EXPECT_EQ(CountThreadWindowsOf(kFormClass), 1);
}

TEST_F(FormTest, ItsParkingWindowIsMadeAnewWhenThatWentToo) {
  HWND parking = ::GetParent(form_->Window());
  ASSERT_EQ(ClassOf(parking), kParkingClass);
  ::DestroyWindow(parking);
  EXPECT_EQ(events_.lost, 1);
  EXPECT_EQ(form_->Window(), nullptr);
  ASSERT_TRUE(form_->EnsureWindows());
  HWND now = ::GetParent(form_->Window());
  EXPECT_TRUE(::IsWindow(now));
  EXPECT_EQ(ClassOf(now), kParkingClass);
  EXPECT_EQ(CountThreadWindowsOf(kParkingClass), 1);
  // Docked and parked again: it goes back into the new parking window.
  DockInSite(form_->Dpi());
  EXPECT_THAT(FormSurfaceProblems(form_->Window(), form_->Dpi()), IsEmpty());
  form_->Park();
  EXPECT_EQ(::GetParent(form_->Window()), now);
}

TEST_F(FormTest, WindowsThatCannotBeMadeLeaveItWithoutThemUntilTheyCan) {
  const struct {
    const wchar_t* cls;
    bool parkingGone;
  } kCases[] = {
      {kFormClass, false},   {L"STATIC", false}, {L"COMBOBOX", false},
      {kParkingClass, true}, {kFormClass, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("no " + Narrow(c.cls) + (c.parkingGone ? ", the parking window gone" : ""));
    events_ = RecordedEvents{};
    DockInSite(form_->Dpi());
    if (c.parkingGone) {
      form_->Park();
      ::DestroyWindow(::GetParent(form_->Window()));
    } else {
      DestroySite();
    }
    ASSERT_EQ(events_.lost, 1);

    FailWindowCreation(c.cls, 1, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_FALSE(form_->EnsureWindows());
    EXPECT_FALSE(WindowFailurePending());
    EXPECT_EQ(form_->Window(), nullptr);
    EXPECT_EQ(form_->DeviceList(), nullptr);
    EXPECT_EQ(form_->Label(), nullptr);
    EXPECT_EQ(CountThreadWindowsOf(kFormClass), 0);
    EXPECT_EQ(events_.lost, 1);  // windows it drops itself are no loss
    // Calls on the windowless form do nothing.
    form_->ApplyProperties();
    form_->Park();
    form_->Move({0, 0, 10, 10});

    ASSERT_TRUE(form_->EnsureWindows());
    EXPECT_EQ(CountThreadWindowsOf(kFormClass), 1);
    EXPECT_EQ(CountThreadWindowsOf(kParkingClass), 1);
    DockInSite(form_->Dpi());
    EXPECT_THAT(FormSurfaceProblems(form_->Window(), form_->Dpi()), IsEmpty());
  }
  FailWindowCreation(nullptr, 0, 0);
}

}  // namespace
}  // namespace qz::win32::test
