/*
 * Loads the simulated-box control DLL and its bench exports, makes controls from its class
 * factory, and gives each test a bench. SetUp initializes OLE; StartBench begins the simulation,
 * makes a control and selects the bench's box; EndBench releases the control, pumps messages and
 * ends the simulation, before TearDown uninitializes OLE.
 */
#include "tests/win/support/sim_control.h"

#include "win32/proc_address.h"

namespace qz::win32::test {

std::wstring SimControlDllPath() { return BuildFilePath(QZ_CONTROL_SIM_DLL); }

bool SimControlDll::Load() {
  // The library is loaded once per object; a later Load reuses the handle and looks the exports up
  // again.
  if (!dll_) dll_ = ::LoadLibraryW(SimControlDllPath().c_str());
  if (!dll_) return false;
  getClassObject_ = ProcAddress<GetClassObjectFn>(dll_, "DllGetClassObject");
  begin_ = ProcAddress<QzSimBeginFn>(dll_, "QzSimBegin");
  end_ = ProcAddress<QzSimEndFn>(dll_, "QzSimEnd");
  unanswered_ = ProcAddress<QzSimLeavePurchasesUnansweredFn>(dll_, "QzSimLeavePurchasesUnanswered");
  seen_ = ProcAddress<QzSimTerminalSeenFn>(dll_, "QzSimTerminalSeen");
  age_ = ProcAddress<QzSimLastAnswerFrameAgeFn>(dll_, "QzSimLastAnswerFrameAge");
  beginBoxes_ = ProcAddress<QzSimBeginBoxesFn>(dll_, "QzSimBeginBoxes");
  boxSeen_ = ProcAddress<QzSimSeenByBoxFn>(dll_, "QzSimSeenByBox");
  // Load succeeds only when all eight exports were found.
  return getClassObject_ && begin_ && end_ && unanswered_ && seen_ && age_ && beginBoxes_ &&
         boxSeen_;
}

ComPtr<IQZPOS> SimControlDll::NewControl() { return ControlFromFactory(getClassObject_); }

ComPtr<IClassFactory> SimControlDll::Factory() {
  ComPtr<IClassFactory> factory;
  // Without the export the factory stays null.
  if (getClassObject_) getClassObject_(CLSID_QZPOS, IID_IClassFactory, factory.PutVoid());
  return factory;
}

SimControlDll::Seen SimControlDll::TerminalSeen() {
  Seen s;
  char amount[64] = {};
  // The amount is copied only when the export exists and succeeds; otherwise the Seen keeps its
  // defaults.
  if (seen_ && SUCCEEDED(seen_(&s.requests, &s.purchases, amount, sizeof(amount)))) {
    s.amount = amount;
  }
  return s;
}

double SimControlDll::LastAnswerFrameAge() {
  // -1 is returned when the export is missing or leaves the value unset.
  double ms = -1;
  if (age_) age_(&ms);
  return ms;
}

void SimBenchTest::SetUp() {
  ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
  // The flag is set only after OleInitialize succeeded, since a failed ASSERT returns first and
  // TearDown then skips OleUninitialize.
  oleInitialized_ = true;
}

void SimBenchTest::TearDown() {
  EndBench();
  if (oleInitialized_) ::OleUninitialize();
}

void SimBenchTest::EndBench() {
  // The control is released and its pending messages pumped before the bench ends.
  pos_ = nullptr;
  PumpMessages();
  // The flag makes EndBench a no-op the second time, so a test can end the bench itself before
  // TearDown.
  if (benchRunning_) {
    EXPECT_EQ(SimControlDll::End(), S_OK);
    benchRunning_ = false;
  }
}

bool SimBenchTest::StartBench(int box, int company, int model, int fault, UINT answer_delay_ms) {
  const QzSimSetup setup{box, company, model, fault, answer_delay_ms};
  if (Begin(setup) != S_OK) return false;
  pos_ = SimControlDll::NewControl();
  // Short-circuiting keeps a null control from being called; Check_Interval(100) must succeed
  // before the box is selected.
  return pos_ && pos_->Check_Interval(100) == S_OK && SelectBenchBox(pos_.Get(), box);
}

bool SelectBenchBox(IQZPOS* pos, int box) {
  // The box's arrival is reported from the control's message loop.
  PumpMessages();
  // The search comes before any selection, which picks from its results.
  if (FAILED(pos->POS_Search_Devices())) return false;
  Bstr name;
  if (box == QzSimReportBox) {
    // Entry 1 is the storage box, entry 2 the report box.
    if (FAILED(pos->POS_Select_Device(1, name.Put())) || name.Text().empty()) return false;
    // name is overwritten here, so the final check sees entry 2's name.
    if (FAILED(pos->POS_Select_Device(2, name.Put()))) return false;
  } else {
    if (FAILED(pos->POS_Select_Device(1, name.Put()))) return false;
  }
  // An empty name counts as no box selected.
  return !name.Text().empty();
}

HWND DeviceListWindow(IUnknown* control) {
  ComPtr<IOleWindow> window;
  HWND form = nullptr;
  if (FAILED(control->QueryInterface(IID_IOleWindow, window.PutVoid())) ||
      FAILED(window->GetWindow(&form))) {
    return nullptr;
  }
  // The device list is the first COMBOBOX child of the control's window; nullptr when the control
  // gives no window.
  return ::FindWindowExW(form, nullptr, L"COMBOBOX", nullptr);
}

}  // namespace qz::win32::test
