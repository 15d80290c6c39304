// Arbitrary bytes as a received HID report and as a reply file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "control/links/frame_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // As a link frame: a valid one must carry at most 52 payload bytes, and
  // building it again with the link seed must decode to the same content.
  if (auto frame = qz::DecodeHidFrame(bytes)) {
    if (frame->payload.size() > qz::kMaxLinkPayload) std::abort();
    auto rebuilt = qz::BuildHidFrame(frame->command, frame->payload);
    if (!rebuilt) std::abort();
    auto again = qz::DecodeHidFrame(*rebuilt);
    if (!again || again->command != frame->command || again->payload != frame->payload)
      std::abort();
  }
  std::string in_out = bytes;
  const uint8_t command = qz::DecodeFrameCommand(in_out);
  if (command == 0 && !in_out.empty() && qz::DecodeHidFrame(bytes) == std::nullopt) std::abort();

  // As a reply file: the count stays within the table, and exactly the
  // records up to the count are valid.
  qz::ReplyRecordTable table;
  const int count = table.ParseReplyRecords(bytes);
  if (count < 0 || count > qz::kMaxReplyRecords) std::abort();
  for (int n = 1; n <= qz::kMaxReplyRecords; ++n) {
    uint16_t slave = 0, fun = 0;
    std::string payload;
    if (table.GetReplyRecord(n, slave, fun, payload) != (n <= count)) std::abort();
  }
  return 0;
}
