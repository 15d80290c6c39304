// The directory and file objects of a FAT volume: loading a directory's
// entries, the visits over a tree, their presentation in the tree and list
// views, the file search with the find dialog, and saving files and trees
// to a folder of the PC.
#include <exception>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disk/clusdlg.h"
#include "disk/fat.h"
#include "disk/finddlg.h"
#include "disk/inttext.h"
#include "disk/nametext.h"
#include "disk/recovery.h"
#include "disk/savefiles.h"
#include "disk/statusdlg.h"
#include "disk/views.h"

namespace qz {

namespace {

// ------------------------------------------------------------ what the objects reach

RecoveryContext* ContextOf(const TCustomDrive* drive) {
  return drive != nullptr && drive->dev != nullptr ? drive->dev->system().recovery : nullptr;
}

CodePage* CodePageOf(const TCustomDrive* drive) {
  return drive != nullptr && drive->dev != nullptr ? drive->dev->system().codepage : nullptr;
}

const TextCollation* CollationOf(const TCustomDrive* drive) {
  const RecoveryContext* ctx = ContextOf(drive);
  return ctx != nullptr ? ctx->Collation : nullptr;
}

// A box of the recovery functions; none without a device to show it on.
BoxAnswer ShowBox(const TCustomDrive* drive, BoxIcon icon, BoxButtons buttons, const char* caption,
                  const std::string& text) {
  if (drive == nullptr || drive->dev == nullptr) return BoxAnswer::Cancel;
  return drive->dev->system().prompt.Show(icon, buttons, caption, text);
}

void Warn(const TCustomDrive* drive, const std::string& text) {
  ShowBox(drive, BoxIcon::Warning, BoxButtons::Ok, "Warning", text);
}

// A name as shown: the deleted-entry marker of a deleted item replaced.
std::string Shown(const std::string& name, uint8_t flags, const TCustomDrive* drive) {
  const RecoveryContext* ctx = ContextOf(drive);
  return ReplaceDeletedChar(name, (flags & 1) != 0, ctx != nullptr ? &ctx->DiskOptions : nullptr,
                            CodePageOf(drive));
}

std::string ShownDir(const TCustomDirectory& dir) { return Shown(dir.name, dir.flags, dir.drive); }

// 8-bit text as the views hold it.
std::u16string Wide(const TCustomDrive* drive, std::string_view text) {
  if (CodePage* cp = CodePageOf(drive)) return cp->ToUnicode(text);
  std::u16string out;
  for (char c : text) out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : u'?');
  return out;
}

std::u16string WideNumber(uint32_t n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// Where a directory's entries begin: a fixed run from a sector past the
// boot sector, or a valid cluster. Anything else holds no entries.
bool HoldsEntries(const TFATdrive& d, uint32_t cluster, uint32_t sector) {
  if (!d.LayoutValid()) return false;
  if (cluster == 0) return sector != 0 && sector < d.TotSec;
  return d.ValidCluster(cluster);
}

// Calls visit(entry, name) for each entry of the directory at (cluster,
// sector), deleted ones with deleted, until visit answers true; a fixed
// root area ends with its last sector. True when visit ended the walk.
template <typename Visit>
bool ForEachEntry(TFATdrive& d, uint32_t cluster, uint32_t sector, bool deleted, Visit&& visit) {
  if (!HoldsEntries(d, cluster, sector)) return false;
  const uint32_t end = cluster == 0 ? d.FixedRunEnd(sector) : 0;
  uint32_t c = cluster, s = sector, rec = 0;
  TDirEntry e;
  std::string name;
  while (d.FindNextEntry(c, s, rec, e, name, deleted)) {
    if (cluster == 0 && s >= end) break;  // past the root area
    if (visit(e, name)) return true;
  }
  return false;
}

// The directories a walk has open, innermost last, with the children each
// loaded for the walk; they are freed again as each closes.
class ChildWalk {
 public:
  ChildWalk(const TCustomDrive* drive, bool deleted, bool exclusive)
      : deleted_(deleted), exclusive_(exclusive) {
    // A sound tree has no more directories than its volume has places for
    // one; twice that leaves room for the lost and overlapping ones.
    if (auto* d = dynamic_cast<const TFATdrive*>(drive); d != nullptr && d->LayoutValid())
      budget_ = 2 * (d->ChainLimit() + d->RootDirSectors + 1);
  }
  ~ChildWalk() {
    while (!frames_.empty()) Close();
  }
  ChildWalk(const ChildWalk&) = delete;
  ChildWalk& operator=(const ChildWalk&) = delete;

  // False for a directory already open on the walk's path (a loop), or
  // past the budget; the first one always opens.
  bool CanEnter(const TFATDirectory& dir) const {
    if (frames_.empty()) return true;
    if (entered_ > budget_) return false;
    const uint64_t key = KeyOf(dir);
    for (const Frame& f : frames_)
      if (f.key == key) return false;
    return true;
  }
  // Opens dir (loading its children when it has none); dest is where its
  // children go, for a save.
  bool Enter(TFATDirectory& dir, std::string dest = {}) {
    if (!CanEnter(dir)) return false;
    const bool load = !dir.Children;
    if (load) dir.LoadChildren(deleted_, exclusive_);
    frames_.push_back({&dir, load, 0, KeyOf(dir), std::move(dest)});
    ++entered_;
    return true;
  }
  // The next child of the innermost open directory, closing those that
  // are done (closed tells whether any was); null when all are done.
  TDirItem* Next(bool* closed = nullptr) {
    if (closed) *closed = false;
    while (!frames_.empty()) {
      Frame& f = frames_.back();
      if (f.dir->Children && f.next < f.dir->Children->size())
        return (*f.dir->Children)[f.next++].get();
      Close();
      if (closed) *closed = true;
    }
    return nullptr;
  }
  const std::string& Dest() const { return frames_.back().dest; }

 private:
  struct Frame {
    TFATDirectory* dir;
    bool loadedHere;
    size_t next;
    uint64_t key;
    std::string dest;
  };
  static uint64_t KeyOf(const TFATDirectory& d) {
    return d.cluster != 0 ? d.cluster : (uint64_t{1} << 32) | d.sector;
  }
  void Close() {
    Frame& f = frames_.back();
    if (f.loadedHere) {
      f.dir->DeleteChildren();
      f.dir->Children.reset();
    }
    frames_.pop_back();
  }

  bool deleted_;
  bool exclusive_;
  uint64_t budget_ = 0;
  uint64_t entered_ = 0;
  std::vector<Frame> frames_;
};

// Deleted entries: flags bit 0, condition 1 when the first cluster is free
// in FAT copy 0 (its data may be intact), else 2.
template <typename Item>
void MarkDeleted(Item& item, TFATdrive& d, uint32_t first) {
  item.flags |= 1;
  item.condition = 2;
  if (first >= 2 && d.ValidCluster(first) &&
      TFATAnalyser::ClusterType(d.FATtype, d.GetFAT(first, 0)) == kClusFree)
    item.condition = 1;
}

}  // namespace

// ------------------------------------------------------------ directories

std::string TFATDirectory::ShownName() const { return ShownDir(*this); }

void TFATDirectory::duplicate(TCustomDirectory& dest) const {
  TCustomDirectory::duplicate(dest);
  if (auto* d = dynamic_cast<TFATDirectory*>(&dest); d != nullptr && d != this) {
    d->date = date;
    d->time = time;
    d->sector = sector;
    d->cluster = cluster;
  }
}

std::string TFATDirectory::GetPath(const TCustomDirectory* RelativeToDir) const {
  std::string path = this != RelativeToDir ? ShownName() : std::string();
  for (const TCustomDirectory* p = parent; p != nullptr && p != RelativeToDir; p = p->parent)
    path = ShownDir(*p) + "\\" + path;
  return path;
}

bool TFATDirectory::Rename(const std::string& aname) {
  name = aname;
  return true;
}

bool TFATDirectory::ChildIsSubDir() {
  if (!Children) return false;
  for (const auto& c : *Children)
    if (dynamic_cast<const TCustomDirectory*>(c.get())) return true;
  return false;
}

void TFATDirectory::LoadChildren(bool deleted, bool exclusive) {
  DeleteChildren();
  Children = std::make_unique<std::vector<std::unique_ptr<TDirItem>>>();
  auto* d = dynamic_cast<TFATdrive*>(drive);
  if (d == nullptr) return;
  ForEachEntry(*d, cluster, sector, deleted, [&](const TDirEntry& e, const std::string& entryName) {
    if (e.DIR_Attr == kAttrLongName) return false;
    const bool isDeleted = e.DIR_Name[0] == kDeletedMarker;
    const uint32_t first = e.FirstCluster();
    if (e.DIR_Attr & kAttrDirectory) {
      if (entryName == "." || entryName == "..") return false;
      // A deleted directory counts only while its cluster still starts one.
      if (isDeleted && !TFATAnalyser::IsDirC(*d, first, 0)) return false;
      auto sub = std::make_unique<TFATDirectory>();
      sub->drive = drive;
      sub->cluster = first;
      sub->sector = 0;
      sub->name = entryName;
      sub->expanded = false;
      sub->flags = 0;
      sub->parent = this;
      if (isDeleted) MarkDeleted(*sub, *d, first);
      Children->push_back(std::move(sub));
    } else if (!(e.DIR_Attr & kAttrVolumeId)) {
      if (deleted && exclusive && !isDeleted) return false;
      auto f = std::make_unique<TFATFile>();
      f->drive = drive;
      f->cluster = first;
      f->attr = e.DIR_Attr;
      f->size = e.DIR_FileSize;
      f->time = e.DIR_WrtTime;
      f->date = e.DIR_WrtDate;
      f->name = entryName;
      f->parent = this;
      f->flags = 0;
      if (isDeleted) MarkDeleted(*f, *d, first);
      Children->push_back(std::move(f));
    }
    return false;
  });
}

bool TFATDirectory::HasSubDir(bool deleted) {
  auto* d = dynamic_cast<TFATdrive*>(drive);
  if (d == nullptr) return false;
  return ForEachEntry(
      *d, cluster, sector, deleted, [](const TDirEntry& e, const std::string& entryName) {
        return (e.DIR_Attr & kAttrDirectory) && entryName != "." && entryName != "..";
      });
}

bool TFATDirectory::ForEachChild(const TProcessDirProc& proc, bool deleted, bool exclusive,
                                 bool recursive, int UserParams) {
  if (!proc) return true;
  // Depth first, each child directory's children right after it, as the
  // visit of each runs inside its parent's.
  ChildWalk walk(drive, deleted, exclusive);
  walk.Enter(*this);
  while (TDirItem* item = walk.Next()) {
    if (!proc(*item, UserParams)) return false;
    if (recursive)
      if (auto* sub = dynamic_cast<TFATDirectory*>(item)) walk.Enter(*sub);
  }
  return true;
}

void TFATDirectory::AddDirToTree(TTreeView* TreeView, TTreeNode* node, bool deleted) {
  if (TreeView == nullptr || node == nullptr || !node->CarriesObject() || expanded) return;
  TreeView->BeginUpdate();
  try {
    if (!Children) LoadChildren(deleted, true);
    for (const auto& c : *Children) {
      auto* sub = dynamic_cast<TFATDirectory*>(c.get());
      if (sub == nullptr) continue;
      const bool isDeleted = (sub->flags & 1) != 0;
      TTreeNode* n = node->AddChild(Wide(drive, isDeleted ? sub->ShownName() : sub->name));
      n->Data = static_cast<TCustomDirectory*>(sub);
      n->SetImageIndex(isDeleted ? 6 : 0);
      n->SetSelectedIndex(isDeleted ? 6 : 0);
      if (sub->HasSubDir(deleted)) n->SetHasChildren(true);
    }
    node->AlphaSort(true, CollationOf(drive));
    expanded = true;
  } catch (const std::exception& e) {
    ShowBox(drive, BoxIcon::Error, BoxButtons::Ok, "Error", std::string("Error: ") + e.what());
  }
  TreeView->EndUpdate();
}

void TFATDirectory::ChangeListViewItem(TListItem* listitem) {
  if (listitem == nullptr) return;
  listitem->SetCaption(Wide(drive, ShownName()));
  listitem->SetSubItem(0, u"");
  listitem->SetSubItem(2, WideNumber(cluster));
}

int TFATDirectory::CompareChildren(TListItem* item1, TListItem* item2, int useIdx) {
  if (item1 == nullptr || item2 == nullptr) return 0;
  auto kind = [](const TListItem* i) {
    if (dynamic_cast<const TCustomDirectory*>(i->Data)) return 0;
    if (dynamic_cast<const TCustomFile*>(i->Data)) return 1;
    return 2;
  };
  const int k1 = kind(item1), k2 = kind(item2);
  if (k1 == 0 && k2 == 1) return -1;
  if (k1 == 1 && k2 == 0) return 1;
  if (useIdx < 0) return 0;
  const auto column = static_cast<size_t>(useIdx);
  auto sign = [](auto a, auto b) { return a < b ? -1 : a > b ? 1 : 0; };
  switch (useIdx) {
    case 1:
    case 3: {
      auto number = [column](const TListItem* i) -> int64_t {
        const std::u16string& t = i->ColumnText(column);
        std::string ascii;
        for (char16_t ch : t) ascii.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
        if (ascii.empty()) return 0;
        return ParseDecimalText(ascii).value_or(0);
      };
      return sign(number(item1), number(item2));
    }
    case 2: {
      // The entries' own date and time: the shown texts may not tell the
      // year's century.
      auto stamp = [](const TListItem* i) -> std::optional<uint32_t> {
        if (auto* f = dynamic_cast<const TFATFile*>(i->Data))
          return (uint32_t{f->date} << 16) | f->time;
        if (auto* d = dynamic_cast<const TFATDirectory*>(i->Data))
          return (uint32_t{d->date} << 16) | d->time;
        return std::nullopt;
      };
      const auto a = stamp(item1), b = stamp(item2);
      if (!a || !b) return 0;
      return sign(*a, *b);
    }
    default:
      return CompareTexts(CollationOf(drive), item1->ColumnText(column), item2->ColumnText(column));
  }
}

// ------------------------------------------------------------ files

std::string TFATFile::ShownName() const { return Shown(name, flags, drive); }

void TFATFile::duplicate(TCustomFile& dest) const {
  TCustomFile::duplicate(dest);
  if (auto* f = dynamic_cast<TFATFile*>(&dest); f != nullptr && f != this) {
    f->attr = attr;
    f->cluster = cluster;
    f->time = time;
    f->date = date;
    f->size = size;
  }
}

bool TFATFile::Rename(const std::string& aname) {
  name = aname;
  return true;
}

std::string TFATFile::GetPath(const TCustomDirectory* RelativeToDir) const {
  std::string path;
  for (const TCustomDirectory* p = parent; p != nullptr && p != RelativeToDir; p = p->parent)
    path = path.empty() ? ShownDir(*p) : ShownDir(*p) + "\\" + path;
  return path;
}

void TFATFile::ChangeListViewItem(TListItem* listitem) {
  if (listitem == nullptr) return;
  listitem->SetCaption(Wide(drive, ShownName()));
  listitem->SetSubItem(0, WideNumber(size));
  listitem->SetSubItem(2, WideNumber(cluster));
}

void TFATFile::SaveTo(const std::string& dest, uint8_t FATno, TStatusDialog* dlg) {
  auto* d = dynamic_cast<TFATdrive*>(drive);
  RecoveryContext* ctx = ContextOf(drive);
  if (d == nullptr || ctx == nullptr || ctx->Files == nullptr) return;
  SaveFiles& files = *ctx->Files;
  const std::optional<std::string> path = PathInside(dest, ShownName());
  if (!path) return;
  auto stopTime = [dlg] {
    if (dlg) dlg->ProgressStopTime();
  };
  auto writeFailed = [&] {
    Warn(drive, "Could not write to destination file: " + *path + "!");
    stopTime();
  };

  TFATFileInfo handle;
  const bool opened = d->ResetByCluster(cluster, size, handle);
  if (dlg) dlg->UpdateStatus("Saving files...", "File: " + ShortenPath(*path, 30), "", "", "");
  std::unique_ptr<SaveFile> out = files.Create(*path);
  if (!out) {
    writeFailed();
    return;
  }
  std::vector<uint8_t> buf(0x10000);
  bool readOk = true, writeOk = true;
  auto readFailed = [&] {
    readOk = false;
    Warn(drive, "Could not read source file! (dev:" + (d->dev ? d->dev->name : std::string()) +
                    ", cluster:" + std::to_string(cluster) + ", size: " + std::to_string(size) +
                    ")");
    stopTime();
  };
  if (size > 0 && !opened) {
    readFailed();  // its first cluster holds no data of the volume
  } else if (size > 0) {
    for (;;) {
      uint32_t n = 0;
      const bool ok = d->BlockRead(handle, static_cast<uint32_t>(buf.size()), buf, FATno, n);
      if (dlg && n > 0) {
        dlg->ProgressStep = n;
        dlg->ProgressStepIt();
      }
      uint32_t written = 0;
      if (!ok) {
        readFailed();
        break;
      }
      if (n > 0) {
        // A short write loses bytes: it counts as the error it is.
        writeOk = out->Write(std::span<const uint8_t>(buf.data(), n), written) && written == n;
        if (!writeOk) break;
      }
      if (written == 0 || n < 4 || (dlg && dlg->UserCancel)) break;
    }
  }
  const bool closed = out->Close();
  out.reset();
  const bool cancelled = dlg != nullptr && dlg->UserCancel;
  if (!readOk || cancelled || !writeOk || !closed) files.Delete(*path);
  if (readOk && (!writeOk || !closed)) writeFailed();
}

// ------------------------------------------------------------ drive

void TFATdrive::AddListViewColumns(TListView* ListView) {
  if (ListView == nullptr) return;
  ListView->BeginUpdate();
  ListView->ClearColumns();
  ListView->AddColumn(u"Name", 150);
  ListView->AddColumn(u"Size", 60);
  ListView->AddColumn(u"Date modified", 100);
  ListView->AddColumn(u"Cluster", 60);
  ListView->AddColumn(u"Condition", 60);
  ListView->AddColumn(u"Type", 100);
  ListView->EndUpdate();
}

bool TFATdrive::FindFiles() {
  RecoveryContext* ctx = ContextOf(this);
  if (ctx == nullptr) return false;
  TFindDialog& dialog = ctx->FindDialog;
  if (!ExecuteFindDialog(dialog)) return false;

  // 2. The hits of this drive's earlier search go; those that other
  // searches filed under the current drive stay.
  // (Either directory gets its list when it has none.)
  auto withList = [](TCustomDirectory* dir) {
    auto* d = dynamic_cast<TFATDirectory*>(dir);
    if (d != nullptr && !d->Children)
      d->Children = std::make_unique<std::vector<std::unique_ptr<TDirItem>>>();
    return d;
  };
  if (TFATDirectory* own = withList(RootDirSearched.get())) {
    own->DeleteChildren();
    own->expanded = false;
  }
  // The hits are filed under the current drive's RootDirSearched.
  auto* target = ctx->CurrentDrive != nullptr ? ctx->CurrentDrive : this;
  TFATDirectory* searched = withList(target->RootDirSearched.get());

  // A hit goes to the list, and a copy of it under RootDirSearched (a
  // directory's copy holds no children: it loads them when it is opened).
  auto consider = [&]<typename Item>(const Item& found) {
    const std::string shown = found.ShownName();
    if (!MatchWild(shown, dialog.FindMask, '?', false, '*')) return;
    dialog.AddFoundName(shown);
    if (searched == nullptr) return;
    auto copy = std::make_unique<Item>();
    found.duplicate(*copy);
    copy->parent = searched;
    searched->Children->push_back(std::move(copy));
  };
  const TProcessDirProc callback = [&](TDirItem& item, int UserParams) {
    if (auto* f = dynamic_cast<TFATFile*>(&item)) {
      dialog.SetScanning(ShortenPath(f->GetPath(nullptr), 30));
      consider(*f);
    } else if (auto* d = dynamic_cast<TFATDirectory*>(&item)) {
      dialog.SetScanning(ShortenPath(d->GetPath(nullptr), 30));
      if (UserParams == 0 || (d->flags & 1)) consider(*d);
    }
    // The dialog's Cancel acts while the search runs.
    dialog.PumpMessages();
    return !dialog.FindCancelled;
  };
  // 3. The deleted tree (its deleted directories and files), then the lost
  // and the root tree (everything). A cancel ends the whole search: the
  // trees after it are not begun.
  struct Tree {
    TCustomDirectory* dir;
    bool deleted;
    int params;
  };
  for (const Tree& t : {Tree{RootDirDeleted.get(), true, 1}, Tree{RootDirLost.get(), false, 0},
                        Tree{RootDir.get(), false, 0}}) {
    if (dialog.FindCancelled) break;
    if (auto* r = dynamic_cast<TFATDirectory*>(t.dir))
      r->ForEachChild(callback, t.deleted, t.deleted, true, t.params);
  }
  dialog.Hide();
  return true;
}

int TFATdrive::SaveFile(TFATFile& afile, const std::string& dest, uint8_t FATno, TStatusDialog* dlg,
                        bool& overwrite) {
  RecoveryContext* ctx = ContextOf(this);
  if (ctx == nullptr || ctx->Files == nullptr) return 0;
  SaveFiles& files = *ctx->Files;
  const std::string shown = afile.ShownName();
  const std::optional<std::string> path = PathInside(dest, shown);
  if (!path) return 1;
  // 1. A file of that name.
  if (!overwrite && files.Exists(*path)) {
    const BoxAnswer a = ShowBox(this, BoxIcon::Question, BoxButtons::YesNoAll, "Confirm",
                                "This folder already contains a file called '" + *path +
                                    "'.\r\rWould you like to replace the existing file?");
    if (dlg) dlg->ProgressStopTime();
    if (a == BoxAnswer::All)
      overwrite = true;
    else if (a != BoxAnswer::Yes)
      return 1;  // skipped
  }
  // 2. Room for it, where that can be told.
  if (const auto root = DriveRootOf(*path)) {
    const std::optional<uint64_t> free = files.FreeSpace(*root);
    if (free && *free < afile.size) {
      ShowBox(this, BoxIcon::Error, BoxButtons::Ok, "Error",
              "Cannot save file " + SafeFileName(shown) +
                  ". There is not enough free space on drive " + *root + ".");
      return 0;
    }
  }
  // 3.
  afile.SaveTo(FolderPath(dest), FATno, dlg);
  return 1;
}

int TFATdrive::SaveDirectory(TFATDirectory& dir, const std::string& dest, bool deleted,
                             bool exclusive, bool recursive, uint8_t FATno, TStatusDialog* dlg,
                             bool& overwrite, bool& fileoverwrite) {
  RecoveryContext* ctx = ContextOf(this);
  if (ctx == nullptr || ctx->Files == nullptr) return 0;
  SaveFiles& files = *ctx->Files;
  ChildWalk walk(this, deleted, exclusive);
  auto cancelled = [dlg] { return dlg != nullptr && dlg->UserCancel; };
  bool justOpened = false;  // a directory opened, none of its children done yet

  // Steps 1 to 3 for one directory: its folder, then its children. 0 stops
  // the save; a directory the walk may not enter (a loop) is left out.
  auto open = [&](TFATDirectory& d, const std::string& into) -> int {
    if (cancelled()) return 0;
    if (!walk.CanEnter(d)) return 1;
    const std::optional<std::string> path = PathInside(into, d.ShownName());
    if (!path) return 1;
    if (!files.Exists(*path)) {
      if (!files.MakeFolder(*path)) Warn(this, "Could not create directory: " + *path + "!");
    } else if (!overwrite) {
      const BoxAnswer a = ShowBox(
          this, BoxIcon::Question, BoxButtons::YesNoAll, "Confirm",
          "This folder already contains a folder called '" + SafeFileName(d.ShownName()) +
              "'\r\rIf the files in the existing folder have the same name as files you are "
              "saving, do you want to replace the existing files?");
      if (dlg) dlg->ProgressStopTime();
      if (a == BoxAnswer::All) {
        overwrite = true;
        fileoverwrite = true;
      } else if (a == BoxAnswer::Yes) {
        fileoverwrite = true;
      } else {
        fileoverwrite = false;
        return 0;
      }
    }
    walk.Enter(d, *path + "\\");
    justOpened = true;
    if (dlg) dlg->ProgressStopTime();
    return 1;
  };

  int r = open(dir, dest);
  if (r == 0) return 0;
  for (;;) {
    bool closed = false;
    TDirItem* item = walk.Next(&closed);
    // After each child (a directory's when it closes), a cancel stops.
    if ((!justOpened || closed) && cancelled()) return r;
    if (item == nullptr) break;
    justOpened = false;
    if (auto* f = dynamic_cast<TFATFile*>(item)) {
      r = SaveFile(*f, walk.Dest(), FATno, dlg, fileoverwrite);
    } else if (auto* sub = dynamic_cast<TFATDirectory*>(item)) {
      if (!recursive) continue;
      r = open(*sub, walk.Dest());
    } else {
      continue;
    }
    if (r == 0) return 0;
  }
  return r;
}

}  // namespace qz
