// The modal "Select cluster range" dialog of the lost-data search: a track
// bar and an edit box for the start and for the end cluster, the size the
// range covers, and OK, Apply and Cancel.
//
// The dialog's steps and handlers are here; its window comes from a
// factory, so that the same steps run with the Windows form and with the
// forms of the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qz {

class TClusterDialog;

// What the dialog's controls hold.
struct ClusterDialogControls {
  int TrackBarStartClus = 0;  // 0 to TClusterDialog::kTrackMax
  int TrackBarEndClus = 0;
  std::string EditStartClus;
  std::string EditEndClus;
  std::string LabelSize;  // after "Size to scan:"

  bool operator==(const ClusterDialogControls&) const = default;
};

// The dialog's window, as the dialog drives it.
class ClusterForm {
 public:
  virtual ~ClusterForm() = default;
  virtual void SetControls(const ClusterDialogControls& controls) = 0;
  virtual ClusterDialogControls Controls() = 0;
  // Runs the form modally, its controls calling the dialog's handlers,
  // until it is closed; true when it was closed with OK.
  virtual bool ShowModal() = 0;
};

class ClusterFormFactory {
 public:
  virtual ~ClusterFormFactory() = default;
  // The form of this dialog; none when it cannot be made.
  virtual std::unique_ptr<ClusterForm> CreateForm(TClusterDialog& dialog) = 0;
};

class TClusterDialog {
 public:
  static constexpr int kTrackMax = 50;

  // Set by the caller before showing the dialog.
  uint32_t ClusCount = 0;
  uint32_t StartClus = 0;
  uint32_t EndClus = 0;
  uint16_t BytePerClus = 0;  // 0 stands for 65536

  // Makes the dialog's windows; none: the dialog cannot be shown.
  ClusterFormFactory* forms = nullptr;

  // The handlers. FormActivate fills the controls from the fields; a track
  // bar moved sets its edit box to the cluster at that place of the volume
  // (and pushes the other bar so that start stays before end); Apply takes
  // the edit boxes, brings them into the volume's range in order, and sets
  // the bars from them. Each updates the size.
  void FormActivate();
  void TrackBarStartClusChange();
  void TrackBarEndClusChange();
  void Button1Click();

  // The form the handlers act on (none: they do nothing).
  void SetForm(ClusterForm* form) { form_ = form; }

  // The cluster at a track-bar place, and the place of a cluster.
  uint32_t ClusterAt(int position) const;
  int PositionOf(uint32_t cluster) const;
  // The size text of a range: its bytes in decimal and " bytes".
  std::string SizeText(uint32_t start, uint32_t end) const;

 private:
  ClusterForm* form_ = nullptr;
};

// Shows the dialog modally; on OK each edit box whose text converts as an
// integer (TextToInteger: decimal, or hexadecimal after "$") goes into
// StartClus / EndClus (any other text leaves its field), and the answer is
// true; on Cancel false.
bool ExecuteClusterDialog(TClusterDialog& dialog);

}  // namespace qz
