#include "control/links/bridge_queries.h"

#include <algorithm>

#include "control/links/bridge_protocol.h"

namespace qz {

std::optional<std::string> BridgeQueries::AskHid(uint8_t command) {
  HidLinkState& link = hid_.State();
  // A frame of this command left from an earlier query (another box's
  // serial number, say) must not pass for the answer: the last command is
  // blanked for the wait and given back when nothing new came.
  const uint8_t earlier = link.LastCommand;
  link.LastCommand = 0;
  const uint32_t start = loop_.TickCount();
  link.FrameArrived = false;
  hid_.SendBridgeCommand(command, {});

  auto answered = [&] { return link.FrameArrived && link.LastCommand == command; };
  while (!answered() && TickDiff(loop_.TickCount(), start) < kQueryWaitMs) {
    loop_.PumpMessages();
    if (answered()) break;
    loop_.Sleep(kQueryStepMs);
    // The feature-report box answers only when a report is read.
    if (selection_.FeatureMode) hid_.ReadFeatureReport();
  }
  if (answered()) return link.LastPayload;
  if (link.LastCommand == 0) link.LastCommand = earlier;
  return std::nullopt;
}

std::u16string BridgeQueries::AskStorage(uint8_t function) {
  if (port_ && port_->Busy()) return {};
  const int16_t sent = storage_.SendCommand(function, kQueryData);
  storage_.WaitPollDelay();
  if (sent == 1 && storage_.ReceiveReply()) return storage_.State().LastReplyText;
  return {};
}

std::u16string BridgeQueries::POS_Dev_INFO() {
  if (!selection_.HidSelected) return AskStorage(kFunInformation);
  std::optional<std::string> payload = AskHid(kCmdInformation);
  if (!payload) return {};
  return codepage_.ToUnicode(std::string_view(*payload).substr(0, kInformationAnswerSize));
}

std::u16string BridgeQueries::Get_S_N() {
  if (!selection_.HidSelected) return AskStorage(kFunSerialNumber);
  std::optional<std::string> payload = AskHid(kCmdSerialNumber);
  if (!payload) return {};
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string text;
  const std::size_t n = std::min(payload->size(), kSerialNumberAnswerSize);
  for (std::size_t i = 0; i < n; ++i) {
    const auto b = static_cast<uint8_t>((*payload)[i]);
    text += kHex[b >> 4];
    text += kHex[b & 0x0F];
  }
  return text;
}

}  // namespace qz
