#include "win32/drop_down.h"

namespace qz::win32 {

namespace {

int ClosedHeight(HWND combo) {
  RECT now{};
  ::GetWindowRect(combo, &now);
  return now.bottom - now.top;
}

}  // namespace

void PlaceDropDown(HWND combo, const RECT& closed, int listHeight) {
  const int want = closed.bottom - closed.top;
  ::MoveWindow(combo, closed.left, closed.top, closed.right - closed.left, want + listHeight, TRUE);
  // The closed list is as high as its place: its selection field takes the
  // rest. The field's height is corrected by what the closed list still
  // misses, a few times at most: some systems count the field's padding
  // differently when it is set than when it is read.
  const LRESULT item = ::SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  if (item == CB_ERR) return;
  int field = static_cast<int>(item);
  for (int tries = 0, now = ClosedHeight(combo); now != want && tries < 3; ++tries) {
    field += want - now;
    if (field <= 0) break;
    ::SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    now = ClosedHeight(combo);
  }
}

}  // namespace qz::win32
