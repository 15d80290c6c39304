// Simulated HID bridge boxes, on virtual time (VirtualEventLoop) or on a
// worker thread of their own (ThreadScheduler):
// - SimFeatureBox: the feature-report model. Frames come in as set feature
//   reports; every get hands out the next answer report the box has ready
//   (a report of zeros when it has none).
// - SimReportBox: the report model. Frames come in as output reports;
//   answers go out as 64-byte input reports to the data handler, called from
//   the scheduler's background work as a read thread would.
// - SimHidDevice: any other HID interface (a keyboard, a mouse), and the base
//   of both boxes.
// - SimHidController: the interfaces plugged in; plugging and unplugging post
//   a rescan to the event loop, as a device-change message would.
//
// Everything but the input-report delivery runs on the UI thread; the
// delivery reads the device's state under its lock.
//
// Each box decodes what it receives with its own code (box_link_codec.h),
// assembles port messages from the port header and data chunks, and hands
// their data to the terminal behind it (any SimTerminal, or a scripted
// answer); each reply of the terminal goes back as a long answer ('o' header,
// 'n' chunks) at the time the terminal sends it. HidBoxFaults breaks things
// on purpose.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <atomic>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "control/hid.h"
#include "tests/sim/box_link_codec.h"
#include "control/event_loop.h"
#include "tests/sim/sim_scheduler.h"
#include "tests/sim/sim_terminal.h"

namespace qz::sim {

struct HidBoxFaults {
  int fail_writes = 0;     // the next this many sets / output writes fail; -1: all
  int fail_gets = 0;       // the next this many feature gets fail; -1: all
  bool bad_crc = false;    // answer frames carry a wrong CRC
  std::size_t cut_to = 0;  // answer frames are cut to this many bytes (0: whole)
  uint32_t delay_ms = 0;   // answers are ready this long after the request (and
                           // after the time of the terminal's own reply)
  bool split = false;      // every answer frame comes in two reports
  int repeat_chunk = -1;   // this long-answer chunk (0-based) is sent twice
  int drop_chunk = -1;     // this long-answer chunk is never sent
};

struct ReceivedFrame {
  uint64_t at = 0;  // virtual time
  std::string wire;
  std::optional<BoxFrame> frame;  // no value: the box could not read it
};

// A report the box sends back, this long after the frame it answers (before
// the box's own delay, HidBoxFaults::delay_ms).
struct BoxReport {
  uint32_t after_ms = 0;
  std::string bytes;
};

// What both box models do with the frames they get.
class BridgeBoxLogic {
 public:
  HidBoxFaults faults;
  // The terminal behind the box: its replies to a port message.
  std::function<TerminalReplies(const PortMessage&)> terminal;
  // Puts `t` behind the box: it gets the data of every port message.
  void Connect(SimTerminal& t);
  std::string serial_number = std::string("\x10\x20\x30\x40\x50\x60", 6);
  std::string information = "QZBOX SIM 2.14";  // 14 bytes
  uint8_t answer_tag = 'A';
  uint8_t seed = 0x3C;

  std::vector<ReceivedFrame> received;
  std::vector<PortMessage> messages;
  int bad_frames = 0;
  int stray_chunks = 0;
  int greetings = 0;

  // Takes one frame; gives the reports (frame bytes, at most 64) to send back.
  std::vector<BoxReport> Receive(std::string_view wire, uint64_t at);
  // Takes one assembled port message (recorded in `messages`) and gives the
  // terminal's replies as long-answer reports, or none.
  std::vector<BoxReport> ReceivePortMessage(PortMessage m);
  // An answer of any length as the box sends it: header, then chunks.
  std::vector<std::string> LongAnswerReports(std::string_view answer);
  // One frame as the box sends it, the faults applied (may give 0 to 2
  // reports).
  std::vector<std::string> Reports(uint8_t command, std::string_view payload);
  // Reports sent back at once.
  static std::vector<BoxReport> AtOnce(std::vector<std::string> reports);
  // Frames of a given command the box read.
  std::vector<BoxFrame> FramesWith(uint8_t command) const;

 private:
  std::vector<std::string> Finish(const std::string& frame);
  std::optional<PortMessage> pending_;
};

class SimHidDevice : public HidDevice, public std::enable_shared_from_this<SimHidDevice> {
 public:
  SimHidDevice(SimScheduler& sched, std::u16string path, uint16_t vendor_id, uint16_t product_id,
               std::u16string product);

  const std::u16string& Path() const override { return path_; }
  uint16_t VendorId() const override { return vendor_id_; }
  uint16_t ProductId() const override { return product_id_; }
  std::u16string ProductName() override;
  bool CheckOut() override;
  void CheckIn() override;
  bool CheckedOut() const override;
  void SetDataHandler(DataHandler handler) override;
  bool HasDataHandler() const override;
  std::size_t OutputReportLength() override { return output_length; }
  bool WriteOutputReport(std::span<const uint8_t> report) override;

  // Feature reports, for the boxes that take them.
  virtual bool SetFeature(std::span<const uint8_t> report) { return false; }
  virtual bool GetFeature(std::span<uint8_t> report) { return false; }
  // A handle for feature reports; nullptr while unplugged.
  std::unique_ptr<HidHandle> OpenHandle();

  bool Plugged() const;
  void Unplug();
  void Replug();

  // The controller that last handed this device out, and the one whose
  // device it was when it was checked out: a real controller's device
  // objects are its own and are checked in when it goes (SimHidController).
  void MadeBy(const void* controller);
  void CheckInIfCheckedOutThrough(const void* controller);

  // Hands `bytes` (padded with zeros to 64 unless `exact`) to the data
  // handler on the "read thread", `delay_ms` from now.
  void SendInputReport(std::string bytes, uint32_t delay_ms = 0, bool exact = false);

  // When the last answer report left the box for the control (a feature get
  // that handed out a queued report, or an input report handed to the data
  // handler); the clock's epoch while none did. Any thread may read it.
  std::chrono::steady_clock::time_point LastReportOut() const {
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(last_report_out_.load()));
  }

  std::size_t output_length = 65;
  int unreadable_product_reads = 0;  // the product string reads empty this many times
  int product_reads = 0;
  std::atomic<int> input_reports_delivered{0};

 protected:
  virtual bool OnOutputReport(std::span<const uint8_t> report) { return false; }
  void MarkReportOut() {
    last_report_out_.store(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  SimScheduler& sched_;

 private:
  mutable std::mutex mutex_;  // guards plugged_, checked_out_ and handler_
  // Held while the data handler runs on the "read thread": a check-in or a
  // new handler waits for a report in hand to be handed over, as a real
  // device's read thread is joined, so that no report reaches a handler
  // (and the loop it posts to) after the control let go of it.
  std::recursive_mutex delivery_;
  std::u16string path_;
  uint16_t vendor_id_;
  uint16_t product_id_;
  std::u16string product_;
  std::u16string product_read_;
  bool plugged_ = true;
  bool checked_out_ = false;
  const void* made_by_ = nullptr;
  const void* checked_out_by_ = nullptr;
  DataHandler handler_;
  std::atomic<std::chrono::steady_clock::rep> last_report_out_{0};
};

class SimFeatureBox : public SimHidDevice {
 public:
  explicit SimFeatureBox(SimScheduler& sched, std::u16string path = u"sim:feature-box",
                         std::u16string product = u"QZ TALLIXV214 bridge");

  bool SetFeature(std::span<const uint8_t> report) override;
  bool GetFeature(std::span<uint8_t> report) override;
  // Queues reports as answers ready `delay_ms` from now (frame bytes).
  void QueueAnswer(const std::vector<std::string>& reports, uint32_t delay_ms = 0);
  // Queues reports each ready its own time plus `delay_ms` from now.
  void QueueAnswer(const std::vector<BoxReport>& reports, uint32_t delay_ms);

  BridgeBoxLogic logic;
  int sets = 0;
  int gets = 0;
  int malformed_reports = 0;  // not 65 bytes, or a report id other than 0
  std::vector<uint64_t> set_times;
  std::vector<uint64_t> get_times;
  std::size_t AnswersWaiting() const { return outbox_.size(); }

 private:
  struct Ready {
    uint64_t at;
    std::string bytes;
  };
  std::deque<Ready> outbox_;
};

class SimReportBox : public SimHidDevice {
 public:
  explicit SimReportBox(SimScheduler& sched, std::u16string path = u"sim:report-box",
                        std::u16string product = u"QZ bridge report model");

  // The box's storage side: a port message written to its volume's request
  // file (length, port, baud, two extra bytes, then the data; the report
  // model never takes port data as reports). The terminal's answer comes back
  // as input reports, faults.delay_ms later. False when the message cannot
  // be read (it is then not passed on).
  bool TakeStoragePortMessage(std::string_view port_message);

  BridgeBoxLogic logic;
  std::vector<uint64_t> write_times;  // every write tried, failed ones included
  int malformed_reports = 0;
  int malformed_port_messages = 0;

 protected:
  bool OnOutputReport(std::span<const uint8_t> report) override;

 private:
  void SendInputReports(std::vector<BoxReport> reports);
};

class SimHidController : public HidController {
 public:
  explicit SimHidController(EventLoop& loop) : loop_(loop) {}
  // The devices checked out through it are checked in, as a real
  // controller's devices are when it goes with them.
  ~SimHidController() override;

  // Plugs a device in (or back in) and posts a rescan.
  void Plug(std::shared_ptr<SimHidDevice> device);
  // Pulls a device out and posts a rescan.
  void Unplug(const std::shared_ptr<SimHidDevice>& device);

  std::vector<HidInterfaceInfo> Enumerate() override;
  std::unique_ptr<HidHandle> OpenInterface(uint16_t vendor_id, uint16_t product_id,
                                           int max_members = 128) override;
  int enumerations = 0;
  int opens = 0;

 protected:
  std::shared_ptr<HidDevice> MakeDevice(const HidInterfaceInfo& info) override;

 private:
  void PostRescan();
  EventLoop& loop_;
  std::vector<std::shared_ptr<SimHidDevice>> plugged_;
  std::shared_ptr<SimHidController*> alive_ = std::make_shared<SimHidController*>(this);
};

}  // namespace qz::sim
