// The shared Windows helpers: the handle owner (what it closes, when, and
// with which closer), the in-out texts that replace a host's BSTRs all or
// nothing, and the code-page conversions.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "win32/com_util.h"
#include "control/win32/errors.h"
#include "control/win32/result_texts.h"
#include "win32/text.h"
#include "win32/unique_any.h"

namespace qz::win32::test {
namespace {

// --- The handle owner ---------------------------------------------------------------

// Records what it closes, in its own log: the closer goes with the handle.
struct LoggingCloser {
  std::vector<int>* log = nullptr;
  void operator()(int h) const noexcept { log->push_back(h); }
};
// -1 is the invalid value; 0 is a handle like any other.
using Owner = UniqueAny<int, LoggingCloser, -1>;

TEST(UniqueAny, ClosesEachHandleOnceAndNeverTheInvalidValue) {
  std::vector<int> closed;
  {
    Owner none(-1, LoggingCloser{&closed});
    EXPECT_FALSE(none);
    Owner a(0, LoggingCloser{&closed});
    EXPECT_TRUE(a);
    a.Reset(7);  // closes 0
    a.Reset(7);  // the same handle again: kept, not closed
    EXPECT_EQ(a.Get(), 7);
    a.Reset();  // closes 7
    a.Reset();  // holds nothing: closes nothing
    EXPECT_FALSE(a);
    EXPECT_EQ(a.Get(), -1);
    a.Reset(9);
  }  // 9 goes with its owner, the invalid one closes nothing
  EXPECT_EQ(closed, (std::vector<int>{0, 7, 9}));
}

TEST(UniqueAny, DetachGivesTheHandleUpAndPutClosesBeforeHandingItsPlaceOut) {
  std::vector<int> closed;
  Owner a(3, LoggingCloser{&closed});
  EXPECT_EQ(a.Detach(), 3);
  EXPECT_FALSE(a);
  a.Reset(4);
  int* slot = a.Put();
  EXPECT_EQ(closed, std::vector<int>{4});
  EXPECT_EQ(*slot, -1);
  *slot = 5;  // as an out parameter fills it
  EXPECT_EQ(a.Get(), 5);
  a.Reset();
  EXPECT_EQ(closed, (std::vector<int>{4, 5}));
}

TEST(UniqueAny, AMoveCarriesTheHandleWithItsCloserAndClosesWhatTheTargetHeld) {
  std::vector<int> logA, logB;
  Owner a(1, LoggingCloser{&logA});
  Owner b(2, LoggingCloser{&logB});
  b = std::move(a);
  EXPECT_FALSE(a);
  EXPECT_EQ(b.Get(), 1);
  EXPECT_EQ(logB, std::vector<int>{2});  // b's old handle, by b's old closer
  EXPECT_TRUE(logA.empty());
  Owner c(std::move(b));
  EXPECT_FALSE(b);
  EXPECT_EQ(c.Get(), 1);
  c = std::move(c);  // moving onto itself keeps the handle
  EXPECT_EQ(c.Get(), 1);
  c.Reset();
  EXPECT_EQ(logA, std::vector<int>{1});  // the handle's own closer closed it
  EXPECT_EQ(logB, std::vector<int>{2});
}

TEST(UniqueAny, RealHandlesAreClosedAndWindowsDestroyedOnce) {
  HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(raw, nullptr);
  {
    UniqueHandle event(raw);
    DWORD flags = 0;
    EXPECT_TRUE(::GetHandleInformation(event.Get(), &flags));
  }
  DWORD flags = 0;
  EXPECT_FALSE(::GetHandleInformation(raw, &flags));  // closed with its owner

  // A file that did not open is INVALID_HANDLE_VALUE, which counts as none.
  UniqueFile missing(::CreateFileW(L"Z:\\qz-no-such-folder\\none.txt", GENERIC_READ, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(missing);
  EXPECT_FALSE(UniqueFile());
  EXPECT_FALSE(UniqueHandle());

  UniqueWindow window(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        nullptr, nullptr));
  ASSERT_TRUE(window);
  const HWND hwnd = window.Get();
  window.Reset();
  EXPECT_FALSE(::IsWindow(hwnd));
  // One destroyed by other means is not destroyed again.
  window.Reset(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr));
  ASSERT_TRUE(window);
  ASSERT_TRUE(::DestroyWindow(window.Get()));
  window.Reset();
  EXPECT_FALSE(window);
}

// --- In-out texts -------------------------------------------------------------------

// Makes BSTRs like ToBstr, but the nth one (from 1; 0: none) fails.
int g_made = 0;
int g_failAt = 0;
BSTR MakeOrFail(std::u16string_view text) {
  ++g_made;
  return g_made == g_failAt ? nullptr : ToBstr(text);
}

// The host's side: three in-out texts and an out text.
struct HostTexts {
  std::array<Bstr, 3> texts{Bstr(u"host 1"), Bstr(u"host 2"), Bstr(u"host 3")};
  std::array<BSTR, 3> before{};
  std::array<BSTR*, 3> params{};
  BSTR out = nullptr;
  HostTexts() {
    for (size_t i = 0; i < texts.size(); ++i) {
      before[i] = texts[i].Get();
      params[i] = &before[i];
    }
  }
  // The BSTRs now in the parameters, owned by this side again.
  void TakeBack() {
    for (size_t i = 0; i < texts.size(); ++i) {
      if (before[i] != texts[i].Get()) {
        texts[i].Detach();  // freed by the helper when it replaced it
        texts[i] = Bstr::Attach(before[i]);
      }
    }
  }
  ~HostTexts() { ::SysFreeString(out); }
};

const std::array<std::u16string, 3> kNewTexts = {u"new 1", u"", u"new 3"};

// The failure f() threw, or S_OK.
template <class F>
HRESULT FailureOf(F&& f) {
  try {
    f();
    return S_OK;
  } catch (const ComError& e) {
    return e.hr();
  }
}

TEST(ReplaceTexts, AFailureToMakeAnyTextLeavesEveryHostTextAsItWas) {
  // Three in-out texts and the out text: four BSTRs, any of which may fail.
  for (int failAt = 1; failAt <= 4; ++failAt) {
    SCOPED_TRACE("BSTR " + std::to_string(failAt) + " fails");
    HostTexts host;
    const std::array<BSTR, 3> original = host.before;
    g_made = 0;
    g_failAt = failAt;
    EXPECT_EQ(
        FailureOf([&] { ReplaceTexts(host.params, kNewTexts, &host.out, u"result", &MakeOrFail); }),
        E_OUTOFMEMORY);
    EXPECT_EQ(host.before, original);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(FromBstr(host.before[i]),
                u"host " + std::u16string(1, static_cast<char16_t>(u'1' + i)));
    }
    EXPECT_EQ(host.out, nullptr);
  }
}

TEST(ReplaceTexts, ReplacesEveryHostTextAndGivesTheOutText) {
  HostTexts host;
  g_made = 0;
  g_failAt = 0;
  ReplaceTexts(host.params, kNewTexts, &host.out, u"result", &MakeOrFail);
  host.TakeBack();
  EXPECT_EQ(g_made, 4);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(host.texts[i].Text(), kNewTexts[i]);
  EXPECT_NE(host.texts[1].Get(), nullptr);  // an empty text is an empty BSTR, not null
  EXPECT_EQ(FromBstr(host.out), u"result");
}

TEST(ReplaceTexts, ANullPointerFailsBeforeAnythingIsMade) {
  HostTexts host;
  host.params[2] = nullptr;
  g_made = 0;
  g_failAt = 0;
  EXPECT_EQ(
      FailureOf([&] { ReplaceTexts(host.params, kNewTexts, &host.out, u"result", &MakeOrFail); }),
      E_POINTER);
  EXPECT_EQ(g_made, 0);
  EXPECT_EQ(host.out, nullptr);
}

TEST(ResultTexts, TheProvidersFieldsStartAsTheHostsTextsAndReplaceThemWithTheResult) {
  HostTexts host;
  BSTR result = nullptr;
  ResultTexts<3> texts(host.params, &result);
  std::array<std::u16string*, 3> fields = texts.Fields();
  EXPECT_EQ(*fields[0], u"host 1");
  EXPECT_EQ(*fields[2], u"host 3");
  *fields[1] = u"answer";
  texts.Commit(u"ok");
  host.TakeBack();
  EXPECT_EQ(host.texts[0].Text(), u"host 1");
  EXPECT_EQ(host.texts[1].Text(), u"answer");
  EXPECT_EQ(FromBstr(result), u"ok");
  ::SysFreeString(result);
}

// --- Code pages ---------------------------------------------------------------------

TEST(CodePageText, ConvertsThroughTheGivenPageAndRefusesWhatIsNotValidThere) {
  const std::u16string persian = u"\u0633\u0644\u0627\u0645";
  EXPECT_EQ(Utf8ToU16(U16ToUtf8(persian)), persian);
  EXPECT_EQ(U16ToUtf8(persian), "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85");
  // The same letters in Windows-1256, whatever the system's own page.
  EXPECT_EQ(FromUtf16(1256, persian), "\xD3\xE1\xC7\xE3");
  EXPECT_EQ(ToUtf16(1256, "\xD3\xE1\xC7\xE3"), persian);
  // Malformed UTF-8: replaced, or refused when asked to be strict.
  EXPECT_EQ(Utf8ToU16("a\xFF"
                      "b"),
            u"a\uFFFDb");
  EXPECT_EQ(ToUtf16(CP_UTF8,
                    "a\xFF"
                    "b",
                    MB_ERR_INVALID_CHARS),
            u"");
  EXPECT_EQ(ToUtf16(CP_UTF8, ""), u"");
  EXPECT_EQ(FromUtf16(CP_UTF8, u""), "");
}

}  // namespace
}  // namespace qz::win32::test
