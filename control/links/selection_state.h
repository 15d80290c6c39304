// Which bridge box is selected and how it is reached: through HID frames,
// through feature reports, or through the request file on a storage volume.
// One set per process, shared by every control instance; read and written on
// the UI thread only. It sits with the links, under device discovery: the
// search and the selection write it; the HID link sets how answers travel
// when it opens the feature-report interface (FeatureMode, HidSelected); the
// links, the port transfer, the exchange and the providers read it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "control/hid.h"

namespace qz {

struct SelectionState {
  // The storage entry selected last (1-based list index); its low byte is the
  // slave address of file frames.
  int32_t SelectedIndex = 1;
  // The selected storage box's drive, letter and colon ("E:"), 8-bit.
  std::string SelectedDrive;
  // The selected storage box's root ("E:\"); nothing goes to the request file
  // while it is empty.
  std::u16string SelectedDeviceName;
  // Root followed by the request file's name ("E:\QZTALLIX.TXT"), 8-bit.
  std::string RequestFilePath;
  // Answers are awaited as HID frames rather than from the reply file.
  bool HidSelected = false;
  // The feature-report interface is open and armed: port data travels as
  // feature reports.
  bool FeatureMode = false;
  // The HID device that output reports go to. Held weakly: a device that has
  // been released is none.
  std::weak_ptr<HidDevice> CurrentHidDevice;
  // A box has been listed or selected since the process started.
  bool DeviceReady = false;
  // Entries in the device list after the last search.
  uint8_t DeviceCount = 0;
  // No device search is running.
  bool SearchIdle = true;
  // The last volume command received exactly the command word: selecting a
  // storage entry then queries the box instead.
  bool CommandWordMode = false;

  // What the link defaults set again at the first initialisation of the
  // process; everything else keeps its value.
  void SetLinkDefaults() {
    SelectedIndex = 1;
    SelectedDrive.clear();
  }
};

}  // namespace qz
