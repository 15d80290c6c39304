// The directory and file objects over hand-made volumes: loading with and
// without deleted entries, conditions, the visits, the tree and list views,
// the file search with its dialog, and saving through the files seam (Yes,
// No and All, free space, failures, names that would leave the folder);
// then trees of volumes made by mkfs.fat and mtools saved equal to what
// mcopy -s copies out of them. The text functions against their tables and
// the mask rule as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "disk/bytes.h"
#include "disk/fat.h"
#include "disk/finddlg.h"
#include "disk/nametext.h"
#include "disk/recovery.h"
#include "disk/views.h"
#include "tests/disk/disk_bed.h"
#include "tests/sim/cancel_view.h"
#include "tests/sim/fake_save_files.h"
#include "tests/sim/fat_image.h"
#include "tests/sim/host_tools.h"
#include "tests/sim/recovery_volume.h"

namespace qz {
namespace {

using sim::FatImage;
using sim::FatLayout;
using sim::LongEntries;
using sim::PatternBytes;
using sim::ShortEntry;
using sim::ShortNameChecksum;

// Maps each UTF-16 unit below 0x80 to its byte and every other unit to '?', so captions and found
// lines compare as plain strings and print readably in failures.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// ------------------------------------------------------------ text functions

// The mask rule as it is written: recursive, trying every place for a run.
bool MaskRuleAsWritten(std::string_view name, size_t t, std::string_view mask, size_t m) {
  // Only a to z fold to upper case; all other bytes must match exactly.
  auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  // A star that is the last mask sign matches any rest, even an empty one. Any other star tries
  // each later start k from t up to the last name character but never the name's end, so it cannot
  // match an empty rest: "x" with "x**" fails because the first star finds no k.
  for (; m < mask.size(); ++m) {
    if (mask[m] == '*') {
      if (m + 1 == mask.size()) return true;
      for (size_t k = t; k < name.size(); ++k)
        if (MaskRuleAsWritten(name, k, mask, m + 1)) return true;
      return false;
    }
    // A literal or question sign needs one more name character, and when the mask runs out the
    // name must be used up as well.
    if (t >= name.size()) return false;
    if (!(mask[m] == '?' || up(name[t]) == up(mask[m]))) return false;
    ++t;
  }
  return t == name.size();
}

// MatchWild takes the name, the mask, the one-character sign, whether case matters, and the
// any-run sign. The table pins the star edges: a leading star matches the empty prefix of ".TXT",
// a trailing one matches nothing after "x", and two stars on an empty name fail, as they do in the
// recursive rule.
TEST(NameText, MatchWildTable) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  const Case cases[] = {
      {"README.TXT", "*.TXT", true},
      {".TXT", "*.TXT", true},
      {"README.TX", "*.TXT", false},
      {"abc", "A?C", true},
      {"ABCD", "A?C", false},
      {"", "*", true},
      {"anything", "*", true},
      {"AB", "A*B", true},
      {"AXB", "A*B", true},
      {"A", "A*B", false},
      {"x", "x*", true},
      {"x", "x**", false},
      {"xy", "x**", true},
      {"ab", "a**b", true},
      {"", "**", false},
      {"", "", true},
      {"a", "", false},
      {"", "?", false},
      {"readme.txt", "README.TXT", true},
      {"\xE4", "\xC4", false},  // only a to z fold
      {"a.b.c", "*.*", true},
      {"abc", "*.*", false},
      {"a?c", "a?c", true},
      {"long name.txt", "*NAME*", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchWild(c.name, c.mask, '?', false, '*'), c.match)
        << "'" << c.name << "' with '" << c.mask << "'";
  // Case-sensitive, and other signs.
  EXPECT_FALSE(MatchWild("readme", "README", '?', true, '*'));
  EXPECT_TRUE(MatchWild("README", "README", '?', true, '*'));
  // Here '#' matches one character and '%' any run, so '+' meets '#' and '%' takes "c". With '#'
  // as the run sign instead, the mask's '%' and the name's '*' are plain characters and differ.
  EXPECT_TRUE(MatchWild("a+c", "a#%", '#', false, '%'));
  EXPECT_FALSE(MatchWild("a*c", "a%", '?', false, '#'));
  // Many runs over a long name that does not match end at once.
  EXPECT_FALSE(MatchWild(std::string(200, 'a'), std::string(40, '*') + "b", '?', false, '*'));
}

// A fixed seed keeps the 20000 cases the same on every run. Names have up to six signs drawn from
// five, and masks up to six with the star twice as likely, short enough for the exponential rule.
// ASSERT stops at the first disagreement and prints it.
TEST(NameText, MatchWildAgreesWithTheRuleAsWritten) {
  std::mt19937 rng(7);
  const char nameChars[] = "abAB.";
  const char maskChars[] = "aAb.*?*";
  for (int i = 0; i < 20000; ++i) {
    std::string name, mask;
    for (int n = rng() % 7; n > 0; --n) name.push_back(nameChars[rng() % 5]);
    for (int n = rng() % 7; n > 0; --n) mask.push_back(maskChars[rng() % 7]);
    ASSERT_EQ(MatchWild(name, mask, '?', false, '*'), MaskRuleAsWritten(name, 0, mask, 0))
        << "'" << name << "' with '" << mask << "'";
  }
}

// ShortenPath with limit 30 cuts only paths longer than 25 characters and keeps the text before
// the first backslash. In the first cut case, the 26-character path has "DIR1" replaced by "...",
// leaving 25.
TEST(NameText, ShortenPathTable) {
  struct Case {
    std::string path;
    std::string out;
  };
  const Case cases[] = {
      {"", ""},
      {"Root\\a\\b", "Root\\a\\b"},
      {std::string("Root\\") + std::string(20, 'x'), std::string("Root\\") + std::string(20, 'x')},
      // 26 characters: long enough to cut, and the first later "\" suffices.
      {"Root\\DIR1\\DIR2\\abcdefghijk", "Root\\...\\DIR2\\abcdefghijk"},
      // Longer: the right cut moves on until the result fits.
      {"Root\\Folder one\\Folder two\\Folder three\\file.txt", "Root\\...\\Folder three\\file.txt"},
      {"Root\\Folder one\\Folder two\\Folder three\\Folder four\\long file name here.txt",
       "Root\\...\\long file name here.txt"},
      // One backslash only, or none: unchanged however long.
      {"Root\\" + std::string(40, 'y'), "Root\\" + std::string(40, 'y')},
      {std::string(40, 'z'), std::string(40, 'z')},
      // A "\" at the very end is not looked at.
      {"Root\\" + std::string(30, 'q') + "\\", "Root\\" + std::string(30, 'q') + "\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortenPath(c.path, 30), c.out) << c.path;
  // Up to 25 characters (30 - 5) nothing is cut.
  EXPECT_EQ(ShortenPath("A\\B\\C\\D\\E\\F\\G\\H\\I\\J\\K\\LMN", 30),
            "A\\B\\C\\D\\E\\F\\G\\H\\I\\J\\K\\LMN");
  EXPECT_EQ(ShortenPath("A\\B\\C\\D\\E\\F\\G\\H\\I\\J\\K\\LMNO", 30),
            "A\\...\\C\\D\\E\\F\\G\\H\\I\\J\\K\\LMNO");
}

// Sizes print as plain decimal digits without grouping, up to the largest 32-bit value.
TEST(NameText, SizeToTextTable) {
  EXPECT_EQ(SizeToText(0), "0");
  EXPECT_EQ(SizeToText(9), "9");
  EXPECT_EQ(SizeToText(1474560), "1474560");
  EXPECT_EQ(SizeToText(4294967295u), "4294967295");
}

// SafeFileName turns separators, colons, wildcards, other forbidden characters and control bytes
// into underscores, and does the same to trailing dots and blanks. A reserved device name, with or
// without an extension, gains a leading underscore, while COM10 and CONSOLE are left as they are.
// An empty name becomes a single underscore.
TEST(NameText, SafeFileNamesAndPathsInside) {
  struct Case {
    std::string name;
    std::string safe;
  };
  const Case cases[] = {
      {"README.TXT", "README.TXT"},
      {"..", "__"},
      {".", "_"},
      {"a\\b", "a_b"},
      {"a/b", "a_b"},
      {"C:x", "C_x"},
      {"x:y", "x_y"},
      {"CON", "_CON"},
      {"con.txt", "_con.txt"},
      {"NUL .txt", "_NUL .txt"},
      {"COM1", "_COM1"},
      {"LPT9.DOC", "_LPT9.DOC"},
      {"COM\xB9", "_COM\xB9"},
      {"COM10", "COM10"},
      {"CONSOLE", "CONSOLE"},
      {"CONOUT$", "_CONOUT$"},
      {"a.", "a_"},
      {"a. .", "a___"},
      {"?", "_"},
      {"*.*", "_._"},
      {"a<b>c|d\"e", "a_b_c_d_e"},
      {std::string("x\0y", 3), "x_y"},
      {"tab\there", "tab_here"},
      {"", "_"},
      {"\xE5LETED.TXT", "\xE5LETED.TXT"},  // 8-bit letters stay
      {"name with blanks.txt", "name with blanks.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SafeFileName(c.name), c.safe) << c.name;
    // PathInside joins the folder and the made-safe name, so whatever the entry's name, the result
    // lies directly inside the folder.
    auto path = PathInside("C:\\out\\", c.name);
    ASSERT_TRUE(path) << c.name;
    EXPECT_EQ(*path, "C:\\out\\" + c.safe);
  }
  // A folder without a trailing backslash gets one before the name.
  EXPECT_EQ(*PathInside("C:\\out", "a"), "C:\\out\\a");  // the separator added
  EXPECT_EQ(FolderPath("C:\\out\\"), "C:\\out\\");
  // DriveRootOf upper-cases a drive letter, and answers nothing for a UNC path, a digit before the
  // colon, or a bare letter.
  EXPECT_EQ(*DriveRootOf("d:\\x\\y"), "D:\\");
  EXPECT_FALSE(DriveRootOf("\\\\server\\share\\x"));
  EXPECT_FALSE(DriveRootOf("1:\\x"));
  EXPECT_FALSE(DriveRootOf("C"));
}

// ------------------------------------------------------------ a hand-made volume

using sim::PutDirStart;
using sim::PutNamed;
// The hand-made volume is the one the recovery tests use; kClusters is its cluster count, used
// below to build start clusters past the last one.
constexpr uint32_t kClusters = sim::kRecoveryClusters;
FatLayout SmallLayout() { return sim::RecoveryLayout(); }
FatImage SmallVolume() { return sim::RecoveryVolume(); }

// A view of the find dialog played by the test.
class ScriptedFindView : public FindView {
 public:
  // Records what the dialog sets, so tests can check the view's state after each step.
  void SetEditName(const std::u16string& t) override { edit = t; }
  std::u16string EditName() override { return edit; }
  void SetEditNameEnabled(bool e) override { editEnabled = e; }
  void SetStartEnabled(bool e) override { startEnabled = e; }
  // Also counts scanning updates, which shows how far a cancelled search got.
  void SetScanning(const std::u16string& t) override {
    scanning = t;
    ++scans;
  }
  void SetHits(const std::u16string& t) override { hits = t; }
  void ClearFound() override { lines.clear(); }
  void AddFound(const std::u16string& l) override { lines.push_back(l); }
  void SetTopIndex(int i) override { top = i; }
  void Show() override {
    visible = true;
    ++shows;
  }
  void Hide() override { visible = false; }
  // Called once per wait for a message. The script in user may type a mask and press a button, and
  // its result says whether the program goes on; with no script the answer is false, as when the
  // program ends while the dialog waits.
  bool WaitForInput() override {
    ++waits;
    return user ? user() : false;
  }
  // Counts message pumps during the search; onPump lets a test press Cancel while the search runs.
  void PumpMessages() override {
    ++pumps;
    if (onPump) onPump();
  }

  std::u16string edit, scanning, hits;
  std::vector<std::u16string> lines;
  bool editEnabled = false, startEnabled = false, visible = false;
  int top = -1, shows = 0, waits = 0, pumps = 0, scans = 0;
  std::function<bool()> user;  // one message: what the user does
  std::function<void()> onPump;
};

using sim::CancelView;

class DirBed : public test::DiskBed {
 public:
  // Points the recovery context's file seam at the fake and creates the C:\out folder that most
  // saves write into.
  DirBed() {
    ctx.Files = &files;
    files.AddFolder("C:\\out");
  }
  // Built from the DiskBed's system and code page, which are base members and so exist first.
  RecoveryContext ctx{sys, codepage};
  sim::FakeSaveFiles files;

  // Volume from DiskBed supplies the device for the letter, and the returned drive borrows it, so
  // the bed must outlive the drive. MountDrive(true) is expected to succeed on every image here.
  std::unique_ptr<TFATdrive> Mount(const std::vector<uint8_t>& image, char letter = 'E') {
    TDevice& dev = Volume(letter, image);
    auto d = std::make_unique<TFATdrive>();
    d->dev = &dev;
    EXPECT_TRUE(d->MountDrive(true));
    return d;
  }
  std::unique_ptr<TFATdrive> Mount(const FatImage& img, char letter = 'E') {
    return Mount(img.bytes, letter);
  }

  // The drive keeps its roots as base-class pointers; for FAT drives they are TFATDirectory
  // objects, so these casts hold.
  static TFATDirectory& Root(TFATdrive& d) { return static_cast<TFATDirectory&>(*d.RootDir); }
  static TFATDirectory& DeletedRoot(TFATdrive& d) {
    return static_cast<TFATDirectory&>(*d.RootDirDeleted);
  }

  // Each shown box as caption, colon and text; a save failure reads, for example, "Error: Cannot
  // save file ...".
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& b : prompt.shown) out.push_back(b.caption + ": " + b.text);
    return out;
  }
};

// A child flattened for comparison: directories carry size 0, and flags and condition are the
// values the loader gave the entry.
struct Listed {
  std::string name;  // as shown
  bool dir;
  uint32_t cluster;
  uint32_t size;
  uint8_t flags, condition;
  bool operator==(const Listed&) const = default;
};
// Lets gtest print a Listed in failures, for example SUB/ c5 s0 f0 k0 for the live subdirectory.
std::ostream& operator<<(std::ostream& o, const Listed& l) {
  return o << l.name << (l.dir ? "/" : "") << " c" << l.cluster << " s" << l.size << " f"
           << int(l.flags) << " k" << int(l.condition);
}

// Lists the loaded children in order. An unloaded directory gives an empty list, and items that
// are neither a FAT file nor a FAT directory are passed over.
std::vector<Listed> ListOf(const TFATDirectory& dir) {
  std::vector<Listed> out;
  if (!dir.Children) return out;
  for (const auto& c : *dir.Children) {
    if (auto* d = dynamic_cast<const TFATDirectory*>(c.get()))
      out.push_back({d->ShownName(), true, d->cluster, 0, d->flags, d->condition});
    else if (auto* f = dynamic_cast<const TFATFile*>(c.get()))
      out.push_back({f->ShownName(), false, f->cluster, f->size, f->flags, f->condition});
  }
  return out;
}

// The first loaded child of type T with the given shown name, or null when none matches or nothing
// is loaded.
template <typename T>
T* Child(const TFATDirectory& dir, const std::string& shown) {
  if (!dir.Children) return nullptr;
  for (const auto& c : *dir.Children) {
    auto* t = dynamic_cast<T*>(c.get());
    if (t && t->ShownName() == shown) return t;
  }
  return nullptr;
}

// ------------------------------------------------------------ loading

TEST(DirLoad, LiveDeletedAndExclusiveLoading) {
  DirBed bed;
  auto d = bed.Mount(SmallVolume());
  // A root object built by hand at the root area's first sector, apart from the drive's own roots,
  // so each load below starts from nothing.
  TFATDirectory root;
  root.drive = d.get();
  root.sector = d->FirstRootDirSecNum;

  const Listed readme{"README.TXT", false, 3, 100, 0, 0};
  const Listed longName{"Long name.txt", false, 10, 700, 0, 0};
  const Listed sub{"SUB", true, 5, 0, 0, 0};
  const Listed eleted{"_ELETED.TXT", false, 7, 50, 1, 1};
  const Listed sed{"_SED.TXT", false, 3, 20, 1, 2};
  const Listed olddir{"_LDDIR", true, 8, 0, 1, 1};
  const Listed zero{"_ERO.TXT", false, 0, 5, 1, 2};

  // LoadChildren(deleted, exclusive) rebuilds the child list at each call. Live entries alone give
  // the three live items; deleted ones show with their first letter replaced and carry flags 1.
  root.LoadChildren(false, false);
  EXPECT_EQ(ListOf(root), (std::vector<Listed>{readme, longName, sub}));
  root.LoadChildren(false, true);  // exclusive means nothing without deleted
  EXPECT_EQ(ListOf(root), (std::vector<Listed>{readme, longName, sub}));
  // Deleted entries too; ONE's cluster starts no directory, so it is left out.
  root.LoadChildren(true, false);
  EXPECT_EQ(ListOf(root), (std::vector<Listed>{readme, longName, sub, eleted, sed, olddir, zero}));
  // Exclusive: the directories (so that deleted files below them are
  // reached), and of the files only the deleted ones.
  root.LoadChildren(true, true);
  EXPECT_EQ(ListOf(root), (std::vector<Listed>{sub, eleted, sed, olddir, zero}));

  // The fields of an entry, and the parents.
  root.LoadChildren(false, false);
  // README.TXT keeps its entry's attribute, time and date, and both parent and drive point back.
  auto* f = Child<TFATFile>(root, "README.TXT");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->attr, kAttrArchive);
  EXPECT_EQ(f->time, 0x6000);
  EXPECT_EQ(f->date, 0x5821);
  EXPECT_EQ(f->parent, &root);
  EXPECT_EQ(f->drive, d.get());
  auto* s = Child<TFATDirectory>(root, "SUB");
  ASSERT_NE(s, nullptr);
  // A subdirectory lives in clusters, so its sector is 0, and it stays unloaded and unexpanded
  // until it is opened.
  EXPECT_EQ(s->sector, 0u);
  EXPECT_FALSE(s->Children);
  EXPECT_FALSE(s->expanded);
  EXPECT_EQ(s->date, 0);  // a loaded directory keeps no date
  // HasSubDir(false) looks at live entries only, and both the root and SUB hold a live
  // subdirectory.
  EXPECT_TRUE(root.ChildIsSubDir());
  EXPECT_TRUE(root.HasSubDir(false));
  EXPECT_TRUE(s->HasSubDir(false));

  // In the deleted tree a live directory lists only the deleted files.
  TFATDirectory& olddirObj = *Child<TFATDirectory>((root.LoadChildren(true, true), root), "_LDDIR");
  // The comma above reloads root with deleted entries exclusively before looking up _LDDIR. Inside
  // that deleted directory, exclusive loading shows only its deleted file and no subdirectory.
  olddirObj.LoadChildren(true, true);
  EXPECT_EQ(ListOf(olddirObj), (std::vector<Listed>{{"_NEINOLD.TXT", false, 9, 4, 1, 1}}));
  EXPECT_FALSE(olddirObj.ChildIsSubDir());
  // SUB is looked up again in the reloaded list; exclusive loading still lists its live
  // subdirectory DEEP, so deleted files below it can be reached.
  s = Child<TFATDirectory>(root, "SUB");
  s->LoadChildren(true, true);
  EXPECT_EQ(ListOf(*s), (std::vector<Listed>{{"DEEP", true, 13, 0, 0, 0}}));
  EXPECT_TRUE(bed.prompt.shown.empty());
}

// The marker that replaces a deleted name's first byte comes from the options at each call of
// ShownName: the ANSI text by default, or the multibyte text once DeletedUseMultiByte is set,
// without loading again.
TEST(DirLoad, TheDeletedCharacterComesFromTheOptions) {
  DirBed bed;
  auto d = bed.Mount(SmallVolume());
  TFATDirectory& root = DirBed::DeletedRoot(*d);
  bed.ctx.DiskOptions.DeletedCharAnsi = "#";
  root.LoadChildren(true, true);
  EXPECT_NE(Child<TFATFile>(root, "#ELETED.TXT"), nullptr);
  bed.ctx.DiskOptions.DeletedUseMultiByte = true;
  bed.ctx.DiskOptions.DeletedCharMultibyte = "~~";
  EXPECT_NE(Child<TFATFile>(root, "~~ELETED.TXT"), nullptr);
  // Live names are never changed, not even one that begins with the marker
  // byte's letter.
  auto* f = Child<TFATFile>(root, "~~ELETED.TXT");
  // With flags cleared the item counts as live, and its stored name is shown unchanged, first byte
  // 0xE5 and all.
  f->flags = 0;
  EXPECT_EQ(f->ShownName(),
            "\xE5"
            "ELETED.TXT");
}

// Start clusters 0 and 1, and two beyond the last cluster, cannot hold a directory. Each is
// expected to report no subdirectory and to load as an empty list, even with deleted entries.
TEST(DirLoad, DirectoriesThatHoldNoEntriesLoadEmpty) {
  DirBed bed;
  FatImage img(SmallLayout(), SmallLayout().totSec);
  const uint32_t root = img.RootDirSec();
  img.PutRecord(root, 0, ShortEntry("ZERO", kAttrDirectory, 0, 0));
  img.PutRecord(root, 1, ShortEntry("ONE", kAttrDirectory, 1, 0));
  img.PutRecord(root, 2, ShortEntry("PAST", kAttrDirectory, kClusters + 2, 0));
  img.PutRecord(root, 3, ShortEntry("FAR", kAttrDirectory, 0x0FFFFFF0, 0));
  auto d = bed.Mount(img);
  TFATDirectory& r = DirBed::Root(*d);
  r.LoadChildren(false, false);
  ASSERT_EQ(r.Children->size(), 4u);
  for (const auto& c : *r.Children) {
    auto* sub = dynamic_cast<TFATDirectory*>(c.get());
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->HasSubDir(true)) << sub->name;
    sub->LoadChildren(true, false);
    ASSERT_TRUE(sub->Children) << sub->name;
    EXPECT_TRUE(sub->Children->empty()) << sub->name;  // not the boot sector's bytes
  }
}

// All 512 root records are used, and the records in cluster 2, right after the root area, must not
// be read as more entries.
TEST(DirLoad, AFullRootEndsWithTheRootArea) {
  DirBed bed;
  FatImage img(SmallLayout(), SmallLayout().totSec);
  const uint32_t root = img.RootDirSec();
  for (uint32_t i = 0; i < 512; ++i) {
    char name[12];
    std::snprintf(name, sizeof name, "F%05u  TXT", i);
    img.PutRecord(root, i, ShortEntry(name, kAttrArchive, 0, 0));
  }
  // Cluster 2 lies right after the root area and looks like entries too.
  for (uint32_t i = 0; i < 16; ++i)
    img.PutClusterRecord(2, i, ShortEntry("OUTSIDE TXT", kAttrArchive, 0, 0));
  auto d = bed.Mount(img);
  TFATDirectory& r = DirBed::Root(*d);
  r.LoadChildren(false, false);
  EXPECT_EQ(r.Children->size(), 512u);
  EXPECT_EQ(Child<TFATFile>(r, "OUTSIDE.TXT"), nullptr);
  EXPECT_NE(Child<TFATFile>(r, "F00511.TXT"), nullptr);
  // A lost root-area object from the middle of the area ends there too.
  TFATDirectory part;
  // A directory object placed 30 sectors into the root area loads only the records from there to
  // the area's end.
  part.drive = d.get();
  part.sector = d->FirstRootDirSecNum + 30;
  part.LoadChildren(false, false);
  EXPECT_EQ(part.Children->size(), 32u);
}

// ------------------------------------------------------------ visits

TEST(DirVisit, DepthFirstInOrderAndChildrenLoadedForItGoAgain) {
  // ForEachChild(proc, deleted, exclusive, recursive, value) passes value to every call and visits
  // depth first: each directory's callback comes before its own children, in entry order. A file's
  // path is its directory's path, so the file name is appended to tell files apart.
  DirBed bed;
  auto d = bed.Mount(SmallVolume());
  TFATDirectory& root = DirBed::Root(*d);
  std::vector<std::string> seen;
  auto proc = [&](TDirItem& item, int p) {
    EXPECT_EQ(p, 42);
    if (auto* f = dynamic_cast<TFATFile*>(&item))
      seen.push_back(f->GetPath(nullptr) + ":" + f->name);
    if (auto* s = dynamic_cast<TFATDirectory*>(&item)) seen.push_back(s->GetPath(nullptr));
    return true;
  };
  EXPECT_TRUE(root.ForEachChild(proc, false, false, true, 42));
  EXPECT_EQ(seen, (std::vector<std::string>{"Root:README.TXT", "Root:Long name.txt", "Root\\SUB",
                                            "Root\\SUB:INNER.TXT", "Root\\SUB\\DEEP",
                                            "Root\\SUB\\DEEP:DEEP.TXT"}));
  EXPECT_FALSE(root.Children);  // loaded for the visit, freed after it

  // Not recursive; children already loaded stay.
  root.LoadChildren(false, false);
  auto* keep = root.Children->at(0).get();
  seen.clear();
  // Without recursion only the root's three children are visited. The list loaded beforehand is
  // reused rather than reloaded, so the first child keeps its address.
  EXPECT_TRUE(root.ForEachChild(proc, false, false, false, 42));
  EXPECT_EQ(seen.size(), 3u);
  ASSERT_TRUE(root.Children);
  EXPECT_EQ(root.Children->at(0).get(), keep);
  EXPECT_FALSE(Child<TFATDirectory>(root, "SUB")->Children);

  // False ends the visit at once.
  int calls = 0;
  // The callback answers false on its fourth call, INNER.TXT inside SUB, and ForEachChild returns
  // false; SUB's children, loaded for the visit, are freed even so.
  EXPECT_FALSE(
      root.ForEachChild([&](TDirItem&, int) { return ++calls < 4; }, false, false, true, 0));
  EXPECT_EQ(calls, 4);
  EXPECT_FALSE(Child<TFATDirectory>(root, "SUB")->Children);
  // An empty directory: True without a call.
  TFATDirectory empty;
  EXPECT_TRUE(empty.ForEachChild([&](TDirItem&, int) { return false; }, false, false, true, 0));
}

// SUB (5) holds LOOP (12), which holds BACK: SUB's own cluster again.
FatImage LoopVolume() {
  // LOOP's own entries begin at record 2, after the start that PutDirStart writes with 5 as the
  // parent.
  FatImage img = SmallVolume();
  img.PutClusterRecord(5, 4, ShortEntry("LOOP", kAttrDirectory, 12, 0));
  img.Chain(12, 1);
  PutDirStart(img, 12, 5);
  img.PutClusterRecord(12, 2, ShortEntry("BACK", kAttrDirectory, 5, 0));
  // IN.LOP takes cluster 6 with ten bytes, which save as 0123456789.
  img.PutClusterRecord(12, 3, ShortEntry("IN      LOP", kAttrArchive, 6, 10));
  return img;
}

TEST(DirVisit, ADirectoryLoopEndsInVisitsFindAndSave) {
  DirBed bed;
  auto d = bed.Mount(LoopVolume());
  TFATDirectory& root = DirBed::Root(*d);
  std::vector<std::string> seen;
  EXPECT_TRUE(root.ForEachChild(
      [&](TDirItem& item, int) {
        if (auto* s = dynamic_cast<TFATDirectory*>(&item)) seen.push_back(s->GetPath(nullptr));
        return true;
      },
      false, false, true, 0));
  // BACK is listed once, and not entered: SUB is open on its path.
  EXPECT_EQ(seen, (std::vector<std::string>{"Root\\SUB", "Root\\SUB\\DEEP", "Root\\SUB\\LOOP",
                                            "Root\\SUB\\LOOP\\BACK"}));

  // With the mask * the find lists the deleted tree's four deleted files and _LDDIR, then the root
  // tree's README.TXT, Long name.txt, SUB, INNER.TXT, DEEP, DEEP.TXT, LOOP, BACK and IN.LOP.
  ScriptedFindView view;
  bed.ctx.FindDialog.SetView(&view);
  view.user = [&] {
    view.edit = u"*";
    bed.ctx.FindDialog.ButtonStartClick();
    return true;
  };
  bed.ctx.CurrentDrive = d.get();
  EXPECT_TRUE(d->FindFiles());
  // The deleted tree's 5, and the root tree's 9 (BACK listed, not entered).
  EXPECT_EQ(view.lines.size(), 14u);

  // Saving the looped tree still completes: LOOP becomes a folder holding IN.LOP, while BACK,
  // which names SUB again, gets no folder.
  bool overwrite = false, fileoverwrite = false;
  EXPECT_EQ(d->SaveDirectory(root, "C:\\out\\", false, false, true, d->useFAT, nullptr, overwrite,
                             fileoverwrite),
            1);
  EXPECT_TRUE(bed.files.IsFolder("C:\\out\\Root\\SUB\\LOOP"));
  EXPECT_FALSE(bed.files.IsFolder("C:\\out\\Root\\SUB\\LOOP\\BACK"));
  EXPECT_EQ(bed.files.Files().at("C:\\out\\Root\\SUB\\LOOP\\IN.LOP"), "0123456789");
}

TEST(DirVisit, DirectoriesNamedManyTimesOverEndWithinTheVolumesRoom) {
  // Thirty directories, each naming the next four times: a walk that
  // entered every name would take 4^30 steps.
  DirBed bed;
  // Level k sits in cluster 20+k and holds four directory entries, all naming cluster 21+k. Level
  // 0 gives 0 as its parent, and every other level gives the cluster before it.
  FatImage img(SmallLayout(), SmallLayout().totSec);
  img.PutRecord(img.RootDirSec(), 0, ShortEntry("D0", kAttrDirectory, 20, 0));
  for (uint32_t k = 0; k < 30; ++k) {
    const uint32_t c = 20 + k;
    img.Chain(c, 1);
    PutDirStart(img, c, k == 0 ? 0 : c - 1);
    for (uint32_t j = 0; j < 4; ++j)
      img.PutClusterRecord(c, 2 + j, ShortEntry("N" + std::to_string(j), kAttrDirectory, c + 1, 0));
  }
  auto d = bed.Mount(img);
  // Counts every callback; the four names on each of the thirty levels already give 120.
  uint64_t calls = 0;
  EXPECT_TRUE(DirBed::Root(*d).ForEachChild([&](TDirItem&, int) { return ++calls, true; }, false,
                                            false, true, 0));
  // At most twice the places for a directory are entered (4 names each).
  const uint64_t room = 2 * (d->ChainLimit() + d->RootDirSectors + 1);
  EXPECT_LE(calls, 4 * (room + 1) + 1);
  EXPECT_GT(calls, 120u);  // every level was reached
}

// ------------------------------------------------------------ objects

TEST(DirObjects, PathsCopiesAndNames) {
  // The deleted root is renamed Root so its paths read like the live tree's. A path taken relative
  // to an ancestor leaves out that ancestor and everything above it, and a file's path is the path
  // of its directory.
  DirBed bed;
  auto d = bed.Mount(SmallVolume());
  TFATDirectory& root = DirBed::DeletedRoot(*d);
  root.LoadChildren(true, false);
  root.name = "Root";
  auto* sub = Child<TFATDirectory>(root, "SUB");
  auto* old = Child<TFATDirectory>(root, "_LDDIR");
  ASSERT_TRUE(sub && old);
  sub->LoadChildren(false, false);
  old->LoadChildren(true, true);
  auto* deep = Child<TFATDirectory>(*sub, "DEEP");
  auto* inner = Child<TFATFile>(*sub, "INNER.TXT");
  auto* gone = Child<TFATFile>(*old, "_NEINOLD.TXT");
  ASSERT_TRUE(deep && inner && gone);

  EXPECT_EQ(root.GetPath(nullptr), "Root");
  EXPECT_EQ(deep->GetPath(nullptr), "Root\\SUB\\DEEP");
  EXPECT_EQ(deep->GetPath(&root), "SUB\\DEEP");
  EXPECT_EQ(deep->GetPath(sub), "DEEP");
  EXPECT_EQ(inner->GetPath(nullptr), "Root\\SUB");
  EXPECT_EQ(inner->GetPath(sub), "");
  EXPECT_EQ(gone->GetPath(nullptr), "Root\\_LDDIR");  // each name as shown

  // A file copy takes every entry field, and the same parent and drive.
  TFATFile copy;
  gone->duplicate(copy);
  EXPECT_EQ(copy.name, gone->name);
  EXPECT_EQ(copy.cluster, 9u);
  EXPECT_EQ(copy.size, 4u);
  EXPECT_EQ(copy.flags, 1);
  EXPECT_EQ(copy.condition, 1);
  EXPECT_EQ(copy.date, gone->date);
  EXPECT_EQ(copy.time, gone->time);
  EXPECT_EQ(copy.attr, gone->attr);
  EXPECT_EQ(copy.parent, old);
  EXPECT_EQ(copy.drive, d.get());

  TFATDirectory dcopy;
  // Time and date are set by hand because a loaded directory keeps none; duplicate still copies
  // them.
  sub->time = 7;
  sub->date = 8;
  sub->duplicate(dcopy);
  EXPECT_EQ(dcopy.cluster, 5u);
  EXPECT_EQ(dcopy.time, 7);
  EXPECT_EQ(dcopy.date, 8);
  EXPECT_EQ(dcopy.parent, &root);
  EXPECT_FALSE(dcopy.Children);  // the copy reads its entries again when opened
  EXPECT_TRUE(sub->Children);

  // Rename on these objects succeeds and sets the name.
  EXPECT_TRUE(copy.Rename("NEW.TXT"));
  EXPECT_EQ(copy.name, "NEW.TXT");
  EXPECT_TRUE(dcopy.Rename("NEWDIR"));
  EXPECT_EQ(dcopy.name, "NEWDIR");
}

TEST(DirObjects, ListViewColumnsItemsAndSorting) {
  DirBed bed;
  auto d = bed.Mount(SmallVolume());
  TListView lv;
  // Each column's caption and width are checked in order after the second call.
  d->AddListViewColumns(&lv);
  d->AddListViewColumns(&lv);  // once more: still the six
  const std::vector<std::pair<std::u16string, int>> want = {
      {u"Name", 150},   {u"Size", 60},      {u"Date modified", 100},
      {u"Cluster", 60}, {u"Condition", 60}, {u"Type", 100}};
  ASSERT_EQ(lv.Columns().size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(lv.Columns()[i].Caption, want[i].first);
    EXPECT_EQ(lv.Columns()[i].Width, want[i].second);
  }

  TFATDirectory& root = DirBed::DeletedRoot(*d);
  root.LoadChildren(true, false);
  // Each item's Data points at its child. ChangeListViewItem fills the caption, the size in
  // subitem 0 (empty for a directory) and the cluster in subitem 2, and leaves subitem 4, which
  // the program sets, alone.
  for (const auto& c : *root.Children) {
    TListItem* item = lv.Add();
    item->Data = c.get();
    item->SetSubItem(4, u"program's");  // the program fills the others
    if (auto* f = dynamic_cast<TFATFile*>(c.get())) f->ChangeListViewItem(item);
    if (auto* s = dynamic_cast<TFATDirectory*>(c.get())) s->ChangeListViewItem(item);
  }
  TListItem* readme = lv.Item(0);
  EXPECT_EQ(readme->Caption(), u"README.TXT");
  EXPECT_EQ(readme->SubItem(0), u"100");
  EXPECT_EQ(readme->SubItem(2), u"3");
  EXPECT_EQ(readme->SubItem(4), u"program's");
  TListItem* sub = lv.Item(2);
  EXPECT_EQ(sub->Caption(), u"SUB");
  EXPECT_EQ(sub->SubItem(0), u"");
  EXPECT_EQ(sub->SubItem(2), u"5");
  EXPECT_EQ(lv.Item(3)->Caption(), u"_ELETED.TXT");

  // The captions in their current list order, narrowed for comparison.
  auto order = [&] {
    std::vector<std::string> out;
    for (size_t i = 0; i < lv.Count(); ++i) out.push_back(Narrow(lv.Item(i)->Caption()));
    return out;
  };
  // Directories first on every column; then the column's values.
  lv.CustomSort([&](TListItem& a, TListItem& b) { return root.CompareChildren(&a, &b, 0); });
  // Column 0 sorts by name: the directories SUB and _LDDIR come first, then the files in ascending
  // name order.
  EXPECT_EQ(order(), (std::vector<std::string>{"SUB", "_LDDIR", "Long name.txt", "README.TXT",
                                               "_ELETED.TXT", "_ERO.TXT", "_SED.TXT"}));
  // Column 1 sorts by size as numbers: 5, 20, 50, 100, 700.
  lv.CustomSort([&](TListItem& a, TListItem& b) { return root.CompareChildren(&a, &b, 1); });
  EXPECT_EQ(order(), (std::vector<std::string>{"SUB", "_LDDIR", "_ERO.TXT", "_SED.TXT",
                                               "_ELETED.TXT", "README.TXT", "Long name.txt"}));
  // Column 3 sorts by cluster: 0, 3, 3, 7, 10.
  lv.CustomSort([&](TListItem& a, TListItem& b) { return root.CompareChildren(&a, &b, 3); });
  // Clusters 3 tie: they keep the order the size gave them.
  EXPECT_EQ(order(), (std::vector<std::string>{"SUB", "_LDDIR", "_ERO.TXT", "_SED.TXT",
                                               "README.TXT", "_ELETED.TXT", "Long name.txt"}));
}

// The items are built by hand, with the caption as name, subitem 0 as size and subitem 2 as
// cluster; dates come from the Data objects, not from subitems.
TEST(DirObjects, CompareChildrenTable) {
  TFATDirectory owner;
  TFATDirectory dirA, dirB;
  TFATFile f1, f2;
  TListView lv;
  auto item = [&](TDirItem* data, std::u16string caption, std::u16string size,
                  std::u16string cluster) {
    TListItem* i = lv.Add();
    i->Data = data;
    i->SetCaption(std::move(caption));
    i->SetSubItem(0, std::move(size));
    i->SetSubItem(2, std::move(cluster));
    return i;
  };
  TListItem* d1 = item(&dirA, u"zeta", u"", u"9");
  TListItem* d2 = item(&dirB, u"alpha", u"", u"10");
  TListItem* a = item(&f1, u"b.txt", u"9", u"10");
  TListItem* b = item(&f2, u"a.txt", u"10", u"9");
  // On every column a directory comes before a file, whichever side it is on.
  for (int col = 0; col <= 5; ++col) {
    EXPECT_EQ(owner.CompareChildren(d1, a, col), -1) << col;
    EXPECT_EQ(owner.CompareChildren(a, d1, col), 1) << col;
  }
  struct Case {
    TListItem *x, *y;
    int col, want;
  };
  f1.date = 0x5821;  // 2024-01-01
  f2.date = 0x2821;  // 2000-01-01: same day and month, earlier
  f1.time = f2.time = 0x6000;
  const Case cases[] = {
      {a, b, 0, 1},   {b, a, 0, -1},   {a, a, 0, 0},    // names
      {a, b, 1, -1},  {b, a, 1, 1},                     // 9 before 10
      {a, b, 3, 1},   {d1, d2, 3, -1}, {d2, d1, 1, 0},  // clusters; empty sizes
      {a, b, 2, 1},   {b, a, 2, -1},                    // by the entries' dates
      {d1, d2, 0, 1}, {a, b, 4, 0},    {a, b, 5, 0},   {a, b, -1, 0},
  };
  // Sizes and clusters compare as numbers, so 9 comes before 10 even though the text "10" sorts
  // first. Two empty directory sizes tie, and columns 4, 5 and -1 tie here.
  for (const Case& c : cases)
    EXPECT_EQ(owner.CompareChildren(c.x, c.y, c.col), c.want)
        << Narrow(c.x->Caption()) << " " << Narrow(c.y->Caption()) << " col " << c.col;
  // A size that is no number counts as 0; the time decides within a day.
  a->SetSubItem(0, u"n/a");
  // The text n/a counts as 0 and so sorts before 10.
  EXPECT_EQ(owner.CompareChildren(a, b, 1), -1);
  f2.date = f1.date;
  f2.time = 0x6001;
  // With equal dates, the times 0x6000 and 0x6001 decide.
  EXPECT_EQ(owner.CompareChildren(a, b, 2), -1);
  // A null item compares equal.
  EXPECT_EQ(owner.CompareChildren(nullptr, b, 0), 0);
}

// What a tree view's window is told.
struct TreeLog : TreeViewWindow {
  // Records nodes added and deleted and child sorts by node text, and counts changes without text.
  void NodeAdded(TTreeNode& n) override { log.push_back("add " + Narrow(n.Text())); }
  void NodeChanged(TTreeNode&) override { ++changes; }
  void NodeDeleting(TTreeNode& n) override { log.push_back("delete " + Narrow(n.Text())); }
  void ChildrenSorted(TTreeNode* p) override {
    log.push_back("sort " + (p ? Narrow(p->Text()) : std::string("top")));
  }
  // begin and end bracket a batch of tree updates.
  void UpdateBegun() override { log.push_back("begin"); }
  void UpdateEnded() override { log.push_back("end"); }
  std::vector<std::string> log;
  int changes = 0;
};

TEST(DirTree, SubdirectoriesSortedUnderTheirNodeOnce) {
  DirBed bed;
  FatImage img = SmallVolume();
  // ALPHA is added as root record 10 with its own empty directory in cluster 16, so the live root
  // holds two subdirectories.
  img.PutRecord(img.RootDirSec(), 10, ShortEntry("ALPHA", kAttrDirectory, 16, 0));
  img.Chain(16, 1);
  PutDirStart(img, 16, 0);
  auto d = bed.Mount(img);
  TTreeView tree;
  TreeLog window;
  tree.SetWindow(&window);
  TTreeNode* rootNode = tree.AddChild(nullptr, u"Root");
  rootNode->Data = d->RootDir.get();
  TTreeNode* deletedNode = tree.AddChild(nullptr, u"Deleted");
  deletedNode->Data = d->RootDirDeleted.get();
  TTreeNode* bare = tree.AddChild(nullptr, u"no object");
  // The three top nodes' own additions are cleared, so the log shows only what AddDirToTree does.
  window.log.clear();

  // AddDirToTree(tree, node, deleted) adds the directory's subdirectories under the node and marks
  // the directory expanded. The log shows the nodes added in entry order and sorted once, all
  // inside one update bracket. Image 0 marks a live directory, and a node has children only if its
  // directory holds a subdirectory.
  DirBed::Root(*d).AddDirToTree(&tree, rootNode, false);
  EXPECT_TRUE(d->RootDir->expanded);
  ASSERT_EQ(rootNode->Count(), 2u);
  TTreeNode* alpha = rootNode->Item(0);
  TTreeNode* sub = rootNode->Item(1);
  EXPECT_EQ(alpha->Text(), u"ALPHA");
  EXPECT_EQ(sub->Text(), u"SUB");
  EXPECT_EQ(sub->ImageIndex(), 0);
  EXPECT_EQ(sub->SelectedIndex(), 0);
  EXPECT_TRUE(sub->HasChildren());     // SUB holds DEEP
  EXPECT_FALSE(alpha->HasChildren());  // ALPHA holds nothing
  EXPECT_EQ(sub->Directory(), Child<TFATDirectory>(DirBed::Root(*d), "SUB"));
  EXPECT_EQ(window.log,
            (std::vector<std::string>{"begin", "add SUB", "add ALPHA", "sort Root", "end"}));
  // Once expanded, the directory adds nothing more.
  DirBed::Root(*d).AddDirToTree(&tree, rootNode, false);
  EXPECT_EQ(rootNode->Count(), 2u);
  // A node without an object gets nothing.
  DirBed::DeletedRoot(*d).AddDirToTree(&tree, bare, true);
  EXPECT_EQ(bare->Count(), 0u);
  EXPECT_FALSE(d->RootDirDeleted->expanded);

  // The deleted tree: deleted directories with image 6 and the name as
  // shown; the next level down on expanding.
  DirBed::DeletedRoot(*d).AddDirToTree(&tree, deletedNode, true);
  // In the deleted tree all three subdirectories appear, live ALPHA and SUB and deleted _LDDIR,
  // sorted by shown name.
  ASSERT_EQ(deletedNode->Count(), 3u);
  EXPECT_EQ(deletedNode->Item(0)->Text(), u"ALPHA");
  EXPECT_EQ(deletedNode->Item(1)->Text(), u"SUB");
  EXPECT_EQ(deletedNode->Item(2)->Text(), u"_LDDIR");
  EXPECT_EQ(deletedNode->Item(2)->ImageIndex(), 6);
  EXPECT_EQ(deletedNode->Item(2)->SelectedIndex(), 6);
  EXPECT_EQ(deletedNode->Item(1)->ImageIndex(), 0);
  TTreeNode* subNode = deletedNode->Item(1);
  // A node's Directory() is the object it was made from; expanding SUB in the deleted tree adds
  // DEEP, its live subdirectory.
  subNode->Directory()->AddDirToTree(&tree, subNode, true);
  ASSERT_EQ(subNode->Count(), 1u);
  EXPECT_EQ(subNode->Item(0)->Text(), u"DEEP");
  EXPECT_TRUE(bed.prompt.shown.empty());
}

// ------------------------------------------------------------ find

class FindTest : public ::testing::Test {
 protected:
  // Every find test mounts the shared volume as the current drive and plants a lost file in
  // RootDirLost, whose child list exists after mounting, so the finds can be seen to search the
  // lost tree.
  FindTest() {
    d = bed.Mount(SmallVolume());
    bed.ctx.CurrentDrive = d.get();
    bed.ctx.FindDialog.SetView(&view);
    // A lost file as the lost-data search lists one.
    auto lost = std::make_unique<TFATFile>();
    lost->name = "cluster 150.TXT";
    lost->cluster = 150;
    lost->size = 1000;
    lost->flags = 2;
    lost->drive = d.get();
    lost->parent = d->RootDirLost.get();
    d->RootDirLost->Children->push_back(std::move(lost));
  }
  // At each wait, types the mask, presses Start and lets the program go on.
  void UserTypes(std::u16string mask) {
    view.user = [this, mask] {
      view.edit = mask;
      bed.ctx.FindDialog.ButtonStartClick();
      return true;
    };
  }
  // The found lines, narrowed to ASCII.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& l : view.lines) out.push_back(Narrow(l));
    return out;
  }
  DirBed bed;
  std::unique_ptr<TFATdrive> d;
  ScriptedFindView view;
};

TEST_F(FindTest, HitsFromTheDeletedTheLostAndTheRootTree) {
  UserTypes(u"*.txt");
  EXPECT_TRUE(d->FindFiles());
  // FindFiles hides the dialog afterwards and keeps the mask and the disabled controls that Start
  // left.
  EXPECT_FALSE(view.visible);
  EXPECT_EQ(bed.ctx.FindDialog.FindMask, "*.txt");
  EXPECT_FALSE(view.editEnabled);  // still as Start left them
  EXPECT_FALSE(view.startEnabled);
  // The deleted tree's deleted files (also below live and deleted
  // directories), then the lost tree, then the root tree.
  const std::vector<std::string> want = {"_ELETED.TXT",   "_SED.TXT",        "_NEINOLD.TXT",
                                         "_ERO.TXT",      "cluster 150.TXT", "README.TXT",
                                         "Long name.txt", "INNER.TXT",       "DEEP.TXT"};
  EXPECT_EQ(Lines(), want);
  // Nine hits, and the list scrolls so that the last five show: top index 9 - 5 = 4.
  EXPECT_EQ(view.hits, u"9");
  EXPECT_EQ(view.top, 4);  // the last five show
  // Each hit is also filed as a copy under RootDirSearched, in the same order, with its parent set
  // to that directory.
  ASSERT_EQ(d->RootDirSearched->Children->size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    auto* f = dynamic_cast<TFATFile*>(d->RootDirSearched->Children->at(i).get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ShownName(), want[i]);
    EXPECT_EQ(f->parent, d->RootDirSearched.get());
  }
  // The copy keeps the entry's cluster and size: DEEP.TXT at cluster 14 with its three bytes.
  auto* deep = dynamic_cast<TFATFile*>(d->RootDirSearched->Children->back().get());
  EXPECT_EQ(deep->cluster, 14u);
  EXPECT_EQ(deep->size, 3u);
  EXPECT_GT(view.scans, 10);
  // The scanning label ends on the last directory visited.
  EXPECT_EQ(Narrow(view.scanning), "Root\\SUB\\DEEP");
  // The trees visited keep nothing loaded.
  EXPECT_FALSE(d->RootDir->Children);
  EXPECT_FALSE(d->RootDirDeleted->Children);

  // A second search starts afresh.
  UserTypes(u"S*");
  // Only SUB, from the root tree, matches S*. The list and RootDirSearched hold just this new hit,
  // and a found directory is filed unloaded.
  EXPECT_TRUE(d->FindFiles());
  // SUB is a live directory: reported from the root tree only.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"SUB"}));
  ASSERT_EQ(d->RootDirSearched->Children->size(), 1u);
  auto* sub = dynamic_cast<TFATDirectory*>(d->RootDirSearched->Children->at(0).get());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->cluster, 5u);
  EXPECT_FALSE(sub->Children);
  EXPECT_EQ(sub->parent, d->RootDirSearched.get());
  // Deleted directories are reported from the deleted tree.
  UserTypes(u"_L*");
  // With a single hit the top index is 0.
  EXPECT_TRUE(d->FindFiles());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"_LDDIR"}));
  EXPECT_EQ(view.top, 0);
}

TEST_F(FindTest, ASearchOfAnotherDriveEmptiesItsOwnHitsAndKeepsTheCurrentDrives) {
  UserTypes(u"README.TXT");
  EXPECT_TRUE(d->FindFiles());
  ASSERT_EQ(d->RootDirSearched->Children->size(), 1u);
  // A second volume, not the current drive, with a hit left from before.
  auto other = bed.Mount(SmallVolume(), 'F');
  // F: is a second mount of the same image and is not the current drive.
  other->RootDirSearched->Children->push_back(std::make_unique<TFATFile>());
  other->RootDirSearched->expanded = true;
  d->RootDirSearched->expanded = true;

  UserTypes(u"DEEP.TXT");
  // Searching F: empties and collapses F's own results, but files the new hit into the current
  // drive's RootDirSearched, after the earlier one, keeping the drive the hit came from.
  EXPECT_TRUE(other->FindFiles());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"DEEP.TXT"}));
  // The searched drive's own earlier hits went.
  EXPECT_TRUE(other->RootDirSearched->Children->empty());
  EXPECT_FALSE(other->RootDirSearched->expanded);
  // The current drive keeps its hit and files the new one after it.
  EXPECT_TRUE(d->RootDirSearched->expanded);
  std::vector<std::pair<std::string, const TCustomDrive*>> filed;
  for (const auto& item : *d->RootDirSearched->Children) {
    auto* f = dynamic_cast<TFATFile*>(item.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->parent, d->RootDirSearched.get());
    filed.emplace_back(f->ShownName(), f->drive);
  }
  EXPECT_EQ(filed, (std::vector<std::pair<std::string, const TCustomDrive*>>{
                       {"README.TXT", d.get()}, {"DEEP.TXT", other.get()}}));
}

TEST_F(FindTest, CancelInTheDialogOrDuringTheSearch) {
  // A planted hit that a cancelled dialog must leave in place.
  d->RootDirSearched->Children->push_back(std::make_unique<TFATFile>());
  view.user = [this] {
    bed.ctx.FindDialog.ButtonCancelClick();
    return true;
  };
  // Cancel in the dialog makes FindFiles return false and hides the dialog without searching.
  EXPECT_FALSE(d->FindFiles());
  EXPECT_FALSE(view.visible);
  EXPECT_EQ(d->RootDirSearched->Children->size(), 1u);  // nothing searched

  // The program ends while the dialog waits.
  view.user = nullptr;
  EXPECT_FALSE(d->FindFiles());
  EXPECT_FALSE(view.visible);

  // Cancel while the search runs: the first look at the dialog's messages
  // takes the click, and the search ends there, in the deleted tree's
  // first item: no other tree is begun.
  UserTypes(u"*");
  // A pump that presses Cancel makes the search stop at its first look at the messages.
  view.onPump = [this] { bed.ctx.FindDialog.ButtonCancelClick(); };
  view.scans = 0;
  // A search that started and was then cancelled still returns true; it has no hits, and the
  // planted hit is gone because the search emptied the list first.
  EXPECT_TRUE(d->FindFiles());
  EXPECT_EQ(view.pumps, 1);
  EXPECT_EQ(view.scans, 2);  // emptied, then the first item
  EXPECT_EQ(Narrow(view.scanning), "Deleted\\SUB");
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(d->RootDirSearched->Children->empty());

  // Without a window nothing can be asked.
  bed.ctx.FindDialog.SetView(nullptr);
  // With no view set, FindFiles returns false.
  EXPECT_FALSE(d->FindFiles());
}

TEST_F(FindTest, TheDialogResetsAndStartsWithTheTypedMask) {
  TFindDialog& fd = bed.ctx.FindDialog;
  // Leftovers from an earlier search, which the dialog must clear before it shows.
  fd.AddFoundName("old");
  fd.SetScanning("old");
  int waits = 0;
  view.user = [&] {
    // Waiting leaves the dialog as prepared until the user acts.
    EXPECT_TRUE(view.visible);
    EXPECT_TRUE(view.editEnabled && view.startEnabled);
    EXPECT_TRUE(view.lines.empty() && view.hits.empty() && view.scanning.empty());
    // The third wait types A?C and presses Start.
    if (++waits == 3) {
      view.edit = u"A?C";
      fd.ButtonStartClick();
    }
    return true;
  };
  EXPECT_TRUE(ExecuteFindDialog(fd));
  EXPECT_EQ(waits, 3);
  EXPECT_TRUE(view.visible);  // stays while the search runs
  EXPECT_EQ(fd.FindMask, "A?C");
  EXPECT_TRUE(fd.FindStarted);
  EXPECT_FALSE(fd.FindCancelled);
  EXPECT_FALSE(fd.EditNameEnabled());
  // Seven found names put the top index at 7 - 5 = 2, so the last five show, and the hit label
  // counts seven.
  for (int i = 0; i < 7; ++i) fd.AddFoundName("n" + std::to_string(i));
  EXPECT_EQ(fd.TopIndex(), 2);
  EXPECT_EQ(fd.LabelHits(), u"7");
  EXPECT_EQ(fd.ListBoxFound().size(), 7u);
}

// ------------------------------------------------------------ saving

class SaveTest : public ::testing::Test {
 protected:
  // Each save test mounts the shared volume as E:.
  SaveTest() { d = bed.Mount(SmallVolume()); }
  // SaveDirectory takes the directory, the destination, three switches, the chain mode, a dialog
  // and the two answer flags. The two flags are kept across the save and written back. A return of
  // 1 means the save went on to its end, and 0 that it stopped.
  int SaveRoot(bool& overwrite, bool& fileoverwrite, TStatusDialog* dlg = nullptr,
               const std::string& dest = "C:\\out\\") {
    return d->SaveDirectory(DirBed::Root(*d), dest, false, false, true, d->useFAT, dlg, overwrite,
                            fileoverwrite);
  }
  // For saves that need no answers.
  int SaveRoot() {
    bool o = false, f = false;
    return SaveRoot(o, f);
  }
  std::map<std::string, std::string> Files() const { return bed.files.Files(); }
  DirBed bed;
  std::unique_ptr<TFATdrive> d;
};

// Saving Root into C:\out creates a Root folder with the tree under it.
TEST_F(SaveTest, ATreeIntoAnEmptyFolder) {
  TStatusDialog& dlg = bed.ctx.StatusDialog;
  // A status dialog with room for the progress. After the save, its position is the sum of the
  // four file sizes: 100 + 700 + 10 + 3 = 813.
  dlg.SetStatus("", "", "", "", "", true, false);
  dlg.ProgressMax = 1000;
  bool overwrite = false, fileoverwrite = false;
  EXPECT_EQ(SaveRoot(overwrite, fileoverwrite, &dlg), 1);
  const std::string readme(100, 'R');
  const auto files = Files();
  const std::map<std::string, std::string> want = {
      {"C:\\out\\Root\\README.TXT", readme},
      {"C:\\out\\Root\\Long name.txt", PatternBytes(700, 10)},
      {"C:\\out\\Root\\SUB\\INNER.TXT", "0123456789"},
      {"C:\\out\\Root\\SUB\\DEEP\\DEEP.TXT", "abc"},
  };
  EXPECT_EQ(files, want);
  EXPECT_TRUE(bed.files.IsFolder("C:\\out\\Root\\SUB\\DEEP"));
  EXPECT_EQ(dlg.ProgressPos, 100u + 700 + 10 + 3);
  EXPECT_EQ(Narrow(dlg.Caption()), "Saving files...");
  // The file label shows the last file saved, with its path shortened.
  EXPECT_EQ(Narrow(dlg.Label(1)), "File: C:\\...\\Root\\SUB\\DEEP\\DEEP.TXT");
  EXPECT_TRUE(bed.prompt.shown.empty());
  // Every path lies in the folder.
  for (const std::string& p : bed.files.paths) EXPECT_EQ(p.rfind("C:\\out\\", 0), 0u) << p;
}

TEST_F(SaveTest, YesNoAndAllForFilesThatExist) {
  bed.files.AddFolder("C:\\out\\Root\\SUB");
  bed.files.AddFile("C:\\out\\Root\\README.TXT", "old readme");
  bed.files.AddFile("C:\\out\\Root\\Long name.txt", "old long");
  bed.files.AddFile("C:\\out\\Root\\SUB\\INNER.TXT", "old inner");

  // The folder is there already and may be used (overwrite): each file
  // asks. No keeps README, Yes replaces the long one, All the rest.
  bool overwrite = true, fileoverwrite = false;
  // Answers are taken in order, one per box.
  bed.prompt.Script({BoxAnswer::No, BoxAnswer::Yes, BoxAnswer::All});
  EXPECT_EQ(SaveRoot(overwrite, fileoverwrite), 1);
  auto files = Files();
  EXPECT_EQ(files["C:\\out\\Root\\README.TXT"], "old readme");
  EXPECT_EQ(files["C:\\out\\Root\\Long name.txt"], PatternBytes(700, 10));
  EXPECT_EQ(files["C:\\out\\Root\\SUB\\INNER.TXT"], "0123456789");
  ASSERT_EQ(bed.prompt.shown.size(), 3u);
  // Every question is a question box with Yes, No and All buttons, and its lines are separated by
  // carriage returns.
  for (const auto& b : bed.prompt.shown) {
    EXPECT_EQ(b.icon, BoxIcon::Question);
    EXPECT_EQ(b.buttons, BoxButtons::YesNoAll);
  }
  EXPECT_EQ(bed.prompt.shown[0].text,
            "This folder already contains a file called 'C:\\out\\Root\\README.TXT'.\r\r"
            "Would you like to replace the existing file?");
  EXPECT_EQ(bed.prompt.shown[2].text,
            "This folder already contains a file called 'C:\\out\\Root\\SUB\\INNER.TXT'.\r\r"
            "Would you like to replace the existing file?");
  EXPECT_TRUE(fileoverwrite);  // All, shared with the whole save
}

TEST_F(SaveTest, YesNoAndAllForAFolderThatExists) {
  const std::string folderText =
      "This folder already contains a folder called 'Root'\r\rIf the files in the existing "
      "folder have the same name as files you are saving, do you want to replace the existing "
      "files?";
  bed.files.AddFolder("C:\\out\\Root\\SUB");
  bed.files.AddFile("C:\\out\\Root\\README.TXT", "old readme");
  bed.files.AddFile("C:\\out\\Root\\SUB\\INNER.TXT", "old inner");
  {
    // No: nothing is saved, and the whole save stops.
    bool overwrite = false, fileoverwrite = true;
    // No to the folder question returns 0, clears fileoverwrite and writes nothing.
    bed.prompt.Script({BoxAnswer::No});
    EXPECT_EQ(SaveRoot(overwrite, fileoverwrite), 0);
    EXPECT_FALSE(fileoverwrite);
    EXPECT_EQ(Files()["C:\\out\\Root\\README.TXT"], "old readme");
    EXPECT_EQ(Files().count("C:\\out\\Root\\Long name.txt"), 0u);
    ASSERT_EQ(bed.prompt.shown.size(), 1u);
    EXPECT_EQ(bed.prompt.shown[0].text, folderText);
    EXPECT_EQ(bed.prompt.shown[0].caption, "Confirm");
  }
  bed.prompt.shown.clear();
  {
    // Yes: its files replace theirs without asking; SUB asks again, and its
    // Yes replaces INNER.
    bool overwrite = false, fileoverwrite = false;
    // Yes to Root's folder question does not set overwrite, which stays false afterwards, so SUB's
    // existing folder asks again.
    bed.prompt.Script({BoxAnswer::Yes, BoxAnswer::Yes});
    EXPECT_EQ(SaveRoot(overwrite, fileoverwrite), 1);
    EXPECT_EQ(Files()["C:\\out\\Root\\README.TXT"], std::string(100, 'R'));
    EXPECT_EQ(Files()["C:\\out\\Root\\SUB\\INNER.TXT"], "0123456789");
    EXPECT_EQ(bed.prompt.shown.size(), 2u);
    EXPECT_FALSE(overwrite);
  }
  bed.prompt.shown.clear();
  {
    // All: no more questions at all.
    bool overwrite = false, fileoverwrite = false;
    // All sets both flags, so nothing else is asked.
    bed.prompt.Script({BoxAnswer::All});
    EXPECT_EQ(SaveRoot(overwrite, fileoverwrite), 1);
    EXPECT_EQ(bed.prompt.shown.size(), 1u);
    EXPECT_TRUE(overwrite && fileoverwrite);
  }
}

TEST_F(SaveTest, NoFreeSpaceStopsAndAnUnknownFreeSpaceDoesNot) {
  bed.files.freeBytes = 99;  // README has 100
  // The shortage of room stops the whole save with 0 and one error box naming the file and the
  // drive root.
  EXPECT_EQ(SaveRoot(), 0);
  EXPECT_EQ(bed.Boxes(), (std::vector<std::string>{
                             "Error: Cannot save file README.TXT. There is not enough free space "
                             "on drive C:\\."}));
  EXPECT_TRUE(Files().empty());  // and nothing after it either

  bed.prompt.shown.clear();
  bed.files.freeBytes.reset();  // the query fails: room enough
  bool overwrite = true, fileoverwrite = false;
  // overwrite is true, so the existing Root folder raises no question, and all four files are
  // saved.
  EXPECT_EQ(SaveRoot(overwrite, fileoverwrite), 1);
  EXPECT_EQ(Files().size(), 4u);
  EXPECT_TRUE(bed.prompt.shown.empty());

  // A folder without a drive letter is not asked about.
  bed.files.freeBytes = 0;
  bed.files.AddFolder("\\\\server\\share");
  bed.files.log.clear();
  // A UNC destination has no drive root, so free space is never asked for, even with 0 bytes
  // recorded as free.
  EXPECT_EQ(SaveRoot(overwrite, fileoverwrite, nullptr, "\\\\server\\share\\"), 1);
  EXPECT_EQ(Files().count("\\\\server\\share\\Root\\SUB\\DEEP\\DEEP.TXT"), 1u);
  for (const auto& l : bed.files.log) EXPECT_NE(l.rfind("free ", 0), 0u) << l;
  // One file alone, exactly as large as the room.
  bed.files.freeBytes = 100;
  bed.files.AddFolder("C:\\one");
  DirBed::Root(*d).LoadChildren(false, false);
  // SaveFile takes the file, the destination, the chain mode, a dialog and overwrite; here 100
  // bytes fit exactly into 100 free bytes.
  EXPECT_EQ(d->SaveFile(*Child<TFATFile>(DirBed::Root(*d), "README.TXT"), "C:\\one\\", 1, nullptr,
                        overwrite),
            1);
  EXPECT_EQ(Files().at("C:\\one\\README.TXT"), std::string(100, 'R'));
  EXPECT_TRUE(bed.prompt.shown.empty());
}

// Each case gets a fresh bed and volume. Every failure shows a warning box, the save goes on and
// still returns 1, and the set of files left records what was saved.
TEST_F(SaveTest, FailuresAreToldAndTheSaveGoesOn) {
  struct Case {
    const char* what;
    std::function<void(sim::FakeSaveFiles&)> setup;
    std::vector<std::string> boxes;
    std::set<std::string> files;  // what is there afterwards
  };
  const std::string root = "C:\\out\\Root\\";
  const Case cases[] = {
      {"no folder",
       [&](sim::FakeSaveFiles& f) { f.failMakeFolder.insert(root + "SUB"); },
       {"Warning: Could not create directory: C:\\out\\Root\\SUB!",
        "Warning: Could not write to destination file: C:\\out\\Root\\SUB\\INNER.TXT!",
        "Warning: Could not create directory: C:\\out\\Root\\SUB\\DEEP!",
        "Warning: Could not write to destination file: C:\\out\\Root\\SUB\\DEEP\\DEEP.TXT!"},
       {root + "README.TXT", root + "Long name.txt"}},
      {"no file",
       [&](sim::FakeSaveFiles& f) { f.failCreate.insert(root + "README.TXT"); },
       {"Warning: Could not write to destination file: C:\\out\\Root\\README.TXT!"},
       {root + "Long name.txt", root + "SUB\\INNER.TXT", root + "SUB\\DEEP\\DEEP.TXT"}},
      {"the medium full",
       [&](sim::FakeSaveFiles& f) {
         // With 300 bytes of room, README (100) fits, Long name.txt (700) fails and is not kept,
         // and INNER (10) and DEEP.TXT (3) still fit.
         f.capacity = 300;
         f.freeBytes.reset();  // not told beforehand
       },
       {"Warning: Could not write to destination file: C:\\out\\Root\\Long name.txt!"},
       {root + "README.TXT", root + "SUB\\INNER.TXT", root + "SUB\\DEEP\\DEEP.TXT"}},
      {"a short write",
       [&](sim::FakeSaveFiles& f) {
         f.capacity = 300;
         f.freeBytes.reset();
         // Writes that return less than asked count as failures too.
         f.shortWrites = true;
       },
       {"Warning: Could not write to destination file: C:\\out\\Root\\Long name.txt!"},
       {root + "README.TXT", root + "SUB\\INNER.TXT", root + "SUB\\DEEP\\DEEP.TXT"}},
      {"no close",
       [&](sim::FakeSaveFiles& f) { f.failClose.insert(root + "SUB\\INNER.TXT"); },
       {"Warning: Could not write to destination file: C:\\out\\Root\\SUB\\INNER.TXT!"},
       {root + "README.TXT", root + "Long name.txt", root + "SUB\\DEEP\\DEEP.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DirBed b;
    auto drive = b.Mount(SmallVolume());
    c.setup(b.files);
    bool overwrite = false, fileoverwrite = false;
    EXPECT_EQ(drive->SaveDirectory(DirBed::Root(*drive), "C:\\out\\", false, false, true, 1,
                                   nullptr, overwrite, fileoverwrite),
              1);
    EXPECT_EQ(b.Boxes(), c.boxes);
    std::set<std::string> there;
    for (const auto& [p, bytes] : b.files.Files()) there.insert(p);
    EXPECT_EQ(there, c.files);
  }
}

TEST_F(SaveTest, UnreadableSourcesAreDeletedAgain) {
  // A bad sector in the long file's second cluster.
  bed.Fake('E').failingSectors.insert(d->Cluster2Sec(11));
  // The read failure does not stop the save, which still returns 1.
  EXPECT_EQ(SaveRoot(), 1);
  const std::vector<std::string> boxes = bed.Boxes();
  ASSERT_FALSE(boxes.empty());
  // The warning names the device text, the file's first cluster and its size; the partly written
  // file is deleted, and later files are still saved.
  EXPECT_EQ(boxes.back(),
            "Warning: Could not read source file! (dev:Windows drive E:, cluster:10, size: 700)");
  EXPECT_EQ(Files().count("C:\\out\\Root\\Long name.txt"), 0u);
  EXPECT_EQ(Files().count("C:\\out\\Root\\SUB\\DEEP\\DEEP.TXT"), 1u);
  EXPECT_NE(std::find(bed.files.log.begin(), bed.files.log.end(),
                      "delete C:\\out\\Root\\Long name.txt ok"),
            bed.files.log.end());

  // A deleted file whose first cluster is 0 holds no data to save.
  bed.prompt.shown.clear();
  TFATDirectory& del = DirBed::DeletedRoot(*d);
  del.LoadChildren(true, true);
  bool overwrite = false;
  // With chain mode 0, the file's first cluster 0 yields the read warning and nothing is saved.
  EXPECT_EQ(d->SaveFile(*Child<TFATFile>(del, "_ERO.TXT"), "C:\\out\\", 0, nullptr, overwrite), 1);
  EXPECT_EQ(bed.Boxes(), (std::vector<std::string>{"Warning: Could not read source file! "
                                                   "(dev:Windows drive E:, cluster:0, size: 5)"}));
  EXPECT_EQ(Files().count("C:\\out\\_ERO.TXT"), 0u);
  // An empty file is saved empty, without reading.
  TFATFile empty;
  empty.drive = d.get();
  empty.name = "EMPTY";
  // The bare object has size 0 and cluster 0 and still saves without a warning.
  EXPECT_EQ(d->SaveFile(empty, "C:\\out\\", 1, nullptr, overwrite), 1);
  EXPECT_EQ(Files().at("C:\\out\\EMPTY"), "");
}

TEST_F(SaveTest, CancelDeletesTheFileBeingWrittenAndStops) {
  // CancelView presses Cancel on the status dialog during the save; cancelAt sets when it does so.
  TStatusDialog& dlg = bed.ctx.StatusDialog;
  CancelView view;
  view.dialog = &dlg;
  view.cancelAt = 1;
  dlg.SetView(&view);
  dlg.SetStatus("", "", "", "", "", true, false);
  dlg.ProgressMax = 1000;
  dlg.Show();
  bool o = false, f = false;
  EXPECT_EQ(SaveRoot(o, f, &dlg), 1);
  // The cancel is kept in UserCancel. The save still returns 1, but the file being written is
  // deleted and no other file is begun.
  EXPECT_TRUE(dlg.UserCancel);
  EXPECT_TRUE(Files().empty());  // README went again; nothing after it began
  EXPECT_EQ(bed.files.log.back(), "delete C:\\out\\Root\\README.TXT ok");
  // A cancelled dialog stops the next save at once.
  EXPECT_EQ(SaveRoot(o, f, &dlg), 0);
  // The view is local to the test, so the dialog is detached before the view goes out of scope.
  dlg.SetView(nullptr);
}

TEST_F(SaveTest, NamesThatWouldLeaveTheFolderStayInIt) {
  DirBed b;
  FatImage img(SmallLayout(), SmallLayout().totSec);
  const uint32_t root = img.RootDirSec();
  uint32_t i = 0;
  // Each file gets a long name that must be made safe, a short entry at its own cluster, and one
  // byte of data; PutNamed returns the record index after the entries it wrote.
  auto file = [&](const std::u16string& longName, const char* shortName, uint32_t cluster) {
    i = PutNamed(img, root, i, longName, ShortEntry(shortName, kAttrArchive, cluster, 1));
    img.Chain(cluster, 1);
    img.PutData(cluster, "x");
  };
  file(u"..", "DOTDOT", 3);
  file(u"C:x", "CX", 4);
  file(u"?", "Q", 5);
  file(u"a.", "A", 6);
  // CON has only a short entry: a reserved device name on its own.
  img.PutRecord(root, i++, ShortEntry("CON", kAttrArchive, 7, 1));
  img.Chain(7, 1);
  img.PutData(7, "x");
  i = PutNamed(img, root, i, u"a\\b", ShortEntry("AB", kAttrDirectory, 8, 0));
  img.Chain(8, 1);
  PutDirStart(img, 8, 0);
  {
    // Inside a\b, the long name x:y is placed from record 2 with the checksum of its short entry,
    // which follows it.
    const auto e = ShortEntry("XY", kAttrArchive, 9, 1);
    uint32_t k = 2;
    for (const auto& part : LongEntries(u"x:y", ShortNameChecksum(e)))
      img.PutClusterRecord(8, k++, part);
    img.PutClusterRecord(8, k, e);
  }
  img.Chain(9, 1);
  img.PutData(9, "x");
  auto drive = b.Mount(img);
  bool overwrite = false, fileoverwrite = false;
  // The destination lacks its trailing backslash, so the separator has to be added.
  EXPECT_EQ(drive->SaveDirectory(DirBed::Root(*drive), "C:\\out", false, false, true, 1, nullptr,
                                 overwrite, fileoverwrite),
            1);
  std::set<std::string> there;
  for (const auto& [p, bytes] : b.files.Files()) there.insert(p);
  EXPECT_EQ(there, (std::set<std::string>{"C:\\out\\Root\\__", "C:\\out\\Root\\C_x",
                                          "C:\\out\\Root\\_", "C:\\out\\Root\\a_",
                                          "C:\\out\\Root\\_CON", "C:\\out\\Root\\a_b\\x_y"}));
  // Every path the seam was given lies in the folder, part by part names.
  for (const std::string& p : b.files.paths) {
    ASSERT_EQ(p.rfind("C:\\out\\", 0), 0u) << p;
    std::string rest = p.substr(7);
    size_t at = 0;
    while (at <= rest.size()) {
      size_t end = rest.find('\\', at);
      if (end == std::string::npos) end = rest.size();
      const std::string part = rest.substr(at, end - at);
      EXPECT_EQ(SafeFileName(part), part) << p;
      at = end + 1;
    }
  }
  EXPECT_TRUE(b.prompt.shown.empty());
  // Shown names keep their form.
  DirBed::Root(*drive).LoadChildren(false, false);
  // In the loaded tree the names stay as stored: .. and a\b.
  EXPECT_NE(Child<TFATFile>(DirBed::Root(*drive), ".."), nullptr);
  EXPECT_NE(Child<TFATDirectory>(DirBed::Root(*drive), "a\\b"), nullptr);
}

TEST_F(SaveTest, ChainsFollowTheFatOrConsecutiveClusters) {
  // FRAG's chain jumps: 20, 25, 21. Live files save with the FAT, deleted
  // and lost ones with consecutive clusters.
  FatImage img = SmallVolume();
  // FRAG.BIN is 1500 bytes: two full 512-byte clusters and 476 bytes of a third.
  img.PutRecord(img.RootDirSec(), 10, ShortEntry("FRAG    BIN", kAttrArchive, 20, 1500));
  img.SetFAT(20, 25);
  img.SetFAT(25, 21);
  img.SetFAT(21, 0xFFF);
  img.PutData(20, std::string(512, 'a'));
  img.PutData(21, std::string(512, 'c'));
  // Cluster 22 holds x only to show which cluster a read took.
  img.PutData(22, std::string(512, 'x'));
  img.PutData(25, std::string(512, 'b'));
  DirBed b;
  auto drive = b.Mount(img);
  TFATDirectory& root = DirBed::Root(*drive);
  root.LoadChildren(false, false);
  TFATFile* f = Child<TFATFile>(root, "FRAG.BIN");
  ASSERT_NE(f, nullptr);
  bool overwrite = true;
  // Following the FAT gives a, b, c; reading consecutive clusters from 20 gives a, c, x.
  EXPECT_EQ(drive->SaveFile(*f, "C:\\out\\", drive->useFAT, nullptr, overwrite), 1);
  EXPECT_EQ(b.files.Files().at("C:\\out\\FRAG.BIN"),
            std::string(512, 'a') + std::string(512, 'b') + std::string(476, 'c'));
  EXPECT_EQ(drive->SaveFile(*f, "C:\\out\\", 0, nullptr, overwrite), 1);
  EXPECT_EQ(b.files.Files().at("C:\\out\\FRAG.BIN"),
            std::string(512, 'a') + std::string(512, 'c') + std::string(476, 'x'));
}

// ------------------------------------------------------------ against mcopy

using Files = std::map<std::string, std::string>;

// Runs a host tool and, when the tool reports failure, fails the test without stopping it and
// shows the tool's error output.
sim::ToolResult Tool(const std::vector<std::string>& argv) {
  sim::ToolResult r = sim::RunTool(argv);
  EXPECT_TRUE(r.ok()) << argv[0] << ": " << r.err;
  return r;
}

// Maps each path under top, with forward slashes, to its bytes. Directories map to empty text
// under a trailing slash, so empty folders are compared as well.
Files TreeFiles(const std::filesystem::path& top) {
  Files out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(top)) {
    const std::string rel = std::filesystem::relative(e.path(), top).generic_string();
    if (e.is_directory()) {
      out[rel + "/"] = "";
    } else {
      auto bytes = sim::ReadFileBytes(e.path().string());
      out[rel] = std::string(bytes.begin(), bytes.end());
    }
  }
  return out;
}

// A host tree: long and Persian names, nested folders, an empty file, one
// of a cluster exactly and one made fragmented on the volume.
void FillVolume(sim::TempDir& dir, const std::string& img, uint32_t clusterBytes) {
  // The files are written on the host first, then copied into the image root with mcopy -s, which
  // takes whole folders.
  const auto tree = dir.path() / "tree";
  std::filesystem::create_directories(tree / "Folder with a long name" / "second level" /
                                      "third level");
  std::filesystem::create_directories(tree / "\xD9\xBE\xD9\x88\xD8\xB4\xD9\x87");  // پوشه
  auto put = [&](const std::string& rel, const std::string& bytes) {
    sim::WriteFileBytes((tree / rel).string(), bytes);
  };
  put("README.TXT", PatternBytes(1234, 1));
  put("EMPTY.DAT", "");
  put("exact cluster.bin", PatternBytes(clusterBytes, 2));
  put("A very long file name of more than thirteen characters.txt", PatternBytes(5000, 3));
  put("Folder with a long name/INNER.TXT", PatternBytes(300, 4));
  put("Folder with a long name/second level/third level/deep file.bin",
      PatternBytes(3 * clusterBytes + 7, 5));
  put("\xD9\xBE\xD9\x88\xD8\xB4\xD9\x87/\xDA\xAF\xD8\xB2\xD8\xA7\xD8\xB1\xD8\xB4.txt",  // گزارش.txt
      PatternBytes(777, 6));
  Tool({"mcopy", "-s", "-i", img, (tree / "README.TXT").string(), (tree / "EMPTY.DAT").string(),
        (tree / "exact cluster.bin").string(),
        (tree / "A very long file name of more than thirteen characters.txt").string(),
        (tree / "Folder with a long name").string(),
        (tree / "\xD9\xBE\xD9\x88\xD8\xB4\xD9\x87").string(), "::/"});
  // A hole in the middle, filled by a file larger than it: that file's
  // chain jumps.
  put("HOLE.BIN", PatternBytes(2 * clusterBytes, 7));
  put("AFTER.BIN", PatternBytes(clusterBytes, 8));
  Tool({"mcopy", "-i", img, (tree / "HOLE.BIN").string(), (tree / "AFTER.BIN").string(), "::/"});
  // Deleting HOLE.BIN frees its two clusters between the earlier files and AFTER.BIN.
  Tool({"mdel", "-i", img, "::/HOLE.BIN"});
  // FRAGMENTED.BIN needs five clusters, more than the two-cluster hole holds.
  put("FRAGMENTED.BIN", PatternBytes(5 * clusterBytes, 9));
  Tool({"mcopy", "-i", img, (tree / "FRAGMENTED.BIN").string(), "::/"});
}

TEST(DirSaveTools, TreesSaveAsMcopyCopiesThem) {
  QZ_REQUIRE_TOOLS("mkfs.fat", "mcopy", "mdel");
  struct Kind {
    const char* fat;
    const char* kib;
    uint32_t clusterBytes;
  };
  // FAT12, FAT16 and FAT32 volumes in 512-byte sectors. The -s value is clusterBytes / 512: 4 for
  // the 2048-byte kinds and 1 for FAT32.
  for (const Kind& k :
       {Kind{"12", "4096", 2048}, Kind{"16", "20480", 2048}, Kind{"32", "40960", 512}}) {
    SCOPED_TRACE(std::string("FAT") + k.fat);
    sim::TempDir dir;
    const std::string img = dir.file("vol.img");
    Tool({"mkfs.fat", "-C", "-F", k.fat, "-S", "512", "-s", std::to_string(k.clusterBytes / 512),
          "-n", "SAVED", img, k.kib});
    FillVolume(dir, img, k.clusterBytes);
    const auto theirs = dir.path() / "mcopy";
    std::filesystem::create_directory(theirs);
    // mcopy copies the whole volume out into the mcopy folder as the reference.
    Tool({"mcopy", "-s", "-n", "-i", img, "::/*", theirs.string() + "/"});

    test::DiskBed bed;
    RecoveryContext ctx(bed.sys, bed.codepage);
    const auto ours = dir.path() / "ours";
    std::filesystem::create_directory(ours);
    // Our saves land in the ours folder through a files seam that writes real files and is given
    // the bed's code page.
    sim::FakeSaveFiles files(ours, &bed.codepage);
    ctx.Files = &files;
    auto bytes = sim::ReadFileBytes(img);
    TDevice& dev = bed.Volume('E', {bytes.begin(), bytes.end()});
    TFATdrive d;
    d.dev = &dev;
    ASSERT_TRUE(d.MountDrive(true));
    // A volume fresh from the tools is expected to use the FAT chain, useFAT 1.
    ASSERT_EQ(d.useFAT, 1);
    files.Exists("E:\\");  // the drive root folder
    bool overwrite = false, fileoverwrite = false;
    EXPECT_EQ(d.SaveDirectory(static_cast<TFATDirectory&>(*d.RootDir), "E:\\", false, false, true,
                              d.useFAT, &ctx.StatusDialog, overwrite, fileoverwrite),
              1);
    EXPECT_TRUE(bed.prompt.shown.empty());
    const Files want = TreeFiles(theirs);
    const Files got = TreeFiles(ours / "E" / "Root");
    EXPECT_EQ(got.size(), want.size());
    for (const auto& [path, content] : want) {
      auto it = got.find(path);
      if (it == got.end()) {
        ADD_FAILURE() << "not saved: " << path;
        continue;
      }
      EXPECT_TRUE(it->second == content) << "differs: " << path;
    }
  }
}

TEST(DirSaveTools, ADeletedContiguousFileComesBackByteForByte) {
  QZ_REQUIRE_TOOLS("mkfs.fat", "mcopy", "mdel");
  sim::TempDir dir;
  const std::string img = dir.file("vol.img");
  // A FAT16 volume with four sectors per cluster; the 2048-byte result further down shows clusters
  // of that size.
  Tool({"mkfs.fat", "-C", "-F", "16", "-s", "4", "-n", "DELETED", img, "16384"});
  const std::string keep = PatternBytes(9000, 20), gone = PatternBytes(20000, 21),
                    over = PatternBytes(3000, 22);
  sim::WriteFileBytes(dir.file("KEEP.BIN"), keep);
  sim::WriteFileBytes(dir.file("Recovered report.doc"), gone);
  Tool({"mcopy", "-i", img, dir.file("KEEP.BIN"), dir.file("Recovered report.doc"), "::/"});
  // Deleting leaves the data on disk, in one run of clusters after KEEP.BIN, since nothing else
  // was written.
  Tool({"mdel", "-i", img, "::/Recovered report.doc"});

  DirBed bed;
  auto bytes = sim::ReadFileBytes(img);
  auto d = bed.Mount(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  TFATDirectory& del = DirBed::DeletedRoot(*d);
  // Exclusive deleted loading lists only the deleted file, with condition 1.
  del.LoadChildren(true, true);
  ASSERT_EQ(del.Children->size(), 1u);
  auto* f = dynamic_cast<TFATFile*>(del.Children->at(0).get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ShownName(), "Recovered report.doc");  // the long name, gathered though deleted
  EXPECT_EQ(f->condition, 1);
  EXPECT_EQ(f->size, gone.size());
  bool overwrite = false;
  // Chain mode 0 reads consecutive clusters from the first one, giving the 20000 bytes back
  // exactly.
  EXPECT_EQ(d->SaveFile(*f, "C:\\out\\", 0, nullptr, overwrite), 1);
  EXPECT_TRUE(bed.files.Files().at("C:\\out\\Recovered report.doc") == gone);
  // Saved by its (freed) FAT chain instead, only its first cluster comes.
  bed.files.log.clear();
  overwrite = true;
  // overwrite is set, so the existing copy is replaced without a question; the result is one
  // 2048-byte cluster.
  EXPECT_EQ(d->SaveFile(*f, "C:\\out\\", 1, nullptr, overwrite), 1);
  EXPECT_EQ(bed.files.Files().at("C:\\out\\Recovered report.doc").size(), 2048u);

  // Its first cluster taken by a new file (which takes its first entry
  // too): condition 2.
  sim::WriteFileBytes(dir.file("NEW.BIN"), over);
  // The new file goes into the freed space. The deleted entry, read from a fresh mount, keeps its
  // size and first cluster but turns to condition 2.
  Tool({"mcopy", "-i", img, dir.file("NEW.BIN"), "::/"});
  DirBed bed2;
  bytes = sim::ReadFileBytes(img);
  auto d2 = bed2.Mount(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  TFATDirectory& del2 = DirBed::DeletedRoot(*d2);
  del2.LoadChildren(true, true);
  ASSERT_EQ(del2.Children->size(), 1u);
  auto* f2 = dynamic_cast<TFATFile*>(del2.Children->at(0).get());
  ASSERT_NE(f2, nullptr);
  EXPECT_EQ(f2->size, gone.size());
  EXPECT_EQ(f2->cluster, f->cluster);
  EXPECT_EQ(f2->condition, 2);
}

}  // namespace
}  // namespace qz
