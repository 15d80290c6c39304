#include "tests/sim/storage_box.h"

#include <algorithm>

#include "control/links/bridge_protocol.h"
#include "tests/sim/box_link_codec.h"

namespace qz::sim {

namespace {

constexpr uint16_t kSectorSize = 512;
constexpr uint8_t kSectorsPerCluster = 8;
constexpr uint32_t kRootSector = 3;  // 1 reserved + 2 FATs of 1 sector
constexpr uint32_t kInfoCluster = 2;
constexpr uint32_t kReplyCluster = 3;
constexpr uint8_t kAttrArchive = 0x20;
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrVolume = 0x08;

// The box's scrambler, from the layout: E = K11 ^ ((B ^ K4) + i + addend) ^ seed.
uint8_t BoxScramble(uint8_t b, std::size_t i, uint8_t seed) {
  const uint8_t sum = static_cast<uint8_t>((b ^ FrameKey4[i % 4]) + i + kScrambleAddend);
  return static_cast<uint8_t>(FrameKey11[i % 11] ^ sum ^ seed);
}
uint8_t BoxUnscramble(uint8_t e, std::size_t i, uint8_t seed) {
  const uint8_t sum = static_cast<uint8_t>(e ^ seed ^ FrameKey11[i % 11]);
  return static_cast<uint8_t>(static_cast<uint8_t>(sum - i - kScrambleAddend) ^ FrameKey4[i % 4]);
}

FatLayout BoxLayout(const std::string& label, uint32_t clusters) {
  FatLayout l;
  l.bytesPerSec = kSectorSize;
  l.secPerClus = kSectorsPerCluster;
  l.rsvdSecCnt = 1;
  l.numFATs = 2;
  l.fatSz = 1;
  l.rootEntCnt = 16;  // one sector
  l.label = label;
  l.media = 0xF8;
  l.totSec = TotSecFor(l, clusters);
  return l;
}

}  // namespace

SimStorageBox::SimStorageBox(FakeDiskPlatform& platform, FakeHostFiles& files, TickClock& clock,
                             char letter, std::string label, uint32_t clusters)
    : platform_(platform),
      files_(files),
      letter_(letter),
      label_(std::move(label)),
      image_(BoxLayout(label_, clusters), BoxLayout(label_, clusters).totSec),
      clock_(clock) {
  image_.SetFAT(0, 0xFF8);
  image_.SetFAT(1, 0xFFF);
  image_.PutRecord(kRootSector, 0, ShortEntry(label_, kAttrVolume, 0, 0));
  image_.PutRecord(kRootSector, 1,
                   ShortEntry("BOXINFO TXT", kAttrReadOnly | kAttrArchive, kInfoCluster,
                              static_cast<uint32_t>(information.size())));
  image_.Chain(kInfoCluster, 1);
  image_.PutData(kInfoCluster, information);
  Plug();
}

void SimStorageBox::Plug() {
  if (plugged_) return;
  plugged_ = true;
  platform_.AddDevice(DevicePath(), image_.layout.totSec, kSectorSize, 11);
  platform_.driveTypes[Root()] = winval::kDriveRemovable;
  platform_.volumes[Root()] =
      VolumeInfo{label_, "FAT", 0x51A7E000u + static_cast<uint32_t>(letter_)};
  FakeHostFile& f = files_.Add(RequestPath());
  f.on_append = [this](const std::string& content) { OnRequest(content); };
  Flush();
}

void SimStorageBox::Unplug() {
  if (!plugged_) return;
  plugged_ = false;
  platform_.RemoveDevice(DevicePath());
  platform_.driveTypes.erase(Root());
  platform_.volumes.erase(Root());
  files_.Remove(RequestPath());
}

std::optional<StorageRequest> SimStorageBox::DecodeRequest(std::string_view bytes) {
  if (bytes.size() < kFileHeaderSize + kFileCheckSize) return std::nullopt;
  auto at = [&](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
  StorageRequest r;
  r.slave = at(0);
  r.seed = at(1);
  r.function = at(2);
  const std::size_t n = at(3) | (static_cast<std::size_t>(at(4)) << 8);  // low byte first
  if (bytes.size() < kFileHeaderSize + n + kFileCheckSize) return std::nullopt;
  for (std::size_t i = 0; i < n; ++i)
    r.payload += static_cast<char>(BoxUnscramble(at(kFileHeaderSize + i), i, r.seed));
  const uint16_t check =
      static_cast<uint16_t>(at(kFileHeaderSize + n) | (at(kFileHeaderSize + n + 1) << 8));
  r.check_ok = check == BoxCrc16(r.payload);
  return r;
}

std::string SimStorageBox::EncodeRecord(uint8_t slave, uint8_t seed,
                                        const StorageReplyRecord& rec) {
  const std::size_t n = std::min<std::size_t>(rec.data.size(), 0xFFFF);
  std::string out;
  out += static_cast<char>(slave);
  out += static_cast<char>(seed);
  out += static_cast<char>(rec.function);
  out += static_cast<char>(n >> 8);  // high byte first
  out += static_cast<char>(n & 0xFF);
  for (std::size_t i = 0; i < n; ++i)
    out += static_cast<char>(BoxScramble(static_cast<uint8_t>(rec.data[i]), i, seed));
  uint8_t check = static_cast<uint8_t>(BoxCrc16(rec.data.substr(0, n)) & 0xFF);
  if (!rec.valid) check ^= 0x5A;
  out += static_cast<char>(check);
  out += '\0';
  return out;
}

void SimStorageBox::OnRequest(const std::string& content) {
  if (faults.vanish_on_request) {
    Unplug();
    return;
  }
  // Frames back to back; the last one is answered.
  std::string_view rest = content;
  std::optional<StorageRequest> last;
  while (!rest.empty()) {
    std::optional<StorageRequest> r = DecodeRequest(rest);
    if (!r || !r->check_ok) {
      ++bad_frames;
      break;
    }
    requests.push_back(*r);
    last = r;
    rest.remove_prefix(kFileHeaderSize + r->payload.size() + kFileCheckSize);
  }
  if (last && !faults.unchanged_reply) Answer(*last);
}

void SimStorageBox::Answer(const StorageRequest& request) {
  std::string data;
  switch (request.function) {
    case kFunInformation:
      data = information;
      break;
    case kFunPortData:
      port_messages.push_back(request.payload);
      if (terminal) pending_.Add(clock_.TickCount(), answer_delay_ms, terminal(request.payload));
      return;  // the answer comes with a later poll
    case kFunPoll:
      // One message a poll, the oldest first: however the polls fall between
      // the terminal's messages, each reaches the control whole and once.
      data = pending_.TakeFirstArrived(clock_.TickCount()).value_or("QZFAILED");
      break;
    case kFunVolumeCommand:
      data = request.payload.find(command_word) != std::string::npos ? volume_text : "NO";
      break;
    case kFunSerialNumber:
      data = serial_number;
      break;
    default:
      data = "QZFAILED";
      break;
  }
  if (faults.answer_failed) data = "QZFAILED";
  std::vector<StorageReplyRecord> records = extra_records;
  records.push_back(StorageReplyRecord{request.function, data, true});
  if (faults.no_valid_record)
    for (auto& r : records) r.valid = false;
  WriteReply(request.slave, records);
}

void SimStorageBox::Connect(SimTerminal& t) {
  terminal = [&t](const std::string& port_message) -> TerminalReplies {
    std::optional<PortMessage> m = BoxDecodePortMessage(port_message);
    if (!m) return {};
    return t.Receive(m->data);
  };
}

void SimStorageBox::WriteReply(uint8_t slave, const std::vector<StorageReplyRecord>& records) {
  std::string bytes;
  uint8_t seed = reply_seed;
  for (const auto& r : records) bytes += EncodeRecord(slave, seed++, r);
  WriteReplyBytes(bytes);
}

void SimStorageBox::WriteReplyBytes(const std::string& bytes) {
  reply_ = bytes;
  Flush();
}

void SimStorageBox::Flush() {
  const uint32_t cluster_bytes = uint32_t{kSectorSize} * kSectorsPerCluster;
  const uint32_t used = std::max<uint32_t>(
      1, static_cast<uint32_t>((reply_.size() + cluster_bytes - 1) / cluster_bytes));
  image_.PutData(kReplyCluster, reply_);
  if (faults.bogus_chain) {
    // The chain jumps away after the first cluster; the box's data does not.
    image_.SetFAT(kReplyCluster, 40);
    image_.SetFAT(40, 0xFFF);
  } else {
    image_.Chain(kReplyCluster, used);
  }
  const uint32_t size = faults.huge_size ? 0xFFFFFFFFu : static_cast<uint32_t>(reply_.size());
  image_.PutRecord(kRootSector, 2,
                   ShortEntry(faults.outdated ? "QZREPORTTXT" : "QZTALLIXTXT", kAttrArchive,
                              kReplyCluster, size));
  if (!plugged_) return;
  if (FakeDevice* d = platform_.Device(DevicePath()))
    std::copy(image_.bytes.begin(),
              image_.bytes.begin() +
                  static_cast<std::ptrdiff_t>(std::min(image_.bytes.size(), d->data.size())),
              d->data.begin());
}

}  // namespace qz::sim
