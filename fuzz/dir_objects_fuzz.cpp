// The directory objects over an arbitrary volume image: the root and the
// deleted tree loaded into a tree view, visited, listed and sorted, a file
// search over every tree, and both trees saved to a folder. Every one of
// them must end, and saving must name no path outside its folder: each
// part below it is one file name as the safe-name rule makes it.
//
// Input: one flag byte, then the image. Flags: bit 0 saves by consecutive
// clusters (else by the drive's FAT), bits 1 to 3 give the device zero
// sectors past the image (n x 256 KiB), bits 4 to 7 choose the mask.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "disk/fat.h"
#include "disk/finddlg.h"
#include "disk/nametext.h"
#include "disk/recovery.h"
#include "disk/savefiles.h"
#include "disk/views.h"
#include "fuzz/fuzz_disk.h"

namespace {

using namespace qz;

const std::string kFolder = "C:\\out\\";

// Files in memory, counted; a path outside the folder aborts.
class CheckedFiles : public SaveFiles {
 public:
  bool Exists(const std::string& path) override { return Check(path) && names_.count(path); }
  bool MakeFolder(const std::string& path) override {
    if (!Check(path) || names_.count(path)) return false;
    names_.insert(path);
    return true;
  }
  std::unique_ptr<SaveFile> Create(const std::string& path) override {
    if (!Check(path)) return nullptr;
    names_.insert(path);
    ++created;
    return std::make_unique<Counted>(*this);
  }
  bool Delete(const std::string& path) override { return Check(path) && names_.erase(path) > 0; }
  std::optional<uint64_t> FreeSpace(const std::string& root) override {
    if (root != "C:\\") std::abort();
    return uint64_t{1} << 40;
  }
  uint64_t bytes = 0;
  uint64_t created = 0;

 private:
  struct Counted : SaveFile {
    explicit Counted(CheckedFiles& f) : files(f) {}
    bool Write(std::span<const uint8_t> b, uint32_t& written) override {
      files.bytes += b.size();
      written = static_cast<uint32_t>(b.size());
      return true;
    }
    bool Close() override { return true; }
    CheckedFiles& files;
  };
  static bool Check(const std::string& path) {
    if (path.rfind(kFolder, 0) != 0 || path.size() == kFolder.size()) std::abort();
    size_t at = kFolder.size();
    while (at <= path.size()) {
      size_t end = path.find('\\', at);
      if (end == std::string::npos) end = path.size();
      const std::string part = path.substr(at, end - at);
      if (part.empty() || part == "." || part == ".." || SafeFileName(part) != part) std::abort();
      at = end + 1;
    }
    return true;
  }
  std::set<std::string> names_;
};

// The find dialog: Start with the chosen mask at once; the search's looks
// at the dialog's messages are counted.
class StartAtOnce : public FindView {
 public:
  StartAtOnce(TFindDialog& d, std::u16string mask) : dialog(d), mask(std::move(mask)) {}
  void SetEditName(const std::u16string&) override {}
  std::u16string EditName() override { return mask; }
  void SetEditNameEnabled(bool) override {}
  void SetStartEnabled(bool) override {}
  void SetScanning(const std::u16string&) override { ++scans; }
  void SetHits(const std::u16string&) override {}
  void ClearFound() override {}
  void AddFound(const std::u16string&) override {}
  void SetTopIndex(int) override {}
  void Show() override {}
  void Hide() override {}
  bool WaitForInput() override {
    dialog.ButtonStartClick();
    return true;
  }
  void PumpMessages() override {}
  TFindDialog& dialog;
  std::u16string mask;
  uint64_t scans = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  fuzz::VolumeBed bed(data + 1, size - 1, ((flags >> 1) & 7) * (uint64_t{1} << 18));
  RecoveryContext ctx(bed.sys, bed.codepage);
  CheckedFiles files;
  ctx.Files = &files;
  if (!ctx.DriveList.DetectDrives(&bed.device, true)) return 0;
  auto* d = dynamic_cast<TFATdrive*>(ctx.DriveList.GetDrive(0));
  if (d == nullptr) std::abort();
  if (!d->RootDir) return 0;
  ctx.CurrentDrive = d;
  auto& root = static_cast<TFATDirectory&>(*d->RootDir);
  auto& deleted = static_cast<TFATDirectory&>(*d->RootDirDeleted);

  // The most items a walk may meet: each directory it may enter lists at
  // most as many records as one walk returns.
  const uint64_t dirs = 2 * (d->ChainLimit() + d->RootDirSectors + 1) + 1;
  const uint64_t perDir = std::max(fuzz::WalkRecordBound(*d, 2, 0),
                                   fuzz::WalkRecordBound(*d, 0, d->FirstRootDirSecNum));
  const uint64_t most = dirs * perDir;

  // The tree view, one level of each tree; the list view of the root,
  // sorted on every column.
  TTreeView tree;
  for (TFATDirectory* top : {&root, &deleted}) {
    TTreeNode* node = tree.AddChild(nullptr, u"top");
    node->Data = static_cast<TCustomDirectory*>(top);
    top->AddDirToTree(&tree, node, top == &deleted);
    for (size_t i = 0; i < node->Count(); ++i)
      if (TCustomDirectory* sub = node->Item(i)->Directory())
        sub->AddDirToTree(&tree, node->Item(i), top == &deleted);
  }
  TListView list;
  d->AddListViewColumns(&list);
  if (root.Children)
    for (const auto& c : *root.Children) {
      TListItem* item = list.Add();
      item->Data = c.get();
      if (auto* f = dynamic_cast<TFATFile*>(c.get())) f->ChangeListViewItem(item);
      if (auto* s = dynamic_cast<TFATDirectory*>(c.get())) s->ChangeListViewItem(item);
    }
  for (int col = 0; col < 6; ++col)
    list.CustomSort([&](TListItem& a, TListItem& b) { return root.CompareChildren(&a, &b, col); });

  // Visits of every tree, to their ends.
  for (TFATDirectory* top : {&root, &deleted}) {
    uint64_t seen = 0;
    top->ForEachChild([&](TDirItem&, int) { return ++seen <= most; }, top == &deleted, true, true,
                      0);
    if (seen > most) std::abort();
  }

  // The search.
  static const char16_t* kMasks[] = {u"*", u"*.*", u"?*", u"*A*", u"**", u"", u"*.TXT", u"?"};
  StartAtOnce view(ctx.FindDialog, kMasks[(flags >> 4) & 7]);
  ctx.FindDialog.SetView(&view);
  if (!d->FindFiles()) std::abort();
  // Two come from the dialog's window being given and emptied.
  if (view.scans > 3 * most + 2) std::abort();
  if (d->RootDirSearched->Children->size() > 3 * most) std::abort();

  // Saving both trees.
  const uint8_t fatno = (flags & 1) ? 0 : d->useFAT;
  bool overwrite = true, fileoverwrite = true;
  d->SaveDirectory(root, kFolder, false, false, true, fatno, &ctx.StatusDialog, overwrite,
                   fileoverwrite);
  d->SaveDirectory(deleted, kFolder, true, true, true, 0, &ctx.StatusDialog, overwrite,
                   fileoverwrite);
  if (files.created > 2 * most) std::abort();
  // Nothing loaded for a visit or a save is left behind.
  if (deleted.Children && !deleted.expanded) std::abort();
  return 0;
}
