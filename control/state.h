// The control's process-wide state: one object per process, shared by every
// control instance (the DLL makes it when the first control is created; a
// test makes its own). Each part below belongs to one subsystem, which fills
// in and uses its own members; nothing else of the control is global.
// Everything here is touched on the host's UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qz {

class HidDevice;  // a HID interface of the HID controller (control/win32)

// Which bridge box is selected and how it is reached.
struct SelectionState {
  int32_t SelectedIndex = 1;        // storage entry selected last (1-based)
  std::string SelectedDrive;        // "E:"
  std::u16string SelectedDeviceName;  // "E:\"
  std::string RequestFilePath;      // "E:\QZTALLIX.TXT"
  bool HidSelected = false;         // answers arrive as HID frames
  bool FeatureMode = false;         // feature-report link open and armed
  HidDevice* CurrentHidDevice = nullptr;  // receives output reports; not owned
  bool DeviceReady = false;         // a box was listed or selected once
  uint8_t DeviceCount = 0;          // device-list entries after the last search
  bool SearchIdle = true;           // no device search is running
  bool CommandWordMode = false;     // POS_Set_Vol received the command word
};

// One of the nine HID slots.
struct HidSlot {
  HidDevice* Device = nullptr;  // not owned: the HID controller owns its devices
  bool Free = true;
};
constexpr size_t kHidSlotCount = 9;

// One storage entry of the device list.
struct DevInfo {
  uint8_t Dev_Indx = 0;
  std::string Dev_Drive;  // "E:"
  std::string Dev_Volum;
};

// State of the HID link (frames from the box).
struct HidLinkState {
  uint8_t LastCommand = 0;
  std::string LastPayload;
  bool LastDataReady = false;
  bool FrameArrived = false;
  std::string LongAnswer;
  int32_t LongRemaining = 0;
  bool AnswerComplete = false;
};

// One decoded reply record of a storage box.
struct RCmdData {
  uint8_t SlaveAddr = 0;
  uint8_t FunNO = 0;
  uint8_t DataLen = 0;  // reserved, left 0
  bool Valid = false;
  std::string Data;
};
constexpr size_t kReplyRecordCount = 88;

// State of the storage-volume link (request file and reply read).
struct StorageLinkState {
  const std::string RequestFileName = "QZTALLIX.TXT";
  std::string ReplyFileText;
  std::u16string LastReplyText;
  std::vector<int32_t> BytesWritten;  // indexed by SelectedIndex, 0 to 128
  int32_t PollDelay = 300;            // ms
  int16_t ReplyAttempts = 1;
  int16_t ReadDriveNumber = 1;
  // Reply records 1 to 88; slot 0 is not used.
  std::array<RCmdData, kReplyRecordCount + 1> Records;
};

// The port transfer and answer wait.
constexpr size_t kMessageBufferSize = 514;  // slots 0 to 513
constexpr size_t kAnswerCopySize = 512;     // slots 1 to 512
struct PortState {
  std::array<int32_t, kMessageBufferSize> MessageBuffer{};
  std::array<int32_t, 3> PortBaud{115200, 115200, 115200};  // ports 1 to 3
  bool StopWait = true;
  bool AckSeen = false;
  std::array<uint8_t, kAnswerCopySize + 1> AnswerCopy{};  // slot 0 not used
};

// The company numbers of the twelve providers.
enum class Company : int {
  Sayan = 1,
  Arian = 2,
  Saman = 3,
  Parsian = 4,
  Fanava = 5,
  Pasargad = 6,
  Behpardakht = 7,
  IranKish = 8,
  Asan = 9,
  Sadad = 10,
  Mabna = 11,
  Navaco = 12,
};
constexpr int kCompanyCount = 12;

// A provider's result slots: its answer fields (the provider defines their
// order), its last wait text and its done flag.
struct ProviderSlots {
  std::vector<std::string> Result;
  std::string LastText;
  bool Done = true;
};

// Settings that hosts change through the interface.
struct ProviderSettings {
  int16_t SadadPosType = 1;
  int16_t MabnaVersion = 310;
  int16_t BehpardakhtProtocol = 3;
  // Iran Kish identifiers: serial number, terminal id, reception id.
  std::string IranKishSerialNO;
  std::string IranKishTerminalID;
  std::string IranKishReceiptionID;
};

class BridgeState {
 public:
  BridgeState();
  BridgeState(const BridgeState&) = delete;
  BridgeState& operator=(const BridgeState&) = delete;
  ~BridgeState();

  // Cleared by the first control initialisation of the process.
  bool FirstInitialize = true;

  // The link scrambler's keys, set by the link defaults.
  std::array<uint8_t, 4> FrameKey4{};
  std::array<uint8_t, 11> FrameKey11{};

  SelectionState Selection;
  std::array<HidSlot, kHidSlotCount> HidSlots;
  std::vector<DevInfo> Dev_Info;  // storage entries 1 to k at [0, k)
  HidLinkState HidLink;
  StorageLinkState StorageLink;
  PortState Port;
  ProviderSettings Settings;

  ProviderSlots& Provider(Company c) { return providers_[static_cast<size_t>(c) - 1]; }

 private:
  std::array<ProviderSlots, kCompanyCount> providers_;
};

}  // namespace qz
