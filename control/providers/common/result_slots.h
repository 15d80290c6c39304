// The provider result slots: for each of the twelve providers one UTF-16
// text per answer field (filled by its parser, read by its result methods),
// the last text its purchase wait obtained, and its done flag. Plain data:
// one ProviderResults lives in the process-wide state object.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "control/exchange/exchange_types.h"
#include "control/providers/common/companies.h"

namespace qz {

// Each Fields type lists its texts, in the order of its result method's
// parameters, through Texts().

struct SayanFields {
  std::u16string Response_Code, RRN, Trace_Number, Date_Time;
  std::array<std::u16string*, 4> Texts() { return {&Response_Code, &RRN, &Trace_Number, &Date_Time}; }
};

struct ArianFields {
  std::u16string Terminal_ID, Transaction_Terminal, RRN, Amount, Card_Number, Date_Time;
  int32_t action_code = 0;
  int32_t response_code = 0;
  std::array<std::u16string*, 6> Texts() {
    return {&Terminal_ID, &Transaction_Terminal, &RRN, &Amount, &Card_Number, &Date_Time};
  }
};

struct SamanFields {
  std::u16string TransactionID, Affected_Amount, Amount, Trace_Number, RRN, CardNumber, TerminalID,
      Response_Code, Date_Time, BatchNumber;
  std::array<std::u16string*, 10> Texts() {
    return {&TransactionID, &Affected_Amount, &Amount,     &Trace_Number, &RRN,
            &CardNumber,    &TerminalID,      &Response_Code, &Date_Time,  &BatchNumber};
  }
};

struct ParsianFields {
  std::u16string Transaction_SN, Trace_NO, Affected_Amount, Amount, RRN, Card_Number, Terminal_ID,
      Response_Code;
  std::array<std::u16string*, 8> Texts() {
    return {&Transaction_SN, &Trace_NO,    &Affected_Amount, &Amount,
            &RRN,            &Card_Number, &Terminal_ID,     &Response_Code};
  }
};

struct FanavaFields {
  std::u16string ResponseCode, ActionCode;
  std::u16string RRN = u"0", Terminal_Code = u"0", Card_Number = u"0", Transaction_Terminal = u"0",
                 Date_Time = u"0", Amount = u"0";
  std::array<std::u16string*, 8> Texts() {
    return {&ResponseCode, &ActionCode,           &RRN,       &Terminal_Code,
            &Card_Number,  &Transaction_Terminal, &Date_Time, &Amount};
  }
};

struct PasargadFields {
  std::u16string Request_Number, Transaction_Status, Amount, Card_Number, Transaction_SN, Date_Time, RRN,
      Terminal_Number, Market_ID, Software_Ver, Unic_Transaction_SN;
  std::array<std::u16string*, 11> Texts() {
    return {&Request_Number, &Transaction_Status, &Amount,    &Card_Number,  &Transaction_SN,     &Date_Time,
            &RRN,            &Terminal_Number,    &Market_ID, &Software_Ver, &Unic_Transaction_SN};
  }
};

struct BehpardakhtFields {
  std::u16string Response_Code, Transaction_SN, Amount, RRN, Trans_Date, Terminal_ID, Card_Number, Trans_Time,
      Shomare_Hesab, Trace_Number;
  std::array<std::u16string*, 10> Texts() {
    return {&Response_Code, &Transaction_SN, &Amount,     &RRN,           &Trans_Date,
            &Terminal_ID,   &Card_Number,    &Trans_Time, &Shomare_Hesab, &Trace_Number};
  }
};

struct IranKishFields {
  std::u16string Peygiri_NO, RRN, Response_Code, SN, Transaction_Date, Transaction_Time, Amount, Receiption_ID,
      Terminal_ID, Card_NO;
  std::array<std::u16string*, 10> Texts() {
    return {&Peygiri_NO, &RRN,    &Response_Code, &SN,          &Transaction_Date,
            &Transaction_Time, &Amount, &Receiption_ID, &Terminal_ID, &Card_NO};
  }
};

struct AsanFields {
  std::u16string Response_Code, Amount, RRN, Trace_NO, Date_Time, Merchant_ID, Terminal_ID, Card_Number,
      Message_ID;
  std::array<std::u16string*, 9> Texts() {
    return {&Response_Code, &Amount,      &RRN,         &Trace_NO,  &Date_Time,
            &Merchant_ID,   &Terminal_ID, &Card_Number, &Message_ID};
  }
};

struct SadadFields {
  std::u16string Response_Code, Amount, Card_Number, Proccessing_Code, Transaction_Number, RRN, Approval_Code,
      Transaction_Date, Transaction_Time, Merchant_ID, Terminal_ID;
  std::array<std::u16string*, 11> Texts() {
    return {&Response_Code, &Amount,           &Card_Number,      &Proccessing_Code,
            &Transaction_Number, &RRN,         &Approval_Code,    &Transaction_Date,
            &Transaction_Time,   &Merchant_ID, &Terminal_ID};
  }
};

struct MabnaFields {
  std::u16string Application_Name, Message_Type, ApplicationResponse_Code, Switch_Response_code, Terminal_ID,
      Amount, STAN, Primary_Account_Number, Time_Local_Trans, Date_Local_Trans, System_Trace_Number,
      Approval_Code, Pos_Serial;
  std::array<std::u16string*, 13> Texts() {
    return {&Application_Name,    &Message_Type,     &ApplicationResponse_Code, &Switch_Response_code,
            &Terminal_ID,         &Amount,           &STAN,                     &Primary_Account_Number,
            &Time_Local_Trans,    &Date_Local_Trans, &System_Trace_Number,      &Approval_Code,
            &Pos_Serial};
  }
};

struct NavacoFields {
  std::u16string Trans_Code, STAN, RRN, Terminal, Merchant, PAN, Amount, Dat, Tim, transactionStatus;
  std::array<std::u16string*, 10> Texts() {
    return {&Trans_Code, &STAN, &RRN, &Terminal, &Merchant, &PAN, &Amount, &Dat, &Tim, &transactionStatus};
  }
};

// Sets every text of a provider's fields to `value` (a purchase's reset).
template <typename Fields>
void SetAllTexts(Fields& fields, const std::u16string& value) {
  for (std::u16string* text : fields.Texts()) *text = value;
}

// The provider settings and the few extra flags that live beside the slots.
struct ProviderSettings {
  int32_t SadadPosType = 1;          // Sadad terminal model: 1 or 2 are spoken
  uint8_t BehpardakhtProtocol = 3;   // 1 or 3
  int32_t MabnaVersion = 310;        // 310: the version-310 layout; else the older one
  std::u16string IranKishSerial, IranKishTerminal, IranKishAcceptor;  // the stored Iran Kish ids
  std::string AsanSentMessageID;     // the message number of the last Asan Pardakht request
  bool SayanAcknowledged = false;
  int16_t SayanPort = 0;
};

struct ProviderResults {
  ProviderSlots<SayanFields> sayan{.result = {}, .last_text = {}, .done = true};  // set until a purchase sends
  ProviderSlots<ArianFields> arian;
  ProviderSlots<SamanFields> saman;
  ProviderSlots<ParsianFields> parsian;
  ProviderSlots<FanavaFields> fanava;
  ProviderSlots<PasargadFields> pasargad;
  ProviderSlots<BehpardakhtFields> behpardakht;
  ProviderSlots<IranKishFields> irankish;
  ProviderSlots<AsanFields> asan;
  ProviderSlots<SadadFields> sadad;
  ProviderSlots<MabnaFields> mabna;
  ProviderSlots<NavacoFields> navaco;
  ProviderSettings settings;

  // The done flag and last text of a provider by company number (what the
  // cancel methods and the company-number methods need); nothing for a
  // number outside 1 to 12.
  bool* DoneFlag(int company);
  std::u16string* LastText(int company);
};

}  // namespace qz
