// The lost-data search on an arbitrary volume image: the tree walk that
// marks the clusters in use, the root-area and cluster scans, and every lost
// object within the range asked for.
//
// Input: one flag byte, two bytes of range start, two of range length, then
// the image. Flags: bit 0 leaves out lost files, bits 1 to 3 give the
// device zero sectors past the image (n x 256 KiB).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "disk/bytes.h"
#include "disk/clusdlg.h"
#include "disk/disksystem.h"
#include "disk/fat.h"
#include "disk/recovery.h"
#include "fuzz/fuzz_disk.h"

namespace {

using namespace qz;

// The dialog's form: OK with the range typed in.
class RangeForm : public ClusterForm {
 public:
  RangeForm(std::string start, std::string end) : start_(std::move(start)), end_(std::move(end)) {}
  void SetControls(const ClusterDialogControls& c) override { controls_ = c; }
  ClusterDialogControls Controls() override { return controls_; }
  bool ShowModal() override {
    controls_.EditStartClus = start_;
    controls_.EditEndClus = end_;
    return true;
  }

 private:
  std::string start_, end_;
  ClusterDialogControls controls_;
};

class RangeForms : public ClusterFormFactory {
 public:
  uint32_t start = 2, length = 1;
  std::unique_ptr<ClusterForm> CreateForm(TClusterDialog&) override {
    return std::make_unique<RangeForm>(std::to_string(start), std::to_string(start + length));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const uint8_t flags = data[0];
  RangeForms forms;
  forms.start = GetLE16(data + 1);
  forms.length = GetLE16(data + 3) % 4096;
  const uint8_t* image = data + 5;
  const size_t imageSize = size - 5;

  fuzz::VolumeBed bed(image, imageSize, ((flags >> 1) & 7) * (uint64_t{1} << 18));
  TDevice& device = bed.device;
  RecoveryContext ctx(bed.sys, bed.codepage);
  ctx.ClusterDialog.forms = &forms;
  ctx.DiskOptions.FindLostFiles = !(flags & 1);
  if (!ctx.DriveList.DetectDrives(&device, true)) return 0;
  auto* d = dynamic_cast<TFATdrive*>(ctx.DriveList.GetDrive(0));
  if (d == nullptr) std::abort();

  d->FindLostData(&ctx.StatusDialog);
  if (device.CacheInUse() || ctx.StatusDialog.Visible()) std::abort();
  if (!d->RootDirLost || !d->RootDirLost->Children) return 0;
  const uint64_t last = uint64_t{d->CountOfClusters} + 1;
  for (const auto& item : *d->RootDirLost->Children) {
    if (auto* dir = dynamic_cast<const TFATDirectory*>(item.get())) {
      if (dir->flags != 2 || dir->parent != d->RootDirLost.get()) std::abort();
      if (dir->cluster == 0 ? dir->sector > d->FirstDataSector
                            : dir->cluster < 2 || dir->cluster > last)
        std::abort();
    } else if (auto* f = dynamic_cast<const TFATFile*>(item.get())) {
      if (!ctx.DiskOptions.FindLostFiles || f->cluster < 2 || f->cluster > last) std::abort();
    } else {
      std::abort();
    }
  }
  return 0;
}
