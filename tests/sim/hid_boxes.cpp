#include "tests/sim/hid_boxes.h"

#include <algorithm>

#include "control/links/bridge_protocol.h"

namespace qz::sim {
namespace {

constexpr std::size_t kReportBytes = 64;

// Takes one from a fault counter: true when this operation is to fail.
bool Consume(int& counter) {
  if (counter == 0) return false;
  if (counter > 0) --counter;
  return true;
}

class SimFeatureHandle : public HidHandle {
 public:
  explicit SimFeatureHandle(std::weak_ptr<SimHidDevice> device) : device_(std::move(device)) {}
  bool SetFeature(std::span<const uint8_t> report) override {
    auto d = device_.lock();
    return d && d->SetFeature(report);
  }
  bool GetFeature(std::span<uint8_t> report) override {
    auto d = device_.lock();
    return d && d->GetFeature(report);
  }

 private:
  std::weak_ptr<SimHidDevice> device_;
};

std::string AsText(std::span<const uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

// ---- BridgeBoxLogic -----------------------------------------------------------

std::vector<std::string> BridgeBoxLogic::Finish(const std::string& wire) {
  std::string frame = wire;
  if (faults.bad_crc && !frame.empty()) frame.back() = static_cast<char>(frame.back() ^ 0x5A);
  if (faults.cut_to != 0 && faults.cut_to < frame.size()) frame.resize(faults.cut_to);
  if (faults.split && frame.size() > 1) {
    const std::size_t half = frame.size() / 2;
    return {frame.substr(0, half), frame.substr(half)};
  }
  return {frame};
}

std::vector<BoxReport> BridgeBoxLogic::AtOnce(std::vector<std::string> reports) {
  std::vector<BoxReport> out;
  for (std::string& r : reports) out.push_back({0, std::move(r)});
  return out;
}

void BridgeBoxLogic::Connect(SimTerminal& t) {
  terminal = [&t](const PortMessage& m) { return t.Receive(m.data); };
}

std::vector<std::string> BridgeBoxLogic::Reports(uint8_t command, std::string_view payload) {
  return Finish(BoxEncodeFrame(command, payload, seed));
}

std::vector<std::string> BridgeBoxLogic::LongAnswerReports(std::string_view answer) {
  const std::size_t total = std::min<std::size_t>(answer.size(), 0xFFFF);
  answer = answer.substr(0, total);
  std::string header{static_cast<char>(answer_tag), static_cast<char>(total >> 8),
                     static_cast<char>(total & 0xFF)};
  std::vector<std::string> out = Reports(kCmdLongAnswerHeader, header);
  const std::size_t chunks = std::max<std::size_t>(1, (total + kMaxChunkData - 1) / kMaxChunkData);
  for (std::size_t k = 0; k < chunks; ++k) {
    if (static_cast<int>(k) == faults.drop_chunk) continue;
    std::string payload(1, static_cast<char>(k & 0xFF));
    payload += answer.substr(std::min(total, k * kMaxChunkData), kMaxChunkData);
    int times = static_cast<int>(k) == faults.repeat_chunk ? 2 : 1;
    for (int t = 0; t < times; ++t)
      for (std::string& r : Reports(kCmdLongAnswerChunk, payload)) out.push_back(std::move(r));
  }
  return out;
}

std::vector<BoxReport> BridgeBoxLogic::Receive(std::string_view wire, uint64_t at) {
  std::optional<BoxFrame> frame = BoxDecodeFrame(wire);
  received.push_back({at, std::string(wire), frame});
  if (!frame) {
    ++bad_frames;
    return {};
  }
  const std::string& p = frame->payload;
  auto byte = [&](std::size_t i) { return static_cast<uint8_t>(p[i]); };
  bool complete = false;
  switch (frame->command) {
    case kCmdGreeting:
      ++greetings;
      return {};
    case kCmdSerialNumber:
      return AtOnce(Reports(kCmdSerialNumber, serial_number));
    case kCmdInformation:
      return AtOnce(Reports(kCmdInformation, information));
    case kCmdPortHeader: {
      if (p.size() != kPortHeaderPayloadSize) {
        ++bad_frames;
        return {};
      }
      PortMessage m;
      m.length = static_cast<uint16_t>(byte(0) << 8 | byte(1));
      m.port = byte(2);
      m.baud = uint32_t{byte(3)} << 16 | uint32_t{byte(4)} << 8 | byte(5);
      pending_ = m;
      complete = m.length == 0;
      break;
    }
    case kCmdDataChunk: {
      if (!pending_ || p.empty()) {
        ++stray_chunks;
        return {};
      }
      if (byte(0) != (pending_->chunk_sizes.size() & 0xFF)) pending_->numbered_in_order = false;
      pending_->data += p.substr(1);
      pending_->chunk_sizes.push_back(p.size() - 1);
      complete = pending_->data.size() >= pending_->length;
      break;
    }
    default:
      return {};
  }
  if (!complete) return {};
  PortMessage m = std::move(*pending_);
  pending_.reset();
  return ReceivePortMessage(std::move(m));
}

std::vector<BoxReport> BridgeBoxLogic::ReceivePortMessage(PortMessage m) {
  messages.push_back(m);
  if (!terminal) return {};
  std::vector<BoxReport> out;
  for (const TerminalReply& reply : terminal(m)) {
    if (reply.bytes.empty()) continue;
    for (std::string& r : LongAnswerReports(reply.bytes))
      out.push_back({reply.after_ms, std::move(r)});
  }
  return out;
}

std::vector<BoxFrame> BridgeBoxLogic::FramesWith(uint8_t command) const {
  std::vector<BoxFrame> out;
  for (const ReceivedFrame& r : received)
    if (r.frame && r.frame->command == command) out.push_back(*r.frame);
  return out;
}

// ---- SimHidDevice ---------------------------------------------------------------

SimHidDevice::SimHidDevice(SimScheduler& sched, std::u16string path, uint16_t vendor_id,
                           uint16_t product_id, std::u16string product)
    : sched_(sched),
      path_(std::move(path)),
      vendor_id_(vendor_id),
      product_id_(product_id),
      product_(std::move(product)) {}

std::u16string SimHidDevice::ProductName() {
  ++product_reads;
  if (!product_read_.empty()) return product_read_;
  if (!Plugged()) return {};
  if (unreadable_product_reads > 0) {
    --unreadable_product_reads;
    return {};
  }
  product_read_ = product_;
  return product_read_;
}

bool SimHidDevice::Plugged() const {
  std::lock_guard lock(mutex_);
  return plugged_;
}

bool SimHidDevice::CheckedOut() const {
  std::lock_guard lock(mutex_);
  return checked_out_;
}

bool SimHidDevice::HasDataHandler() const {
  std::lock_guard lock(mutex_);
  return static_cast<bool>(handler_);
}

bool SimHidDevice::CheckOut() {
  std::lock_guard lock(mutex_);
  if (!plugged_ || checked_out_) return false;
  checked_out_ = true;
  checked_out_by_ = made_by_;
  return true;
}

void SimHidDevice::MadeBy(const void* controller) {
  std::lock_guard lock(mutex_);
  made_by_ = controller;
}

void SimHidDevice::CheckInIfCheckedOutThrough(const void* controller) {
  {
    std::lock_guard lock(mutex_);
    if (!checked_out_ || checked_out_by_ != controller) return;
  }
  CheckIn();
}

void SimHidDevice::CheckIn() {
  std::lock_guard delivery(delivery_);
  std::lock_guard lock(mutex_);
  checked_out_ = false;
  checked_out_by_ = nullptr;
  handler_ = nullptr;
}

void SimHidDevice::SetDataHandler(DataHandler handler) {
  std::lock_guard delivery(delivery_);
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

bool SimHidDevice::WriteOutputReport(std::span<const uint8_t> report) {
  {
    std::lock_guard lock(mutex_);
    if (!plugged_ || !checked_out_) return false;
  }
  return OnOutputReport(report);
}

std::unique_ptr<HidHandle> SimHidDevice::OpenHandle() {
  if (!Plugged()) return nullptr;
  return std::make_unique<SimFeatureHandle>(weak_from_this());
}

void SimHidDevice::Unplug() {
  std::lock_guard lock(mutex_);
  plugged_ = false;
}

void SimHidDevice::Replug() {
  {
    std::lock_guard delivery(delivery_);
    std::lock_guard lock(mutex_);
    plugged_ = true;
    checked_out_ = false;
    checked_out_by_ = nullptr;
    handler_ = nullptr;
  }
  product_read_.clear();
}

void SimHidDevice::SendInputReport(std::string bytes, uint32_t delay_ms, bool exact) {
  if (!exact) bytes.resize(kReportBytes, '\0');
  std::weak_ptr<SimHidDevice> weak = weak_from_this();
  sched_.RunInBackgroundAfter(delay_ms, [weak, bytes = std::move(bytes)] {
    auto self = weak.lock();
    if (!self) return;
    std::lock_guard delivery(self->delivery_);
    DataHandler handler;
    {
      std::lock_guard lock(self->mutex_);
      if (!self->plugged_ || !self->checked_out_ || !self->handler_) return;
      handler = self->handler_;
    }
    ++self->input_reports_delivered;
    self->MarkReportOut();
    handler(0,
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  });
}

// ---- SimFeatureBox -----------------------------------------------------------------

SimFeatureBox::SimFeatureBox(SimScheduler& sched, std::u16string path, std::u16string product)
    : SimHidDevice(sched, std::move(path), 0x16C0, 0x05DF, std::move(product)) {}

void SimFeatureBox::QueueAnswer(const std::vector<std::string>& reports, uint32_t delay_ms) {
  QueueAnswer(BridgeBoxLogic::AtOnce(reports), delay_ms);
}

void SimFeatureBox::QueueAnswer(const std::vector<BoxReport>& reports, uint32_t delay_ms) {
  const uint64_t now = sched_.Now();
  for (const BoxReport& r : reports) {
    // In order of readiness; reports ready together in the order queued.
    const uint64_t at = now + delay_ms + r.after_ms;
    auto later =
        std::find_if(outbox_.begin(), outbox_.end(), [at](const Ready& q) { return q.at > at; });
    outbox_.insert(later, Ready{at, r.bytes});
  }
}

bool SimFeatureBox::SetFeature(std::span<const uint8_t> report) {
  ++sets;
  set_times.push_back(sched_.Now());
  if (!Plugged() || Consume(logic.faults.fail_writes)) return false;
  if (report.size() != kReportBytes + 1 || report[0] != 0) {
    ++malformed_reports;
    return false;
  }
  QueueAnswer(logic.Receive(AsText(report.subspan(1)), sched_.Now()), logic.faults.delay_ms);
  return true;
}

bool SimFeatureBox::GetFeature(std::span<uint8_t> report) {
  ++gets;
  get_times.push_back(sched_.Now());
  if (!Plugged() || Consume(logic.faults.fail_gets)) return false;
  if (report.size() != kReportBytes + 1 || report[0] != 0) {
    ++malformed_reports;
    return false;
  }
  std::fill(report.begin() + 1, report.end(), 0);
  if (!outbox_.empty() && outbox_.front().at <= sched_.Now()) {
    const std::string& bytes = outbox_.front().bytes;
    std::copy_n(bytes.begin(), std::min(bytes.size(), kReportBytes), report.begin() + 1);
    outbox_.pop_front();
    MarkReportOut();
  }
  return true;
}

// ---- SimReportBox -------------------------------------------------------------------

SimReportBox::SimReportBox(SimScheduler& sched, std::u16string path, std::u16string product)
    : SimHidDevice(sched, std::move(path), 0xC251, 0x7192, std::move(product)) {}

bool SimReportBox::OnOutputReport(std::span<const uint8_t> report) {
  write_times.push_back(sched_.Now());
  if (Consume(logic.faults.fail_writes)) return false;
  if (report.size() != output_length || report.empty() || report[0] != 0) {
    ++malformed_reports;
    return false;
  }
  SendInputReports(logic.Receive(AsText(report.subspan(1)), sched_.Now()));
  return true;
}

bool SimReportBox::TakeStoragePortMessage(std::string_view port_message) {
  std::optional<PortMessage> m = BoxDecodePortMessage(port_message);
  if (!m) {
    ++malformed_port_messages;
    return false;
  }
  SendInputReports(logic.ReceivePortMessage(std::move(*m)));
  return true;
}

void SimReportBox::SendInputReports(std::vector<BoxReport> reports) {
  for (BoxReport& r : reports)
    SendInputReport(std::move(r.bytes), logic.faults.delay_ms + r.after_ms);
}

// ---- SimHidController ---------------------------------------------------------------

void SimHidController::PostRescan() {
  std::weak_ptr<SimHidController*> alive = alive_;
  loop_.Post([alive] {
    if (auto self = alive.lock()) (*self)->Rescan();
  });
}

void SimHidController::Plug(std::shared_ptr<SimHidDevice> device) {
  if (!device->Plugged()) device->Replug();
  if (std::find(plugged_.begin(), plugged_.end(), device) == plugged_.end())
    plugged_.push_back(std::move(device));
  PostRescan();
}

void SimHidController::Unplug(const std::shared_ptr<SimHidDevice>& device) {
  device->Unplug();
  plugged_.erase(std::remove(plugged_.begin(), plugged_.end(), device), plugged_.end());
  PostRescan();
}

std::vector<HidInterfaceInfo> SimHidController::Enumerate() {
  ++enumerations;
  std::vector<HidInterfaceInfo> out;
  for (auto& d : plugged_)
    if (d->Plugged()) out.push_back({d->Path(), d->VendorId(), d->ProductId()});
  return out;
}

std::unique_ptr<HidHandle> SimHidController::OpenInterface(uint16_t vendor_id, uint16_t product_id,
                                                           int max_members) {
  ++opens;
  int examined = 0;
  for (auto& d : plugged_) {
    if (examined++ >= max_members) break;
    if (!d->Plugged() || d->VendorId() != vendor_id || d->ProductId() != product_id) continue;
    if (auto h = d->OpenHandle()) return h;
  }
  return nullptr;
}

std::shared_ptr<HidDevice> SimHidController::MakeDevice(const HidInterfaceInfo& info) {
  for (auto& d : plugged_) {
    if (d->Path() != info.path) continue;
    d->MadeBy(this);
    return d;
  }
  return nullptr;
}

SimHidController::~SimHidController() {
  for (auto& d : plugged_) d->CheckInIfCheckedOutThrough(this);
}

}  // namespace qz::sim
