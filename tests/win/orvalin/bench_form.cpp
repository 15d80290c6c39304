/*
 * Runs the Orvalin form against the simulated-box DLL. SetUp registers the DLL's class factory for
 * CLSID_QZPOS in process, StartOnBox or StartWithoutBox begins a bench and starts the form, and
 * TearDown undoes these in reverse. The form is destroyed first, before the class object is
 * revoked and the bench ended, because its control came from that factory.
 */
#include "tests/win/orvalin/bench_form.h"

#include <ole2.h>

#include <string>

#include "win32/text.h"

namespace qz::win32::test {

void OrvalinOnABench::SetUp() {
  OrvalinTest::SetUp();
  ComPtr<IClassFactory> factory = SimControlDll::Factory();
  ASSERT_TRUE(factory);
  ASSERT_EQ(::CoRegisterClassObject(CLSID_QZPOS, factory.Get(), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie_),
            S_OK);
}

void OrvalinOnABench::TearDown() {
  // The control goes with the form, before its bench ends.
  form_.reset();
  PumpQueued();
  // cookie_ stays 0 when registration failed, so only a registered class object is revoked.
  if (cookie_) ::CoRevokeClassObject(cookie_);
  // bench_ is set only after Begin succeeded, so End is called only for a bench that began.
  if (bench_) {
    EXPECT_EQ(SimControlDll::End(), S_OK);
  }
  OrvalinTest::TearDown();
}

void OrvalinOnABench::StartOnBox(int box, int company, int model, int fault, UINT answer_delay_ms) {
  const QzSimSetup setup{box, company, model, fault, answer_delay_ms};
  ASSERT_EQ(SimControlDll::Begin(setup), S_OK);
  bench_ = true;
  ASSERT_TRUE(StartForm());
  // A report box shows two device entries, so the search count must read "2"; the other boxes show
  // "1".
  const std::u16string count = box == QzSimReportBox ? u"2" : u"1";
  ASSERT_TRUE(PumpUntil([&] { return Text(u"NumberOfDevicesEdit") == count; }))
      << U16ToUtf8(Text(u"NumberOfDevicesEdit"));
  EXPECT_FALSE(Text(u"SelectDeviceEdit").empty());
  // The start-up clicks selected entry 1, so entry 2 is chosen by hand here, with the edit cleared
  // first so that the check below sees the new selection.
  if (box == QzSimReportBox) {
    Type(u"DeviceNumberEdit1", u"2");
    Type(u"SelectDeviceEdit", u"");
    UserClick(u"SelectDeviceButton");
    EXPECT_FALSE(Text(u"SelectDeviceEdit").empty());
  }
  ASSERT_TRUE(Boxes().empty());
}

void OrvalinOnABench::StartWithoutBox() {
  ASSERT_EQ(SimControlDll::Begin(QzSimSetup{QzSimNoBox, 0, 0, 0, 0}), S_OK);
  bench_ = true;
  ASSERT_TRUE(StartForm());
  ASSERT_TRUE(PumpUntil([&] { return Text(u"NumberOfDevicesEdit") == u"0"; }))
      << U16ToUtf8(Text(u"NumberOfDevicesEdit"));
}

ComPtr<IQZPOS> OrvalinOnABench::Control() const {
  return form_ && form_->Host() ? form_->Host()->Query<IQZPOS>() : ComPtr<IQZPOS>();
}

}  // namespace qz::win32::test
