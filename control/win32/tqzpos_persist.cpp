// TQZPOS: the form's state in a host's document (stream, storage and
// property bag).
#include <olectl.h>

#include <vector>

#include "control/win32/tqzpos.h"

namespace qz::win32 {

namespace {

constexpr wchar_t kStorageStream[] = L"Contents";

// Reads exactly n bytes; false when the stream has fewer.
bool ReadAll(IStream* s, void* buf, ULONG n) {
  ULONG done = 0;
  auto* p = static_cast<uint8_t*>(buf);
  while (done < n) {
    ULONG got = 0;
    HRESULT hr = s->Read(p + done, n - done, &got);
    if (FAILED(hr) || got == 0) return false;
    done += got;
  }
  return true;
}

HRESULT WriteAll(IStream* s, const std::vector<uint8_t>& data) {
  ULONG done = 0;
  while (done < data.size()) {
    ULONG wrote = 0;
    HRESULT hr = s->Write(data.data() + done, static_cast<ULONG>(data.size() - done), &wrote);
    if (FAILED(hr)) return hr;
    if (wrote == 0) return STG_E_MEDIUMFULL;
    done += wrote;
  }
  return S_OK;
}

// Reads a form-state record from a stream into props; the defaults when
// the stream holds something this control cannot read.
FormProperties ReadFormState(IStream* stream) {
  FormProperties props;
  uint8_t header[kFormStateHeaderSize];
  if (!ReadAll(stream, header, sizeof(header))) return props;
  auto size = FormStatePayloadSize(header);
  if (!size) return props;
  std::vector<uint8_t> all(header, header + sizeof(header));
  all.resize(sizeof(header) + *size);
  if (!ReadAll(stream, all.data() + sizeof(header), *size)) return props;
  FormProperties loaded;
  if (DecodeFormState(all, loaded)) props = loaded;
  return props;
}

}  // namespace

void TQZPOS::ApplyLoadedProperties(const FormProperties& props) {
  form_->Props() = props;
  SyncFontObject();
  form_->ApplyProperties();
  NotifyViewChange();
}

HRESULT TQZPOS::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_QZPOS;
  return S_OK;
}

HRESULT TQZPOS::IsDirty() { return dirty_ ? S_OK : S_FALSE; }

HRESULT TQZPOS::InitNew() {
  SelfRef hold(this);
  ApplyLoadedProperties(FormProperties{});
  dirty_ = false;
  return S_OK;
}

// A stream that this control did not write (another program's form state,
// damaged data) leaves the defaults in place; loading still succeeds.
HRESULT TQZPOS::Load(LPSTREAM stream) {
  if (!stream) return E_POINTER;
  SelfRef hold(this);
  try {
    ApplyLoadedProperties(ReadFormState(stream));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  dirty_ = false;
  return S_OK;
}

HRESULT TQZPOS::Save(LPSTREAM stream, BOOL clearDirty) {
  if (!stream) return E_POINTER;
  HRESULT hr;
  try {
    hr = WriteAll(stream, EncodeFormState(form_->Props()));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  if (SUCCEEDED(hr) && clearDirty) dirty_ = false;
  return hr;
}

HRESULT TQZPOS::GetSizeMax(ULARGE_INTEGER* size) {
  if (!size) return E_POINTER;
  try {
    size->QuadPart = EncodeFormState(form_->Props()).size();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

// --- IPersistStorage ---------------------------------------------------------------

HRESULT TQZPOS::InitNew(IStorage* storage) {
  if (!storage) return E_POINTER;
  return InitNew();
}

HRESULT TQZPOS::Load(IStorage* storage) {
  if (!storage) return E_POINTER;
  ComPtr<IStream> stream;
  HRESULT hr = storage->OpenStream(kStorageStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                   stream.Put());
  if (FAILED(hr)) return InitNew();  // nothing of ours in it: the defaults
  return Load(stream.Get());
}

HRESULT TQZPOS::Save(IStorage* storage, BOOL) {
  if (!storage) return E_POINTER;
  ComPtr<IStream> stream;
  HRESULT hr = storage->CreateStream(
      kStorageStream, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.Put());
  if (FAILED(hr)) return hr;
  return Save(stream.Get(), TRUE);
}

HRESULT TQZPOS::SaveCompleted(IStorage*) { return S_OK; }

HRESULT TQZPOS::HandsOffStorage() { return S_OK; }

// --- IPersistPropertyBag -----------------------------------------------------------

namespace {

// Reads one value of the bag as type vt; false when missing or unusable.
bool ReadBag(IPropertyBag* bag, IErrorLog* log, const wchar_t* name, VARTYPE vt, Variant& out) {
  VARIANT& v = *out.Put();
  v.llVal = 0;
  v.vt = vt;  // the type the control wants
  if (FAILED(bag->Read(name, &v, log))) {
    v.vt = VT_EMPTY;
    return false;
  }
  if (v.vt != vt && FAILED(::VariantChangeType(&v, &v, 0, vt))) return false;
  return true;
}

HRESULT WriteBag(IPropertyBag* bag, const wchar_t* name, VARIANT& v) {
  HRESULT hr = bag->Write(name, &v);
  ::VariantClear(&v);
  return hr;
}

}  // namespace

HRESULT TQZPOS::Load(IPropertyBag* bag, IErrorLog* log) {
  if (!bag) return E_POINTER;
  SelfRef hold(this);
  // Values that are missing or that the control cannot use keep their
  // defaults.
  FormProperties p;
  Variant v;
  auto boolean = [&](const wchar_t* name, bool& field) {
    if (ReadBag(bag, log, name, VT_BOOL, v)) field = v.Get().boolVal != VARIANT_FALSE;
  };
  auto text = [&](const wchar_t* name, std::u16string& field) {
    if (ReadBag(bag, log, name, VT_BSTR, v)) field = FromBstr(v.Get().bstrVal);
  };
  auto integer = [&](const wchar_t* name, int32_t& field, bool (*valid)(int32_t)) {
    if (ReadBag(bag, log, name, VT_I4, v) && (!valid || valid(v.Get().lVal))) field = v.Get().lVal;
  };
  try {
    boolean(L"Visible", p.Visible);
    boolean(L"AutoScroll", p.AutoScroll);
    boolean(L"AutoSize", p.AutoSize);
    int32_t border = static_cast<int32_t>(p.AxBorderStyle);
    integer(L"AxBorderStyle", border, IsValidBorderStyle);
    p.AxBorderStyle = static_cast<TxBorderStyle>(border);
    text(L"Caption", p.Caption);
    int32_t color = static_cast<int32_t>(p.Color);
    integer(L"Color", color, nullptr);
    p.Color = static_cast<uint32_t>(color);
    std::u16string fontName = p.Font.Name;
    text(L"FontName", fontName);
    if (!fontName.empty()) p.Font.Name = fontName;
    if (ReadBag(bag, log, L"FontSize", VT_CY, v) && v.Get().cyVal.int64 > 0) {
      p.Font.Size = v.Get().cyVal.int64;
    }
    int32_t weight = p.Font.Weight, charset = p.Font.Charset;
    integer(L"FontWeight", weight, [](int32_t w) { return w >= 0 && w <= 1000; });
    integer(L"FontCharset", charset, [](int32_t c) { return c >= 0 && c <= 255; });
    p.Font.Weight = static_cast<int16_t>(weight);
    p.Font.Charset = static_cast<int16_t>(charset);
    boolean(L"FontItalic", p.Font.Italic);
    boolean(L"FontUnderline", p.Font.Underline);
    boolean(L"FontStrikethrough", p.Font.Strikethrough);
    boolean(L"KeyPreview", p.KeyPreview);
    integer(L"PixelsPerInch", p.PixelsPerInch, [](int32_t d) { return d > 0; });
    int32_t scale = static_cast<int32_t>(p.PrintScale);
    integer(L"PrintScale", scale, IsValidPrintScale);
    p.PrintScale = static_cast<qz::TxPrintScale>(scale);
    boolean(L"Scaled", p.Scaled);
    boolean(L"DropTarget", p.DropTarget);
    text(L"HelpFile", p.HelpFile);
    boolean(L"DoubleBuffered", p.DoubleBuffered);
    boolean(L"Enabled", p.Enabled);
    int32_t cursor = p.Cursor;
    integer(L"Cursor", cursor, [](int32_t c) { return c >= INT16_MIN && c <= INT16_MAX; });
    p.Cursor = static_cast<int16_t>(cursor);
    int32_t help = static_cast<int32_t>(p.HelpType);
    integer(L"HelpType", help, IsValidHelpType);
    p.HelpType = static_cast<qz::TxHelpType>(help);
    text(L"HelpKeyword", p.HelpKeyword);
    integer(L"_ExtentX", p.ExtentX, [](int32_t e) { return e >= 0; });
    integer(L"_ExtentY", p.ExtentY, [](int32_t e) { return e >= 0; });
    ApplyLoadedProperties(p);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  dirty_ = false;
  return S_OK;
}

HRESULT TQZPOS::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
  if (!bag) return E_POINTER;
  const FormProperties& p = form_->Props();
  HRESULT hr = S_OK;
  auto put = [&](const wchar_t* name, VARIANT v) {
    if (SUCCEEDED(hr)) {
      hr = WriteBag(bag, name, v);
    } else {
      ::VariantClear(&v);
    }
  };
  auto boolean = [&](const wchar_t* name, bool b) {
    VARIANT v;
    v.vt = VT_BOOL;
    v.boolVal = ToVariantBool(b);
    put(name, v);
  };
  auto integer = [&](const wchar_t* name, int32_t i) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = i;
    put(name, v);
  };
  auto text = [&](const wchar_t* name, const std::u16string& s) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = ToBstr(s);
    if (!v.bstrVal) {
      hr = E_OUTOFMEMORY;
      return;
    }
    put(name, v);
  };
  boolean(L"Visible", p.Visible);
  boolean(L"AutoScroll", p.AutoScroll);
  boolean(L"AutoSize", p.AutoSize);
  integer(L"AxBorderStyle", static_cast<int32_t>(p.AxBorderStyle));
  text(L"Caption", p.Caption);
  integer(L"Color", static_cast<int32_t>(p.Color));
  text(L"FontName", p.Font.Name);
  {
    VARIANT v;
    v.vt = VT_CY;
    v.cyVal.int64 = p.Font.Size;
    put(L"FontSize", v);
  }
  integer(L"FontWeight", p.Font.Weight);
  integer(L"FontCharset", p.Font.Charset);
  boolean(L"FontItalic", p.Font.Italic);
  boolean(L"FontUnderline", p.Font.Underline);
  boolean(L"FontStrikethrough", p.Font.Strikethrough);
  boolean(L"KeyPreview", p.KeyPreview);
  integer(L"PixelsPerInch", p.PixelsPerInch);
  integer(L"PrintScale", static_cast<int32_t>(p.PrintScale));
  boolean(L"Scaled", p.Scaled);
  boolean(L"DropTarget", p.DropTarget);
  text(L"HelpFile", p.HelpFile);
  boolean(L"DoubleBuffered", p.DoubleBuffered);
  boolean(L"Enabled", p.Enabled);
  integer(L"Cursor", p.Cursor);
  integer(L"HelpType", static_cast<int32_t>(p.HelpType));
  text(L"HelpKeyword", p.HelpKeyword);
  integer(L"_ExtentX", p.ExtentX);
  integer(L"_ExtentY", p.ExtentY);
  if (SUCCEEDED(hr) && clearDirty) dirty_ = false;
  return hr;
}

}  // namespace qz::win32
