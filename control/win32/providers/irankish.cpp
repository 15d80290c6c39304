// TQZPOS: Iran Kish's purchase, result and settings methods over the
// exchange steps.
#include "control/exchange/bridge_exchange.h"
#include "control/providers/irankish/irankish_exchange.h"
#include "control/state.h"
#include "control/win32/result_texts.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::IranKish_Buy(short DeviceNO, long Amount, BSTR SerialNO,
                                               BSTR TerminalID, BSTR ReceiptionID, short PortNO,
                                               VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const bool ok = IranKishPurchase(
        ctx, state_.Port.MessageBuffer, state_.Providers,
        IranKishBuyArgs(Amount, FromBstr(SerialNO), FromBstr(TerminalID), FromBstr(ReceiptionID), PortNO));
    *Res = ToVariantBool(ok);
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::IranKish_Buy2(short DeviceNO, BSTR Amount, BSTR SerialNO,
                                                BSTR TerminalID, BSTR ReceiptionID, short PortNO,
                                                VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const IranKishRequest request{FromBstr(Amount), FromBstr(SerialNO), FromBstr(TerminalID),
                                  FromBstr(ReceiptionID), PortNO};
    *Res = ToVariantBool(IranKishPurchase(ctx, state_.Port.MessageBuffer, state_.Providers, request));
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_IranKish_Buy(BSTR* Peygiri_NO, BSTR* RRN, BSTR* Response_Code,
                                                 BSTR* SN, BSTR* Transaction_Date,
                                                 BSTR* Transaction_Time, BSTR* Amount,
                                                 BSTR* Receiption_ID, BSTR* Terminal_ID,
                                                 BSTR* Card_NO, BSTR* Res) {
  return Run([&] {
    ResultTexts<10> texts({Peygiri_NO, RRN, Response_Code, SN, Transaction_Date, Transaction_Time, Amount,
                           Receiption_ID, Terminal_ID, Card_NO},
                          Res);
    BridgeExchange ctx(ExchangeDeps());
    const std::u16string result = IranKishResultMethod(ctx, state_.Providers, texts.Fields());
    texts.Commit(result);
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::IranKish_Initial(BSTR Serial_NO, BSTR Terminal_ID,
                                                   BSTR Receiption_ID, VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    StoreIranKishIds(state_.Providers, FromBstr(Serial_NO), FromBstr(Terminal_ID),
                     FromBstr(Receiption_ID));
    // Storing the ids cannot fail.
    *Res = VARIANT_TRUE;
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::Irankish_Setting(BSTR SerialNO, BSTR TerminalID,
                                                   BSTR ReceiptionID) {
  return Run([&] {
    StoreIranKishIds(state_.Providers, FromBstr(SerialNO), FromBstr(TerminalID),
                     FromBstr(ReceiptionID));
  });
}

}  // namespace qz::win32
