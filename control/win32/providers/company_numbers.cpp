// TQZPOS: the company-number methods, over the provider list. POS_Send and
// POS_Response run the company's descriptor; Cancel_Wait runs what the
// company's cancel member of IQZPOS runs, whose failure is its own.
#include "control/exchange/bridge_exchange.h"
#include "control/providers/common/company_numbers.h"
#include "control/state.h"
#include "control/win32/providers/member_body.h"
#include "control/win32/result_texts.h"
#include "control/win32/tqzpos.h"
#include "win32/text.h"

namespace qz::win32 {

HRESULT STDMETHODCALLTYPE TQZPOS::POS_Send(BSTR POS_Company, BSTR Amount, BSTR Factor_NO,
                                           BSTR Prn_Message, short PortNO, VARIANT_BOOL* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    const std::u16string company = FromBstr(POS_Company);
    BridgeExchange ctx(ExchangeDeps());
    ProviderCall call{ctx, state_.Port.MessageBuffer, state_.Providers};
    const PosSendOutcome out = PosSend(
        call, company,
        CommonPurchase{FromBstr(Amount), FromBstr(Factor_NO), FromBstr(Prn_Message), PortNO});
    switch (out.kind) {
      case PosSendOutcome::Kind::NotANumber:
        throw ComError(E_FAIL, U16ToUtf8(NotANumberText(company)));
      case PosSendOutcome::Kind::NoCompany:
        return;  // Res stays as the caller passed it
      case PosSendOutcome::Kind::Called:
        *Res = ToVariantBool(out.res);
        return;
    }
  });
}

HRESULT STDMETHODCALLTYPE TQZPOS::POS_Response(short Company, BSTR* Response_Code,
                                               BSTR* Card_Number, BSTR* Action_Code, BSTR* RRN,
                                               BSTR* Trace_NO, BSTR* Terminal_ID, BSTR* S_N,
                                               BSTR* Res) {
  return ResultMember({Response_Code, Card_Number, Action_Code, RRN, Trace_NO, Terminal_ID, S_N},
                      Res, [&](ExchangeContext& ctx, ProviderResults& results, const auto& fields) {
                        ProviderCall call{ctx, state_.Port.MessageBuffer, results};
                        return PosResponse(call, Company, fields);
                      });
}

HRESULT STDMETHODCALLTYPE TQZPOS::Cancel_Wait(short Company, VARIANT_BOOL* Res) {
  const HRESULT checked = Run([&] { CheckOutPointer(Res); });
  if (FAILED(checked)) return checked;
  if (const CompanyInfo* provider = FindCompany(Company)) {
    // The body of each provider's cancel member; its failure, error
    // information included, is Cancel_Wait's.
    const HRESULT hr = Cancel(provider->company);
    if (FAILED(hr)) return hr;
  }
  // True also for a number that cancels nothing.
  *Res = VARIANT_TRUE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TQZPOS::POS_Response2(BSTR* Company, BSTR* Response_Code,
                                                BSTR* Card_Number, BSTR* Action_Code, BSTR* RRN,
                                                BSTR* Trace_NO, BSTR* Terminal_ID, BSTR* S_N,
                                                BSTR* Res) {
  // The eight in-out texts keep what the caller passed.
  return Run([&] {
    CheckOutPointer(Res);
    *Res = nullptr;
    PutText(Res, PosResponse2());
  });
}

}  // namespace qz::win32
