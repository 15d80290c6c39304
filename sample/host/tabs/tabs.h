// The rows of each provider tab of PageControl1, one file a tab.
#pragma once

#include "sample/host/rows.h"

namespace qz::orvalin::tabs {

// The items of every port list: PortNO is the selected item's index + 1.
inline constexpr std::u16string_view kPorts = u"1\n2\n3";
// The note beside the Behpardakht protocol choice, on tabs 6 and 13.
inline constexpr std::u16string_view kNote =
    u"نکته:\nفقط در پروتکل شماره 1\nابتدا کارت در دستگاه کشيده شود\nسپس نوع تراکنش انتخاب شود\n"
    u"سپس کليد تراکنش از نرم افزار زده شود";

extern const Tables kSadad;        // tab 1, TabSheet1
extern const Tables kSaman;        // tab 2, TabSheet2
extern const Tables kFanava;       // tab 3, TabSheet3
extern const Tables kParsian;      // tab 4, TabSheet4
extern const Tables kPasargad;     // tab 5, TabSheet5
extern const Tables kBehpardakht;  // tab 6, TabSheet6
extern const Tables kIranKish;     // tab 7, TabSheet7
extern const Tables kArian;        // tab 8, TabSheet8
extern const Tables kSayan;        // tab 9, TabSheet9
extern const Tables kAsan;         // tab 10, TabSheet10
extern const Tables kNavaco;       // tab 11, TabSheet13
extern const Tables kMabna;        // tab 12, TabSheet11
extern const Tables kCompanies;    // tab 13, TabSheet12

}  // namespace qz::orvalin::tabs
