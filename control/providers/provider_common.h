// What every provider's builder and parser share besides the writer, the
// reader and the code tables.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qz {

// What a parser makes of one answer.
struct ParseOutcome {
  // The result text; empty when the answer is not (yet) one the purchase
  // can end on, so the purchase goes on waiting.
  std::u16string text;
  // The parser asks that the link's gathered long answer be emptied, so that
  // the next wait does not parse the same answer again.
  bool consume_answer = false;
};

// The local date and time, as a request or a parse needs them.
struct LocalDateTime {
  uint16_t year = 0, month = 0, day = 0;
  uint16_t hour = 0, minute = 0, second = 0;
};

// The current date and time as the system writes them (short date, long
// time), for result fields that carry the moment of the parse.
struct ClockTexts {
  std::u16string date;
  std::u16string time;
};

// The bridge port of a worker's PortNO text: the low byte of its decimal
// value; nothing when the text is not a decimal number.
std::optional<uint8_t> PortFromText(std::u16string_view port_text);
// The bridge box has serial ports 1 to 3; a message for any other port is
// not sent.
inline bool IsBridgePort(uint8_t port) { return port >= 1 && port <= 3; }

}  // namespace qz
