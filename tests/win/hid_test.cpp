// The Windows HID controller and the read-thread hand-off, on what Wine
// offers: its own HID devices (no bridge box among them), device-change
// messages, and a named pipe standing in for an interface's report stream.
#include <windows.h>

#include <dbt.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "control/links/bridge_protocol.h"
#include "control/links/hid_link.h"
#include "control/win32/event_loop_win.h"
#include "control/win32/hid_win32.h"
#include "tests/sim/box_link_codec.h"
#include "tests/sim/hid_boxes.h"
#include "tests/sim/sim_scheduler.h"

namespace qz::win32 {
namespace {

bool IsBox(uint16_t vid, uint16_t pid) {
  return (vid == kFeatureBoxVendorId && pid == kFeatureBoxProductId) ||
         (vid == kReportBoxVendorId && pid == kReportBoxProductId);
}

std::string Pattern(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>((i * 13 + 1) & 0xFF);
  return s;
}

TEST(HidApi, LoadsTheSystemLibraries) {
  auto api = HidApi::Load();
  ASSERT_NE(api, nullptr);
  GUID zero{};
  EXPECT_NE(memcmp(&api->hid_guid, &zero, sizeof(GUID)), 0);
  // Loaded from the system folder, not from the program's.
  wchar_t dir[MAX_PATH], name[MAX_PATH];
  UINT n = ::GetSystemDirectoryW(dir, MAX_PATH);
  ASSERT_GT(::GetModuleFileNameW(::GetModuleHandleW(L"hid.dll"), name, MAX_PATH), 0u);
  EXPECT_EQ(_wcsnicmp(name, dir, n), 0);
}

TEST(WinHidController, EnumerationListsNoBoxAndReportsEachInterfaceOnce) {
  WinHidController controller;
  ASSERT_TRUE(controller.Available());
  std::vector<HidInterfaceInfo> present = controller.Enumerate();
  for (const HidInterfaceInfo& info : present) {
    EXPECT_FALSE(IsBox(info.vendor_id, info.product_id));
    EXPECT_FALSE(info.path.empty());
  }
  EXPECT_EQ(controller.OpenInterface(kFeatureBoxVendorId, kFeatureBoxProductId), nullptr);

  std::vector<std::u16string> arrived;
  controller.SetArrivalHandler([&](const std::shared_ptr<HidDevice>& d) {
    arrived.push_back(d->Path());
    d->ProductName();  // opens the interface; must not fail loudly
  });
  WinEventLoop loop;
  ASSERT_TRUE(controller.Start());
  EXPECT_TRUE(loop.WaitUntil([&] { return controller.Scans() == 1; }, 10000));
  EXPECT_EQ(arrived.size(), present.size());
  controller.Rescan();
  EXPECT_EQ(arrived.size(), present.size());
}

TEST(WinHidController, WinesOwnInterfacesAreCheckedOutReadAndReleased) {
  WinHidController controller;
  controller.Rescan();
  if (controller.Devices().empty()) GTEST_SKIP() << "this Wine offers no HID interface";
  for (const std::shared_ptr<HidDevice>& d : controller.Devices()) {
    EXPECT_FALSE(d->ProductName().empty());
    ASSERT_TRUE(d->CheckOut());
    EXPECT_FALSE(d->CheckOut());
    EXPECT_GT(d->OutputReportLength(), 0u);
    auto* win = dynamic_cast<WinHidDevice*>(d.get());
    ASSERT_NE(win, nullptr);
    d->SetDataHandler([](uint8_t, std::span<const uint8_t>) {});
    EXPECT_TRUE(win->ReaderRunning());  // an overlapped read is pending now
    d->CheckIn();                       // cancels it and ends the thread
    EXPECT_FALSE(win->ReaderRunning());
    EXPECT_FALSE(d->CheckedOut());
    EXPECT_TRUE(d->CheckOut());  // released, so it can be taken again
    d->CheckIn();

    // Feature reports on an interface that has none fail without harm.
    auto handle = controller.OpenInterface(d->VendorId(), d->ProductId());
    ASSERT_NE(handle, nullptr);
    uint8_t report[65] = {};
    EXPECT_FALSE(handle->GetFeature(report));
    EXPECT_FALSE(handle->SetFeature(report));
  }
}

TEST(WinHidController, DeviceChangeMessagesReachTheHiddenWindow) {
  WinEventLoop loop;
  WinHidController controller;
  ASSERT_TRUE(controller.Start());
  ASSERT_NE(controller.NotifyWindow(), nullptr);
  EXPECT_FALSE(::IsWindowVisible(controller.NotifyWindow()));
  ASSERT_TRUE(loop.WaitUntil([&] { return controller.Scans() == 1; }, 10000));

  // Posted to the window, as the system does for a registered interface class.
  ::PostMessageW(controller.NotifyWindow(), WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
  EXPECT_TRUE(loop.WaitUntil([&] { return controller.Scans() == 2; }, 10000));
  EXPECT_EQ(controller.DeviceChangeMessages(), 1);

  // Broadcast to every top-level window, as for a volume or node change.
  DWORD_PTR result = 0;
  ::SendMessageTimeoutW(HWND_BROADCAST, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0, SMTO_ABORTIFHUNG,
                        2000, &result);
  EXPECT_TRUE(loop.WaitUntil([&] { return controller.Scans() == 3; }, 10000));
  EXPECT_EQ(controller.DeviceChangeMessages(), 2);

  // A burst of changes asks for one scan, not one each: the scan comes, and
  // no other after it.
  for (int k = 0; k < 5; ++k)
    ::SendMessageW(controller.NotifyWindow(), WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
  EXPECT_TRUE(loop.WaitUntil([&] { return controller.Scans() >= 4; }, 10000));
  loop.WaitUntil([] { return false; }, 100);
  EXPECT_EQ(controller.Scans(), 4);
}

TEST(WinHidDevice, InterfaceThatIsNotThereCannotBeUsed) {
  WinHidDevice device(HidApi::Load(), L"\\\\?\\hid#vid_c251&pid_7192#none#{0}", 0xC251, 0x7192);
  EXPECT_EQ(device.ProductName(), u"");
  EXPECT_FALSE(device.CheckOut());
  const uint8_t report[65] = {};
  EXPECT_FALSE(device.WriteOutputReport(report));
  device.SetDataHandler([](uint8_t, std::span<const uint8_t>) {});
  EXPECT_FALSE(device.ReaderRunning());
}

// ---- The read thread's hand-off to the UI thread ---------------------------

class HandOffTest : public ::testing::Test {
 protected:
  WinEventLoop loop;
  HidLinkState state;
  SelectionState selection;
  HidLink link{state, selection, loop};
};

// A device whose data handler the test calls from threads of its own.
class ThreadedDevice : public HidDevice {
 public:
  const std::u16string& Path() const override { return path_; }
  uint16_t VendorId() const override { return kReportBoxVendorId; }
  uint16_t ProductId() const override { return kReportBoxProductId; }
  std::u16string ProductName() override { return u"test"; }
  bool CheckOut() override { return true; }
  void CheckIn() override {}
  bool CheckedOut() const override { return true; }
  void SetDataHandler(DataHandler handler) override { handler_ = std::move(handler); }
  bool HasDataHandler() const override { return static_cast<bool>(handler_); }
  std::size_t OutputReportLength() override { return 65; }
  bool WriteOutputReport(std::span<const uint8_t>) override { return false; }
  void Deliver(std::string frame) {
    frame.resize(64, '\0');
    handler_(0, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(frame.data()), 64));
  }

 private:
  std::u16string path_ = u"thread";
  DataHandler handler_;
};

TEST_F(HandOffTest, PostedReportReachesDispatchFrameOnTheUiThread) {
  ThreadedDevice device;
  link.HookDataHandler(device);
  const std::string answer = Pattern(130);
  sim::BridgeBoxLogic box;
  std::vector<std::string> reports = box.LongAnswerReports(answer);
  std::thread reader([&] {
    for (const std::string& r : reports) device.Deliver(r);
  });
  reader.join();
  EXPECT_FALSE(state.FrameArrived);  // the read thread touched no link state
  // Queued behind the reports: runs on the UI thread after they were dispatched.
  const DWORD ui = ::GetCurrentThreadId();
  bool probed = false, complete_before_probe = false, probe_on_ui = false;
  loop.Post([&] {
    probed = true;
    complete_before_probe = state.AnswerComplete;
    probe_on_ui = ::GetCurrentThreadId() == ui;
  });
  ASSERT_TRUE(loop.WaitUntil([&] { return probed; }, 10000));
  EXPECT_TRUE(complete_before_probe);
  EXPECT_TRUE(probe_on_ui);
  EXPECT_EQ(state.LongAnswer, answer);
}

// The simulated boxes on their own thread, under the real message loop: the
// arrival comes from the loop, the answers through the read-thread hand-off.
TEST_F(HandOffTest, SimulatedReportBoxAnswersThroughTheMessageLoop) {
  sim::ThreadScheduler device_thread;
  sim::SimHidController controller(loop);
  auto box = std::make_shared<sim::SimReportBox>(device_thread);
  std::shared_ptr<HidDevice> arrived;
  controller.SetArrivalHandler([&](const std::shared_ptr<HidDevice>& d) {
    if (d->CheckOut()) {
      link.HookDataHandler(*d);
      selection.CurrentHidDevice = d;
      arrived = d;
      link.SendBridgeCommand(kCmdGreeting, "");
    }
  });
  controller.Plug(box);
  ASSERT_TRUE(loop.WaitUntil([&] { return arrived != nullptr; }, 10000));
  EXPECT_EQ(box->logic.greetings, 1);

  link.SendBridgeCommand(kCmdInformation, "");
  ASSERT_TRUE(loop.WaitUntil([&] { return state.LastDataReady; }, 10000));
  EXPECT_EQ(state.LastCommand, kCmdInformation);
  EXPECT_EQ(state.LastPayload, box->logic.information);

  box->logic.faults.fail_writes = -1;
  state.LastDataReady = false;
  link.SendBridgeCommand(kCmdSerialNumber, "");
  EXPECT_EQ(box->write_times.size(), 7u);  // two that went out, five that failed
  EXPECT_FALSE(loop.WaitUntil([&] { return state.LastDataReady; }, 200));
}

// A named pipe plays the interface: the device's overlapped read thread takes
// its 65-byte messages as input reports, and output reports go back through it.
class PipeDeviceTest : public HandOffTest {
 protected:
  void SetUp() override {
    name = L"\\\\.\\pipe\\qz-hid-test-" + std::to_wstring(::GetCurrentProcessId());
    server = UniqueFile(::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX,
                                           PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1,
                                           4096, 4096, 0, nullptr));
    ASSERT_TRUE(server);
    device = std::make_shared<WinHidDevice>(HidApi::Load(), name, kReportBoxVendorId,
                                            kReportBoxProductId);
    ASSERT_TRUE(device->CheckOut());
    BOOL connected = ::ConnectNamedPipe(server.Get(), nullptr);
    ASSERT_TRUE(connected || ::GetLastError() == ERROR_PIPE_CONNECTED);
  }
  bool Send(const std::string& frame) {
    std::string report(1, '\0');
    report += frame;
    report.resize(65, '\0');
    DWORD written = 0;
    return ::WriteFile(server.Get(), report.data(), 65, &written, nullptr) && written == 65;
  }

  std::wstring name;
  UniqueFile server;
  std::shared_ptr<WinHidDevice> device;
};

TEST_F(PipeDeviceTest, ReadThreadHandsReportsToTheUiThreadInOrder) {
  EXPECT_FALSE(device->CheckOut());  // already checked out
  link.HookDataHandler(*device);
  EXPECT_TRUE(device->ReaderRunning());
  const std::string answer = Pattern(200);
  sim::BridgeBoxLogic box;
  for (const std::string& r : box.LongAnswerReports(answer)) ASSERT_TRUE(Send(r));
  ASSERT_TRUE(loop.WaitUntil([&] { return state.AnswerComplete; }, 10000));
  EXPECT_EQ(state.LongAnswer, answer);
}

TEST_F(PipeDeviceTest, OutputReportsGoOutWholeWithReportIdZero) {
  link.HookDataHandler(*device);
  selection.CurrentHidDevice = device;
  EXPECT_EQ(device->OutputReportLength(), 65u);
  std::string got(100, '\0');
  DWORD read = 0;
  std::thread server_side([&] {
    ::ReadFile(server.Get(), got.data(), static_cast<DWORD>(got.size()), &read, nullptr);
  });
  link.SendBridgeCommand(kCmdInformation, "");
  server_side.join();
  ASSERT_EQ(read, 65u);
  EXPECT_EQ(got[0], '\0');
  auto frame = sim::BoxDecodeFrame(std::string_view(got).substr(1, 64));
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->command, kCmdInformation);
}

TEST_F(PipeDeviceTest, CheckInStopsAReadThreadWaitingForAReport) {
  link.HookDataHandler(*device);
  ASSERT_TRUE(device->ReaderRunning());
  device->CheckIn();
  EXPECT_FALSE(device->ReaderRunning());
  EXPECT_FALSE(device->CheckedOut());
}

TEST_F(PipeDeviceTest, ReadThreadEndsWhenTheInterfaceGoesAway) {
  link.HookDataHandler(*device);
  ASSERT_TRUE(Send(sim::BoxEncodeFrame(kCmdSerialNumber, "654321")));
  ASSERT_TRUE(loop.WaitUntil([&] { return state.LastDataReady; }, 10000));
  server.Reset();  // unplugged
  device->MarkGone();
  device->CheckIn();  // joins a thread that has ended or ends now
  EXPECT_FALSE(device->CheckOut());
  EXPECT_EQ(state.LastPayload, "654321");
}

}  // namespace
}  // namespace qz::win32
