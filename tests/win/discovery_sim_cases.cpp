// Device discovery through COM with simulated boxes present, in the
// simulated-box variant of the control: the search lists each kind of box
// (storage entries first, then the HID boxes in the order they took their
// slots), the control's drop-down list shows the same entries, a user's
// choice in that list selects as POS_Select_Device does, and the information
// queries are answered by the selected box with what the box holds.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/win/support/com_test.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {
namespace {

// The boxes' product strings, as the test names them.
constexpr wchar_t kFeatureProduct[] = L"QZ TALLIXV214 counter 3";
constexpr wchar_t kReportProduct[] = L"QZ report bridge 7";

// What a box holds about itself, and what the control answers for it.
struct BoxCase {
  const char* name;
  int kind;
  const wchar_t* product;
  std::string information;  // the box's own answer
  std::string serial_number;
  std::u16string entry;     // its device-list entry
  std::u16string selected;  // POS_Select_Device's name for it
  std::u16string info;      // POS_Dev_INFO with the box selected at list entry 1
  std::u16string serial;    // Get_S_N likewise
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

// A HID box's information is cut to 14 bytes and its serial number to six
// bytes in hexadecimal; a shorter answer gives a shorter text. A storage
// box's reply text comes back whole.
const BoxCase kFeatureBox{"feature_box",
                          QzSimFeatureBox,
                          kFeatureProduct,
                          "FEATURE BOX 2.14 rev B",
                          std::string("\x01\x02\x0A\xFF\x10\x00\x77", 7),
                          u"HID QZ TALLIXV214 counter 3",
                          u"HID QZ TALLIXV214 counter 3",
                          u"FEATURE BOX 2.",
                          u"01020AFF1000"};
const BoxCase kReportBox{"report_box",
                         QzSimReportBox,
                         kReportProduct,
                         "RPT 1.2",
                         std::string("\xAB\xCD\x00\x01", 4),
                         u"HID QZ report bridge 7",
                         u"HID QZ report bridge 7",
                         u"RPT 1.2",
                         u"ABCD0001"};
const BoxCase kStorageBox{
    "storage_box", QzSimStorageBox,     nullptr, "QZ STORAGE 9.9, a text longer than fourteen",
    "SN-0042-E",   u"E:\\QZ_TAL_LIX 1", u"E:\\", u"QZ STORAGE 9.9, a text longer than fourteen",
    u"SN-0042-E"};

QzSimBoxSpec SpecOf(const BoxCase& c) {
  return QzSimBoxSpec{c.kind,
                      c.product,
                      c.information.data(),
                      static_cast<UINT>(c.information.size()),
                      c.serial_number.data(),
                      static_cast<UINT>(c.serial_number.size())};
}

// The drop-down list's entries.
std::vector<std::u16string> ListTexts(HWND list) {
  std::vector<std::u16string> texts;
  const LRESULT n = ::SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    const LRESULT len = ::SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (len < 0) break;
    std::wstring t(static_cast<std::size_t>(len) + 1, L'\0');
    ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t.data()));
    t.resize(static_cast<std::size_t>(len));
    texts.emplace_back(t.begin(), t.end());
  }
  return texts;
}

// The entry the list shows, 1-based; 0: none.
int ShownEntry(HWND list) { return static_cast<int>(::SendMessageW(list, CB_GETCURSEL, 0, 0)) + 1; }

// A user's choice of entry `index` (1-based) with the mouse: the list shows
// it, and tells its owner that the selection changed.
void ChooseEntry(HWND list, int index) {
  ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index - 1), 0);
  ::SendMessageW(::GetParent(list), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(list), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(list));
}

// A key pressed on the list; the list itself moves and tells its owner.
void PressKey(HWND list, UINT key) {
  ::SendMessageW(list, WM_KEYDOWN, key, 1);
  ::SendMessageW(list, WM_KEYUP, key, 0xC0000001);
}

struct Answers {
  std::u16string info;
  std::u16string serial;
  bool operator==(const Answers&) const = default;
};
void PrintTo(const Answers& a, std::ostream* os) {
  *os << "info \"" << testing::PrintToString(a.info) << "\", serial \""
      << testing::PrintToString(a.serial) << "\"";
}

class DiscoveryWithBoxes : public SimBenchTest {
 protected:
  // A bench of these boxes (HID boxes plugged in this order) and a control
  // that has searched for them.
  void Start(const std::vector<BoxCase>& boxes) {
    std::vector<QzSimBoxSpec> specs;
    for (const BoxCase& b : boxes) specs.push_back(SpecOf(b));
    ASSERT_EQ(BeginBoxes(specs.data(), static_cast<UINT>(specs.size())), S_OK);
    pos_ = SimControlDll::NewControl();
    ASSERT_TRUE(pos_);
    // The boxes' arrivals come from the control's message loop.
    PumpMessages();
    ASSERT_EQ(pos_->POS_Search_Devices(), S_OK);
    list_ = DeviceListWindow(pos_.Get());
    ASSERT_NE(list_, nullptr);
  }

  short Count() {
    short count = -1;
    EXPECT_EQ(pos_->POS_DeviceCount(&count), S_OK);
    return count;
  }
  std::u16string Select(short index) {
    Bstr name;
    EXPECT_EQ(pos_->POS_Select_Device(index, name.Put()), S_OK);
    return name.Text();
  }
  Answers Ask() {
    Bstr info, serial;
    EXPECT_EQ(pos_->POS_Dev_INFO(info.Put()), S_OK);
    EXPECT_EQ(pos_->Get_S_N(serial.Put()), S_OK);
    return {info.Text(), serial.Text()};
  }
  static QzSimBoxSeen Seen(UINT box) {
    QzSimBoxSeen seen{};
    EXPECT_EQ(SimControlDll::BoxSeen(box, &seen), S_OK);
    return seen;
  }

  HWND list_ = nullptr;
};

// --- One box of each kind ----------------------------------------------------------

class OneBox : public DiscoveryWithBoxes, public testing::WithParamInterface<BoxCase> {};

TEST_P(OneBox, IsListedSelectedAndAnswersTheQueriesWithWhatItHolds) {
  const BoxCase& box = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start({box}));
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(ListTexts(list_), std::vector<std::u16string>{box.entry});
  // The search selected entry 1.
  EXPECT_EQ(ShownEntry(list_), 1);
  EXPECT_EQ(Select(1), box.selected);
  EXPECT_EQ(Ask(), (Answers{box.info, box.serial}));
  EXPECT_EQ(Select(0), u"");
  EXPECT_EQ(Select(2), u"");

  // Each query reached the box once; a report box had its greeting at its
  // arrival and nothing else.
  const QzSimBoxSeen seen = Seen(0);
  EXPECT_EQ(seen.information_queries, 1u);
  EXPECT_EQ(seen.serial_number_queries, 1u);
  EXPECT_EQ(seen.greetings, box.kind == QzSimReportBox ? 1u : 0u);
  EXPECT_EQ(seen.other, 0u);
  EXPECT_EQ(seen.unreadable, 0u);
}

std::string CaseName(const testing::TestParamInfo<BoxCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Kinds, OneBox, testing::Values(kFeatureBox, kReportBox, kStorageBox),
                         CaseName);

// --- All kinds together ------------------------------------------------------------------

// The two HID boxes in the order they are plugged in.
using PlugOrder = std::pair<BoxCase, BoxCase>;

class AllKinds : public DiscoveryWithBoxes, public testing::WithParamInterface<PlugOrder> {
 protected:
  // The bench's boxes in list order: the storage box, then the HID boxes as
  // they took their slots.
  std::vector<BoxCase> Listed() const { return {kStorageBox, GetParam().first, GetParam().second}; }
  void Start() {
    // The storage box comes last in the bench, yet heads the list.
    DiscoveryWithBoxes::Start({GetParam().first, GetParam().second, kStorageBox});
  }
  // What a box answers while it is selected here: every box but the feature
  // box, which answers only at list entry 1.
  static Answers Expected(const BoxCase& box) {
    if (box.kind == QzSimFeatureBox) return {};
    return {box.info, box.serial};
  }
};

TEST_P(AllKinds, ListStorageFirstThenHidBoxesInSlotOrderAndAClickSelectsAsTheMethodDoes) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const std::vector<BoxCase> listed = Listed();
  EXPECT_EQ(Count(), 3);
  std::vector<std::u16string> entries;
  for (const BoxCase& b : listed) entries.push_back(b.entry);
  EXPECT_EQ(ListTexts(list_), entries);
  EXPECT_EQ(ShownEntry(list_), 1);

  for (short i = 1; i <= 3; ++i) {
    SCOPED_TRACE(testing::Message() << "entry " << i);
    const BoxCase& box = listed[static_cast<std::size_t>(i - 1)];
    // Through the method.
    EXPECT_EQ(Select(i), box.selected);
    EXPECT_EQ(ShownEntry(list_), i);
    const Answers byMethod = Ask();
    EXPECT_EQ(byMethod, Expected(box));

    // Through the list, after another entry was selected.
    const short other = static_cast<short>(i % 3 + 1);
    EXPECT_EQ(Select(other), listed[static_cast<std::size_t>(other - 1)].selected);
    ChooseEntry(list_, i);
    EXPECT_EQ(ShownEntry(list_), i);
    EXPECT_EQ(Ask(), byMethod);
  }

  // Bench order: first HID box, second HID box, storage box. The feature
  // box, never at entry 1, was sent nothing: with its link unarmed a query
  // goes out as an output report, which a feature box does not take.
  const QzSimBoxSeen storage = Seen(2);
  EXPECT_EQ(storage.information_queries, 2u);
  EXPECT_EQ(storage.serial_number_queries, 2u);
  EXPECT_EQ(storage.other + storage.unreadable, 0u);
  for (UINT b : {0u, 1u}) {
    const BoxCase& box = b == 0 ? GetParam().first : GetParam().second;
    SCOPED_TRACE(box.name);
    const QzSimBoxSeen seen = Seen(b);
    const UINT queries = box.kind == QzSimReportBox ? 2u : 0u;
    EXPECT_EQ(seen.information_queries, queries);
    EXPECT_EQ(seen.serial_number_queries, queries);
    EXPECT_EQ(seen.greetings, box.kind == QzSimReportBox ? 1u : 0u);
    EXPECT_EQ(seen.other + seen.unreadable, 0u);
  }
}

TEST_F(DiscoveryWithBoxes, ArrowKeysOnTheListSelectTheEntryTheyMoveTo) {
  // Each key gives another box's answers: the key selected, not only moved.
  ASSERT_NO_FATAL_FAILURE(Start({kReportBox, kFeatureBox, kStorageBox}));
  ASSERT_EQ(ShownEntry(list_), 1);
  PressKey(list_, VK_DOWN);
  ASSERT_EQ(ShownEntry(list_), 2);
  EXPECT_EQ(Ask(), (Answers{kReportBox.info, kReportBox.serial}));
  PressKey(list_, VK_DOWN);
  ASSERT_EQ(ShownEntry(list_), 3);
  EXPECT_EQ(Ask(), Answers{});  // the feature box, not at entry 1
  PressKey(list_, VK_HOME);
  ASSERT_EQ(ShownEntry(list_), 1);
  EXPECT_EQ(Ask(), (Answers{kStorageBox.info, kStorageBox.serial}));
}

std::string OrderName(const testing::TestParamInfo<PlugOrder>& info) {
  return std::string(info.param.first.name) + "_then_" + info.param.second.name;
}

INSTANTIATE_TEST_SUITE_P(PlugOrders, AllKinds,
                         testing::Values(PlugOrder{kReportBox, kFeatureBox},
                                         PlugOrder{kFeatureBox, kReportBox}),
                         OrderName);

// --- A feature box at entry 1 --------------------------------------------------------------

TEST_F(DiscoveryWithBoxes, AFeatureBoxAtEntryOneKeepsTheQueriesOfEverySelectionOnItsLink) {
  // No storage box: the feature box, plugged first, is entry 1, and its link
  // is armed by the selection that every search makes. The report box's
  // greeting at its arrival and every query while another entry is selected
  // then go to the feature box as feature reports.
  ASSERT_NO_FATAL_FAILURE(Start({kFeatureBox, kReportBox}));
  EXPECT_EQ(ListTexts(list_), (std::vector<std::u16string>{kFeatureBox.entry, kReportBox.entry}));
  const Answers feature{kFeatureBox.info, kFeatureBox.serial};
  EXPECT_EQ(Ask(), feature);
  EXPECT_EQ(Select(2), kReportBox.selected);
  EXPECT_EQ(Ask(), feature);
  ChooseEntry(list_, 1);
  EXPECT_EQ(Ask(), feature);

  const QzSimBoxSeen featureSeen = Seen(0);
  EXPECT_EQ(featureSeen.information_queries, 3u);
  EXPECT_EQ(featureSeen.serial_number_queries, 3u);
  EXPECT_EQ(featureSeen.greetings, 1u);
  EXPECT_EQ(featureSeen.other + featureSeen.unreadable, 0u);
  const QzSimBoxSeen reportSeen = Seen(1);
  EXPECT_EQ(reportSeen.information_queries + reportSeen.serial_number_queries +
                reportSeen.greetings + reportSeen.other + reportSeen.unreadable,
            0u);
}

}  // namespace
}  // namespace qz::win32::test
