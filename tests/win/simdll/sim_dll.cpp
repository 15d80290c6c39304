// The simulated-box variant of the control DLL (see sim_hooks.h): the same
// server, with simulated platform pieces installed when the DLL loads.
#include "tests/win/simdll/sim_hooks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "control/hid.h"
#include "control/host_files.h"
#include "control/win32/adapters.h"
#include "tests/sim/fake_disk.h"
#include "tests/sim/fake_host_files.h"
#include "tests/sim/hid_boxes.h"
#include "tests/sim/sadad_terminal.h"
#include "tests/sim/sim_scheduler.h"
#include "tests/sim/storage_box.h"

using namespace qz;
using namespace qz::sim;

namespace {

using SteadyClock = std::chrono::steady_clock;

// One bench: the box plugged in and the terminal behind it.
struct Bench {
  explicit Bench(const QzSimSetup& setup, FakeDiskPlatform& platform, FakeHostFiles& files)
      : terminal(setup.terminal_model) {
    terminal.fault = static_cast<SadadFault>(setup.terminal_fault);
    sched = std::make_unique<ThreadScheduler>();
    auto answer = [this](std::string_view message) -> std::optional<std::string> {
      std::lock_guard lock(terminal_mutex);
      std::string a = terminal.Receive(message);
      if (a.empty()) return std::nullopt;
      return a;
    };
    if (setup.box == QzSimFeatureBox) {
      auto box = std::make_shared<SimFeatureBox>(*sched);
      box->logic.terminal = [answer](const PortMessage& m) { return answer(m.data); };
      box->logic.faults.delay_ms = setup.answer_delay_ms;
      hid = box;
    } else if (setup.box == QzSimReportBox || setup.box == QzSimStorageBox) {
      storage = std::make_unique<SimStorageBox>(platform, files, 'E');
      if (setup.box == QzSimStorageBox) {
        // The box hands the terminal what follows the port message's nine
        // header bytes, and its answer goes into the volume's reply.
        storage->terminal = [answer](const std::string& m) -> std::optional<std::string> {
          if (m.size() < 9) return std::nullopt;
          return answer(std::string_view(m).substr(9));
        };
        // The box answers as the control appends to its request file: a reply
        // that changed is a frame handed to the control.
        if (FakeHostFile* f = files.Find(storage->RequestPath())) {
          f->on_append = [this, inner = std::move(f->on_append)](const std::string& content) {
            const std::string before = storage->ReplyBytes();
            if (inner) inner(content);
            if (storage->ReplyBytes() != before) reply_written = SteadyClock::now();
          };
        }
      } else {
        // A report-model box takes no port data as reports: its messages go
        // through the request file of the storage box, and the terminal's
        // answer comes back as the report box's input reports.
        auto box = std::make_shared<SimReportBox>(*sched);
        box->logic.terminal = [answer](const PortMessage& m) { return answer(m.data); };
        box->logic.faults.delay_ms = setup.answer_delay_ms;
        storage->terminal = [box](const std::string& m) -> std::optional<std::string> {
          box->TakeStoragePortMessage(m);
          return std::nullopt;
        };
        hid = box;
      }
    }
  }
  // When the last answer frame reached the control's side; none yet: empty.
  std::optional<SteadyClock::time_point> LastAnswerFrame() const {
    if (storage && storage->terminal && !hid) {
      const SteadyClock::time_point written = reply_written.load();
      if (written == SteadyClock::time_point{}) return std::nullopt;
      return written;
    }
    if (!hid || hid->LastReportOut() == SteadyClock::time_point{}) return std::nullopt;
    return hid->LastReportOut();
  }
  ~Bench() {
    // The devices' thread ends first; then the boxes go.
    sched.reset();
    if (storage) storage->Unplug();
  }

  std::mutex terminal_mutex;
  SimSadadTerminal terminal;
  std::atomic<SteadyClock::time_point> reply_written{};
  std::shared_ptr<SimHidDevice> hid;
  std::unique_ptr<SimStorageBox> storage;
  std::unique_ptr<ThreadScheduler> sched;
};

// Request files go to the one in-memory file system of the process.
class SharedHostFiles : public HostFiles {
 public:
  explicit SharedHostFiles(FakeHostFiles& files) : files_(files) {}
  bool FileExists(const std::string& path) override { return files_.FileExists(path); }
  bool Truncate(const std::string& path) override { return files_.Truncate(path); }
  bool Append(const std::string& path, std::string_view bytes) override {
    return files_.Append(path, bytes);
  }

 private:
  FakeHostFiles& files_;
};

class SimAdapters : public win32::ControlAdapters {
 public:
  DiskPlatform& Platform() override { return platform; }
  std::unique_ptr<HidController> MakeHidController(
      EventLoop& loop, HidController::DeviceEvent arrival,
      HidController::DeviceEvent removal) override {
    auto controller = std::make_unique<SimHidController>(loop);
    controller->SetArrivalHandler(std::move(arrival));
    controller->SetRemovalHandler(std::move(removal));
    if (bench && bench->hid) controller->Plug(bench->hid);
    return controller;
  }
  std::unique_ptr<HostFiles> MakeHostFiles() override {
    return std::make_unique<SharedHostFiles>(files);
  }

  FakeDiskPlatform platform;
  FakeHostFiles files;
  std::unique_ptr<Bench> bench;
};

// The adapters live as long as the process: the process-wide state, made on
// the first control and released when the DLL unloads, refers to the disk
// platform until its very end, so they are never taken apart.
SimAdapters& Sim() {
  static SimAdapters* adapters = std::make_unique<SimAdapters>().release();
  return *adapters;
}

const bool g_installed = [] {
  win32::InstallAdapters(&Sim());
  return true;
}();

}  // namespace

extern "C" HRESULT WINAPI QzSimBegin(const QzSimSetup* setup) {
  if (!setup) return E_POINTER;
  if (Sim().bench) return E_UNEXPECTED;
  if (setup->box < QzSimNoBox || setup->box > QzSimStorageBox) return E_INVALIDARG;
  Sim().bench = std::make_unique<Bench>(*setup, Sim().platform, Sim().files);
  return S_OK;
}

extern "C" HRESULT WINAPI QzSimEnd() {
  if (!Sim().bench) return S_FALSE;
  Sim().bench.reset();
  return S_OK;
}

extern "C" HRESULT WINAPI QzSimTerminalSeen(UINT* requests, UINT* purchases, char* amount,
                                            UINT capacity) {
  if (!requests || !purchases || (!amount && capacity)) return E_POINTER;
  Bench* b = Sim().bench.get();
  if (!b) return E_UNEXPECTED;
  std::lock_guard lock(b->terminal_mutex);
  const auto& seen = b->terminal.seen();
  *requests = static_cast<UINT>(seen.size());
  *purchases = 0;
  std::string last;
  for (const SadadSeenRequest& s : seen) {
    if (s.kind == SadadSeenRequest::Kind::Type1Purchase ||
        s.kind == SadadSeenRequest::Kind::Type2Purchase) {
      ++*purchases;
      last = s.amount;
    }
  }
  if (capacity) {
    const std::size_t n = std::min<std::size_t>(last.size(), capacity - 1);
    std::memcpy(amount, last.data(), n);
    amount[n] = '\0';
  }
  return S_OK;
}

extern "C" HRESULT WINAPI QzSimLastAnswerFrameAge(double* ms) {
  if (!ms) return E_POINTER;
  *ms = -1;
  Bench* b = Sim().bench.get();
  if (!b) return E_UNEXPECTED;
  const auto last = b->LastAnswerFrame();
  if (!last) return S_FALSE;
  *ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - *last).count();
  return S_OK;
}
