#include "tests/win/support/provider_cases.h"

#include "win32/com_util.h"
#include "tests/win/support/host_texts.h"

namespace qz::win32::test {

namespace {

constexpr char16_t kDone[] = u"تراکنش با موفقيت انجام شد";
constexpr char16_t kDoneIs[] = u"تراکنش با موفقيت انجام شده است";

// A result member of N in-out texts, called as `method(texts, &res)`.
template <size_t N, typename Method>
ResultRead Read(Method&& method) {
  const ResultCall<N> r = CallResult<N>(std::forward<Method>(method));
  return ResultRead{r.hr, r.res, std::vector<std::u16string>(r.fields.begin(), r.fields.end())};
}

HRESULT Nothing(IQZPOS*) { return S_OK; }

HRESULT SadadBuy(IQZPOS* pos, long amount, VARIANT_BOOL* res) { return pos->Sadad_Buy(1, amount, 7, 1, 1, res); }
ResultRead SadadRead(IQZPOS* pos) {
  return Read<11>([pos](BSTR* t, BSTR* res) {
    return pos->R_Sadad_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8], &t[9], &t[10], res);
  });
}

HRESULT BehpardakhtBuy(IQZPOS* pos, long amount, VARIANT_BOOL* res) {
  const Bstr message(u"thanks");
  return pos->Behpardakht_Buy(1, amount, 7, message.Get(), 1, res);
}
ResultRead BehpardakhtRead(IQZPOS* pos) {
  return Read<10>([pos](BSTR* t, BSTR* res) {
    return pos->R_BehPardakht(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8], &t[9], res);
  });
}

const std::vector<ProviderCase> kCases = {
    {"sayan", 1, 0, Nothing, [](IQZPOS* pos, long amount, VARIANT_BOOL* res) { return pos->Sayan_Buy(1, amount, 1, res); },
     [](IQZPOS* pos) {
       return Read<4>([pos](BSTR* t, BSTR* res) { return pos->R_SayanCard_Buy(&t[0], &t[1], &t[2], &t[3], res); });
     },
     kDone, &IQZPOS::Sayan_Cancel},
    {"arian", 2, 0, Nothing,
     [](IQZPOS* pos, long amount, VARIANT_BOOL* res) { return pos->PardakhtNovinArian(1, amount, 1, res); },
     [](IQZPOS* pos) {
       return Read<8>([pos](BSTR* t, BSTR* res) {
         return pos->R_Pardakht_Novin_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], res);
       });
     },
     kDone, &IQZPOS::PardakhtNovin_Cancel},
    {"saman", 3, 0, Nothing,
     [](IQZPOS* pos, long amount, VARIANT_BOOL* res) {
       const Bstr date(u""), customer(u"");
       return pos->SamanKish_Buy(1, amount, date.Get(), 7, customer.Get(), 1, res);
     },
     [](IQZPOS* pos) {
       return Read<11>([pos](BSTR* t, BSTR* res) {
         return pos->R_Samankish_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8], &t[9], &t[10],
                                     res);
       });
     },
     kDoneIs, &IQZPOS::Saman_Cancel},
    {"parsian", 4, 0, Nothing,
     [](IQZPOS* pos, long amount, VARIANT_BOOL* res) {
       const Bstr pre(u"000000"), cur(u"364"), receipt(u"\u0645\u0634\u062a\u0631\u064a"), blank(u" "), none(u"");
       return pos->Parsian_Buy(1, pre.Get(), amount, cur.Get(), receipt.Get(), blank.Get(), blank.Get(), blank.Get(),
                               none.Get(), none.Get(), blank.Get(), 7, blank.Get(), 1, res);
     },
     [](IQZPOS* pos) {
       return Read<7>([pos](BSTR* t, BSTR* res) {
         return pos->R_Parsian_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], res);
       });
     },
     kDone, &IQZPOS::Parsian_Cancel},
    {"fanava", 5, 0, Nothing,
     [](IQZPOS* pos, long amount, VARIANT_BOOL* res) {
       const Bstr text(u"\u0645\u0645\u0646\u0648\u0646");
       return pos->Fanava_Buy(1, amount, 12, text.Get(), 1, res);
     },
     [](IQZPOS* pos) {
       return Read<8>([pos](BSTR* t, BSTR* res) {
         return pos->R_Fanava_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], res);
       });
     },
     kDoneIs, &IQZPOS::FanAva_Cancel},
    {"pasargad", 6, 0, Nothing,
     [](IQZPOS* pos, long amount, VARIANT_BOOL* res) {
       const Bstr empty(u"");
       return pos->Pasargad_Buy(1, 0, 0, 0, 1245, amount, empty.Get(), empty.Get(), empty.Get(), empty.Get(),
                                empty.Get(), 1, res);
     },
     [](IQZPOS* pos) {
       return Read<11>([pos](BSTR* t, BSTR* res) {
         return pos->R_Pasargad_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8], &t[9], &t[10],
                                    res);
       });
     },
     kDone, &IQZPOS::Pasargad_Cancel},
    // Its purchase gives up when the terminal is not ready within a second,
    // which a storage box's first poll must then find.
    {"behpardakht_protocol_1", 7, 1, [](IQZPOS* pos) { return pos->BehPardakht_Protochol(1); }, BehpardakhtBuy,
     BehpardakhtRead, kDoneIs, &IQZPOS::BehPardakht_Cancel, 100},
    {"behpardakht_protocol_3", 7, 3, [](IQZPOS* pos) { return pos->BehPardakht_Protochol(3); }, BehpardakhtBuy,
     BehpardakhtRead, kDone, &IQZPOS::BehPardakht_Cancel},
    {"irankish", 8, 0, Nothing,
     [](IQZPOS* pos, long amount, VARIANT_BOOL* res) {
       const Bstr serial(u"123"), terminal(u"456"), acceptor(u"789");
       return pos->IranKish_Buy(1, amount, serial.Get(), terminal.Get(), acceptor.Get(), 1, res);
     },
     [](IQZPOS* pos) {
       return Read<10>([pos](BSTR* t, BSTR* res) {
         return pos->R_IranKish_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8], &t[9], res);
       });
     },
     kDoneIs, &IQZPOS::IranKish_Cancel},
    {"asan", 9, 0, Nothing,
     [](IQZPOS* pos, long amount, VARIANT_BOOL* res) { return pos->Asanpardakht_Buy(1, amount, 10, 11, 1, res); },
     [](IQZPOS* pos) {
       return Read<9>([pos](BSTR* t, BSTR* res) {
         return pos->R_AsanPardakht_Buy(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8], res);
       });
     },
     kDone, &IQZPOS::Asan_Cancel},
    {"sadad_model_1", 10, 1, [](IQZPOS* pos) { return pos->Sadad_POS_Type(1); }, SadadBuy, SadadRead, kDone,
     &IQZPOS::Sadad_Cancel},
    {"sadad_model_2", 10, 2, [](IQZPOS* pos) { return pos->Sadad_POS_Type(2); }, SadadBuy, SadadRead, kDone,
     &IQZPOS::Sadad_Cancel},
    {"mabna", 11, 0, Nothing,
     [](IQZPOS* pos, long amount, VARIANT_BOOL* res) {
       const Bstr text(u"abc");
       return pos->Mabna_Card(1, 0, 123, amount, 1, text.Get(), 1, res);
     },
     [](IQZPOS* pos) {
       return Read<13>([pos](BSTR* t, BSTR* res) {
         return pos->R_Mabna_Card(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8], &t[9], &t[10], &t[11],
                                  &t[12], res);
       });
     },
     kDone, &IQZPOS::Mabna_Cancel},
    {"navaco", 12, 0, Nothing,
     [](IQZPOS* pos, long amount, VARIANT_BOOL* res) {
       const std::string digits = std::to_string(amount);
       const Bstr text(std::u16string(digits.begin(), digits.end())), merchant(u"shop"), customer(u"cust");
       return pos->NavaCo(text.Get(), merchant.Get(), customer.Get(), 1, res);
     },
     [](IQZPOS* pos) {
       return Read<10>([pos](BSTR* t, BSTR* res) {
         return pos->R_NavaCo(&t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6], &t[7], &t[8], &t[9], res);
       });
     },
     u"تراکنش موفق", &IQZPOS::Navaco_Cancel},
};

}  // namespace

const std::vector<ProviderCase>& ProviderCases() { return kCases; }

std::string ProviderCaseName(const ProviderCase& c) { return c.name; }

}  // namespace qz::win32::test
