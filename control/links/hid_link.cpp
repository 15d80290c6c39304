#include "control/links/hid_link.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "control/links/bridge_protocol.h"
#include "control/links/frame_codec.h"

namespace qz {

HidLink::HidLink(HidLinkState& state, SelectionState& selection, EventLoop& loop)
    : state_(state), selection_(selection), loop_(loop), alive_(std::make_shared<HidLink*>(this)) {
  timer1_ = loop_.CreateTimer([this] { Timer1Timer(); });
  timer1_->SetInterval(kTimer1DefaultInterval);
}

HidLink::~HidLink() = default;

bool HidLink::OpenHidByVidPid(uint8_t indx, uint16_t vendor_id, uint16_t product_id,
                              HidController& controller) {
  selection_.FeatureMode = false;
  timer1_->SetEnabled(false);
  std::unique_ptr<HidHandle> handle = controller.OpenInterface(vendor_id, product_id, 128);
  if (!handle) return false;
  feature_ = std::move(handle);
  if (indx == 1) {
    selection_.FeatureMode = true;
    timer1_->SetEnabled(true);
    selection_.HidSelected = true;
  }
  return true;
}

bool HidLink::SendBridgeCommand(uint8_t command, std::string_view payload) {
  std::optional<std::string> frame = BuildHidFrame(command, payload);
  return frame && WriteHidFrame(*frame);
}

bool HidLink::WriteHidFrame(std::string_view frame) {
  if (frame.size() > kHidReportData) return false;
  std::array<uint8_t, kHidReportSize> report{};
  std::copy(frame.begin(), frame.end(), report.begin() + 1);

  if (selection_.FeatureMode) {
    bool sent = feature_ && feature_->SetFeature(report);
    loop_.Sleep(kFeatureReadPauseMs);
    if (sent) ReadFeatureReport();
    return sent;
  }

  std::shared_ptr<HidDevice> device = selection_.CurrentHidDevice.lock();
  if (!device || !device->HasDataHandler()) return false;
  for (int attempt = 0; attempt < kOutputWriteTries; ++attempt) {
    // The device's output reports may be longer than ours: the rest is zeros.
    std::size_t length = device->OutputReportLength();
    std::vector<uint8_t> out(std::max(length, report.size()), 0);
    std::copy(report.begin(), report.end(), out.begin());
    if (device->WriteOutputReport(std::span<const uint8_t>(out.data(), length))) return true;
    loop_.Sleep(kWriteRetryPauseMs);
  }
  return false;
}

void HidLink::ReadFeatureReport() {
  if (!feature_) return;
  std::array<uint8_t, kHidReportSize> report{};
  if (!feature_->GetFeature(report)) return;
  state_.FrameArrived = true;
  DispatchFrame(std::string(report.begin() + 1, report.end()));
}

bool HidLink::SendChunked(int32_t length, uint8_t port, uint32_t baud,
                          std::span<const uint8_t> message_buffer) {
  // Slots 1 to length hold the message; announce only what will be sent.
  const std::size_t held = message_buffer.empty() ? 0 : message_buffer.size() - 1;
  const std::size_t n = std::min<std::size_t>(length < 0 ? 0 : static_cast<std::size_t>(length),
                                              std::min<std::size_t>(held, 0xFFFF));
  const std::string header{static_cast<char>(n >> 8),
                           static_cast<char>(n & 0xFF),
                           static_cast<char>(port),
                           static_cast<char>((baud >> 16) & 0xFF),
                           static_cast<char>((baud >> 8) & 0xFF),
                           static_cast<char>(baud & 0xFF)};
  bool all_sent = SendBridgeCommand(kCmdPortHeader, header);
  loop_.Sleep(kChunkPauseMs);

  for (std::size_t k = 0, sent = 0; sent < n; ++k) {
    const std::size_t take = std::min(kMaxChunkData, n - sent);
    std::string payload(1, static_cast<char>(k & 0xFF));
    for (std::size_t i = 0; i < take; ++i)
      payload += static_cast<char>(message_buffer[1 + sent + i]);
    sent += take;
    all_sent = SendBridgeCommand(kCmdDataChunk, payload) && all_sent;
    loop_.Sleep(kChunkPauseMs);
  }
  return all_sent;
}

void HidLink::Append(std::string_view bytes) {
  const std::size_t room = kMaxLongAnswer - std::min(kMaxLongAnswer, state_.LongAnswer.size());
  state_.LongAnswer.append(bytes.substr(0, room));
}

void HidLink::DispatchFrame(std::string frame) {
  const uint8_t command = DecodeFrameCommand(frame);
  if (command == 0) return;
  const std::string& payload = frame;

  state_.LastCommand = command;
  state_.LastPayload = payload;
  state_.LastDataReady = true;
  state_.FrameArrived = true;

  auto byte_at = [&](std::size_t i) -> uint8_t {
    return i < payload.size() ? static_cast<uint8_t>(payload[i]) : 0;
  };

  if (command == kCmdLongAnswerChunk) {
    // The chunk number comes first; chunk numbers are not checked, chunks are
    // taken in the order they arrive.
    std::string_view data =
        payload.size() > 1 ? std::string_view(payload).substr(1) : std::string_view();
    if (state_.LongRemaining > static_cast<int32_t>(kMaxChunkData)) {
      Append(data.substr(0, kMaxChunkData));
      state_.LongRemaining -= static_cast<int32_t>(kMaxChunkData);
    } else {
      const std::size_t last =
          state_.LongRemaining > 0 ? static_cast<std::size_t>(state_.LongRemaining) : 0;
      Append(data.substr(0, last));
      state_.AnswerComplete = true;
    }
  } else if (command == kCmdLongAnswerHeader) {
    // Tag byte, then the total length, high byte first. A header starts a
    // new answer: a half-assembled one is never taken as complete.
    state_.LongRemaining = byte_at(1) * 256 + byte_at(2);
    state_.LongAnswer.clear();
    state_.AnswerComplete = false;
  }
}

void HidLink::HandToUiThread(EventLoop& loop, const std::weak_ptr<HidLink*>& alive,
                             std::span<const uint8_t> data) {
  const std::size_t n = std::min(data.size(), kHidReportData);
  std::string frame(reinterpret_cast<const char*>(data.data()), n);
  loop.Post([alive, frame = std::move(frame)]() mutable {
    if (std::shared_ptr<HidLink*> link = alive.lock()) (*link)->DispatchFrame(std::move(frame));
  });
}

void HidLink::HidDataHandler(uint8_t report_id, std::span<const uint8_t> data) {
  HandToUiThread(loop_, alive_, data);
}

void HidLink::HookDataHandler(HidDevice& device) {
  // The handler keeps no reference to the link, only the loop (which outlives
  // every device) and the link's liveness token.
  EventLoop* loop = &loop_;
  std::weak_ptr<HidLink*> alive = alive_;
  device.SetDataHandler([loop, alive](uint8_t report_id, std::span<const uint8_t> data) {
    HandToUiThread(*loop, alive, data);
  });
}

void HidLink::Timer1Timer() {
  timer1_->SetEnabled(false);
  ReadFeatureReport();
  timer1_->SetEnabled(true);
}

bool HidLink::R_Last_Data(int32_t& cmd_no, std::u16string& str_d) {
  const bool ready = state_.LastDataReady;
  state_.LastDataReady = false;
  if (!ready) return false;
  cmd_no = state_.LastCommand;
  std::u16string text;
  for (char c : state_.LastPayload) {
    text += u'-';
    for (char d : std::to_string(static_cast<unsigned>(static_cast<uint8_t>(c))))
      text += static_cast<char16_t>(d);
  }
  str_d = std::move(text);
  return true;
}

void HidLink::Check_Interval(int32_t interval) {
  timer1_->SetInterval(interval > 0 ? static_cast<uint32_t>(interval) : 0);
}

}  // namespace qz
