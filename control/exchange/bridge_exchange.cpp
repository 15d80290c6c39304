#include "control/exchange/bridge_exchange.h"

#include "control/links/port_transfer.h"

namespace qz {

namespace {

constexpr std::string_view kStorageFailedReply = "QZFAILED";

// Counts a wait on the stack for its length.
class WaitMark {
 public:
  explicit WaitMark(int& depth) : depth_(depth) { ++depth_; }
  ~WaitMark() { --depth_; }
  WaitMark(const WaitMark&) = delete;
  WaitMark& operator=(const WaitMark&) = delete;

 private:
  int& depth_;
};

}  // namespace

bool BridgeExchange::SendToPort(uint8_t port, std::string_view message, uint8_t extra1,
                                uint8_t extra2) {
  // A wait after this send waits for a new long answer.
  d_.hid_state.AnswerComplete = false;
  const auto baud = d_.port.PortBaud.Of(port);
  if (!baud) return false;

  if (d_.selection.FeatureMode) {
    if (!d_.hid || !d_.hid->FeatureHandle()) return false;
    if (!LayOutForFeatureReport(d_.port.MessageBuffer, message)) return false;
    return d_.hid->SendChunked(static_cast<int32_t>(message.size()), port,
                               static_cast<uint32_t>(*baud), d_.port.MessageBuffer.slot);
  }

  if (!d_.storage) return false;
  // The buffer keeps the last message sent from slot 1 on this path too,
  // as a provider that sends it again expects.
  LayOutForFeatureReport(d_.port.MessageBuffer, message);
  BoundedRequest request(MessageBuffer::kSlots + 9);
  if (!BuildPortMessage(request.writer(), port, *baud, extra1, extra2, message)) return false;
  return d_.storage->SendPortMessage(request.writer().Text());
}

std::string BridgeExchange::TakeAnswer(uint32_t left_ms) {
  if (!d_.selection.HidSelected) {
    if (!d_.storage) {
      // Nothing can answer: pass the slice on the loop, dispatching.
      d_.loop.WaitAndDispatch(left_ms);
      return {};
    }
    std::string reply = d_.storage->PollReply();
    if (reply == kStorageFailedReply) reply.clear();
    return reply;
  }
  if (d_.hid_state.AnswerComplete && !d_.hid_state.LongAnswer.empty())
    return d_.hid_state.LongAnswer;
  // Sleeps until a message comes (a frame handed over by a read thread, a
  // poll timer tick, a host call) or the slice ends.
  d_.loop.WaitAndDispatch(left_ms);
  return {};
}

std::u16string BridgeExchange::PollAnswer(const WaitTag& wait, uint32_t slice_ms,
                                          const AnswerParser& parse) {
  WaitMark mark(d_.port.WaitDepth);
  // Inside a purchase's exchange the flag was cleared when it began, so a
  // cancel that came between two of its waits still ends it.
  if (!d_.port.ExchangeRunning) d_.port.StopWait = false;
  const uint32_t start = d_.loop.TickCount();

  std::u16string text;
  bool taken = false;
  for (;;) {
    if (taken || Stopped()) break;
    const uint32_t spent = TickDiff(d_.loop.TickCount(), start);
    if (spent >= slice_ms) break;
    const std::string raw = TakeAnswer(slice_ms - spent);
    if (raw.empty()) continue;

    taken = true;
    if (!d_.selection.HidSelected) WriteTestLog(wait.tag, raw);
    if (wait.marks_ack) d_.port.AckSeen = true;
    ParseOutcome out = parse(raw);
    if (out.consume_answer) d_.hid_state.LongAnswer.clear();
    text = std::move(out.text);
    if (text.empty() && !out.consume_answer) {
      turned_down_ = raw;
    } else {
      turned_down_.clear();
    }
    if (!d_.selection.HidSelected) continue;  // the poll cycle pumped
    if (text.empty()) {
      // The answer is not one to end on (yet): the same bytes stay there, so
      // sleep out the slice, dispatching, rather than parse them again at once.
      const uint32_t now_spent = TickDiff(d_.loop.TickCount(), start);
      d_.loop.WaitAndDispatch(now_spent < slice_ms ? slice_ms - now_spent : 0);
    } else {
      // What came in meanwhile (a cancel among it) runs before the wait ends.
      d_.loop.PumpMessages();
    }
  }
  if (Stopped()) text = std::u16string(kCancelWaitText);
  return text;
}

void BridgeExchange::AwaitNews(uint32_t max_ms) {
  if (!d_.selection.HidSelected || Stopped()) return;
  const std::string& answer = d_.hid_state.LongAnswer;
  if (d_.hid_state.AnswerComplete && !answer.empty() && answer != turned_down_) return;
  d_.loop.WaitAndDispatch(max_ms);
}

void BridgeExchange::WriteTestLog(std::string_view tag, std::string_view raw) {
  // A log that is missing or cannot be written to is left alone; the answer
  // is parsed all the same.
  if (!d_.files || !d_.files->FileExists(kTestLogFileName)) return;
  d_.files->Append(kTestLogFileName, TestLogLine(tag, raw));
}

bool BridgeExchange::BeginExchange(std::string_view tag) {
  if (d_.port.ExchangeRunning || d_.port.WaitDepth > 0) return false;
  d_.port.ExchangeRunning = true;
  d_.port.ExchangeTag = tag;
  d_.port.StopWait = false;
  began_ = true;
  return true;
}

void BridgeExchange::EndExchange() {
  if (!began_) return;
  began_ = false;
  d_.port.ExchangeRunning = false;
  d_.port.ExchangeTag = {};
}

}  // namespace qz
