// The HID seam: the HID interfaces present on the machine, their arrival and
// removal, and the reports the control exchanges with bridge boxes.
//
// A HidController keeps one HidDevice per present interface and reports
// arrivals and removals on the UI thread. A device is checked out before the
// control writes to it or reads its input reports; input reports arrive on a
// read thread of the device's own. Feature reports go through a HidHandle,
// opened on the first present interface with a given vendor and product id.
//
// No platform type appears here: the Windows adapters live in control/win32/,
// the simulated boxes in tests/sim/.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qz {

// One present HID interface as an enumeration sees it.
struct HidInterfaceInfo {
  std::u16string path;  // opaque: tells interfaces apart, compared exactly
  uint16_t vendor_id = 0;
  uint16_t product_id = 0;
};

class HidDevice {
 public:
  // Runs on the device's read thread with one input report: its report id
  // and the bytes after it.
  using DataHandler = std::function<void(uint8_t report_id, std::span<const uint8_t> data)>;

  virtual ~HidDevice() = default;

  virtual const std::u16string& Path() const = 0;
  virtual uint16_t VendorId() const = 0;
  virtual uint16_t ProductId() const = 0;

  // The product string. Reading it opens the device; once read it is kept.
  // Empty while the device cannot be opened or has none.
  virtual std::u16string ProductName() = 0;

  // Reserves the device for the control. Fails for a device that is gone or
  // already checked out.
  virtual bool CheckOut() = 0;
  // Gives the reservation back (and stops the read thread).
  virtual void CheckIn() = 0;
  virtual bool CheckedOut() const = 0;

  // Hooking a handler on a checked-out device starts its read thread; an
  // empty handler stops it. The handler runs on that thread, never on the UI
  // thread, and must only hand the report on (in particular it must not
  // release the device, whose destruction waits for that thread).
  virtual void SetDataHandler(DataHandler handler) = 0;
  virtual bool HasDataHandler() const = 0;

  // The output-report length of the device's capabilities (report id
  // included); 0 when unknown.
  virtual std::size_t OutputReportLength() = 0;
  // Writes one output report (report id first). False when it did not go out.
  virtual bool WriteOutputReport(std::span<const uint8_t> report) = 0;

  // A number the control attaches to the device (its slot).
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

 private:
  int tag_ = 0;
};

// An open interface for feature reports.
class HidHandle {
 public:
  virtual ~HidHandle() = default;
  // Sets one feature report (report id first). False when it failed.
  virtual bool SetFeature(std::span<const uint8_t> report) = 0;
  // Gets one feature report into `report`, whose first byte holds the report
  // id asked for. False when it failed.
  virtual bool GetFeature(std::span<uint8_t> report) = 0;
};

class HidController {
 public:
  using DeviceEvent = std::function<void(const std::shared_ptr<HidDevice>&)>;

  virtual ~HidController() = default;

  // The interfaces present now.
  virtual std::vector<HidInterfaceInfo> Enumerate() = 0;

  // Opens the first present interface (of at most `max_members` examined)
  // with these ids for feature reports; nullptr when none opens.
  virtual std::unique_ptr<HidHandle> OpenInterface(uint16_t vendor_id, uint16_t product_id,
                                                   int max_members = 128) = 0;

  // Handlers for arrivals and removals; they run on the UI thread.
  void SetArrivalHandler(DeviceEvent handler) { on_arrival_ = std::move(handler); }
  void SetRemovalHandler(DeviceEvent handler) { on_removal_ = std::move(handler); }

  // Enumerates, compares with the last enumeration and reports every
  // interface gone as a removal and every new one as an arrival (the first
  // run reports all present ones). Runs on the UI thread; a rescan asked for
  // while handlers of an earlier one run (they may pump messages) is done
  // when that one ends.
  void Rescan();

  // The devices of the last enumeration, in enumeration order.
  const std::vector<std::shared_ptr<HidDevice>>& Devices() const { return devices_; }

 protected:
  // A device object for a newly present interface (nullptr to skip it).
  virtual std::shared_ptr<HidDevice> MakeDevice(const HidInterfaceInfo& info) = 0;
  // Called for each device found gone, before its removal is reported.
  virtual void DeviceGone(HidDevice& device) {}

 private:
  void RescanOnce();

  DeviceEvent on_arrival_;
  DeviceEvent on_removal_;
  std::vector<std::shared_ptr<HidDevice>> devices_;
  bool scanning_ = false;
  bool rescan_asked_ = false;
};

// The controller of no interfaces: it reports and opens nothing. For a
// control being designed, and for code that needs a controller but no HID.
class NullHidController : public HidController {
 public:
  std::vector<HidInterfaceInfo> Enumerate() override { return {}; }
  std::unique_ptr<HidHandle> OpenInterface(uint16_t, uint16_t, int) override { return nullptr; }

 protected:
  std::shared_ptr<HidDevice> MakeDevice(const HidInterfaceInfo&) override { return nullptr; }
};

}  // namespace qz
