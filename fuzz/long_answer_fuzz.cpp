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
#include <string_view>
#include <tuple>

#include "control/links/bridge_protocol.h"
#include "control/event_loop.h"
#include "control/links/frame_codec.h"
#include "control/links/hid_link.h"
#include "fuzz/fuzz_answer.h"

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
  // The same reports through a fresh link give the same gathered answer, the
  // same last frame and flags, and the same R_Last_Data.
  qz::fuzz::ParsedTwice(
      std::string_view(reinterpret_cast<const char*>(data), size), [](std::string_view in) {
        NullLoop loop;
        qz::HidLinkState state;
        qz::SelectionState selection;
        qz::HidLink link(state, selection, loop);

        std::size_t pos = 0;
        while (pos + 2 <= in.size()) {
          const uint8_t kind = static_cast<uint8_t>(in[pos]) & 3;
          const std::size_t len = static_cast<uint8_t>(in[pos + 1]);
          pos += 2;
          std::string bytes(in.substr(pos, len));
          pos += bytes.size();

          std::string frame;
          if (kind == 3) {
            frame = bytes;
          } else {
            uint8_t command = kind == 0   ? qz::kCmdLongAnswerHeader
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
        const qz::HidLinkState gathered = state;
        int32_t cmd = 0;
        std::u16string text;
        const bool taken = link.R_Last_Data(cmd, text);
        if (taken && text.size() > 4 * qz::kMaxLinkPayload) std::abort();
        return std::make_tuple(gathered.LastCommand, gathered.LastPayload, gathered.LastDataReady,
                               gathered.FrameArrived, gathered.LongAnswer, gathered.LongRemaining,
                               gathered.AnswerComplete, taken, cmd, text);
      });
  return 0;
}
