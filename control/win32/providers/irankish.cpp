// TQZPOS: Iran Kish's purchase, result, cancel and settings methods over
// the exchange steps.
#include "control/providers/irankish/irankish_exchange.h"
#include "control/win32/providers/member_body.h"

namespace qz::win32 {

// The integer-amount purchase. The serial, terminal and reception ids are passed with this call
// alongside the amount, through IranKishBuyArgs.
HRESULT STDMETHODCALLTYPE TQZPOS::IranKish_Buy(short DeviceNO, long Amount, BSTR SerialNO,
                                               BSTR TerminalID, BSTR ReceiptionID, short PortNO,
                                               VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return IranKishPurchase(call.ctx, call.buffer, call.results,
                            IranKishBuyArgs(Amount, FromBstr(SerialNO), FromBstr(TerminalID),
                                            FromBstr(ReceiptionID), PortNO));
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::IranKish_Buy2(short DeviceNO, BSTR Amount, BSTR SerialNO,
                                                BSTR TerminalID, BSTR ReceiptionID, short PortNO,
                                                VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    // Both purchases reach the same IranKishPurchase. Here the IranKishRequest is filled directly
    // from the four texts and the port, with no conversion step.
    const IranKishRequest request{FromBstr(Amount), FromBstr(SerialNO), FromBstr(TerminalID),
                                  FromBstr(ReceiptionID), PortNO};
    return IranKishPurchase(call.ctx, call.buffer, call.results, request);
  });
}

// Ten in-out texts. IranKishResultMethod's texts and result replace the caller's only if it
// completes.
HRESULT STDMETHODCALLTYPE TQZPOS::R_IranKish_Buy(BSTR* Peygiri_NO, BSTR* RRN, BSTR* Response_Code,
                                                 BSTR* SN, BSTR* Transaction_Date,
                                                 BSTR* Transaction_Time, BSTR* Amount,
                                                 BSTR* Receiption_ID, BSTR* Terminal_ID,
                                                 BSTR* Card_NO, BSTR* Res) {
  return ResultMember({Peygiri_NO, RRN, Response_Code, SN, Transaction_Date, Transaction_Time,
                       Amount, Receiption_ID, Terminal_ID, Card_NO},
                      Res, &IranKishResultMethod);
}

// CheckOutPointer runs before StoreIranKishIds, so a null Res fails with E_POINTER and leaves the
// stored ids as they were.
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

// Stores the same three ids as IranKish_Initial but has no Res. Only the HRESULT reports a
// failure, for example from reading a BSTR.
HRESULT STDMETHODCALLTYPE TQZPOS::Irankish_Setting(BSTR SerialNO, BSTR TerminalID,
                                                   BSTR ReceiptionID) {
  return Run([&] {
    StoreIranKishIds(state_.Providers, FromBstr(SerialNO), FromBstr(TerminalID),
                     FromBstr(ReceiptionID));
  });
}

// Returns Cancel's HRESULT for Iran Kish's company unchanged.
HRESULT TQZPOS::IranKish_Cancel() { return Cancel(kIranKishProvider.company); }

}  // namespace qz::win32
