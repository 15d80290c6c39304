/*
 * Reads the members of a control's dispatch type information and builds arguments so a sweep can
 * call every member through IDispatch. ReadMembers turns each function description into a
 * MemberDesc of parameter kinds and a result type. BuildArgs turns those kinds and an ArgumentSet
 * into VARIANTs in Invoke's reversed order, with storage for by-reference texts and numbers in the
 * MemberArgs. InvokeMember makes the call, naming the value argument for property puts. MemberArgs
 * frees the strings it made when it goes.
 */
#include "tests/win/support/member_calls.h"

#include <gtest/gtest.h>

namespace qz::win32::test {

namespace {

// The VARTYPE a result of that kind comes back as; kinds without a by-value result, such as the
// by-reference ones, map to VT_ILLEGAL.
VARTYPE ResultType(Arg a) {
  switch (a) {
    case Arg::kI2:
      return VT_I2;
    case Arg::kI4:
    case Arg::kEnum:
      return VT_I4;
    case Arg::kColor:
      return VT_UI4;
    case Arg::kBool:
      return VT_BOOL;
    case Arg::kText:
      return VT_BSTR;
    case Arg::kFont:
      return VT_DISPATCH;
    default:
      return VT_ILLEGAL;
  }
}

// The argument kind of a type, or none when the sweep cannot build one.
std::optional<Arg> KindOf(ITypeInfo* info, const TYPEDESC& t) {
  switch (t.vt) {
    case VT_I2:
      return Arg::kI2;
    case VT_I4:
    case VT_INT:
      return Arg::kI4;
    case VT_UI4:
      return Arg::kColor;
    case VT_BOOL:
      return Arg::kBool;
    case VT_BSTR:
      return Arg::kText;
    // A pointer is accepted only to a BSTR, a long or the font interface; a pointer to the font
    // interface stands for the font kind itself.
    case VT_PTR:
      if (t.lptdesc->vt == VT_BSTR) return Arg::kTextRef;
      if (t.lptdesc->vt == VT_I4) return Arg::kI4Ref;
      if (auto inner = KindOf(info, *t.lptdesc); inner == Arg::kFont) return inner;
      return std::nullopt;
    case VT_USERDEFINED: {
      ComPtr<ITypeInfo> ref;
      // User-defined types go through the referenced type information: an enum passes as a 4-byte
      // integer, and an alias as the type it names, recursively.
      if (FAILED(info->GetRefTypeInfo(t.hreftype, ref.Put()))) return std::nullopt;
      TYPEATTR* attr = nullptr;
      if (FAILED(ref->GetTypeAttr(&attr))) return std::nullopt;
      std::optional<Arg> kind;
      if (attr->typekind == TKIND_ENUM) kind = Arg::kEnum;
      if (attr->typekind == TKIND_ALIAS) kind = KindOf(ref.Get(), attr->tdescAlias);
      if ((attr->typekind == TKIND_DISPATCH || attr->typekind == TKIND_INTERFACE) &&
          attr->guid == IID_IFontDisp) {
        kind = Arg::kFont;  // the one interface a member takes
      }
      // Released on every path once GetTypeAttr succeeded, whatever kind was found.
      ref->ReleaseTypeAttr(attr);
      return kind;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

std::vector<MemberDesc> ReadMembers(ITypeInfo* info) {
  std::vector<MemberDesc> members;
  TYPEATTR* attr = nullptr;
  if (FAILED(info->GetTypeAttr(&attr))) {
    ADD_FAILURE() << "no type attributes";
    return members;
  }
  // cFuncs is copied out because the attributes are released before the loop.
  const WORD count = attr->cFuncs;
  info->ReleaseTypeAttr(attr);
  for (UINT i = 0; i < count; ++i) {
    FUNCDESC* f = nullptr;
    if (FAILED(info->GetFuncDesc(i, &f))) {
      ADD_FAILURE() << "no description of function " << i;
      continue;
    }
    if (f->wFuncFlags & FUNCFLAG_FRESTRICTED) {
      // Released on this path too, since continue skips the release at the loop's end.
      info->ReleaseFuncDesc(f);
      continue;  // IUnknown's and IDispatch's
    }
    MemberDesc m;
    Bstr name;
    info->GetDocumentation(f->memid, name.Put(), nullptr, nullptr, nullptr);
    m.name = name.Text();
    m.id = f->memid;
    m.invkind = f->invkind;
    // Indexed by INVOKE_* value (1 method, 2 get, 4 put, 8 putref): a property put of X is
    // labelled "X (put)".
    static const char* kKinds[] = {"", " (method)", " (get)", "",         " (put)",
                                   "", "",          "",       " (putref)"};
    m.label = U16ToUtf8(m.name) + kKinds[f->invkind];
    for (SHORT p = 0; p < f->cParams; ++p) {
      const ELEMDESC& e = f->lprgelemdescParam[p];
      const USHORT flags = e.paramdesc.wParamFlags;
      if (flags & PARAMFLAG_FRETVAL) {
        // The vtable form of the description: the result is the last parameter.
        if (auto k = KindOf(info, *e.tdesc.lptdesc)) m.result = ResultType(*k);
        // The retval parameter is not an argument the caller passes, so it stays out of params.
        continue;
      }
      auto k = KindOf(info, e.tdesc);
      if (!k) {
        ADD_FAILURE() << m.label << ": parameter " << p << " of a type the sweep cannot build";
        // Treated as a long after the failure is reported, so the member keeps its parameter count
        // and can still be called.
        k = Arg::kI4;
      }
      m.params.push_back(*k);
    }
    // A dispatch-form description returns the value directly instead of through a retval
    // parameter; HRESULT and void mean no value.
    if (f->elemdescFunc.tdesc.vt != VT_HRESULT && f->elemdescFunc.tdesc.vt != VT_VOID) {
      if (auto k = KindOf(info, f->elemdescFunc.tdesc)) m.result = ResultType(*k);
    }
    info->ReleaseFuncDesc(f);
    members.push_back(std::move(m));
  }
  return members;
}

std::vector<MemberDesc> ReadMembers(IDispatch* control) {
  ComPtr<ITypeInfo> info;
  // IDispatch::GetTypeInfo accepts only 0 as its index.
  if (FAILED(control->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Put())) || !info) {
    ADD_FAILURE() << "no type information";
    return {};
  }
  return ReadMembers(info.Get());
}

MemberArgs::~MemberArgs() {
  // Only by-value texts are owned BSTRs in v; by-reference entries point into texts, freed next,
  // so each string is freed once.
  for (VARIANT& x : v) {
    if (x.vt == VT_BSTR) ::SysFreeString(x.bstrVal);
  }
  for (BSTR b : texts) ::SysFreeString(b);
}

ComPtr<IFontDisp> MakeTestFont() {
  FONTDESC desc{sizeof(FONTDESC),
                const_cast<LPOLESTR>(L"Tahoma"),
                {},
                FW_NORMAL,
                ARABIC_CHARSET,
                FALSE,
                FALSE,
                FALSE};
  // cySize is a CURRENCY scaled by 10000, so 80000 is 8.0.
  desc.cySize.int64 = 80000;  // 8 points
  ComPtr<IFontDisp> font;
  EXPECT_EQ(::OleCreateFontIndirect(&desc, IID_IFontDisp, font.PutVoid()), S_OK);
  return font;
}

MemberArgs BuildArgs(const MemberDesc& m, const ArgumentSet& set, const TextSource& in_text,
                     const TextSource& in_out_text) {
  MemberArgs a;
  // Reserving the full count keeps texts and numbers from reallocating, because the VARIANTs hold
  // pointers to their elements.
  a.texts.reserve(m.params.size());
  a.numbers.reserve(m.params.size());
  std::vector<VARIANT> in;
  // Records each argument's kind and value: an I2 of 5 then a long of 7 gives "s5l7".
  auto mark = [&a](const char* tag, long long value) {
    a.fingerprint += tag;
    a.fingerprint += std::to_string(value);
  };
  for (Arg p : m.params) {
    VARIANT x;
    ::VariantInit(&x);
    switch (p) {
      case Arg::kI2:
        x.vt = VT_I2, x.iVal = set.i2;
        mark("s", set.i2);
        break;
      case Arg::kI4:
        x.vt = VT_I4, x.lVal = set.i4;
        mark("l", set.i4);
        break;
      case Arg::kColor:
        x.vt = VT_UI4, x.ulVal = set.color;
        mark("c", set.color);
        break;
      case Arg::kEnum:
        x.vt = VT_I4, x.lVal = set.enumValue;
        mark("e", set.enumValue);
        break;
      case Arg::kBool:
        x.vt = VT_BOOL, x.boolVal = set.boolean;
        mark("b", set.boolean);
        break;
      case Arg::kFont: {
        x.vt = VT_DISPATCH;
        // One font is made per font argument only when the set asks; fonts holds the reference
        // while the VARIANT carries the raw pointer.
        if (set.font) a.fonts.push_back(MakeTestFont());
        x.pdispVal = set.font ? a.fonts.back().Get() : nullptr;
        a.fingerprint += set.font ? "f" : "f0";
        break;
      }
      case Arg::kText:
      case Arg::kTextRef: {
        const std::optional<std::u16string> t = p == Arg::kText ? in_text() : in_out_text();
        // A source that answers no text gives a null BSTR.
        BSTR b = t ? ToBstr(*t) : nullptr;
        if (p == Arg::kTextRef) {
          // By-reference texts add only a marker, not their value.
          a.fingerprint += "&t";  // from the pool
        } else if (t) {
          // Length and hash stand in for the text, keeping the fingerprint short.
          mark("t", static_cast<long long>(t->size()));
          mark(":", static_cast<long long>(std::hash<std::u16string>{}(*t)));
        } else {
          a.fingerprint += "t-";
        }
        if (p == Arg::kText) {
          // Owned by the call's arguments; freed after it.
          x.vt = VT_BSTR, x.bstrVal = b;
          // texts and passed get one entry per text parameter, by value or by reference, in
          // parameter order.
          a.texts.push_back(nullptr);
          a.passed.push_back(std::nullopt);
          in.push_back(x);
          continue;
        }
        a.texts.push_back(b);
        a.passed.push_back(t);
        x.vt = VT_BYREF | VT_BSTR;
        // With nullRefs set, the member receives null by-reference pointers, exercising its
        // handling of them.
        x.pbstrVal = set.nullRefs ? nullptr : &a.texts.back();
        if (set.nullRefs) a.fingerprint += "@0";
        break;
      }
      case Arg::kI4Ref:
        a.numbers.push_back(set.i4);
        x.vt = VT_BYREF | VT_I4;
        x.plVal = set.nullRefs ? nullptr : &a.numbers.back();
        if (set.nullRefs) {
          a.fingerprint += "&l@0";
        } else {
          mark("&l", set.i4);
        }
        break;
    }
    in.push_back(x);
  }
  // Invoke expects the last parameter first.
  a.v.assign(in.rbegin(), in.rend());
  return a;
}

HRESULT InvokeMember(IDispatch* control, const MemberDesc& m, MemberArgs& args, Variant* result,
                     EXCEPINFO* ex, UINT* arg_err) {
  // A property put must name its value argument DISPID_PROPERTYPUT, as Invoke requires.
  DISPID named = DISPID_PROPERTYPUT;
  const bool put = m.invkind == INVOKE_PROPERTYPUT || m.invkind == INVOKE_PROPERTYPUTREF;
  DISPPARAMS params{args.v.empty() ? nullptr : args.v.data(), put ? &named : nullptr,
                    static_cast<UINT>(args.v.size()), put ? 1u : 0u};
  // A script host asks for a method's result as a property get too.
  WORD flags = static_cast<WORD>(m.invkind);
  if (m.invkind == INVOKE_FUNC && m.result != VT_EMPTY) flags |= DISPATCH_PROPERTYGET;
  // A put never asks for a result, and neither does a caller that passes no result.
  return control->Invoke(m.id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                         put || !result ? nullptr : result->Put(), ex, arg_err);
}

}  // namespace qz::win32::test
