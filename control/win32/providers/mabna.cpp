// TQZPOS: Mabna Card's request, result, cancel and version methods over the
// exchange steps. An error inside the worker fails the method with its HRESULT; the
// worker's False is the method's Res.
#include "control/providers/mabna/mabna_exchange.h"
#include "control/win32/providers/member_body.h"

namespace qz::win32 {

// The all-integer form. SendMabnaRequest receives the exchange and the provider list but not the
// port's message buffer, unlike the purchase calls of the other providers here.
HRESULT STDMETHODCALLTYPE TQZPOS::Mabna_Card(short DeviceNO, long Trans_Type, long Terminal_NO,
                                             long Amount, long Trans_NO, BSTR Text, short PortNO,
                                             VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return SendMabnaRequest(
        call.ctx, call.results,
        MabnaCardArgs(Trans_Type, Terminal_NO, Amount, Trans_NO, FromBstr(Text), PortNO));
  });
}

// Amount and Trans_NO are texts; Trans_Type and Terminal_NO stay longs.
HRESULT STDMETHODCALLTYPE TQZPOS::Mabna_Card2(short DeviceNO, long Trans_Type, long Terminal_NO,
                                              BSTR Amount, BSTR Trans_NO, BSTR Text, short PortNO,
                                              VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return SendMabnaRequest(call.ctx, call.results,
                            MabnaCard2Args(Trans_Type, Terminal_NO, FromBstr(Amount),
                                           FromBstr(Trans_NO), FromBstr(Text), PortNO));
  });
}

// Trans_Type narrows to short and Terminal_NO becomes text. Amount and Trans_NO are texts as in
// Mabna_Card2.
HRESULT STDMETHODCALLTYPE TQZPOS::Mabna_Card3(short DeviceNO, short Trans_Type, BSTR Terminal_NO,
                                              BSTR Amount, BSTR Trans_NO, BSTR Text, short PortNO,
                                              VARIANT_BOOL* Res) {
  return RequestMember(Res, [&](ProviderCall& call) {
    return SendMabnaRequest(call.ctx, call.results,
                            MabnaCard3Args(Trans_Type, FromBstr(Terminal_NO), FromBstr(Amount),
                                           FromBstr(Trans_NO), FromBstr(Text), PortNO));
  });
}

// Thirteen in-out texts, the most of any result member in these files. A null pointer in any of
// them, or in Res, fails with E_POINTER before MabnaResultMethod runs.
HRESULT STDMETHODCALLTYPE TQZPOS::R_Mabna_Card(BSTR* Application_Name, BSTR* Message_Type,
                                               BSTR* ApplicationResponse_Code,
                                               BSTR* Switch_Response_code, BSTR* Terminal_ID,
                                               BSTR* Amount, BSTR* STAN,
                                               BSTR* Primary_Account_Number, BSTR* Time_Local_Trans,
                                               BSTR* Date_Local_Trans, BSTR* System_Trace_Number,
                                               BSTR* Approval_Code, BSTR* Pos_Serial, BSTR* Res) {
  return ResultMember(
      {Application_Name, Message_Type, ApplicationResponse_Code, Switch_Response_code, Terminal_ID,
       Amount, STAN, Primary_Account_Number, Time_Local_Trans, Date_Local_Trans,
       System_Trace_Number, Approval_Code, Pos_Serial},
      Res, &MabnaResultMethod);
}

// The version lands in MabnaSlots inside state_.Providers, the same list every request member
// passes as call.results. Requests made after this call can read it there. No range check is made
// on M_Version.
HRESULT STDMETHODCALLTYPE TQZPOS::Set_Mabna_Version(short M_Version) {
  // 310 selects the version-310 layout, any other value the older one.
  return Run([&] { state_.Providers.Of<MabnaSlots>().version = M_Version; });
}

// Returns Cancel's HRESULT for Mabna's company unchanged.
HRESULT TQZPOS::Mabna_Cancel() { return Cancel(kMabnaProvider.company); }

}  // namespace qz::win32
