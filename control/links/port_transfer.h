// The pure parts of carrying a provider's message to a bridge port: the
// port baud rates, the port message of the storage path, the feature-report
// layout in the message buffer, the test log line, and the state of the
// port transfer and the answer wait.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "control/links/byte_writer.h"

namespace qz {

// Baud rate of each bridge port, 115200 each until Set_Baud changes them.
struct PortBaud {
  std::array<int32_t, 3> rate{115200, 115200, 115200};

  // Set_Baud: stores the three values unchanged (no check); always True.
  bool Set(int32_t port1, int32_t port2, int32_t port3) {
    rate = {port1, port2, port3};
    return true;
  }
  // Nothing for a port outside 1 to 3: such a message is not sent.
  std::optional<int32_t> Of(uint8_t port) const {
    if (port < 1 || port > 3) return std::nullopt;
    return rate[port - 1];
  }
};

// The port message, the data of the storage box's port command, all fields
// high byte first: its whole length (the message's length + 9), the port,
// the baud rate, the two extra header bytes, the message. Refused (false,
// writer failed) for a port outside 1 to 3, or when it does not fit the
// writer's storage or its 16-bit length.
bool BuildPortMessage(ByteWriter& out, uint8_t port, int32_t baud, uint8_t extra1, uint8_t extra2,
                      std::string_view message);

// The feature-report path: slot 0 := 0, slots 1 to n := the message. False,
// and the buffer unchanged, for a message over 513 bytes. The storage path
// lays its messages out the same way, so that on either path the buffer
// holds the last message sent from slot 1.
bool LayOutForFeatureReport(MessageBuffer& buffer, std::string_view message);

// The line appended to the test log for a storage answer: "Company=", the
// tag, " -Return = ", the raw answer, "Data=", each byte's decimal value
// followed by "-", a blank and CR LF.
std::string TestLogLine(std::string_view tag, std::string_view raw_answer);

// The port transfer and the answer wait.
constexpr size_t kAnswerCopySize = 512;  // slots 1 to 512
struct PortState {
  qz::MessageBuffer MessageBuffer;
  qz::PortBaud PortBaud;  // 115200 each until Set_Baud
  bool StopWait = true;
  bool AckSeen = false;
  // Answer waits running on the stack, and whether a purchase's exchange is
  // running: the control runs one exchange at a time.
  int WaitDepth = 0;
  bool ExchangeRunning = false;
  // The tag of the purchase whose exchange runs (a constant's text).
  std::string_view ExchangeTag;
  // Called from inside a wait or an exchange (see ExchangeContext::WaitRunning).
  bool Busy() const { return WaitDepth > 0 || ExchangeRunning; }
  std::array<uint8_t, kAnswerCopySize + 1> AnswerCopy{};  // slot 0 not used
};

}  // namespace qz
