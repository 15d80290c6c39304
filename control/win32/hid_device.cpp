// One HID interface: product string, check-out, output reports and the
// overlapped read thread that hands input reports on.
#include <windows.h>

#include <hidsdi.h>

#include <algorithm>
#include <vector>

#include "control/win32/hid_win32.h"

namespace qz::win32 {
namespace {

// A box's report: report id and 64 bytes. Used when the interface does not
// tell its own lengths.
constexpr std::size_t kDefaultReportLength = 65;
// A write still pending after this many milliseconds is cancelled.
constexpr DWORD kWriteTimeoutMs = 1000;

// Copies each 16-bit wchar_t unit into a char16_t, so UTF-16 text is unchanged.
std::u16string ToU16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

// Takes the report lengths from the interface's preparsed data, freed whenever it was obtained;
// any length still zero, because the data or caps could not be had, becomes kDefaultReportLength
// (65).
HidReportLengths ReadLengths(HidApi* api, HANDLE device) {
  HidReportLengths lengths;
  void* preparsed = nullptr;
  if (api && api->GetPreparsedData(device, &preparsed) && preparsed) {
    HIDP_CAPS caps{};
    if (api->GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS) {
      lengths.input = caps.InputReportByteLength;
      lengths.output = caps.OutputReportByteLength;
      lengths.feature = caps.FeatureReportByteLength;
    }
    api->FreePreparsedData(preparsed);
  }
  if (lengths.input == 0) lengths.input = kDefaultReportLength;
  if (lengths.output == 0) lengths.output = kDefaultReportLength;
  if (lengths.feature == 0) lengths.feature = kDefaultReportLength;
  return lengths;
}

// Waits for an overlapped operation, cancelling it when `stop` (if any) is
// set first or `timeout` passes. True with the byte count when it completed.
bool Finish(HANDLE file, OVERLAPPED& ov, HANDLE stop, DWORD timeout, DWORD& count) {
  // The stop slot counts only when stop is given; with n = 1 the wait sees the completion event
  // alone.
  HANDLE waits[2] = {ov.hEvent, stop};
  DWORD n = stop ? 2 : 1;
  DWORD w = ::WaitForMultipleObjects(n, waits, FALSE, timeout);
  // Stop set, timeout and failed wait all land here.
  if (w != WAIT_OBJECT_0) {
    ::CancelIoEx(file, &ov);
    ::GetOverlappedResult(file, &ov, &count, TRUE);
    return false;
  }
  return ::GetOverlappedResult(file, &ov, &count, FALSE) != 0;
}

}  // namespace

// Both share modes let the interface open while others hold it; with access 0 the handle serves
// queries such as attributes but not reads or writes.
UniqueFile OpenHidInterface(const std::wstring& path, DWORD access, DWORD flags) {
  return UniqueFile(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, flags, nullptr));
}

WinHidDevice::WinHidDevice(std::shared_ptr<HidApi> api, std::wstring path, uint16_t vendor_id,
                           uint16_t product_id)
    : api_(std::move(api)),
      path_(std::move(path)),
      path16_(ToU16(path_)),
      vendor_id_(vendor_id),
      product_id_(product_id) {}

// Checking in stops the read thread before handle_ and stop_event_ close, as the thread uses both.
WinHidDevice::~WinHidDevice() { CheckIn(); }

// The name is cached after the first good read; while the cache is empty, each call asks the
// device again.
std::u16string WinHidDevice::ProductName() {
  if (!product_.empty() || !api_) return product_;
  UniqueFile h = OpenHidInterface(path_, 0, 0);
  if (!h) return {};
  // USB strings hold at most 126 characters; keep room for a terminator.
  wchar_t buffer[128] = {};
  // The length is in bytes: 256 - 2 = 254, so the last wchar_t stays zero.
  if (!api_->GetProductString(h.Get(), buffer, sizeof(buffer) - sizeof(wchar_t))) return {};
  std::size_t len = 0;
  while (len < 127 && buffer[len] != L'\0') ++len;
  product_.assign(buffer, buffer + len);
  return product_;
}

bool WinHidDevice::CheckOut() {
  // At most one checkout at a time, and none once the device is gone.
  if (gone_ || handle_) return false;
  UniqueFile h = OpenHidInterface(path_, GENERIC_READ | GENERIC_WRITE, FILE_FLAG_OVERLAPPED);
  if (!h) return false;
  UniqueHandle stop(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!stop) return false;
  // The lengths are set before the reader starts, since ReadLoop sizes its buffer from
  // lengths_.input.
  lengths_ = ReadLengths(api_.get(), h.Get());
  handle_ = std::move(h);
  stop_event_ = std::move(stop);
  if (HasDataHandler()) StartReader();
  return true;
}

void WinHidDevice::CheckIn() {
  StopReader();
  handle_.Reset();
  stop_event_.Reset();
}

void WinHidDevice::SetDataHandler(DataHandler handler) {
  // The reader is stopped while the handler changes, and restarted only with a handler on a
  // checked-out device.
  StopReader();
  {
    std::lock_guard lock(handler_mutex_);
    handler_ = std::move(handler);
  }
  if (HasDataHandler() && handle_) StartReader();
}

bool WinHidDevice::HasDataHandler() const {
  std::lock_guard lock(handler_mutex_);
  return static_cast<bool>(handler_);
}

void WinHidDevice::StartReader() {
  if (reader_.joinable() || !handle_ || !stop_event_) return;
  ::ResetEvent(stop_event_.Get());
  reader_ = std::thread([this] { ReadLoop(); });
}

void WinHidDevice::StopReader() {
  if (!reader_.joinable()) return;
  ::SetEvent(stop_event_.Get());
  reader_.join();
}

void WinHidDevice::ReadLoop() {
  // At least 1, so buffer[0] always exists.
  const std::size_t length = std::max<std::size_t>(lengths_.input, 1);
  std::vector<uint8_t> buffer(length);
  UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done) return;
  for (;;) {
    OVERLAPPED ov{};
    ov.hEvent = done.Get();
    ::ResetEvent(done.Get());
    // Any failure other than pending ends the thread.
    if (!::ReadFile(handle_.Get(), buffer.data(), static_cast<DWORD>(length), nullptr, &ov) &&
        ::GetLastError() != ERROR_IO_PENDING)
      return;  // the device is gone
    DWORD got = 0;
    // INFINITE, so only stop or a failed read ends a pending read.
    if (!Finish(handle_.Get(), ov, stop_event_.Get(), INFINITE, got)) return;
    if (got == 0) return;
    // The handler is copied under the lock and called without it, so a handler calling
    // HasDataHandler does not deadlock.
    DataHandler handler;
    {
      std::lock_guard lock(handler_mutex_);
      handler = handler_;
    }
    // buffer[0] is the report id: got = 65 gives the id and 64 data bytes.
    if (handler) handler(buffer[0], std::span<const uint8_t>(buffer.data() + 1, got - 1));
  }
}

// True only when the whole report was written within kWriteTimeoutMs; it uses its own event, apart
// from the reader's.
bool WinHidDevice::WriteOutputReport(std::span<const uint8_t> report) {
  if (!handle_ || report.empty()) return false;
  UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done) return false;
  OVERLAPPED ov{};
  ov.hEvent = done.Get();
  if (!::WriteFile(handle_.Get(), report.data(), static_cast<DWORD>(report.size()), nullptr, &ov) &&
      ::GetLastError() != ERROR_IO_PENDING)
    return false;
  DWORD written = 0;
  return Finish(handle_.Get(), ov, nullptr, kWriteTimeoutMs, written) && written == report.size();
}

bool WinHidHandle::SetFeature(std::span<const uint8_t> report) {
  if (!handle_ || report.empty()) return false;
  // The copy gives HidD_SetFeature the writable buffer it takes.
  std::vector<uint8_t> buffer(report.begin(), report.end());
  return api_->SetFeature(handle_.Get(), buffer.data(), static_cast<ULONG>(buffer.size())) != 0;
}

bool WinHidHandle::GetFeature(std::span<uint8_t> report) {
  if (!handle_ || report.empty()) return false;
  // The caller sets the report id in report[0]; the report is filled in place.
  return api_->GetFeature(handle_.Get(), report.data(), static_cast<ULONG>(report.size())) != 0;
}

}  // namespace qz::win32
