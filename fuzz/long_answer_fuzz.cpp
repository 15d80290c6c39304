// Arbitrary sequences of received reports through the HID link's dispatch:
// long-answer headers, chunks, other frames and raw bytes.
//
// Input: records of [kind][length][length bytes]. Kinds 0-2 build a valid
// frame ('o' header, 'n' chunk, any other command from the first byte) from
// the bytes; kind 3 hands the bytes over raw as a report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "control/links/bridge_protocol.h"
#include "control/event_loop.h"
#include "control/links/frame_codec.h"
#include "control/links/hid_link.h"

namespace {

class NullTimer : public qz::Timer {
 public:
  void SetEnabled(bool e) override { enabled_ = e; }
  bool Enabled() const override { return enabled_; }
  void SetInterval(uint32_t ms) override { interval_ = ms; }
  uint32_t Interval() const override { return interval_; }

 private:
  bool enabled_ = false;
  uint32_t interval_ = 0;
};

class NullLoop : public qz::EventLoop {
 public:
  uint32_t TickCount() override { return 0; }
  bool WaitAndDispatch(uint32_t) override { return false; }
  void Sleep(uint32_t) override {}
  void Post(Task task) override { task(); }
  std::unique_ptr<qz::Timer> CreateTimer(Task) override { return std::make_unique<NullTimer>(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  NullLoop loop;
  qz::HidLinkState state;
  qz::SelectionState selection;
  qz::HidLink link(state, selection, loop);

  std::size_t pos = 0;
  while (pos + 2 <= size) {
    const uint8_t kind = data[pos] & 3;
    const std::size_t len = data[pos + 1];
    pos += 2;
    const std::size_t take = len < size - pos ? len : size - pos;
    std::string bytes(reinterpret_cast<const char*>(data + pos), take);
    pos += take;

    std::string frame;
    if (kind == 3) {
      frame = bytes;
    } else {
      uint8_t command = kind == 0 ? qz::kCmdLongAnswerHeader
                        : kind == 1 ? qz::kCmdLongAnswerChunk
                        : (bytes.empty() ? 0 : static_cast<uint8_t>(bytes[0]));
      if (bytes.size() > qz::kMaxLinkPayload) bytes.resize(qz::kMaxLinkPayload);
      frame = qz::BuildHidFrame(command, bytes).value_or(std::string());
    }
    link.DispatchFrame(frame);
    // Reports reach the link through the read-thread hand-off as well.
    link.HidDataHandler(0, std::span<const uint8_t>(
                               reinterpret_cast<const uint8_t*>(frame.data()), frame.size()));

    if (state.LongAnswer.size() > qz::kMaxLongAnswer) std::abort();
    if (state.LastDataReady && state.LastCommand == 0) std::abort();
    // A header starts a new, empty answer that is not complete.
    if (kind == 0 && !frame.empty() && (!state.LongAnswer.empty() || state.AnswerComplete))
      std::abort();
  }
  int32_t cmd = 0;
  std::u16string text;
  if (link.R_Last_Data(cmd, text) && text.size() > 4 * qz::kMaxLinkPayload) std::abort();
  return 0;
}
