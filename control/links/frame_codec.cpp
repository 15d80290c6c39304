#include "control/links/frame_codec.h"

namespace qz {
namespace {

constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t crc = static_cast<uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit) {
      crc =
          (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    table[i] = crc;
  }
  return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();

uint8_t At(std::string_view s, std::size_t i) { return static_cast<uint8_t>(s[i]); }

char Byte(unsigned v) { return static_cast<char>(static_cast<uint8_t>(v)); }

}  // namespace

uint16_t Crc16Modbus(std::string_view data) {
  uint16_t crc = 0xFFFF;
  for (char c : data) {
    crc = static_cast<uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ static_cast<uint8_t>(c)) & 0xFF]);
  }
  return crc;
}

uint8_t ScrambleByte(uint8_t b, std::size_t index, uint8_t seed) {
  const auto i8 = static_cast<uint8_t>(index);
  const auto sum = static_cast<uint8_t>((b ^ FrameKey4[index % 4]) + i8 + kScrambleAddend);
  return static_cast<uint8_t>(FrameKey11[index % 11] ^ sum ^ seed);
}

uint8_t UnscrambleByte(uint8_t e, std::size_t index, uint8_t seed) {
  const auto i8 = static_cast<uint8_t>(index);
  const auto sum = static_cast<uint8_t>(e ^ seed ^ FrameKey11[index % 11]);
  return static_cast<uint8_t>(static_cast<uint8_t>(sum - kScrambleAddend - i8) ^
                              FrameKey4[index % 4]);
}

// ---- Link frames -------------------------------------------------------------

std::optional<std::string> BuildHidFrame(uint8_t command, std::string_view payload) {
  const std::size_t n = payload.size();
  if (n > kMaxLinkPayload) return std::nullopt;

  std::string frame;
  frame.reserve(kLinkHeaderSize + n + kLinkCrcSize);
  frame.append(4, '\0');  // two reserved words
  frame += Byte(kLinkSeed);
  frame += '\0';  // reserved byte
  frame += Byte(command);
  frame += Byte(n >> 8);
  frame += Byte(n);
  frame += '\0';  // flags
  frame.append(payload);

  for (std::size_t i = 0; i < frame.size(); ++i) {
    if (i == kLinkSeedOffset) continue;
    frame[i] = Byte(ScrambleByte(At(frame, i), i, kLinkSeed));
  }
  const uint16_t crc = Crc16Modbus(frame);
  frame += Byte(crc >> 8);
  frame += Byte(crc);
  return frame;
}

std::optional<LinkFrame> DecodeHidFrame(std::string_view frame) {
  if (frame.size() < kLinkHeaderSize + kLinkCrcSize) return std::nullopt;
  const uint8_t seed = At(frame, kLinkSeedOffset);
  const std::size_t n =
      (std::size_t{UnscrambleByte(At(frame, kLinkLengthOffset), kLinkLengthOffset, seed)} << 8) |
      UnscrambleByte(At(frame, kLinkLengthOffset + 1), kLinkLengthOffset + 1, seed);
  if (n > kMaxLinkPayload) return std::nullopt;
  const std::size_t body = kLinkHeaderSize + n;
  if (body + kLinkCrcSize > frame.size()) return std::nullopt;

  const uint16_t sent = static_cast<uint16_t>((At(frame, body) << 8) | At(frame, body + 1));
  if (Crc16Modbus(frame.substr(0, body)) != sent) return std::nullopt;

  LinkFrame out;
  out.command = UnscrambleByte(At(frame, kLinkCommandOffset), kLinkCommandOffset, seed);
  out.flags = UnscrambleByte(At(frame, kLinkFlagsOffset), kLinkFlagsOffset, seed);
  out.payload.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = kLinkHeaderSize + k;
    out.payload[k] = Byte(UnscrambleByte(At(frame, i), i, seed));
  }
  return out;
}

uint8_t DecodeFrameCommand(std::string& frame) {
  std::optional<LinkFrame> decoded = DecodeHidFrame(frame);
  if (!decoded) {
    frame.clear();
    return 0;
  }
  frame = std::move(decoded->payload);
  return decoded->command;
}

// ---- File frames -------------------------------------------------------------

std::optional<std::string> BuildFileFrameWithSeed(uint8_t slave_addr, uint8_t function_no,
                                                  std::string_view payload, uint8_t seed) {
  const std::size_t n = payload.size();
  if (n > kMaxFilePayload) return std::nullopt;

  std::string frame;
  frame.reserve(kFileHeaderSize + n + kFileCheckSize);
  frame += Byte(slave_addr);
  frame += Byte(seed);
  frame += Byte(function_no);
  frame += Byte(n);
  frame += Byte(n >> 8);
  for (std::size_t k = 0; k < n; ++k) frame += Byte(ScrambleByte(At(payload, k), k, seed));
  const uint16_t crc = Crc16Modbus(payload);
  frame += Byte(crc);
  frame += Byte(crc >> 8);
  return frame;
}

std::optional<std::string> BuildFileFrame(uint8_t slave_addr, uint8_t function_no,
                                          std::string_view payload, RandomSource& random) {
  // The modulo only guards against a source that breaks its bound.
  const auto seed = static_cast<uint8_t>(random.Below(kFileSeedLimit) % kFileSeedLimit);
  return BuildFileFrameWithSeed(slave_addr, function_no, payload, seed);
}

// ---- Reply records -----------------------------------------------------------

int ReplyRecordTable::ParseReplyRecords(std::string_view text) {
  int count = 0;
  std::size_t pos = 0;
  while (count < kMaxReplyRecords && text.size() - pos >= kFileHeaderSize) {
    const uint8_t slave = At(text, pos);
    const uint8_t seed = At(text, pos + 1);
    const uint8_t fun = At(text, pos + 2);
    const std::size_t n = (std::size_t{At(text, pos + 3)} << 8) | At(text, pos + 4);
    const std::size_t start = pos + kFileHeaderSize;
    if (text.size() - start < n + kFileCheckSize) break;  // record does not fit

    std::string plain(n, '\0');
    for (std::size_t k = 0; k < n; ++k)
      plain[k] = Byte(UnscrambleByte(At(text, start + k), k, seed));
    const uint16_t check =
        static_cast<uint16_t>(At(text, start + n) | (At(text, start + n + 1) << 8));
    pos = start + n + kFileCheckSize;

    if (check != (Crc16Modbus(plain) & 0xFF)) continue;  // failed its check: skipped
    R_CMD_Data& record = records_[static_cast<std::size_t>(count)];
    record.SlaveAddr = slave;
    record.FunNO = fun;
    record.DataLen = 0;
    record.Valid = true;
    record.Data = std::move(plain);
    ++count;
  }
  for (std::size_t i = static_cast<std::size_t>(count); i < records_.size(); ++i)
    records_[i] = R_CMD_Data{};
  return count;
}

bool ReplyRecordTable::GetReplyRecord(int n, uint16_t& slave_addr, uint16_t& fun_no,
                                      std::string& data) const {
  const R_CMD_Data* record = Record(n);
  if (record == nullptr || !record->Valid) return false;
  slave_addr = record->SlaveAddr;
  fun_no = record->FunNO;
  data = record->Data;
  return true;
}

const R_CMD_Data* ReplyRecordTable::Record(int n) const {
  if (n < 1 || n > kMaxReplyRecords) return nullptr;
  return &records_[static_cast<std::size_t>(n - 1)];
}

void ReplyRecordTable::Clear() {
  for (R_CMD_Data& record : records_) record = R_CMD_Data{};
}

}  // namespace qz
