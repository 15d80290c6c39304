#include "tests/sim/fake_disk.h"

#include <algorithm>
#include <cstring>

namespace qz::sim {

namespace {
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorCrc = 23;
constexpr uint32_t kErrorInvalidFunction = 1;
constexpr uint32_t kErrorNotReady = 21;

std::string AccessText(uint32_t access) {
  if (access & winval::kGenericWrite) return "w";
  if (access & winval::kGenericRead) return "r";
  return "0";
}
}  // namespace

FakeDevice& FakeDiskPlatform::AddDevice(const std::string& path, uint64_t sectors,
                                        uint32_t sectorSize, uint32_t mediaType) {
  auto d = std::make_unique<FakeDevice>();
  d->sectorSize = sectorSize;
  d->data.assign(sectors * sectorSize, 0);
  d->geometry.Cylinders = static_cast<int64_t>(sectors);
  d->geometry.TracksPerCylinder = 1;
  d->geometry.SectorsPerTrack = 1;
  d->geometry.BytesPerSector = sectorSize;
  d->geometry.MediaType = mediaType;
  FakeDevice& ref = *d;
  devices_[path] = std::move(d);
  return ref;
}

FakeDevice* FakeDiskPlatform::Device(const std::string& path) {
  auto it = devices_.find(path);
  return it == devices_.end() ? nullptr : it->second.get();
}

void FakeDiskPlatform::RemoveDevice(const std::string& path) { devices_.erase(path); }

uint32_t FakeDiskPlatform::BufferAddress(void* buf) {
  if (noBufferAddresses) return 0;
  addresses_.push_back(buf);
  return static_cast<uint32_t>(0x10000 + addresses_.size() * 0x100);
}

void* FakeDiskPlatform::ResolveAddress(uint32_t address) const {
  if (address < 0x10100 || (address & 0xFF) != 0) return nullptr;
  size_t i = (address - 0x10000) / 0x100;
  return i >= 1 && i <= addresses_.size() ? addresses_[i - 1] : nullptr;
}

bool FakeDiskPlatform::DeletePath(const std::string& path) {
  log.push_back("delete " + path);
  return extraPaths.count(path) != 0;
}

OsHandle FakeDiskPlatform::Open(const std::string& path, uint32_t access, uint32_t share,
                                uint32_t disposition, uint32_t flags) {
  char buf[96];
  std::snprintf(buf, sizeof buf, " share=%u disp=%u flags=%x", share, disposition, flags);
  log.push_back("open " + path + " " + AccessText(access) + buf);
  FakeDevice* d = Device(path);
  if (d == nullptr && !extraPaths.count(path)) {
    lastError_ = kErrorFileNotFound;
    return kInvalidHandle;
  }
  if (d != nullptr && (d->openFails || (d->readOnly && (access & winval::kGenericWrite)))) {
    lastError_ = d->openFails ? kErrorNotReady : kErrorAccessDenied;
    return kInvalidHandle;
  }
  OsHandle h = next_++;
  handles_[h] = OpenFile{path, access, 0};
  return h;
}

void FakeDiskPlatform::Close(OsHandle h) {
  log.push_back("close " + (handles_.count(h) ? handles_[h].path : std::string("?")));
  handles_.erase(h);
}

FakeDiskPlatform::OpenFile* FakeDiskPlatform::FindOpen(OsHandle h) {
  auto it = handles_.find(h);
  if (it == handles_.end()) {
    lastError_ = kErrorInvalidHandle;
    return nullptr;
  }
  return &it->second;
}

FakeDevice* FakeDiskPlatform::BeginTransfer(const char* what, OsHandle h, uint32_t size,
                                            uint32_t access, uint32_t& done, OpenFile*& f) {
  log.push_back(std::string(what) + " " + std::to_string(size));
  done = 0;
  f = FindOpen(h);
  if (f == nullptr) return nullptr;
  FakeDevice* d = Device(f->path);
  if (d == nullptr || !(f->access & access)) {
    lastError_ = kErrorAccessDenied;
    return nullptr;
  }
  return d;
}

bool FakeDiskPlatform::Seek(OsHandle h, uint64_t offset) {
  log.push_back("seek " + std::to_string(offset));
  OpenFile* f = FindOpen(h);
  if (f == nullptr) return false;
  f->pos = offset;
  return true;
}

bool FakeDiskPlatform::Touches(const FakeDevice& d, uint64_t pos, uint32_t size) const {
  if (size == 0 || d.failingSectors.empty()) return false;
  uint64_t first = pos / d.sectorSize, last = (pos + size - 1) / d.sectorSize;
  auto it = d.failingSectors.lower_bound(first);
  return it != d.failingSectors.end() && *it <= last;
}

bool FakeDiskPlatform::Read(OsHandle h, void* buf, uint32_t size, uint32_t& done) {
  OpenFile* f = nullptr;
  FakeDevice* d = BeginTransfer("read", h, size, winval::kGenericRead, done, f);
  if (d == nullptr) return false;
  ++d->readsDone;
  if (clock_) {
    clock_->Advance(d->readCostMs);
    if (d->readsPerMs && d->readsDone % d->readsPerMs == 0) clock_->Advance(1);
  }
  uint64_t pos = f->pos;
  if (Touches(*d, pos, size)) {
    lastError_ = kErrorCrc;
    return false;
  }
  uint64_t avail = pos < d->data.size() ? d->data.size() - pos : 0;
  uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(size, avail));
  if (d->maxReadBytes) n = std::min(n, d->maxReadBytes);
  if (n) std::memcpy(buf, d->data.data() + pos, n);
  f->pos += n;
  done = n;
  return true;  // like ReadFile: reading at the end succeeds with fewer bytes
}

bool FakeDiskPlatform::Write(OsHandle h, const void* buf, uint32_t size, uint32_t& done) {
  OpenFile* f = nullptr;
  FakeDevice* d = BeginTransfer("write", h, size, winval::kGenericWrite, done, f);
  if (d == nullptr) return false;
  ++d->writesDone;
  uint64_t pos = f->pos;
  if (Touches(*d, pos, size) || pos + size > d->data.size()) {
    lastError_ = kErrorCrc;
    return false;
  }
  std::memcpy(d->data.data() + pos, buf, size);
  f->pos += size;
  done = size;
  return true;
}

bool FakeDiskPlatform::IoControl(OsHandle h, uint32_t code, const void* in, uint32_t inSize,
                                 void* out, uint32_t outSize, uint32_t& returned) {
  log.push_back("ioctl " + std::to_string(code));
  returned = 0;
  OpenFile* f = FindOpen(h);
  if (f == nullptr) return false;
  FakeDevice* d = Device(f->path);
  if (d == nullptr) {
    if (ioHook) return ioHook(f->path, code, in, inSize, out, outSize, returned);
    lastError_ = kErrorInvalidFunction;
    return false;
  }
  if (code == winval::kIoctlStorageCheckVerify) {
    if (!d->checkVerifyOk) lastError_ = kErrorNotReady;
    return d->checkVerifyOk;
  }
  if (code == winval::kIoctlDiskGetDriveGeometry) {
    if (!d->geometryOk) {
      lastError_ = d->geometryError;
      return false;
    }
    if (outSize < kDiskGeometrySize) {
      lastError_ = 122;  // ERROR_INSUFFICIENT_BUFFER
      return false;
    }
    EncodeDiskGeometry(d->geometry, static_cast<uint8_t*>(out));
    returned = kDiskGeometrySize;
    return true;
  }
  lastError_ = kErrorInvalidFunction;
  return false;
}

bool FakeDiskPlatform::OsVersion(OsVersionInfo& out) {
  if (!versionOk) return false;
  out = version;
  return true;
}

uint32_t FakeDiskPlatform::DriveTypeOf(const std::string& root) {
  auto it = driveTypes.find(root);
  return it == driveTypes.end() ? winval::kDriveNoRootDir : it->second;
}

template <typename T>
bool FakeDiskPlatform::AnswerFor(const std::map<std::string, T>& answers, const std::string& root,
                                 T& out) {
  auto it = answers.find(root);
  if (it == answers.end()) {
    lastError_ = kErrorNotReady;
    return false;
  }
  out = it->second;
  return true;
}

bool FakeDiskPlatform::VolumeInformation(const std::string& root, VolumeInfo& out) {
  return AnswerFor(volumes, root, out);
}

bool FakeDiskPlatform::FreeSpace(const std::string& root, FreeSpaceInfo& out) {
  return AnswerFor(freeSpace, root, out);
}

uint32_t FakeDiskPlatform::SetErrorMode(uint32_t mode) {
  uint32_t old = errorMode;
  errorMode = mode;
  return old;
}

}  // namespace qz::sim
