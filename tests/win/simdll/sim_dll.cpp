// The simulated-box variant of the control DLL (see sim_hooks.h): the same
// server, with simulated platform pieces installed when the DLL loads.
#include "tests/win/simdll/sim_hooks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "control/links/bridge_protocol.h"
#include "control/hid.h"
#include "control/host_files.h"
#include "control/win32/adapters.h"
#include "seams/win32/win_clock.h"
#include "tests/sim/fake_disk.h"
#include "tests/sim/fake_host_files.h"
#include "tests/sim/hid_boxes.h"
#include "tests/sim/sim_scheduler.h"
#include "tests/sim/sim_terminal.h"
#include "tests/sim/storage_box.h"
#include "tests/sim/terminals/terminal_table.h"

using namespace qz;
using namespace qz::sim;

extern "C" HRESULT WINAPI QzSimBegin(const QzSimSetup* setup);

namespace {

using SteadyClock = std::chrono::steady_clock;

// The bench's terminal, used by the boxes on the control's side and read by
// the bench's entry points.
class GuardedTerminal : public SimTerminal {
 public:
  explicit GuardedTerminal(std::unique_ptr<SimTerminal> inner = nullptr)
      : inner_(std::move(inner)) {}
  TerminalReplies Receive(std::string_view message) override {
    std::lock_guard lock(mutex_);
    if (!inner_) return {};
    const size_t before = inner_->Tally().purchases;
    TerminalReplies replies = inner_->Receive(message);
    if (purchases_unanswered_ && inner_->Tally().purchases != before) return {};
    return replies;
  }
  // From now on every purchase goes unanswered; the terminal still reads it
  // and answers everything else (handshakes, acknowledgements).
  void LeavePurchasesUnanswered() {
    std::lock_guard lock(mutex_);
    purchases_unanswered_ = true;
  }
  TerminalTally Tally() const override {
    std::lock_guard lock(mutex_);
    return inner_ ? inner_->Tally() : TerminalTally{};
  }

 private:
  mutable std::mutex mutex_;
  std::unique_ptr<SimTerminal> inner_;
  bool purchases_unanswered_ = false;
};

// One bench: the boxes plugged in and, on a purchase bench, the terminal
// behind them.
struct Bench {
  Bench(const QzSimSetup& setup, std::unique_ptr<SimTerminal> made, FakeDiskPlatform& platform,
        FakeHostFiles& files)
      : terminal(std::move(made)) {
    sched = std::make_unique<ThreadScheduler>();
    if (setup.box == QzSimFeatureBox) {
      auto box = std::make_shared<SimFeatureBox>(*sched);
      box->logic.Connect(terminal);
      box->logic.faults.delay_ms = setup.answer_delay_ms;
      hids.push_back(box);
    } else if (setup.box == QzSimReportBox || setup.box == QzSimStorageBox) {
      storages.push_back(std::make_unique<SimStorageBox>(platform, files, tick_clock, 'E'));
      SimStorageBox* storage = storages.back().get();
      if (setup.box == QzSimStorageBox) {
        // The terminal's answer goes into the volume's reply.
        storage->Connect(terminal);
        storage->answer_delay_ms = setup.answer_delay_ms;
        // The box answers as the control appends to its request file: a reply
        // that changed is a frame handed to the control.
        if (FakeHostFile* f = files.Find(storage->RequestPath())) {
          f->on_append = [this, storage,
                          inner = std::move(f->on_append)](const std::string& content) {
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
        box->logic.Connect(terminal);
        box->logic.faults.delay_ms = setup.answer_delay_ms;
        storage->terminal = [box](const std::string& m) -> TerminalReplies {
          box->TakeStoragePortMessage(m);
          return {};
        };
        hids.push_back(box);
      }
    }
  }
  // Boxes without a terminal, each answering about itself as `specs` say.
  Bench(std::span<const QzSimBoxSpec> specs, FakeDiskPlatform& platform, FakeHostFiles& files)
      : sched(std::make_unique<ThreadScheduler>()) {
    for (const QzSimBoxSpec& spec : specs) {
      auto text = [](const char* bytes, UINT size, std::string& out) {
        if (bytes) out.assign(bytes, size);
      };
      Listed listed{spec.box};
      if (spec.box == QzSimStorageBox) {
        const char letter = static_cast<char>('E' + storages.size());
        storages.push_back(std::make_unique<SimStorageBox>(platform, files, tick_clock, letter));
        listed.storage = storages.back().get();
        text(spec.information, spec.information_size, listed.storage->information);
        text(spec.serial_number, spec.serial_number_size, listed.storage->serial_number);
      } else {
        std::u16string path = u"sim:box-";
        for (char c : std::to_string(boxes.size())) path += static_cast<char16_t>(c);
        std::shared_ptr<SimHidDevice> device;
        if (spec.box == QzSimFeatureBox) {
          auto box = spec.product
                         ? std::make_shared<SimFeatureBox>(*sched, path, Text(spec.product))
                         : std::make_shared<SimFeatureBox>(*sched, path);
          listed.logic = &box->logic;
          device = box;
        } else {
          auto box = spec.product ? std::make_shared<SimReportBox>(*sched, path, Text(spec.product))
                                  : std::make_shared<SimReportBox>(*sched, path);
          listed.logic = &box->logic;
          device = box;
        }
        text(spec.information, spec.information_size, listed.logic->information);
        text(spec.serial_number, spec.serial_number_size, listed.logic->serial_number);
        hids.push_back(std::move(device));
      }
      boxes.push_back(listed);
    }
  }
  static std::u16string Text(const wchar_t* s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s), std::wcslen(s));
  }
  // When the last answer frame reached the control's side; none yet: empty.
  std::optional<SteadyClock::time_point> LastAnswerFrame() const {
    if (!storages.empty() && storages.front()->terminal && hids.empty()) {
      const SteadyClock::time_point written = reply_written.load();
      if (written == SteadyClock::time_point{}) return std::nullopt;
      return written;
    }
    if (hids.empty() || hids.front()->LastReportOut() == SteadyClock::time_point{})
      return std::nullopt;
    return hids.front()->LastReportOut();
  }
  ~Bench() {
    // The devices' thread ends first; then the boxes go.
    sched.reset();
    for (auto& storage : storages) storage->Unplug();
  }

  // A box of a bench of boxes, and where it keeps what it read.
  struct Listed {
    int kind;
    BridgeBoxLogic* logic = nullptr;
    SimStorageBox* storage = nullptr;
  };

  GuardedTerminal terminal;  // none on a bench of boxes
  std::atomic<SteadyClock::time_point> reply_written{};
  std::unique_ptr<ThreadScheduler> sched;
  std::vector<std::shared_ptr<SimHidDevice>> hids;  // plugged in this order
  win32::WinTickClock tick_clock;                   // the storage boxes' clock
  std::vector<std::unique_ptr<SimStorageBox>> storages;
  std::vector<Listed> boxes;  // QzSimBeginBoxes's, in its order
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

void BeginBenchOfEnvironment();

class SimAdapters : public win32::ControlAdapters {
 public:
  DiskPlatform& Platform() override {
    BeginBenchOfEnvironmentOnce();
    return platform;
  }
  std::unique_ptr<HidController> MakeHidController(EventLoop& loop,
                                                   HidController::DeviceEvent arrival,
                                                   HidController::DeviceEvent removal) override {
    BeginBenchOfEnvironmentOnce();
    auto controller = std::make_unique<SimHidController>(loop);
    controller->SetArrivalHandler(std::move(arrival));
    controller->SetRemovalHandler(std::move(removal));
    if (bench)
      for (const auto& hid : bench->hids) controller->Plug(hid);
    return controller;
  }
  std::unique_ptr<HostFiles> MakeHostFiles() override {
    BeginBenchOfEnvironmentOnce();
    return std::make_unique<SharedHostFiles>(files);
  }
  // The bench that the environment names, begun at a control's first call
  // for an adapter rather than while the DLL loads: by then every object of
  // the DLL is made, the terminals' rows among them.
  void BeginBenchOfEnvironmentOnce() {
    if (!environment_begun_.exchange(true)) BeginBenchOfEnvironment();
  }

  FakeDiskPlatform platform;
  FakeHostFiles files;
  std::unique_ptr<Bench> bench;

 private:
  std::atomic<bool> environment_begun_{false};
};

// The adapters live as long as the process: the process-wide state, made on
// the first control and released when the DLL unloads, refers to the disk
// platform until its very end, so they are never taken apart.
SimAdapters& Sim() {
  static SimAdapters* adapters = std::make_unique<SimAdapters>().release();
  return *adapters;
}

// A process that cannot call the entry points below, such as a script
// host's, names its bench in its environment: QZ_SIM_BENCH holds
// "box,company,terminal model,terminal fault", the first fields of a
// QzSimSetup.
void BeginBenchOfEnvironment() {
  char text[64] = {};
  const DWORD n = ::GetEnvironmentVariableA("QZ_SIM_BENCH", text, sizeof(text));
  if (n == 0 || n >= sizeof(text)) return;
  QzSimSetup setup{};
  if (std::sscanf(text, "%d,%d,%d,%d", &setup.box, &setup.company, &setup.terminal_model,
                  &setup.terminal_fault) != 4)
    return;
  QzSimBegin(&setup);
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
  std::unique_ptr<SimTerminal> terminal =
      MakeTerminal(setup->company, TerminalOptions{setup->terminal_model, setup->terminal_fault});
  // A box needs the company's terminal behind it.
  if (setup->box != QzSimNoBox && !terminal) return E_INVALIDARG;
  Sim().bench = std::make_unique<Bench>(*setup, std::move(terminal), Sim().platform, Sim().files);
  return S_OK;
}

extern "C" HRESULT WINAPI QzSimLeavePurchasesUnanswered() {
  if (!Sim().bench) return E_UNEXPECTED;
  Sim().bench->terminal.LeavePurchasesUnanswered();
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
  const TerminalTally tally = b->terminal.Tally();
  *requests = static_cast<UINT>(tally.requests);
  *purchases = static_cast<UINT>(tally.purchases);
  const std::string& last = tally.last_amount;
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

extern "C" HRESULT WINAPI QzSimBeginBoxes(const QzSimBoxSpec* boxes, UINT count) {
  constexpr UINT kMostBoxes = 16;
  if (!boxes && count) return E_POINTER;
  if (Sim().bench) return E_UNEXPECTED;
  if (count > kMostBoxes) return E_INVALIDARG;
  const std::span<const QzSimBoxSpec> specs(boxes, count);
  for (const QzSimBoxSpec& b : specs) {
    if (b.box < QzSimFeatureBox || b.box > QzSimStorageBox) return E_INVALIDARG;
    if ((!b.information && b.information_size) || (!b.serial_number && b.serial_number_size))
      return E_POINTER;
  }
  Sim().bench = std::make_unique<Bench>(specs, Sim().platform, Sim().files);
  return S_OK;
}

extern "C" HRESULT WINAPI QzSimSeenByBox(UINT index, QzSimBoxSeen* seen) {
  if (!seen) return E_POINTER;
  *seen = QzSimBoxSeen{};
  Bench* b = Sim().bench.get();
  if (!b) return E_UNEXPECTED;
  if (index >= b->boxes.size()) return E_INVALIDARG;
  const Bench::Listed& box = b->boxes[index];
  if (box.storage) {
    seen->unreadable = static_cast<UINT>(box.storage->bad_frames);
    for (const StorageRequest& r : box.storage->requests) {
      if (r.function == kFunInformation)
        ++seen->information_queries;
      else if (r.function == kFunSerialNumber)
        ++seen->serial_number_queries;
      else
        ++seen->other;
    }
    return S_OK;
  }
  for (const ReceivedFrame& r : box.logic->received) {
    if (!r.frame)
      ++seen->unreadable;
    else if (r.frame->command == kCmdGreeting)
      ++seen->greetings;
    else if (r.frame->command == kCmdInformation)
      ++seen->information_queries;
    else if (r.frame->command == kCmdSerialNumber)
      ++seen->serial_number_queries;
    else
      ++seen->other;
  }
  return S_OK;
}
