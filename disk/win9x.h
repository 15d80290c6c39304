// Windows 9x driver calls as plain data: the VWIN32 register record, the
// packets of INT 13h extensions, INT 25h/26h, INT 21h 7305h and the CD-ROM
// driver, and the decoders of what the drivers answer. Nothing here talks to
// the platform except the two call helpers at the end.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "disk/diskio.h"
#include "disk/platform.h"

namespace qz::win9x {

// Device paths.
inline constexpr char kVwin32Path[] = "\\\\.\\vwin32";
inline constexpr char kInt13ExtPath[] = "\\\\.\\INT13EXT.VXD";
inline constexpr char kInt13ExtUnloadPath[] = "\\\\.\\INT13EXT";
inline constexpr char kInt2fPath[] = "\\\\.\\INT2F.VXD";

// VWIN32 control codes.
constexpr uint32_t kVwin32DosIoctl = 1;   // INT 21h function 44xxh
constexpr uint32_t kVwin32Int25 = 2;      // absolute disk read
constexpr uint32_t kVwin32Int26 = 3;      // absolute disk write
constexpr uint32_t kVwin32Int13 = 4;      // BIOS disk services
constexpr uint32_t kVwin32DriveInfo = 6;  // INT 21h function 7305h

// INT13EXT.VXD control codes.
constexpr uint32_t kExtRead = 2;
constexpr uint32_t kExtWrite = 3;
constexpr uint32_t kExtGetParams = 4;

// INT2F.VXD control codes.
constexpr uint32_t kCdIsCdDrive = 1;
constexpr uint32_t kCdRead = 2;

constexpr uint32_t kCarryFlag = 0x0001;

// The register record VWIN32 takes and gives back, 7 x 32 bits in this order.
struct Registers {
  uint32_t EBX = 0;
  uint32_t EDX = 0;
  uint32_t ECX = 0;
  uint32_t EAX = 0;
  uint32_t EDI = 0;
  uint32_t ESI = 0;
  uint32_t Flags = 0;
};
constexpr size_t kRegistersSize = 28;
using RegisterBytes = std::array<uint8_t, kRegistersSize>;
RegisterBytes EncodeRegisters(const Registers& r);
Registers DecodeRegisters(std::span<const uint8_t, kRegistersSize> raw);

// INT13EXT.VXD packet: drive, LBA, sector count (always 1), buffer address,
// verify flag (read only by writes).
struct ExtPacket {
  uint8_t drive = 0;
  uint32_t lba = 0;
  uint8_t count = 1;
  uint32_t buffer = 0;
  uint8_t verify = 0;
};
constexpr size_t kExtPacketSize = 11;
std::array<uint8_t, kExtPacketSize> EncodeExtPacket(const ExtPacket& p);

// The extended drive-parameter buffer (INT 13h function 48h layout).
constexpr size_t kExtParamsSize = 30;
constexpr uint16_t kExtFlagRemovable = 0x0004;
struct ExtDriveParams {
  uint16_t flags = 0;
  uint32_t cylinders = 0;
  uint32_t heads = 0;
  uint32_t sectorsPerTrack = 0;
  uint64_t totalSectors = 0;
  uint16_t bytesPerSector = 0;
};
// Clears the buffer and sets its leading size word.
void PrepareExtParams(std::span<uint8_t, kExtParamsSize> buf);
ExtDriveParams DecodeExtParams(std::span<const uint8_t, kExtParamsSize> buf);
// The physical parameter record of a hard disk; false for an unusable sector size.
bool ParamsFromExt(const ExtDriveParams& e, TDriveParams& params);

// INT 13h function 08h answer.
struct BiosParams {
  uint32_t sectorsPerTrack = 0;
  uint32_t cylinders = 0;
  uint32_t heads = 0;
  uint8_t driveType = 0;
};
BiosParams DecodeBiosParams(const Registers& answer);
// The physical parameter record of a drive below 0x80; false when the BIOS
// reported no sectors per track.
bool ParamsFromBios(uint8_t drive, const BiosParams& b, TDriveParams& params);

// Transfer packet of INT 25h/26h and 7305h: first sector, count, buffer.
constexpr size_t kTransferPacketSize = 10;
std::array<uint8_t, kTransferPacketSize> EncodeTransferPacket(uint32_t sector, uint16_t count,
                                                              uint32_t buffer);
constexpr uint32_t kInt25Extended = 0xFFFF;           // ECX: packet form of INT 25h/26h
constexpr uint32_t kDriveInfoExtended = 0xFFFFFFFFu;  // ECX of 7305h
constexpr uint32_t kDriveInfoRead = 0;                // ESI of 7305h
constexpr uint32_t kDriveInfoWrite = 0x6001;          // ESI of 7305h: write, normal file data

// INT2F.VXD read packet: unit (drive - 1), sector, count, buffer.
constexpr size_t kCdPacketSize = 10;
std::array<uint8_t, kCdPacketSize> EncodeCdPacket(uint8_t unit, uint32_t sector, uint8_t count,
                                                  uint32_t buffer);

// INT 21h 440Dh minor 0860h device-parameter block. The call fills the
// header and BPB; the rest is room for the track layout.
constexpr size_t kDeviceParamsSize = 256;
constexpr uint32_t kGenericIoctl = 0x440D;
constexpr uint32_t kGetDeviceParams = 0x0860;
constexpr uint16_t kAttrNotRemovable = 0x0001;
struct DeviceParams {
  uint8_t deviceType = 0;
  uint16_t attributes = 0;
  uint16_t cylinders = 0;
  uint16_t bytesPerSector = 0;
  uint16_t sectorsPerTrack = 0;
  uint16_t heads = 0;
};
DeviceParams DecodeDeviceParams(std::span<const uint8_t, kDeviceParamsSize> block);
// The logical parameter record; false for an unusable sector size.
bool ParamsFromDevice(const DeviceParams& d, TDriveParams& params);

// One VWIN32 call on an open handle: carry is set beforehand, the answer
// replaces regs; true when the call succeeded and carry came back clear.
bool CallVwin32(DiskPlatform& platform, OsHandle h, uint32_t code, Registers& regs);
// BIOS INT 13h through a VWIN32 handle opened for this one call.
bool VWin32Int13(DiskPlatform& platform, Registers& regs);

}  // namespace qz::win9x
