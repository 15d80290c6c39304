// A program's side of the recovery functions for the wine64 suite and the
// screenshots: the disk layer over an image-file volume E: with the
// Windows clock, code page, sort order and files; and a window holding the
// tree view and the list view, filled as a program fills them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "disk/fat.h"
#include "disk/recovery.h"
#include "disk/views.h"
#include "seams/win32/win_clock.h"
#include "seams/win32/win_codepage.h"
#include "disk/win32/win_collation.h"
#include "disk/win32/win_forms.h"
#include "disk/win32/win_savefiles.h"
#include "disk/win32/win_views.h"
#include "tests/sim/fake_disk.h"
#include "tests/sim/fat_image.h"
#include "tests/sim/scripted_prompt.h"

namespace qz::win32 {

// The disk layer over an image-file volume E:, with the Windows clock,
// code page, sort order and files, and the recovery functions' context.
class RecoveryBed {
 public:
  RecoveryBed() {
    sys.ldisk.InitLDiskIO();
    ctx.Collation = &collation;
    ctx.Files = &files;
  }
  // Null when the volume gives no drive.
  TFATdrive* MountVolume(const sim::FatImage& img) {
    sim::FakeDevice& fd = platform.AddDevice("\\\\.\\E:", img.bytes.size() / 512, 512);
    std::copy(img.bytes.begin(), img.bytes.end(), fd.data.begin());
    auto dev = std::make_unique<TDevice>(sys);
    dev->driver = 1;
    dev->drv = 5;
    dev->DevType = 2;
    dev->Attr = 1;
    dev->TotalSec = static_cast<uint32_t>(img.bytes.size() / 512);
    dev->BytesPerSec = 512;
    dev->name = "Windows drive E:";
    device = dev.get();
    devices.push_back(std::move(dev));
    ctx.DriveList.DetectDrives(device, true);
    auto* d = dynamic_cast<TFATdrive*>(ctx.DriveList.GetDrive(0));
    ctx.CurrentDrive = d;
    return d;
  }

  sim::FakeDiskPlatform platform;
  sim::ScriptedPrompt prompt;
  WinTickClock clock;
  WinCodePage codepage;
  WinCollation collation;
  WinSaveFiles files;
  DiskSystem sys{platform, prompt, clock, &codepage};
  std::vector<std::unique_ptr<TDevice>> devices;  // outlive the drives
  RecoveryContext ctx{sys, codepage};
  TDevice* device = nullptr;
};

enum : int { kTree = 501, kList = 502 };

// What a program does with the views: the devices and their drives, each
// drive with its four trees; a directory opened shows its subdirectories,
// a directory selected its items; a column click sorts.
class ViewsProgram {
 public:
  explicit ViewsProgram(RecoveryBed& bed)
      : bed_(bed),
        window_(nullptr, L"Recovery", 600, 400, TFont()),
        images_(CreateRecoveryImages(ScaleFrom96(16, ScreenPixelsPerInch()))) {
    const FormComponent parts[] = {
        {kTree, 0, ControlKind::TreeView, 8, 8, 200, 384, L""},
        {kList, 0, ControlKind::ListView, 216, 8, 376, 384, L""},
    };
    window_.AddComponents(parts);
    treeWindow_ = std::make_unique<WinTreeView>(tree, window_.Control(kTree), images_.Get());
    listWindow_ = std::make_unique<WinListView>(list, window_.Control(kList), images_.Get(),
                                                window_.PixelsPerInch());
    window_.OnNotify(kTree, [this](const NMHDR& n) { return treeWindow_->Notify(n); });
    window_.OnNotify(kList, [this](const NMHDR& n) { return listWindow_->Notify(n); });
    tree.OnExpanding = [this](TTreeNode& node) {
      if (TCustomDirectory* dir = node.Directory())
        dir->AddDirToTree(&tree, &node, InDeleted(node));
    };
    tree.OnChange = [this](TTreeNode* node) { ShowItems(node); };
    list.OnColumnClick = [this](int column) {
      if (shown_ != nullptr)
        list.CustomSort(
            [&](TListItem& a, TListItem& b) { return shown_->CompareChildren(&a, &b, column); });
    };
  }

  void AddDevicesAndDrives() {
    TTreeNode* dev = tree.AddChild(nullptr, u"Windows drive E:");
    dev->Data = bed_.device;
    dev->SetImageIndex(kImageDevice);
    dev->SetSelectedIndex(kImageDevice);
    for (int i = 0; i < bed_.ctx.DriveList.count(); ++i) {
      TCustomDrive* drive = bed_.ctx.DriveList.GetDrive(i);
      TTreeNode* dn = dev->AddChild(std::u16string(drive->name.begin(), drive->name.end()));
      dn->Data = drive;
      dn->SetImageIndex(kImageDrive);
      dn->SetSelectedIndex(kImageDrive);
      drive->AddDriveToTree(&tree);
      drive->AddListViewColumns(&list);
      for (TCustomDirectory* root : {drive->RootDir.get(), drive->RootDirDeleted.get(),
                                     drive->RootDirLost.get(), drive->RootDirSearched.get()}) {
        TTreeNode* rn = dn->AddChild(std::u16string(root->name.begin(), root->name.end()));
        rn->Data = root;
        rn->SetHasChildren(true);
        rn->SetImageIndex(kImageFolder);
        rn->SetSelectedIndex(kImageOpenFolder);
      }
    }
  }

  HWND Window() const { return window_.Window(); }
  HWND Tree() const { return window_.Control(kTree); }
  HWND List() const { return window_.Control(kList); }
  Form& GetForm() { return window_; }
  WinTreeView& TreeWindow() { return *treeWindow_; }

  TTreeView tree;
  TListView list;

 private:
  // Below a drive's deleted tree (the drive's nodes sit at level 1).
  bool InDeleted(const TTreeNode& node) const {
    const TTreeNode* top = &node;
    while (top->Parent() && top->Level() > 2) top = top->Parent();
    const TCustomDirectory* root = top->Directory();
    return root != nullptr && root->drive != nullptr && root == root->drive->RootDirDeleted.get();
  }
  void ShowItems(TTreeNode* node) {
    list.Clear();
    shown_ = node ? node->Directory() : nullptr;
    auto* dir = dynamic_cast<TFATDirectory*>(shown_);
    if (!dir) return;
    if (!dir->Children) dir->LoadChildren(InDeleted(*node), true);
    list.BeginUpdate();
    for (const auto& c : *dir->Children) {
      TListItem* item = list.Add();
      item->Data = c.get();
      item->SetSubItem(3, u"");
      if (auto* f = dynamic_cast<TFATFile*>(c.get())) {
        f->ChangeListViewItem(item);
        item->SetImageIndex((f->flags & 1) ? kImageDeletedFile : kImageFile);
        item->SetSubItem(3, f->condition == 1 ? u"good" : f->condition == 2 ? u"poor" : u"");
        item->SetSubItem(4, u"File");
      } else if (auto* s = dynamic_cast<TFATDirectory*>(c.get())) {
        s->ChangeListViewItem(item);
        item->SetImageIndex((s->flags & 1) ? kImageDeletedFolder : kImageFolder);
        item->SetSubItem(4, u"Folder");
      }
    }
    list.EndUpdate();
  }

  RecoveryBed& bed_;
  Form window_;
  UniqueImageList images_;
  std::unique_ptr<WinTreeView> treeWindow_;
  std::unique_ptr<WinListView> listWindow_;
  TCustomDirectory* shown_ = nullptr;
};

}  // namespace qz::win32
