#include "control/links/port_transfer.h"

#include <algorithm>

namespace qz {

bool BuildPortMessage(ByteWriter& out, uint8_t port, int32_t baud, uint8_t extra1, uint8_t extra2,
                      std::string_view message) {
  if (port < 1 || port > 3) {
    out.Fail();
    return false;
  }
  out.BigEndian(message.size() + 9, 2);  // a length over 16 bits refuses the message
  out.Byte(port).BigEndian(static_cast<uint32_t>(baud), 4).Byte(extra1).Byte(extra2).Bytes(message);
  return out.ok();
}

bool LayOutForFeatureReport(MessageBuffer& buffer, std::string_view message) {
  if (message.size() > MessageBuffer::kMaxMessage) return false;
  buffer.slot[0] = 0;
  std::copy(message.begin(), message.end(), buffer.slot.begin() + 1);
  return true;
}

std::string TestLogLine(std::string_view tag, std::string_view raw_answer) {
  std::string line = "Company=";
  line += tag;
  line += " -Return = ";
  line += raw_answer;
  line += "Data=";
  for (unsigned char c : raw_answer) {
    line += std::to_string(c);
    line += '-';
  }
  line += " \r\n";
  return line;
}

}  // namespace qz
