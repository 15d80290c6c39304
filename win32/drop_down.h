// Placing a drop-down list (a combo box): closed, the system makes it as
// high as its selection field, which follows its font, so a list that
// must fill a place given for 96 pixels per inch at another pixels per
// inch has its field's height set to what the place leaves.
#pragma once

#include <windows.h>

namespace qz::win32 {

// Moves combo so that closed it fills `closed` (in its parent's client
// area) and opened its list reaches listHeight pixels below it. Give the
// combo box its font first: the field's height is taken from it.
void PlaceDropDown(HWND combo, const RECT& closed, int listHeight);

}  // namespace qz::win32
