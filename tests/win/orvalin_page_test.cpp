// Orvalin's texts on two ANSI code pages (one prefix each, cases
// AnsiPage<page>.*): a Persian result text shows in panel 0 as the
// control returned it, on every tab, and the form's fixed Persian texts read back
// exactly, also where the system's 8-bit code page has no Persian letters.
#include <windows.h>

#include <gtest/gtest.h>

#include "sample/host/rows.h"
#include "tests/win/orvalin/host_fixture.h"
#include "tests/win/orvalin/recording_pos.h"

namespace qz::win32::test {
namespace {

constexpr char16_t kPersianResult[] = u"تراکنش با موفقيت انجام شد";

class PagedHost : public FakeControlTest {
 protected:
  void ResultShownAsReturned(UINT page) {
    ASSERT_EQ(::GetACP(), page);
    ASSERT_TRUE(StartForm());
    RecordingPos& pos = Pos();
    std::u16string waiting;
    pos.behaviours["Sadad_Buy"].during = [&] { waiting = Form().Form().Status(); };
    pos.behaviours["R_Sadad_Buy"].text = kPersianResult;
    UserClick(u"SadadButton");
    EXPECT_EQ(waiting, orvalin::kWaitText);
    EXPECT_EQ(Form().Form().Status(), kPersianResult);
    EXPECT_TRUE(Boxes().empty());
    // Also on the tabs whose result texts once went through the 8-bit page.
    const std::pair<const char*, const char16_t*> marked[] = {
        {"R_Parsian_Buy2", u"ParsianTrButton"},
        {"R_Pasargad_Buy", u"PasargadresultButton"},
        {"R_BehPardakht_Buy2", u"TranslateResultButton"},
        {"R_BehPardakht", u"TranslateResultButton3"},
        {"R_IranKish_Buy", u"IrankishResultButton"},
        {"R_Pardakht_Novin_Buy", u"ArianResultButton"},
        {"R_AsanPardakht_Buy", u"AsanResultButton"},
        {"R_NavaCo", u"NavacoTransResButton"},
        {"R_Mabna_Card", u"MabnaTRResButton"},
        {"POS_Response", u"ResultButton"},
    };
    for (const auto& [member, button] : marked) {
      Form().Form().SetStatus(u"");
      pos.behaviours[member].text = kPersianResult;
      UserClick(button);
      EXPECT_EQ(Form().Form().Status(), kPersianResult) << member;
    }
    EXPECT_EQ(TextOf(C(u"NavacoResEdit").Window()), kPersianResult);
    // Fixed texts: captions, labels, the tab's text.
    EXPECT_EQ(TextOf(C(u"GroupBox15").Window()), u"خريد کالا");
    EXPECT_EQ(TextOf(C(u"GroupBox2").Window()), u"تنظيم سرعت پورت سريال ");
    EXPECT_EQ(TextOf(C(u"DeviceNumberEdit1").LabelWindow()), u"انتخاب دستگاه");
    EXPECT_EQ(TextOf(C(u"SearchDevicesButton").Window()), u"جستجوي دستگاه");
    EXPECT_EQ(C(u"PasargadTrasacionComboBox").Item(4), u" پرداخت قبض");
    EXPECT_EQ(TextOf(C(u"CompRadioGroup").Buttons()[1]), u"پرداخت نوين آرين");
    EXPECT_EQ(TextOf(C(u"GroupBox27").Window()), u"تنظيم مشخصات دستگاه ايران کيش");
  }
};

class AnsiPage1252 : public PagedHost {};
class AnsiPage1256 : public PagedHost {};

TEST_F(AnsiPage1252, PersianResultShowsAsReturned) { ResultShownAsReturned(1252); }
TEST_F(AnsiPage1256, PersianResultShowsAsReturned) { ResultShownAsReturned(1256); }

}  // namespace
}  // namespace qz::win32::test
