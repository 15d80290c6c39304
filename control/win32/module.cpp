#include "control/win32/module.h"

#include <atomic>
#include <memory>

#include "control/state.h"
#include "control/win32/adapters.h"
#include "seams/win32/win_clock.h"
#include "seams/win32/win_codepage.h"
#include "seams/win32/win_prompt.h"
#include "seams/win32/win_registry.h"

namespace qz::win32 {

namespace {

HINSTANCE g_instance = nullptr;
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

// The Windows services the process-wide state runs on.
struct ProcessServices {
  WinPrompt prompt;
  WinTickClock clock;
  WinRegistry registry;
  WinCodePage codePage;
};

// Released by the C++ runtime when the DLL unloads, the state first.
std::unique_ptr<ProcessServices> g_services;
std::unique_ptr<BridgeState> g_state;

}  // namespace

HINSTANCE ModuleInstance() {
  if (!g_instance) {
    // Linked into a test program rather than loaded as the DLL.
    ::GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&ModuleInstance), &g_instance);
  }
  return g_instance;
}

void SetModuleInstance(HINSTANCE instance) { g_instance = instance; }

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = ::GetModuleFileNameW(ModuleInstance(), path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

void ObjectCreated() { ++g_objects; }
void ObjectDestroyed() { --g_objects; }
void LockServer(bool lock) {
  if (lock) {
    ++g_locks;
  } else {
    --g_locks;
  }
}
bool CanUnload() { return g_objects == 0 && g_locks == 0; }

BridgeState& ProcessState() {
  if (!g_state) {
    if (!g_services) g_services = std::make_unique<ProcessServices>();
    ProcessServices& s = *g_services;
    g_state = std::make_unique<BridgeState>(
        ControlServices{Adapters().Platform(), s.prompt, s.clock, s.registry, s.codePage});
  }
  return *g_state;
}

}  // namespace qz::win32
