// The storage box through the control's own Windows adapters: drive E: is a
// real FAT volume laid out as a box's (a loop device mounted with fusefat,
// made by qz_volume_rig, which runs this program once per phase), and the
// box behind it is a process of the rig that answers each request file it
// finds there. The control finds the box by Wine's drive type and volume
// queries and raw reads of "\\.\E:", writes its requests through the file
// system and reads the box's replies by raw sectors, as with a box on
// Windows. Only the geometry call, which Wine refuses, is answered by the
// test variant of the DLL (stick_geometry.h).
//
// The suites are the rig's phases: each runs with its own kind of box.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "control/exchange/exchange_types.h"
#include "control/links/bridge_protocol.h"
#include "disk/bytes.h"
#include "disk/platform.h"
#include "disk/win32/win_platform.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/sadad_calls.h"
#include "tests/win/support/sim_control.h"
#include "tests/win/volume/stick_geometry.h"
#include "win32/proc_address.h"

namespace qz::win32::test {
namespace {

const std::string kVolume = "\\\\.\\E:";

// ---- What the box read, from the rig's log -----------------------------------------

struct BoxLog {
  struct Request {
    int function = -1;
    int slave = -1;
    std::string payload;
  };
  std::vector<Request> requests;
  int unreadable = 0;
  std::vector<std::string> terminal;  // "status", "purchase 1500", ...
  bool removed = false;

  int Count(int function) const {
    int n = 0;
    for (const Request& r : requests) n += r.function == function;
    return n;
  }
};

std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

BoxLog ReadBoxLog() {
  BoxLog log;
  const char* path = std::getenv("QZ_BOX_LOG");
  if (path == nullptr) {
    ADD_FAILURE() << "QZ_BOX_LOG is not set: run this program through qz_volume_rig";
    return log;
  }
  const std::wstring wide = BuildFilePath(path);
  std::ifstream in(std::string(wide.begin(), wide.end()));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "request") {
      BoxLog::Request r;
      std::string hex;
      words >> r.function >> r.slave >> hex;
      r.payload = FromHex(hex);
      log.requests.push_back(r);
    } else if (what == "unreadable") {
      ++log.unreadable;
    } else if (what == "terminal") {
      std::string rest;
      std::getline(words >> std::ws, rest);
      log.terminal.push_back(rest);
    } else if (what == "removed") {
      log.removed = true;
    }
  }
  return log;
}

// ---- Drive E: as the control sees it ----------------------------------------------

std::vector<uint8_t> ReadSector(DiskPlatform& os, uint32_t sector) {
  std::vector<uint8_t> buf(512);
  const OsHandle h = os.Open(kVolume, winval::kGenericRead,
                             winval::kShareRead | winval::kShareWrite, winval::kOpenExisting, 0);
  if (h == kInvalidHandle) return {};
  uint32_t done = 0;
  const bool ok = os.Seek(h, uint64_t{sector} * 512) &&
                  os.Read(h, buf.data(), static_cast<uint32_t>(buf.size()), done) && done == 512;
  os.Close(h);
  if (!ok) buf.clear();
  return buf;
}

std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; *text != 0; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
  return out;
}

// What the control's search needs of drive E: and does not find there yet;
// empty when all is there. The search takes a drive whose volume query
// gives a FAT file system, whose raw sectors read through "\\.\E:", and
// whose boot sector carries the box's label (its size gives the geometry
// answer): asked the same ways here.
std::string WhatDriveELacks() {
  wchar_t label[MAX_PATH + 1] = {}, fs[MAX_PATH + 1] = {};
  DWORD serial = 0, longest = 0, flags = 0;
  if (!::GetVolumeInformationW(L"E:\\", label, MAX_PATH, &serial, &longest, &flags, fs, MAX_PATH))
    return "no volume information for E:\\ (error " + std::to_string(::GetLastError()) + ")";
  if (std::wstring(fs) != L"FAT") return "E:\\ has the file system '" + Narrow(fs) + "'";
  if (std::wstring(label) != L"QZRT_x_USB") return "E:\\ has the label '" + Narrow(label) + "'";
  WinDiskPlatform os;
  const std::vector<uint8_t> boot = ReadSector(os, 0);
  if (boot.size() != 512)
    return "no raw read of \\\\.\\E: (error " + std::to_string(os.LastError()) + ")";
  if (!FatVolumeSectors(boot.data(), static_cast<uint32_t>(boot.size())))
    return "the sector 0 read raw from \\\\.\\E: is no FAT boot sector";
  if (std::string(boot.begin() + 43, boot.begin() + 54) != "QZRT_x_USB ")
    return "the boot sector read raw from \\\\.\\E: has another label";
  return {};
}

// Waits until drive E: is there as the control sees it (the rig made it just
// before this program started); a minute at most. Answers what was still
// missing when the wait gave up, or nothing.
std::string WaitForDriveE() {
  constexpr DWORD kBoundMs = 60000;
  const DWORD start = ::GetTickCount();
  for (;;) {
    const std::string lacks = WhatDriveELacks();
    if (lacks.empty()) return {};
    if (::GetTickCount() - start >= kBoundMs)
      return lacks + ", still after " + std::to_string(kBoundMs / 1000) + " s";
    ::Sleep(50);
  }
}

// ---- The control of the box-volume DLL ------------------------------------------

// A new control made by the DLL's class factory (the DLL is loaded once).
ComPtr<IQZPOS> NewVolumeControl() {
  static HMODULE dll = ::LoadLibraryW(BuildFilePath(QZ_CONTROL_VOLUME_DLL).c_str());
  if (!dll) return {};
  auto get = ProcAddress<GetClassObjectFn>(dll, "DllGetClassObject");
  return ControlFromFactory(get);
}

class BoxTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::string lacks = WaitForDriveE();
    ASSERT_TRUE(lacks.empty()) << "drive E: is not the box's volume: " << lacks;
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    ole_ = true;
    pos_ = NewVolumeControl();
    ASSERT_TRUE(pos_) << "no control from the box-volume DLL";
    before_ = ReadBoxLog();
  }
  void TearDown() override {
    pos_ = nullptr;
    PumpMessages();
    if (ole_) ::OleUninitialize();
  }

  // What the box read during this case (its log holds the whole phase).
  BoxLog Seen() const {
    BoxLog now = ReadBoxLog();
    auto drop = [](auto& items, std::size_t n) {
      items.erase(items.begin(),
                  items.begin() + static_cast<std::ptrdiff_t>(std::min(n, items.size())));
    };
    drop(now.requests, before_.requests.size());
    drop(now.terminal, before_.terminal.size());
    now.unreadable -= before_.unreadable;
    return now;
  }

  short Search() {
    EXPECT_EQ(pos_->POS_Search_Devices(), S_OK);
    short count = -1;
    EXPECT_EQ(pos_->POS_DeviceCount(&count), S_OK);
    return count;
  }
  std::u16string Select(short index) {
    Bstr name;
    EXPECT_EQ(pos_->POS_Select_Device(index, name.Put()), S_OK);
    return name.Text();
  }
  // A cashier's start: search, then entry 1.
  void SelectBox() {
    ASSERT_EQ(Search(), 1) << "drive E: as Wine shows it now: "
                           << (WhatDriveELacks().empty() ? "the box's volume" : WhatDriveELacks());
    ASSERT_EQ(Select(1), u"E:\\");
  }
  std::u16string Info() {
    Bstr info;
    EXPECT_EQ(pos_->POS_Dev_INFO(info.Put()), S_OK);
    return info.Text();
  }
  std::u16string Serial() {
    Bstr serial;
    EXPECT_EQ(pos_->Get_S_N(serial.Put()), S_OK);
    return serial.Text();
  }
  VARIANT_BOOL SetVol(const char16_t* volume) {
    VARIANT_BOOL res = VARIANT_TRUE;
    Bstr text{std::u16string_view(volume)};
    EXPECT_EQ(pos_->POS_Set_Vol(text.Get(), &res), S_OK);
    return res;
  }
  // A model-2 purchase of `amount`, factor 7, port 1, whose wait the host's
  // timer cancels after `cancel_ms` (answers the cancels that fired): a
  // purchase that should be answered sooner gets a long one, so that a road
  // that is broken ends the case instead of hanging it.
  VARIANT_BOOL Buy(long amount, UINT cancel_ms, int& cancels) {
    EXPECT_EQ(pos_->Sadad_POS_Type(2), S_OK);
    const HostCancelTimer cancel(pos_.Get(), cancel_ms);
    EXPECT_TRUE(cancel.started());
    VARIANT_BOOL res = VARIANT_FALSE;
    EXPECT_EQ(pos_->Sadad_Buy(1, amount, 7, 1, 1, &res), S_OK);
    cancels = cancel.fired();
    return res;
  }
  SadadResult ReadBack() { return ReadSadadResult(pos_.Get()); }
  // A purchase whose wait only the host's cancel ends: it returns True and
  // its result reads "Cancel Wait"; the terminal had the purchase. The
  // host's timer cancels once `cancel_ms` have passed and the box's log
  // shows what the case needs (`box_got_there`), however long a busy machine
  // makes the box take; after a minute it cancels anyway, and the case fails
  // on what the box did not see.
  void ExpectWaitEndedByTheHostsCancel(UINT cancel_ms, bool (*box_got_there)(const BoxLog&)) {
    EXPECT_EQ(pos_->Sadad_POS_Type(2), S_OK);
    BoxWatchCancel cancel(*this, cancel_ms, box_got_there);
    ASSERT_TRUE(cancel.started());
    VARIANT_BOOL res = VARIANT_FALSE;
    EXPECT_EQ(pos_->Sadad_Buy(1, 1500, 7, 1, 1, &res), S_OK);
    EXPECT_EQ(res, VARIANT_TRUE);
    EXPECT_EQ(cancel.fired(), 1);
    const SadadResult r = ReadBack();
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.res, kCancelWaitText);
    const BoxLog log = Seen();
    EXPECT_TRUE(box_got_there(log));
    EXPECT_EQ(log.Count(kFunPortData), 1);
    EXPECT_EQ(log.terminal, std::vector<std::string>{"purchase 1500"});
  }

  ComPtr<IQZPOS> pos_;

 private:
  // The host's cancel timer of ExpectWaitEndedByTheHostsCancel: looks at the
  // box's log every 100 ms.
  class BoxWatchCancel {
   public:
    BoxWatchCancel(const BoxTest& test, UINT min_ms, bool (*ready)(const BoxLog&))
        : test_(test), ready_(ready), min_ms_(min_ms), start_(::GetTickCount()) {
      current_ = this;
      id_ = ::SetTimer(nullptr, 0, 100, &Tick);
    }
    ~BoxWatchCancel() {
      if (id_ != 0 && fired_ == 0) ::KillTimer(nullptr, id_);
      if (current_ == this) current_ = nullptr;
    }
    BoxWatchCancel(const BoxWatchCancel&) = delete;
    BoxWatchCancel& operator=(const BoxWatchCancel&) = delete;
    bool started() const { return id_ != 0; }
    int fired() const { return fired_; }

   private:
    static constexpr DWORD kGiveUpMs = 60000;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
      BoxWatchCancel* self = current_;
      if (self == nullptr || self->id_ != id || self->fired_ != 0) return;
      const DWORD passed = ::GetTickCount() - self->start_;
      if (passed < self->min_ms_) return;
      if (passed < kGiveUpMs && !self->ready_(self->test_.Seen())) return;
      ::KillTimer(nullptr, id);
      ++self->fired_;
      EXPECT_EQ(self->test_.pos_->Sadad_Cancel(), S_OK);
    }
    static inline BoxWatchCancel* current_ = nullptr;

    const BoxTest& test_;
    bool (*ready_)(const BoxLog&);
    DWORD min_ms_, start_;
    UINT_PTR id_ = 0;
    int fired_ = 0;
  };

  bool ole_ = false;
  BoxLog before_;
};

// ---- The set-up as Wine shows it ---------------------------------------------------

TEST(WineDriveE, IsARemovableFatVolumeWithTheBoxLabelWhoseSectorsReadRaw) {
  const std::string lacks = WaitForDriveE();
  EXPECT_TRUE(lacks.empty()) << lacks;
  EXPECT_EQ(::GetDriveTypeW(L"E:\\"), static_cast<UINT>(DRIVE_REMOVABLE));
  wchar_t label[MAX_PATH + 1] = {}, fs[MAX_PATH + 1] = {};
  DWORD serial = 0, longest = 0, flags = 0;
  ASSERT_TRUE(
      ::GetVolumeInformationW(L"E:\\", label, MAX_PATH, &serial, &longest, &flags, fs, MAX_PATH));
  EXPECT_STREQ(label, L"QZRT_x_USB");
  EXPECT_STREQ(fs, L"FAT");
  // The request file through the file system.
  EXPECT_NE(::GetFileAttributesW(L"E:\\QZTALLIX.TXT"), INVALID_FILE_ATTRIBUTES);

  WinDiskPlatform os;
  const std::vector<uint8_t> boot = ReadSector(os, 0);
  ASSERT_EQ(boot.size(), 512u) << "raw read of \\\\.\\E:, error " << os.LastError();
  EXPECT_EQ(std::string(boot.begin() + 43, boot.begin() + 54), "QZRT_x_USB ");
  EXPECT_EQ(boot[510], 0x55);
  EXPECT_EQ(boot[511], 0xAA);
  // The reply entry where the control reads it: sector 3, entry 2.
  const std::vector<uint8_t> root = ReadSector(os, 3);
  ASSERT_EQ(root.size(), 512u);
  EXPECT_EQ(std::string(root.begin() + 64, root.begin() + 75), "QZTALLIXTXT");
}

// ---- The geometry answer of the test variant ----------------------------------------

TEST(StickGeometry, RefusedCallOnTheBoxVolumeIsAnsweredAsAUsbStick) {
  const std::string lacks = WaitForDriveE();
  ASSERT_TRUE(lacks.empty()) << "drive E: is not the box's volume: " << lacks;
  WinDiskPlatform system;
  StickGeometryPlatform stick(system);
  const OsHandle h = stick.Open(kVolume, 0, winval::kShareWrite, winval::kOpenExisting, 0);
  ASSERT_NE(h, kInvalidHandle);
  uint8_t raw[kDiskGeometrySize] = {};
  uint32_t returned = 99;
  // Wine itself refuses.
  EXPECT_FALSE(system.IoControl(h, winval::kIoctlDiskGetDriveGeometry, nullptr, 0, raw, sizeof raw,
                                returned));
  EXPECT_EQ(system.LastError(), winval::kErrorNotSupported);

  ASSERT_TRUE(stick.IoControl(h, winval::kIoctlDiskGetDriveGeometry, nullptr, 0, raw, sizeof raw,
                              returned));
  stick.Close(h);
  EXPECT_EQ(returned, kDiskGeometrySize);
  DiskGeometry g;
  ASSERT_TRUE(DecodeDiskGeometry(raw, sizeof raw, g));
  EXPECT_EQ(g.MediaType, kRemovableMedia);
  EXPECT_EQ(g.BytesPerSector, 512u);
  // As many sectors as the volume's boot sector counts.
  const std::vector<uint8_t> boot = ReadSector(system, 0);
  ASSERT_EQ(boot.size(), 512u);
  EXPECT_EQ(g.Cylinders * g.TracksPerCylinder * g.SectorsPerTrack, GetLE16(boot.data() + 19));
  EXPECT_EQ(stick.answered(), 1);
}

TEST(StickGeometry, EveryOtherCallGoesToTheSystemUnchanged) {
  const std::string lacks = WaitForDriveE();
  ASSERT_TRUE(lacks.empty()) << "drive E: is not the box's volume: " << lacks;
  WinDiskPlatform system;
  StickGeometryPlatform stick(system);
  // A geometry that Wine gives (its own disks) comes back as Wine gives it.
  const OsHandle disk =
      stick.Open("\\\\.\\PhysicalDrive0", 0, winval::kShareRead | winval::kShareWrite,
                 winval::kOpenExisting, 0);
  ASSERT_NE(disk, kInvalidHandle);
  uint8_t mine[kDiskGeometrySize] = {}, wines[kDiskGeometrySize] = {};
  uint32_t n1 = 0, n2 = 0;
  ASSERT_TRUE(system.IoControl(disk, winval::kIoctlDiskGetDriveGeometry, nullptr, 0, wines,
                               sizeof wines, n1));
  ASSERT_TRUE(
      stick.IoControl(disk, winval::kIoctlDiskGetDriveGeometry, nullptr, 0, mine, sizeof mine, n2));
  EXPECT_EQ(n1, n2);
  EXPECT_EQ(std::memcmp(mine, wines, sizeof mine), 0);
  stick.Close(disk);
  // A refused call on what holds no FAT volume stays refused, with the
  // system's error: a file of zeros.
  wchar_t dir[MAX_PATH] = {}, file[MAX_PATH] = {};
  ASSERT_NE(::GetTempPathW(MAX_PATH, dir), 0u);
  ASSERT_NE(::GetTempFileNameW(dir, L"qz", 0, file), 0u);
  {
    HANDLE f = ::CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    const std::vector<char> zeros(4096);
    DWORD written = 0;
    ::WriteFile(f, zeros.data(), static_cast<DWORD>(zeros.size()), &written, nullptr);
    ::CloseHandle(f);
  }
  const std::wstring wide(file);
  const OsHandle plain = stick.Open(std::string(wide.begin(), wide.end()), winval::kGenericRead,
                                    winval::kShareRead, winval::kOpenExisting, 0);
  ASSERT_NE(plain, kInvalidHandle);
  EXPECT_FALSE(stick.IoControl(plain, winval::kIoctlDiskGetDriveGeometry, nullptr, 0, mine,
                               sizeof mine, n2));
  EXPECT_NE(stick.LastError(), 0u);
  stick.Close(plain);
  ::DeleteFileW(file);
  // Raw reads come from the volume as the system reads them.
  EXPECT_EQ(ReadSector(stick, 0), ReadSector(system, 0));
  EXPECT_EQ(ReadSector(stick, 3), ReadSector(system, 3));
  EXPECT_EQ(stick.answered(), 0);
}

TEST(StickGeometry, SizeComesFromTheBootSector) {
  auto boot = [](uint16_t bytes_per_sector, uint16_t total16, uint32_t total32) {
    std::vector<uint8_t> s(512);
    s[0] = 0xEB;
    PutLE16(s.data() + 11, bytes_per_sector);
    PutLE16(s.data() + 19, total16);
    PutLE32(s.data() + 32, total32);
    s[510] = 0x55;
    s[511] = 0xAA;
    return s;
  };
  EXPECT_EQ(FatVolumeSectors(boot(512, 2404, 0).data(), 512), 2404u);
  EXPECT_EQ(FatVolumeSectors(boot(512, 0, 100000).data(), 512), 100000u);
  EXPECT_EQ(FatVolumeSectors(boot(4096, 100, 0).data(), 512), 800u);  // in 512-byte sectors
  EXPECT_EQ(FatVolumeSectors(boot(512, 0, 0).data(), 512), std::nullopt);
  EXPECT_EQ(FatVolumeSectors(boot(500, 2404, 0).data(), 512), std::nullopt);
  std::vector<uint8_t> unsigned_sector = boot(512, 2404, 0);
  unsigned_sector[511] = 0;
  EXPECT_EQ(FatVolumeSectors(unsigned_sector.data(), 512), std::nullopt);
  EXPECT_EQ(FatVolumeSectors(boot(512, 2404, 0).data(), 511), std::nullopt);
  EXPECT_EQ(FatVolumeSectors(nullptr, 512), std::nullopt);
}

// ---- A box that answers as it should ------------------------------------------------

using BoxVolume = BoxTest;

TEST_F(BoxVolume, SearchListsTheBoxAndItsEntrySelectsItsDrive) {
  EXPECT_EQ(Search(), 1);
  const HWND list = DeviceListWindow(pos_.Get());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(::SendMessageW(list, CB_GETCOUNT, 0, 0), 1);
  wchar_t entry[64] = {};
  ASSERT_LT(::SendMessageW(list, CB_GETLBTEXTLEN, 0, 0), 64);
  ::SendMessageW(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
  EXPECT_STREQ(entry, L"E:\\QZ_TAL_LIX 1");
  EXPECT_EQ(Select(1), u"E:\\");
  EXPECT_EQ(Select(0), u"");
  EXPECT_EQ(Select(2), u"");
  EXPECT_TRUE(Seen().requests.empty());  // finding a box asks it nothing
}

TEST_F(BoxVolume, InformationAndSerialNumberComeFromTheBox) {
  SelectBox();
  EXPECT_EQ(Info(), u"QZ STORAGE 1.0");
  EXPECT_EQ(Serial(), u"00A1B2C3D4E5");
  const BoxLog log = Seen();
  ASSERT_EQ(log.requests.size(), 2u);
  EXPECT_EQ(log.requests[0].function, kFunInformation);
  EXPECT_EQ(log.requests[1].function, kFunSerialNumber);
  for (const BoxLog::Request& r : log.requests) {
    EXPECT_EQ(r.payload, "0");
    EXPECT_EQ(r.slave, 1);  // the box's list entry
  }
  EXPECT_EQ(log.unreadable, 0);
}

TEST_F(BoxVolume, VolumeCommandWordIsAnsweredAndThenAnswersTheSelection) {
  SelectBox();
  EXPECT_EQ(SetVol(u"QZVSET"), VARIANT_TRUE);
  // In command-word mode a selection asks the box and gives its reply.
  EXPECT_EQ(Select(1), u"OK VOLUME 1");
  // A text without the word sends nothing, answers False and ends the mode.
  EXPECT_EQ(SetVol(u"VOLUME"), VARIANT_FALSE);
  EXPECT_EQ(Select(1), u"E:\\");
  const BoxLog log = Seen();
  ASSERT_EQ(log.requests.size(), 2u);
  for (const BoxLog::Request& r : log.requests) {
    EXPECT_EQ(r.function, kFunVolumeCommand);
    EXPECT_EQ(r.payload, "QZVSET");
  }
}

TEST_F(BoxVolume, SadadPurchaseIsAnsweredByTheTerminalBehindTheBox) {
  SelectBox();
  int cancels = 0;
  EXPECT_EQ(Buy(1500, 30000, cancels), VARIANT_TRUE);
  EXPECT_EQ(cancels, 0);
  const SadadResult r = ReadBack();
  ExpectTerminalSuccess(r, u"0000000001500");

  const BoxLog log = Seen();
  EXPECT_EQ(log.terminal, std::vector<std::string>{"purchase 1500"});
  ASSERT_EQ(log.Count(kFunPortData), 1);
  // The port message: its length with these nine bytes, port 1, 115200
  // baud, two zero bytes, then the terminal's request.
  const auto port =
      std::find_if(log.requests.begin(), log.requests.end(),
                   [](const BoxLog::Request& r) { return r.function == kFunPortData; });
  const std::string& m = port->payload;
  ASSERT_GT(m.size(), 9u);
  EXPECT_EQ(m.substr(0, 9), std::string("\x00", 1) + static_cast<char>(m.size()) +
                                std::string("\x01\x00\x01\xC2\x00\x00\x00", 7));
  EXPECT_EQ(m[9], '\x02');
  // The answer came with a poll; the result's wait polled once more.
  EXPECT_GE(log.Count(kFunPoll), 2);
  EXPECT_EQ(log.unreadable, 0);
}

// ---- A box whose replies hold no valid record -------------------------------------

using NoValidRecord = BoxTest;

TEST_F(NoValidRecord, InformationQueryGivesNothing) {
  SelectBox();
  EXPECT_EQ(Info(), u"");
  EXPECT_EQ(Seen().Count(kFunInformation), 1);  // the box did answer
}

// The terminal had the purchase and the box was polled for it twice.
bool PolledForThePurchase(const BoxLog& log) {
  return !log.terminal.empty() && log.Count(kFunPoll) >= 2;
}

TEST_F(NoValidRecord, PurchaseWaitsUntilTheHostCancels) {
  SelectBox();
  ExpectWaitEndedByTheHostsCancel(3500, PolledForThePurchase);
  EXPECT_GE(Seen().Count(kFunPoll), 2);  // one poll cycle per wait
}

// ---- A box that answers "QZFAILED" --------------------------------------------------

using FailedAnswer = BoxTest;

TEST_F(FailedAnswer, PurchaseWaitsThroughTheFailedAnswersUntilTheHostCancels) {
  SelectBox();
  ExpectWaitEndedByTheHostsCancel(3500, PolledForThePurchase);
  EXPECT_GE(Seen().Count(kFunPoll), 2);
}

TEST_F(FailedAnswer, InformationQueryGivesTheBoxsText) {
  SelectBox();
  EXPECT_EQ(Info(), u"QZFAILED");  // only the answer wait takes it for no answer
}

// ---- An outdated box: its marker file where the reply entry stands ------------------

using OutdatedBox = BoxTest;

TEST_F(OutdatedBox, BoxIsListedButNoReplyIsRead) {
  SelectBox();
  EXPECT_EQ(Info(), u"");
  EXPECT_EQ(Serial(), u"");
  // The requests reached the box, which answered them into its marker file.
  const BoxLog log = Seen();
  EXPECT_EQ(log.Count(kFunInformation), 1);
  EXPECT_EQ(log.Count(kFunSerialNumber), 1);
}

// ---- The volume goes while the control waits ----------------------------------------

using RemovedVolume = BoxTest;

TEST_F(RemovedVolume, WaitGoesOnUntilTheHostCancelsAndTheBoxIsGoneAfterwards) {
  SelectBox();
  ExpectWaitEndedByTheHostsCancel(4000, [](const BoxLog& log) { return log.removed; });
  EXPECT_TRUE(Seen().removed);
  EXPECT_EQ(Search(), 0);
  EXPECT_EQ(Select(1), u"");
  EXPECT_EQ(Info(), u"");
}

}  // namespace
}  // namespace qz::win32::test
