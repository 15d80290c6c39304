/*
 * Maps cluster numbers to places on two track bars of 0 to kTrackMax and back, and keeps the bars,
 * the edit boxes and the size label of a cluster-range form in step. Each handler reads the form's
 * whole control set, changes it and writes it back, so SetForm must come first; without a form
 * every handler returns at once. ExecuteClusterDialog attaches a form from the factory, fills it
 * from the fields, runs it modally, copies the edit boxes back on OK and detaches the form.
 */
#include "disk/clusdlg.h"

#include <algorithm>

#include "disk/inttext.h"

namespace qz {

namespace {

uint32_t FirstCluster() { return 2; }

}  // namespace

uint32_t TClusterDialog::ClusterAt(int position) const {
  // Scaled in 64 bits so (ClusCount - 1) * position cannot overflow: with ClusCount 101, place 25
  // gives 2 + 100 * 25 / 50 = 52, and place 50 gives 102, the last cluster.
  position = std::clamp(position, 0, kTrackMax);
  if (ClusCount == 0) return FirstCluster();
  // Place 0 is cluster 2, the last place the last cluster.
  return FirstCluster() + static_cast<uint32_t>(uint64_t{ClusCount - 1} * position / kTrackMax);
}

int TClusterDialog::PositionOf(uint32_t cluster) const {
  if (ClusCount <= 1 || cluster <= FirstCluster()) return 0;
  const uint64_t offset = std::min<uint64_t>(cluster - FirstCluster(), ClusCount - 1);
  // Rounds to the nearest place: with ClusCount 101, cluster 52 gives offset 50 and (2500 + 50) /
  // 100 = 25; a cluster past the last is held at place kTrackMax.
  return static_cast<int>((offset * kTrackMax + (ClusCount - 1) / 2) / (ClusCount - 1));
}

std::string TClusterDialog::SizeText(uint32_t start, uint32_t end) const {
  const uint64_t perCluster = BytePerClus == 0 ? 65536 : BytePerClus;
  // A reversed range covers nothing; clusters 2 to 11 at 512 bytes each give 10 * 512 = 5120
  // bytes.
  const uint64_t clusters = end >= start ? uint64_t{end} - start + 1 : 0;
  return std::to_string(clusters * perCluster) + " bytes";
}

void TClusterDialog::FormActivate() {
  if (!form_) return;
  ClusterDialogControls c;
  c.TrackBarStartClus = PositionOf(StartClus);
  c.TrackBarEndClus = PositionOf(EndClus);
  c.EditStartClus = std::to_string(StartClus);
  c.EditEndClus = std::to_string(EndClus);
  c.LabelSize = SizeText(StartClus, EndClus);
  form_->SetControls(c);
}

namespace {

// The cluster an edit box names, or fallback when it names none; a negative
// number lies below every cluster.
uint32_t EditCluster(const std::string& text, uint32_t fallback) {
  const std::optional<int32_t> v = TextToInteger(text);
  if (!v) return fallback;
  return *v < 0 ? 0 : static_cast<uint32_t>(*v);
}

}  // namespace

void TClusterDialog::TrackBarStartClusChange() {
  if (!form_) return;
  ClusterDialogControls c = form_->Controls();
  const uint32_t start = ClusterAt(c.TrackBarStartClus);
  c.EditStartClus = std::to_string(start);
  // Pushes the end bar up to the start bar so that start stays before end.
  if (c.TrackBarEndClus < c.TrackBarStartClus) {
    c.TrackBarEndClus = c.TrackBarStartClus;
    c.EditEndClus = std::to_string(start);
  }
  // An end box holding no number counts as the start cluster, giving a one-cluster size.
  c.LabelSize = SizeText(start, EditCluster(c.EditEndClus, start));
  form_->SetControls(c);
}

void TClusterDialog::TrackBarEndClusChange() {
  if (!form_) return;
  ClusterDialogControls c = form_->Controls();
  const uint32_t end = ClusterAt(c.TrackBarEndClus);
  c.EditEndClus = std::to_string(end);
  if (c.TrackBarStartClus > c.TrackBarEndClus) {
    c.TrackBarStartClus = c.TrackBarEndClus;
    c.EditStartClus = std::to_string(end);
  }
  c.LabelSize = SizeText(EditCluster(c.EditStartClus, end), end);
  form_->SetControls(c);
}

void TClusterDialog::Button1Click() {
  if (!form_) return;
  ClusterDialogControls c = form_->Controls();
  // Clusters run from 2 to ClusCount + 1, so with ClusCount 100 a typed 5000 becomes 101; an empty
  // volume allows only cluster 2.
  const uint32_t last = ClusCount == 0 ? FirstCluster() : ClusCount + 1;
  // Text that is no number keeps the current StartClus or EndClus, before clamping.
  uint32_t start = std::clamp(EditCluster(c.EditStartClus, StartClus), FirstCluster(), last);
  uint32_t end = std::clamp(EditCluster(c.EditEndClus, EndClus), FirstCluster(), last);
  if (start > end) std::swap(start, end);
  c.EditStartClus = std::to_string(start);
  c.EditEndClus = std::to_string(end);
  c.TrackBarStartClus = PositionOf(start);
  c.TrackBarEndClus = PositionOf(end);
  c.LabelSize = SizeText(start, end);
  form_->SetControls(c);
}

bool ExecuteClusterDialog(TClusterDialog& dialog) {
  // Without a factory, or when it makes no form, nothing is shown and the answer is false.
  if (!dialog.forms) return false;
  std::unique_ptr<ClusterForm> form = dialog.forms->CreateForm(dialog);
  if (!form) return false;
  // The form must be attached before FormActivate fills it.
  dialog.SetForm(form.get());
  dialog.FormActivate();
  const bool ok = form->ShowModal();
  if (ok) {
    const ClusterDialogControls c = form->Controls();
    // The fields are 32-bit cluster numbers: a negative number is taken
    // modulo 2^32 (the search keeps its range within the volume).
    if (auto v = TextToInteger(c.EditStartClus)) dialog.StartClus = static_cast<uint32_t>(*v);
    if (auto v = TextToInteger(c.EditEndClus)) dialog.EndClus = static_cast<uint32_t>(*v);
  }
  // Detached because the form is freed on return and the handlers would otherwise act on a
  // dangling pointer.
  dialog.SetForm(nullptr);
  return ok;
}

}  // namespace qz
