/*
 * Replaces the form's message box function with one that records each box's text, caption and
 * flags in a static list, runs the OnShow hook and answers IDOK, for as long as a RecordedBoxes
 * lives. The pump helpers drain the thread's queue and note WM_QUIT instead of acting on it. After
 * runs callbacks from thread timers, keyed by timer id. OrvalinTest destroys the form and pumps
 * before it removes the recorder, so boxes raised while the form goes away are still recorded.
 */
#include "tests/win/orvalin/host_fixture.h"

#include <commctrl.h>

#include <map>

#include "sample/ui/message_box.h"

namespace qz::win32::test {

namespace {

// Set by PumpQueued when WM_QUIT arrives; only ForgetQuit clears it, and SetUp calls ForgetQuit.
bool g_quit = false;
std::map<UINT_PTR, std::function<void()>> g_later;

int RecordBox(HWND, std::u16string_view text, std::u16string_view caption, UINT flags) {
  RecordedBoxes::Shown().push_back({std::u16string(text), std::u16string(caption), flags});
  if (RecordedBoxes::OnShow()) RecordedBoxes::OnShow()();
  return IDOK;
}

// The timer is killed first so it fires once. The callback is moved out and erased before it runs,
// so a callback that calls After again can change the map.
void CALLBACK LaterTimer(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  auto it = g_later.find(id);
  if (it == g_later.end()) return;
  std::function<void()> f = std::move(it->second);
  g_later.erase(it);
  f();
}

}  // namespace

RecordedBoxes::RecordedBoxes() {
  Shown().clear();
  OnShow() = nullptr;
  orvalin::ui::SetMessageBoxFunction(&RecordBox);
}

RecordedBoxes::~RecordedBoxes() {
  orvalin::ui::SetMessageBoxFunction(nullptr);
  OnShow() = nullptr;
}

std::vector<ShownBox>& RecordedBoxes::Shown() {
  static std::vector<ShownBox> shown;
  return shown;
}

std::function<void()>& RecordedBoxes::OnShow() {
  static std::function<void()> f;
  return f;
}

void PumpQueued() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      g_quit = true;
      continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeout_ms) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    PumpQueued();
    if (done()) return true;
    // Unsigned subtraction keeps the elapsed time right when GetTickCount wraps.
    if (::GetTickCount() - start > timeout_ms) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

bool QuitSeen() { return g_quit; }
void ForgetQuit() { g_quit = false; }

void After(DWORD ms, std::function<void()> f) {
  const UINT_PTR id = ::SetTimer(nullptr, 0, ms, &LaterTimer);
  // When SetTimer fails (id 0), the callback is dropped and never runs.
  if (id) g_later[id] = std::move(f);
}

std::u16string TextOf(HWND window) { return orvalin::ui::WindowText(window); }

void OrvalinTest::SetUp() {
  // A failed assertion returns from SetUp here, so oleInitialized_ stays false and TearDown skips
  // OleUninitialize.
  ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
  oleInitialized_ = true;
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&icc);
  boxes_ = std::make_unique<RecordedBoxes>();
  ForgetQuit();
}

void OrvalinTest::TearDown() {
  form_.reset();
  PumpQueued();
  boxes_.reset();
  if (oleInitialized_) ::OleUninitialize();
}

bool OrvalinTest::StartForm(bool startUp) {
  form_ = std::make_unique<orvalin::MainForm>();
  const HRESULT hr = form_->Create();
  EXPECT_EQ(hr, S_OK);
  if (FAILED(hr)) return false;
  form_->Show(SW_SHOWNOACTIVATE);
  if (startUp) PumpQueued();
  return true;
}

orvalin::ui::Component& OrvalinTest::C(std::u16string_view name) {
  orvalin::ui::Component* c = form_->Find(name);
  if (!c) throw std::logic_error("no component");
  return *c;
}

void OrvalinTest::Do(const FormStep& s) {
  switch (s.how) {
    case FormStep::Type:
      Type(s.component, s.text);
      break;
    case FormStep::Pick:
      Pick(s.component, s.index);
      break;
    case FormStep::Choose:
      ::SendMessageW(C(s.component).Buttons().at(static_cast<std::size_t>(s.index)), BM_CLICK, 0,
                     0);
      PumpQueued();
      break;
  }
}

void OrvalinTest::UserClick(std::u16string_view name) {
  HWND button = C(name).Window();
  ::SendMessageW(::GetParent(button), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
}

void FakeControlTest::SetUp() {
  OrvalinTest::SetUp();
  registered_ = std::make_unique<RegisteredFake>();
  ASSERT_TRUE(registered_->Ok());
}

void FakeControlTest::TearDown() {
  OrvalinTest::TearDown();
  registered_.reset();
}

}  // namespace qz::win32::test
