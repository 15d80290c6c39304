// TQZPOS: Pasargad's request, result, cancel-transaction and cancel methods
// over the exchange steps.
#include "control/providers/pasargad/pasargad_exchange.h"
#include "control/win32/providers/member_body.h"

namespace qz::win32 {

// The integer form. ProcessType, Transaction_Type, Estelam_Type, RequestNO and Amount_Charge go to
// PasargadBuyArgs as numbers; the five codes and ids go as texts.
HRESULT STDMETHODCALLTYPE TQZPOS::Pasargad_Buy(short DeviceNO, short ProcessType,
                                               short Transaction_Type, short Estelam_Type,
                                               short RequestNO, long Amount_Charge,
                                               BSTR Sharge_Code, BSTR Gabz_ID, BSTR Pardakht_ID,
                                               BSTR Peygiri_avalie_bargasht, BSTR Pass_Mojodi,
                                               short PortNO, VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return PasargadPurchase(
        call.ctx, call.buffer, call.results,
        PasargadBuyArgs(ProcessType, Transaction_Type, Estelam_Type, RequestNO, Amount_Charge,
                        FromBstr(Sharge_Code), FromBstr(Gabz_ID), FromBstr(Pardakht_ID),
                        FromBstr(Peygiri_avalie_bargasht), FromBstr(Pass_Mojodi), PortNO));
  });
}

// RequestNO and Amount_Charge are texts here. The three type values stay shorts in both forms.
HRESULT STDMETHODCALLTYPE TQZPOS::Pasargad_Buy2(short DeviceNO, short ProcessType,
                                                short Transaction_Type, short Estelam_Type,
                                                BSTR RequestNO, BSTR Amount_Charge,
                                                BSTR Sharge_Code, BSTR Gabz_ID, BSTR Pardakht_ID,
                                                BSTR Peygiri_avalie_bargasht, BSTR Pass_Mojodi,
                                                short PortNO, VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    // PasargadRequest is filled field by field in parameter order, so the brace order must follow
    // the struct's member order.
    const PasargadRequest request{ProcessType,
                                  Transaction_Type,
                                  Estelam_Type,
                                  FromBstr(RequestNO),
                                  FromBstr(Amount_Charge),
                                  FromBstr(Sharge_Code),
                                  FromBstr(Gabz_ID),
                                  FromBstr(Pardakht_ID),
                                  FromBstr(Peygiri_avalie_bargasht),
                                  FromBstr(Pass_Mojodi),
                                  PortNO};
    return PasargadPurchase(call.ctx, call.buffer, call.results, request);
  });
}

// A request member like the purchases. Res is set False, then PasargadCancelTransaction runs over
// a new exchange on PortNO and its Boolean becomes Res.
HRESULT STDMETHODCALLTYPE TQZPOS::Pasargad_Cancel_Transaction(short DeviceNO, short PortNO,
                                                              VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    // Only PortNO is handed on. Unlike Pasargad_Cancel below, this makes a request on the port
    // rather than calling Cancel.
    return PasargadCancelTransaction(call.ctx, call.buffer, call.results, PortNO);
  });
}

// Eleven in-out texts in PasargadResultMethod's order. A null pointer among them fails with
// E_POINTER before the exchange.
HRESULT STDMETHODCALLTYPE TQZPOS::R_Pasargad_Buy(BSTR* Request_Number, BSTR* Transaction_Status,
                                                 BSTR* Amount, BSTR* Card_Number,
                                                 BSTR* Transaction_SN, BSTR* Date_Time, BSTR* RRN,
                                                 BSTR* Terminal_Number, BSTR* Market_ID,
                                                 BSTR* Software_Ver, BSTR* Unic_Transaction_SN,
                                                 BSTR* Res) {
  return ResultMember(
      {Request_Number, Transaction_Status, Amount, Card_Number, Transaction_SN, Date_Time, RRN,
       Terminal_Number, Market_ID, Software_Ver, Unic_Transaction_SN},
      Res, &PasargadResultMethod);
}

// Returns Cancel's HRESULT for Pasargad's company; no port or transaction is named.
HRESULT TQZPOS::Pasargad_Cancel() { return Cancel(kPasargadProvider.company); }

}  // namespace qz::win32
