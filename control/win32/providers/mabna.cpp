// TQZPOS: Mabna Card's request, result and version methods over the exchange
// steps. An error inside the worker fails the method with its HRESULT; the
// worker's False is the method's Res.
#include "control/exchange/bridge_exchange.h"
#include "control/providers/mabna/mabna_exchange.h"
#include "control/state.h"
#include "control/win32/result_texts.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::Mabna_Card(short DeviceNO, long Trans_Type, long Terminal_NO,
                                             long Amount, long Trans_NO, BSTR Text, short PortNO,
                                             VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const bool ok = SendMabnaRequest(ctx, state_.Providers,
                                     MabnaCardArgs(Trans_Type, Terminal_NO, Amount, Trans_NO, FromBstr(Text), PortNO));
    *Res = ToVariantBool(ok);
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::Mabna_Card2(short DeviceNO, long Trans_Type, long Terminal_NO,
                                              BSTR Amount, BSTR Trans_NO, BSTR Text, short PortNO,
                                              VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const bool ok = SendMabnaRequest(
        ctx, state_.Providers,
        MabnaCard2Args(Trans_Type, Terminal_NO, FromBstr(Amount), FromBstr(Trans_NO), FromBstr(Text), PortNO));
    *Res = ToVariantBool(ok);
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::Mabna_Card3(short DeviceNO, short Trans_Type, BSTR Terminal_NO,
                                              BSTR Amount, BSTR Trans_NO, BSTR Text, short PortNO,
                                              VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = VARIANT_FALSE;
    BridgeExchange ctx(ExchangeDeps());
    const bool ok = SendMabnaRequest(ctx, state_.Providers,
                                     MabnaCard3Args(Trans_Type, FromBstr(Terminal_NO), FromBstr(Amount),
                                                    FromBstr(Trans_NO), FromBstr(Text), PortNO));
    *Res = ToVariantBool(ok);
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::R_Mabna_Card(BSTR* Application_Name, BSTR* Message_Type,
                                               BSTR* ApplicationResponse_Code,
                                               BSTR* Switch_Response_code, BSTR* Terminal_ID,
                                               BSTR* Amount, BSTR* STAN,
                                               BSTR* Primary_Account_Number, BSTR* Time_Local_Trans,
                                               BSTR* Date_Local_Trans, BSTR* System_Trace_Number,
                                               BSTR* Approval_Code, BSTR* Pos_Serial, BSTR* Res) {
  return Run([&] {
    ResultTexts<13> texts({Application_Name, Message_Type, ApplicationResponse_Code, Switch_Response_code,
                           Terminal_ID, Amount, STAN, Primary_Account_Number, Time_Local_Trans,
                           Date_Local_Trans, System_Trace_Number, Approval_Code, Pos_Serial},
                          Res);
    BridgeExchange ctx(ExchangeDeps());
    const std::u16string result = MabnaResultMethod(ctx, state_.Providers, texts.Fields());
    texts.Commit(result);
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::Set_Mabna_Version(short M_Version) {
  // 310 selects the version-310 layout, any other value the older one.
  return Run([&] { state_.Providers.Of<MabnaSlots>().version = M_Version; });
}

}  // namespace qz::win32
