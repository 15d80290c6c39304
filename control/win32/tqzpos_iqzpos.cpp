// TQZPOS: IDispatch, the form's properties and the members of IQZPOS that
// belong to the control object itself.
#include <olectl.h>

#include "control/state.h"
#include "control/version.h"
#include "control/win32/about_box.h"
#include "control/win32/font_sink.h"
#include "control/win32/result_texts.h"
#include "control/win32/tqzpos.h"

namespace qz::win32 {

namespace {

[[noreturn]] void InvalidValue() {
  throw ComError(CTL_E_INVALIDPROPERTYVALUE, "Invalid property value");
}

bool IsTrue(VARIANT_BOOL v) { return v != VARIANT_FALSE; }

// Dispatch ids of the properties.
enum PropertyId : DISPID {
  kVisible = 1,
  kAutoScroll = 2,
  kAutoSize = 3,
  kAxBorderStyle = 4,
  kKeyPreview = 5,
  kPixelsPerInch = 6,
  kPrintScale = 7,
  kScaled = 8,
  kDropTarget = 10,
  kHelpFile = 11,
  kDoubleBuffered = 12,
  kCursor = 15,
  kHelpType = 16,
  kHelpKeyword = 17,
};

}  // namespace

// --- IDispatch -------------------------------------------------------------------

HRESULT TQZPOS::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT TQZPOS::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  return dispatchInfo_.CopyTo(info);
}

HRESULT TQZPOS::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  return ::DispGetIDsOfNames(dispatchInfo_.Get(), names, count, ids);
}

HRESULT TQZPOS::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  SelfRef hold(this);
  ::SetErrorInfo(0, nullptr);
  HRESULT hr =
      interfaceInfo_->Invoke(static_cast<IQZPOS*>(this), id, flags, params, result, excep, argErr);
  if (hr == DISP_E_EXCEPTION && excep) {
    // Make sure the caller gets the member's error information, in excep
    // and on the thread.
    if (excep->pfnDeferredFillIn) {
      excep->pfnDeferredFillIn(excep);
      excep->pfnDeferredFillIn = nullptr;
    }
    ComPtr<IErrorInfo> info;
    if (::GetErrorInfo(0, info.Put()) == S_OK && info) {
      if (!excep->bstrDescription) info->GetDescription(&excep->bstrDescription);
      if (!excep->bstrSource) info->GetSource(&excep->bstrSource);
      // Handed back to the thread for callers that ask for it.
      ::SetErrorInfo(0, info.Get());
    } else {
      // The dispatcher took the thread's error information into excep
      // (Wine's does): the thread gets it again from there.
      ReportError(excep->scode, FromBstr(excep->bstrDescription));
    }
  }
  return hr;
}

// --- Properties ------------------------------------------------------------------

void TQZPOS::PropertyChanged(DISPID id) {
  form_->ApplyProperties();
  dirty_ = true;
  if (freezeCount_ == 0) {
    for (const ComPtr<IUnknown>& sink : propNotifyCP_->Sinks()) {
      ComPtr<IPropertyNotifySink> notify;
      if (SUCCEEDED(sink.As(notify))) notify->OnChanged(id);
    }
  }
  NotifyViewChange();
}

#define QZ_BOOL_PROPERTY(Name, id)                  \
  HRESULT TQZPOS::get_##Name(VARIANT_BOOL* Value) { \
    return Run([&] {                                \
      CheckOutPointer(Value);                       \
      *Value = ToVariantBool(form_->Props().Name);  \
    });                                             \
  }                                                 \
  HRESULT TQZPOS::put_##Name(VARIANT_BOOL Value) {  \
    return Run([&] {                                \
      form_->Props().Name = IsTrue(Value);          \
      PropertyChanged(id);                          \
    });                                             \
  }

#define QZ_TEXT_PROPERTY(Name, id)           \
  HRESULT TQZPOS::get_##Name(BSTR* Value) {  \
    return Run([&] {                         \
      CheckOutPointer(Value);                \
      *Value = nullptr;                      \
      PutText(Value, form_->Props().Name);   \
    });                                      \
  }                                          \
  HRESULT TQZPOS::put_##Name(BSTR Value) {   \
    return Run([&] {                         \
      form_->Props().Name = FromBstr(Value); \
      PropertyChanged(id);                   \
    });                                      \
  }

QZ_BOOL_PROPERTY(Visible, kVisible)
QZ_BOOL_PROPERTY(AutoScroll, kAutoScroll)
QZ_BOOL_PROPERTY(AutoSize, kAutoSize)
QZ_BOOL_PROPERTY(KeyPreview, kKeyPreview)
QZ_BOOL_PROPERTY(Scaled, kScaled)
QZ_BOOL_PROPERTY(DropTarget, kDropTarget)
QZ_BOOL_PROPERTY(DoubleBuffered, kDoubleBuffered)
QZ_BOOL_PROPERTY(Enabled, DISPID_ENABLED)
QZ_TEXT_PROPERTY(Caption, DISPID_CAPTION)
QZ_TEXT_PROPERTY(HelpFile, kHelpFile)
QZ_TEXT_PROPERTY(HelpKeyword, kHelpKeyword)

#undef QZ_BOOL_PROPERTY
#undef QZ_TEXT_PROPERTY

HRESULT TQZPOS::get_AxBorderStyle(::TxActiveFormBorderStyle* Value) {
  return Run([&] {
    CheckOutPointer(Value);
    *Value = static_cast<::TxActiveFormBorderStyle>(form_->Props().AxBorderStyle);
  });
}

HRESULT TQZPOS::put_AxBorderStyle(::TxActiveFormBorderStyle Value) {
  return Run([&] {
    if (!IsValidBorderStyle(static_cast<int32_t>(Value))) InvalidValue();
    form_->Props().AxBorderStyle = static_cast<TxBorderStyle>(Value);
    PropertyChanged(kAxBorderStyle);
  });
}

HRESULT TQZPOS::get_Color(OLE_COLOR* Value) {
  return Run([&] {
    CheckOutPointer(Value);
    *Value = form_->Props().Color;
  });
}

HRESULT TQZPOS::put_Color(OLE_COLOR Value) {
  return Run([&] {
    COLORREF cr;
    if (FAILED(::OleTranslateColor(Value, nullptr, &cr))) InvalidValue();
    form_->Props().Color = Value;
    PropertyChanged(DISPID_BACKCOLOR);
  });
}

HRESULT TQZPOS::get_Font(IFontDisp** Value) {
  return Run([&] {
    CheckOutPointer(Value);
    *Value = nullptr;
    ComPtr<IFontDisp> disp;
    ThrowIfFailed(font_.As(disp), "The font is not available");
    *Value = disp.Detach();
  });
}

HRESULT TQZPOS::put_Font(IFontDisp* Value) {
  return Run([&] {
    if (!Value) InvalidValue();
    // The given font's attributes become the form's font.
    ComPtr<IFont> given;
    if (FAILED(Value->QueryInterface(IID_IFont, given.PutVoid()))) InvalidValue();
    FontSpec fontValues = form_->Props().Font;
    Bstr name;
    CY size{};
    BOOL italic = FALSE, underline = FALSE, strike = FALSE;
    SHORT weight = 0, charset = 0;
    if (FAILED(given->get_Name(name.Put())) || FAILED(given->get_Size(&size)) ||
        FAILED(given->get_Weight(&weight)) || FAILED(given->get_Italic(&italic)) ||
        FAILED(given->get_Underline(&underline)) || FAILED(given->get_Strikethrough(&strike)) ||
        FAILED(given->get_Charset(&charset))) {
      InvalidValue();
    }
    if (name.Length() == 0 || size.int64 <= 0) InvalidValue();
    fontValues.Name = name.Text();
    fontValues.Size = size.int64;
    fontValues.Weight = weight;
    fontValues.Italic = italic != FALSE;
    fontValues.Underline = underline != FALSE;
    fontValues.Strikethrough = strike != FALSE;
    fontValues.Charset = charset;
    form_->Props().Font = fontValues;
    SyncFontObject();
    PropertyChanged(DISPID_FONT);
  });
}

HRESULT TQZPOS::putref_Font(IFontDisp* Value) { return put_Font(Value); }

HRESULT TQZPOS::get_PixelsPerInch(long* Value) {
  return Run([&] {
    CheckOutPointer(Value);
    *Value = form_->Props().PixelsPerInch;
  });
}

HRESULT TQZPOS::put_PixelsPerInch(long Value) {
  return Run([&] {
    if (Value <= 0) InvalidValue();
    form_->Props().PixelsPerInch = Value;
    PropertyChanged(kPixelsPerInch);
  });
}

HRESULT TQZPOS::get_PrintScale(::TxPrintScale* Value) {
  return Run([&] {
    CheckOutPointer(Value);
    *Value = static_cast<::TxPrintScale>(form_->Props().PrintScale);
  });
}

HRESULT TQZPOS::put_PrintScale(::TxPrintScale Value) {
  return Run([&] {
    if (!IsValidPrintScale(static_cast<int32_t>(Value))) InvalidValue();
    form_->Props().PrintScale = static_cast<qz::TxPrintScale>(Value);
    PropertyChanged(kPrintScale);
  });
}

HRESULT TQZPOS::get_Active(VARIANT_BOOL* Value) {
  return Run([&] {
    CheckOutPointer(Value);
    *Value = ToVariantBool(uiActive_ || form_->HasFocus());
  });
}

HRESULT TQZPOS::get_AlignDisabled(VARIANT_BOOL* Value) {
  return Run([&] {
    CheckOutPointer(Value);
    *Value = VARIANT_FALSE;  // the form never disables its alignment
  });
}

HRESULT TQZPOS::get_VisibleDockClientCount(long* Value) {
  return Run([&] {
    CheckOutPointer(Value);
    *Value = 0;  // nothing docks on the form
  });
}

HRESULT TQZPOS::get_Cursor(short* Value) {
  return Run([&] {
    CheckOutPointer(Value);
    *Value = form_->Props().Cursor;
  });
}

HRESULT TQZPOS::put_Cursor(short Value) {
  return Run([&] {
    form_->Props().Cursor = Value;
    PropertyChanged(kCursor);
  });
}

HRESULT TQZPOS::get_HelpType(::TxHelpType* Value) {
  return Run([&] {
    CheckOutPointer(Value);
    *Value = static_cast<::TxHelpType>(form_->Props().HelpType);
  });
}

HRESULT TQZPOS::put_HelpType(::TxHelpType Value) {
  return Run([&] {
    if (!IsValidHelpType(static_cast<int32_t>(Value))) InvalidValue();
    form_->Props().HelpType = static_cast<qz::TxHelpType>(Value);
    PropertyChanged(kHelpType);
  });
}

// --- The OLE font ------------------------------------------------------------

void TQZPOS::SyncFontObject() {
  const FontSpec& fontValues = form_->Props().Font;
  if (!font_) {
    FONTDESC desc{};
    desc.cbSizeofstruct = sizeof(desc);
    Bstr name(fontValues.Name);
    desc.lpstrName = name.Get();
    desc.cySize.int64 = fontValues.Size;
    desc.sWeight = fontValues.Weight;
    desc.sCharset = fontValues.Charset;
    desc.fItalic = fontValues.Italic;
    desc.fUnderline = fontValues.Underline;
    desc.fStrikethrough = fontValues.Strikethrough;
    ThrowIfFailed(::OleCreateFontIndirect(&desc, IID_IFont, font_.PutVoid()),
                  "Cannot create the font");
    // Changes made to the font object reach the form.
    fontSink_ = ComPtr<FontNotifySink>::Attach(new FontNotifySink(this));
    ComPtr<IConnectionPointContainer> cpc;
    ComPtr<IConnectionPoint> cp;
    if (SUCCEEDED(font_.As(cpc)) &&
        SUCCEEDED(cpc->FindConnectionPoint(IID_IPropertyNotifySink, cp.Put()))) {
      cp->Advise(static_cast<IPropertyNotifySink*>(fontSink_.Get()), &fontCookie_);
    }
    return;
  }
  syncingFont_ = true;
  Bstr name(fontValues.Name);
  CY size;
  size.int64 = fontValues.Size;
  font_->put_Name(name.Get());
  font_->put_Size(size);
  font_->put_Weight(fontValues.Weight);
  font_->put_Charset(fontValues.Charset);
  font_->put_Italic(fontValues.Italic);
  font_->put_Underline(fontValues.Underline);
  font_->put_Strikethrough(fontValues.Strikethrough);
  syncingFont_ = false;
}

void TQZPOS::FontChanged() {
  if (syncingFont_ || !font_ || !form_) return;
  FontSpec fontValues = form_->Props().Font;
  Bstr name;
  CY size{};
  BOOL italic = FALSE, underline = FALSE, strike = FALSE;
  SHORT weight = 0, charset = 0;
  if (SUCCEEDED(font_->get_Name(name.Put())) && name.Length() > 0) fontValues.Name = name.Text();
  if (SUCCEEDED(font_->get_Size(&size)) && size.int64 > 0) fontValues.Size = size.int64;
  if (SUCCEEDED(font_->get_Weight(&weight))) fontValues.Weight = weight;
  if (SUCCEEDED(font_->get_Charset(&charset))) fontValues.Charset = charset;
  if (SUCCEEDED(font_->get_Italic(&italic))) fontValues.Italic = italic != FALSE;
  if (SUCCEEDED(font_->get_Underline(&underline))) fontValues.Underline = underline != FALSE;
  if (SUCCEEDED(font_->get_Strikethrough(&strike))) fontValues.Strikethrough = strike != FALSE;
  if (fontValues == form_->Props().Font) return;
  form_->Props().Font = fontValues;
  PropertyChanged(DISPID_FONT);
}

// --- Members of the control object ---------------------------------------------

HRESULT TQZPOS::AboutBox() {
  return Run([&] { ShowAboutBox(); });
}

HRESULT TQZPOS::POS_Ver(BSTR* Res) {
  return Run([&] {
    CheckOutPointer(Res);
    *Res = nullptr;
    PutText(Res, kVersionText);
  });
}

HRESULT TQZPOS::TAL_LIX_Soft_Ver(BSTR* Res) { return POS_Ver(Res); }

}  // namespace qz::win32
