// The type library embedded in QZTALLIX.dll, read back through the
// system's type-library services: the platform, every member of IQZPOS with
// its dispatch id, kind, parameters and vtable slot, the event interface,
// the class and the enumerations.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win/support/com_test.h"

namespace qz::win32::test {
namespace {

// How a member is invoked. InvokeKind maps each kind to the INVOKEKIND that the library records.
enum Kind { kGet, kPut, kPutref, kMethod };

// One row per FUNCDESC of the vtable view, compared field by field in
// EveryMemberHasItsDispidKindParametersAndVtableSlot.
struct Member {
  const wchar_t* name;
  Kind kind;
  // A property's get and put rows share one dispid, so both rows resolve to it by name.
  DISPID dispid;
  // Counts every parameter including the [out, retval] one, as FUNCDESC::cParams does. Visible's
  // getter has 1 with ">BOOL", and Sayan_Buy has 4: three inputs and the result.
  int params;
  // Parameter types in order: I2, I4, BSTR, BOOL or a type name; "&" marks
  // an in-out parameter, ">" the [out, retval] result.
  const char* signature;
};

// IQZPOS in vtable order (after the seven members of IUnknown and
// IDispatch).
const Member kMembers[] = {
    {L"Visible", kGet, 1, 1, ">BOOL"},
    {L"Visible", kPut, 1, 1, "BOOL"},
    {L"AutoScroll", kGet, 2, 1, ">BOOL"},
    {L"AutoScroll", kPut, 2, 1, "BOOL"},
    {L"AutoSize", kGet, 3, 1, ">BOOL"},
    {L"AutoSize", kPut, 3, 1, "BOOL"},
    {L"AxBorderStyle", kGet, 4, 1, ">TxActiveFormBorderStyle"},
    {L"AxBorderStyle", kPut, 4, 1, "TxActiveFormBorderStyle"},
    {L"Caption", kGet, -518, 1, ">BSTR"},
    {L"Caption", kPut, -518, 1, "BSTR"},
    {L"Color", kGet, -501, 1, ">OLE_COLOR"},
    {L"Color", kPut, -501, 1, "OLE_COLOR"},
    {L"Font", kGet, -512, 1, ">IFontDisp*"},
    {L"Font", kPut, -512, 1, "IFontDisp*"},
    {L"Font", kPutref, -512, 1, "IFontDisp*"},
    {L"KeyPreview", kGet, 5, 1, ">BOOL"},
    {L"KeyPreview", kPut, 5, 1, "BOOL"},
    {L"PixelsPerInch", kGet, 6, 1, ">I4"},
    {L"PixelsPerInch", kPut, 6, 1, "I4"},
    {L"PrintScale", kGet, 7, 1, ">TxPrintScale"},
    {L"PrintScale", kPut, 7, 1, "TxPrintScale"},
    {L"Scaled", kGet, 8, 1, ">BOOL"},
    {L"Scaled", kPut, 8, 1, "BOOL"},
    {L"Active", kGet, 9, 1, ">BOOL"},
    {L"DropTarget", kGet, 10, 1, ">BOOL"},
    {L"DropTarget", kPut, 10, 1, "BOOL"},
    {L"HelpFile", kGet, 11, 1, ">BSTR"},
    {L"HelpFile", kPut, 11, 1, "BSTR"},
    {L"DoubleBuffered", kGet, 12, 1, ">BOOL"},
    {L"DoubleBuffered", kPut, 12, 1, "BOOL"},
    {L"AlignDisabled", kGet, 13, 1, ">BOOL"},
    {L"VisibleDockClientCount", kGet, 14, 1, ">I4"},
    {L"Enabled", kGet, -514, 1, ">BOOL"},
    {L"Enabled", kPut, -514, 1, "BOOL"},
    {L"Cursor", kGet, 15, 1, ">I2"},
    {L"Cursor", kPut, 15, 1, "I2"},
    {L"HelpType", kGet, 16, 1, ">TxHelpType"},
    {L"HelpType", kPut, 16, 1, "TxHelpType"},
    {L"HelpKeyword", kGet, 17, 1, ">BSTR"},
    {L"HelpKeyword", kPut, 17, 1, "BSTR"},
    {L"AboutBox", kMethod, -552, 0, ""},
    {L"POS_Select_Device", kMethod, 201, 2, "I2 >BSTR"},
    {L"POS_Search_Devices", kMethod, 202, 0, ""},
    {L"POS_DeviceCount", kMethod, 203, 1, ">I2"},
    {L"POS_Set_Vol", kMethod, 204, 2, "BSTR >BOOL"},
    {L"POS_Dev_INFO", kMethod, 205, 1, ">BSTR"},
    {L"Sayan_Buy", kMethod, 206, 4, "I2 I4 I2 >BOOL"},
    {L"PardakhtNovinArian", kMethod, 207, 4, "I2 I4 I2 >BOOL"},
    {L"SamanKish_Buy", kMethod, 208, 7, "I2 I4 BSTR I2 BSTR I2 >BOOL"},
    {L"Parsian_Buy", kMethod, 209, 15,
     "I2 BSTR I4 BSTR BSTR BSTR BSTR BSTR BSTR BSTR BSTR I2 BSTR I2 >BOOL"},
    {L"Fanava_Buy", kMethod, 210, 6, "I2 I4 I2 BSTR I2 >BOOL"},
    {L"Pasargad_Buy", kMethod, 211, 13, "I2 I2 I2 I2 I2 I4 BSTR BSTR BSTR BSTR BSTR I2 >BOOL"},
    {L"Pasargad_Cancel_Transaction", kMethod, 212, 3, "I2 I2 >BOOL"},
    {L"Behpardakht_Buy", kMethod, 213, 6, "I2 I4 I2 BSTR I2 >BOOL"},
    {L"IranKish_Buy", kMethod, 214, 7, "I2 I4 BSTR BSTR BSTR I2 >BOOL"},
    {L"Asanpardakht_Buy", kMethod, 215, 6, "I2 I4 I2 I2 I2 >BOOL"},
    {L"Sadad_Buy", kMethod, 216, 6, "I2 I4 I2 I2 I2 >BOOL"},
    {L"R_Samankish_Buy", kMethod, 217, 12,
     "&BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"R_Fanava_Buy", kMethod, 218, 9, "&BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"R_Parsian_Buy", kMethod, 219, 8, "&BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"R_BehPardakht_Buy", kMethod, 220, 9,
     "&BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"R_Pasargad_Buy", kMethod, 221, 12,
     "&BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"R_IranKish_Buy", kMethod, 222, 11,
     "&BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"R_Pardakht_Novin_Buy", kMethod, 223, 9,
     "&BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"R_SayanCard_Buy", kMethod, 224, 5, "&BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"R_AsanPardakht_Buy", kMethod, 225, 10,
     "&BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"R_Sadad_Buy", kMethod, 226, 12,
     "&BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"Set_Baud", kMethod, 227, 4, "I4 I4 I4 >BOOL"},
    {L"Sayan_Cancel", kMethod, 228, 0, ""},
    {L"Asan_Cancel", kMethod, 229, 0, ""},
    {L"Sadad_Cancel", kMethod, 230, 0, ""},
    {L"Saman_Cancel", kMethod, 231, 0, ""},
    {L"FanAva_Cancel", kMethod, 232, 0, ""},
    {L"Parsian_Cancel", kMethod, 233, 0, ""},
    {L"Pasargad_Cancel", kMethod, 234, 0, ""},
    {L"BehPardakht_Cancel", kMethod, 235, 0, ""},
    {L"IranKish_Cancel", kMethod, 236, 0, ""},
    {L"PardakhtNovin_Cancel", kMethod, 237, 0, ""},
    {L"R_Parsian_Buy2", kMethod, 238, 9, "&BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"Mabna_Card", kMethod, 239, 8, "I2 I4 I4 I4 I4 BSTR I2 >BOOL"},
    {L"R_Mabna_Card", kMethod, 240, 14,
     "&BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"Mabna_Cancel", kMethod, 241, 0, ""},
    {L"Get_S_N", kMethod, 242, 1, ">BSTR"},
    {L"POS_Ver", kMethod, 243, 1, ">BSTR"},
    {L"R_BehPardakht_Buy2", kMethod, 244, 10,
     "&BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"Asanpardakht_Buy2", kMethod, 245, 6, "I2 BSTR BSTR BSTR I2 >BOOL"},
    {L"Sadad_Buy2", kMethod, 246, 6, "I2 BSTR BSTR BSTR I2 >BOOL"},
    {L"Parsian_Buy2", kMethod, 247, 15,
     "I2 BSTR I4 BSTR BSTR BSTR BSTR BSTR BSTR BSTR BSTR BSTR BSTR I2 >BOOL"},
    {L"SamanKish_Buy2", kMethod, 248, 7, "I2 BSTR BSTR BSTR BSTR I2 >BOOL"},
    {L"Fanava_Buy2", kMethod, 249, 6, "I2 BSTR BSTR BSTR I2 >BOOL"},
    {L"Pasargad_Buy2", kMethod, 250, 13, "I2 I2 I2 I2 BSTR BSTR BSTR BSTR BSTR BSTR BSTR I2 >BOOL"},
    {L"Behpardakht_Buy2", kMethod, 251, 6, "I2 BSTR BSTR BSTR I2 >BOOL"},
    {L"Mabna_Card2", kMethod, 252, 8, "I2 I4 I4 BSTR BSTR BSTR I2 >BOOL"},
    {L"Parsian_Buy3", kMethod, 253, 15,
     "I2 BSTR BSTR BSTR BSTR BSTR BSTR BSTR BSTR BSTR BSTR BSTR BSTR I2 >BOOL"},
    {L"TAL_LIX_Soft_Ver", kMethod, 254, 1, ">BSTR"},
    {L"POS_Send", kMethod, 255, 6, "BSTR BSTR BSTR BSTR I2 >BOOL"},
    {L"Sayan_Buy2", kMethod, 257, 4, "I2 BSTR I2 >BOOL"},
    {L"Pardakht_Novin_Arian2", kMethod, 258, 4, "I2 BSTR I2 >BOOL"},
    {L"IranKish_Buy2", kMethod, 259, 7, "I2 BSTR BSTR BSTR BSTR I2 >BOOL"},
    {L"IranKish_Initial", kMethod, 260, 4, "BSTR BSTR BSTR >BOOL"},
    {L"Mabna_Card3", kMethod, 261, 8, "I2 I2 BSTR BSTR BSTR BSTR I2 >BOOL"},
    {L"POS_Response", kMethod, 262, 9, "I2 &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"Cancel_Wait", kMethod, 256, 2, "I2 >BOOL"},
    {L"Irankish_Setting", kMethod, 263, 3, "BSTR BSTR BSTR"},
    {L"BehPardakht_Protochol", kMethod, 264, 1, "I2"},
    {L"R_BehPardakht", kMethod, 265, 11,
     "&BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"POS_Response2", kMethod, 266, 9, "&BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"Set_Mabna_Version", kMethod, 267, 1, "I2"},
    {L"NavaCo", kMethod, 268, 5, "BSTR BSTR BSTR I2 >BOOL"},
    {L"R_NavaCo", kMethod, 269, 11,
     "&BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR &BSTR >BSTR"},
    {L"Navaco_Cancel", kMethod, 270, 0, ""},
    {L"Sadad_POS_Type", kMethod, 271, 1, "I2"},
    {L"R_Last_Data", kMethod, 272, 3, "&I4 &BSTR >BOOL"},
    {L"Check_Interval", kMethod, 273, 1, "I4"},
};

// kMethod, the only kind without a case of its own, falls through to INVOKE_FUNC.
INVOKEKIND InvokeKind(Kind k) {
  switch (k) {
    case kGet:
      return INVOKE_PROPERTYGET;
    case kPut:
      return INVOKE_PROPERTYPUT;
    case kPutref:
      return INVOKE_PROPERTYPUTREF;
    default:
      return INVOKE_FUNC;
  }
}

// Makes a UTF-8 copy for trace labels and type names. wchar_t has 16 bits on Windows, so the cast
// to char16_t keeps the units, and null gives an empty string.
std::string Narrow(const wchar_t* s) {
  return U16ToUtf8(reinterpret_cast<const char16_t*>(s ? s : L""));
}

// A type as the signature strings write it.
std::string TypeName(ITypeInfo* info, const TYPEDESC& t) {
  // A pointer recurses on its pointee and appends a star, so a pointer to the user-defined
  // IFontDisp becomes "IFontDisp*". Any other type comes out as "vt" plus its number, which
  // matches no signature and so fails visibly.
  switch (t.vt) {
    case VT_I2:
      return "I2";
    case VT_I4:
      return "I4";
    case VT_BSTR:
      return "BSTR";
    case VT_BOOL:
      return "BOOL";
    case VT_PTR:
      return TypeName(info, *t.lptdesc) + "*";
    case VT_USERDEFINED: {
      ComPtr<ITypeInfo> ref;
      // An unresolvable reference gives "?", which fails the comparison without ending the loop.
      if (FAILED(info->GetRefTypeInfo(t.hreftype, ref.Put()))) return "?";
      Bstr name;
      // MEMBERID_NIL asks for the referenced type's own name, the interface or enumeration name
      // the table writes.
      ref->GetDocumentation(MEMBERID_NIL, name.Put(), nullptr, nullptr, nullptr);
      return Narrow(name.Get());
    }
    default:
      return "vt" + std::to_string(t.vt);
  }
}

// Rebuilds the table's signature notation from each parameter's flags and type, and records
// malformed parameters as failures along the way.
std::string Signature(ITypeInfo* info, const FUNCDESC& f) {
  std::string s;
  for (SHORT i = 0; i < f.cParams; ++i) {
    const ELEMDESC& e = f.lprgelemdescParam[i];
    USHORT flags = e.paramdesc.wParamFlags;
    std::string p;
    // A result must be out, last and a pointer. Its pointee is written after ">", so BOOL* becomes
    // ">BOOL".
    if (flags & PARAMFLAG_FRETVAL) {
      EXPECT_TRUE(flags & PARAMFLAG_FOUT);
      EXPECT_EQ(i, f.cParams - 1) << "the result is the last parameter";
      EXPECT_EQ(e.tdesc.vt, VT_PTR);
      p = ">";
      p += TypeName(info, *e.tdesc.lptdesc);
    } else if ((flags & PARAMFLAG_FIN) && (flags & PARAMFLAG_FOUT)) {
      EXPECT_EQ(e.tdesc.vt, VT_PTR);
      p = "&";
      p += TypeName(info, *e.tdesc.lptdesc);
    } else {
      EXPECT_EQ(flags & PARAMFLAG_FOUT, 0);
      p = TypeName(info, e.tdesc);
    }
    // Spaces go only between parameters, so a member with none yields "", as the table gives
    // AboutBox and the cancel methods.
    if (!s.empty()) s += " ";
    s += p;
  }
  return s;
}

// Each test reads the library from the control DLL's own file, not from the registry.
class TypeLibrary : public ComTest {
 protected:
  void SetUp() override {
    ComTest::SetUp();
    std::wstring path = ControlDllPath();
    // REGKIND_NONE loads the library without registering it. If loading fails, SetUp stops and
    // gtest skips the test body.
    ASSERT_EQ(::LoadTypeLibEx(path.c_str(), REGKIND_NONE, lib_.Put()), S_OK);
  }
  // Looks a type up by GUID. A failed lookup is recorded as a non-fatal failure and gives an empty
  // pointer.
  ComPtr<ITypeInfo> Info(REFGUID g) {
    ComPtr<ITypeInfo> info;
    EXPECT_EQ(lib_->GetTypeInfoOfGuid(g, info.Put()), S_OK);
    return info;
  }
  // The vtable view of the dual interface IQZPOS.
  ComPtr<ITypeInfo> VtableInfo() {
    ComPtr<ITypeInfo> disp = Info(IID_IQZPOS);
    HREFTYPE ref = 0;
    // Index -1 on a dual interface's dispatch type info returns its TKIND_INTERFACE half, whose
    // FUNCDESCs carry vtable offsets.
    EXPECT_EQ(disp->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref), S_OK);
    ComPtr<ITypeInfo> vt;
    EXPECT_EQ(disp->GetRefTypeInfo(ref, vt.Put()), S_OK);
    return vt;
  }
  ComPtr<ITypeLib> lib_;
};

// Holds a TYPEATTR and returns it to the same ITypeInfo at scope end. If GetTypeAttr failed, attr
// stays null and nothing is released.
struct TypeAttr {
  TypeAttr(ITypeInfo* info) : info_(info) { EXPECT_EQ(info->GetTypeAttr(&attr), S_OK); }
  ~TypeAttr() {
    if (attr) info_->ReleaseTypeAttr(attr);
  }
  TYPEATTR* operator->() const { return attr; }
  ITypeInfo* info_;
  TYPEATTR* attr = nullptr;
};

// The same holder for the FUNCDESC at index i.
struct FuncDesc {
  FuncDesc(ITypeInfo* info, UINT i) : info_(info) { EXPECT_EQ(info->GetFuncDesc(i, &desc), S_OK); }
  ~FuncDesc() {
    if (desc) info_->ReleaseFuncDesc(desc);
  }
  FUNCDESC* operator->() const { return desc; }
  ITypeInfo* info_;
  FUNCDESC* desc = nullptr;
};

TEST_F(TypeLibrary, IsTheControlLibraryForThisPlatform) {
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib_->GetLibAttr(&attr), S_OK);
  EXPECT_TRUE(attr->guid == LIBID_QZTALLIX);
  // The platform follows the test build's pointer size, so a 64-bit build expects SYS_WIN64.
  EXPECT_EQ(attr->syskind, sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32);
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  // LIBFLAG_FCONTROL marks the library as one that describes controls.
  EXPECT_TRUE(attr->wLibFlags & LIBFLAG_FCONTROL);
  lib_->ReleaseTLibAttr(attr);
  Bstr name;
  // Index -1 documents the library itself, not one of its types.
  ASSERT_EQ(lib_->GetDocumentation(-1, name.Put(), nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(name.Text(), u"QZTALLIX");
}

TEST_F(TypeLibrary, IQZPOSIsADualAutomationInterfaceOfVersion1) {
  ComPtr<ITypeInfo> disp = Info(IID_IQZPOS);
  TypeAttr a(disp.Get());
  // The dispatch view must be TKIND_DISPATCH and flagged dual.
  EXPECT_EQ(a->typekind, TKIND_DISPATCH);
  EXPECT_TRUE(a->wTypeFlags & TYPEFLAG_FDUAL);
  EXPECT_EQ(a->wMajorVerNum, 1);
  EXPECT_EQ(a->wMinorVerNum, 0);
  Bstr doc;
  disp->GetDocumentation(MEMBERID_NIL, nullptr, doc.Put(), nullptr, nullptr);
  EXPECT_EQ(doc.Text(), u"Dispatch interface for QZPOS Control");

  ComPtr<ITypeInfo> vt = VtableInfo();
  TypeAttr va(vt.Get());
  EXPECT_EQ(va->typekind, TKIND_INTERFACE);
  EXPECT_TRUE(va->wTypeFlags & TYPEFLAG_FDUAL);
  EXPECT_TRUE(va->wTypeFlags & TYPEFLAG_FOLEAUTOMATION);
  // The count equals the rows of kMembers, so the interface declares exactly the table's members
  // beyond the seven inherited ones.
  EXPECT_EQ(va->cFuncs, 114);
  // Derived from IDispatch.
  HREFTYPE base = 0;
  // Implemented type 0 of an interface is its base.
  ASSERT_EQ(vt->GetRefTypeOfImplType(0, &base), S_OK);
  ComPtr<ITypeInfo> baseInfo;
  ASSERT_EQ(vt->GetRefTypeInfo(base, baseInfo.Put()), S_OK);
  TypeAttr ba(baseInfo.Get());
  EXPECT_TRUE(ba->guid == IID_IDispatch);
}

TEST_F(TypeLibrary, EveryMemberHasItsDispidKindParametersAndVtableSlot) {
  // Ties the table's length, at compile time, to the 114 that the loop uses.
  static_assert(sizeof(kMembers) / sizeof(kMembers[0]) == 114);
  ComPtr<ITypeInfo> vt = VtableInfo();
  // The i-th FUNCDESC is compared with the i-th row, so rows must follow vtable order, not dispid
  // order. That is why Cancel_Wait (256) comes after POS_Response (262).
  for (UINT i = 0; i < 114; ++i) {
    const Member& m = kMembers[i];
    SCOPED_TRACE(Narrow(m.name));
    FuncDesc f(vt.Get(), i);
    ASSERT_NE(f.desc, nullptr);
    EXPECT_EQ(f->memid, m.dispid);
    EXPECT_EQ(f->invkind, InvokeKind(m.kind));
    EXPECT_EQ(f->cParams, m.params);
    // Every member is a pure virtual stdcall returning HRESULT, so values come back through the
    // [out, retval] parameter.
    EXPECT_EQ(f->funckind, FUNC_PUREVIRTUAL);
    EXPECT_EQ(f->callconv, CC_STDCALL);
    EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_HRESULT);
    // Slot 7 + i: after IUnknown's three and IDispatch's four members.
    EXPECT_EQ(f->oVft, static_cast<SHORT>((7 + i) * sizeof(void*)));
    // One comparison checks types and parameter directions together.
    EXPECT_EQ(Signature(vt.Get(), *f.desc), m.signature);
    Bstr name;
    UINT got = 0;
    BSTR names[1] = {};
    // Names are fetched by dispid, so the get and put rows of a property both yield the property's
    // name. Bstr::Attach takes ownership of the returned string.
    ASSERT_EQ(vt->GetNames(m.dispid, names, 1, &got), S_OK);
    name = Bstr::Attach(names[0]);
    EXPECT_EQ(name.Text(), reinterpret_cast<const char16_t*>(m.name));
  }
}

TEST_F(TypeLibrary, TheDeviceSelectionAndTheLastMemberSitAtTheirSlots) {
  // Hosts bound to earlier editions call these through fixed slots.
  ComPtr<ITypeInfo> vt = VtableInfo();
  struct {
    const wchar_t* name;
    int slot;
  } const slots[] = {
      {L"POS_Select_Device", 48}, {L"Sadad_POS_Type", 118}, {L"Check_Interval", 120}};
  // Each name is resolved to its member id, and then all 114 FUNCDESCs are scanned for that id.
  for (const auto& s : slots) {
    SCOPED_TRACE(Narrow(s.name));
    MEMBERID id = 0;
    LPOLESTR n = const_cast<LPOLESTR>(s.name);
    ASSERT_EQ(vt->GetIDsOfNames(&n, 1, &id), S_OK);
    bool found = false;
    for (UINT i = 0; i < 114; ++i) {
      FuncDesc f(vt.Get(), i);
      if (f->memid == id) {
        // A slot counts pointer-sized entries. POS_Select_Device is row 41, so 7 + 41 = 48, an
        // offset of 384 bytes on 64-bit and 192 on 32-bit. Sadad_POS_Type (row 111) and
        // Check_Interval (row 113) give 118 and 120.
        EXPECT_EQ(f->oVft, s.slot * static_cast<int>(sizeof(void*)));
        found = true;
      }
    }
    // found stays false when no FUNCDESC carries the resolved id.
    EXPECT_TRUE(found);
  }
}

TEST_F(TypeLibrary, NamesResolveToTheirDispidsThroughTheDispatchView) {
  ComPtr<ITypeInfo> disp = Info(IID_IQZPOS);
  // Through the dispatch view, every row's name must resolve to the row's dispid, accessor rows of
  // a property included.
  for (const Member& m : kMembers) {
    SCOPED_TRACE(Narrow(m.name));
    MEMBERID id = 0;
    LPOLESTR n = const_cast<LPOLESTR>(m.name);
    ASSERT_EQ(disp->GetIDsOfNames(&n, 1, &id), S_OK);
    EXPECT_EQ(id, m.dispid);
  }
}

TEST_F(TypeLibrary, IQZPOSEventsHasTheEightEvents) {
  ComPtr<ITypeInfo> ev = Info(DIID_IQZPOSEvents);
  TypeAttr a(ev.Get());
  EXPECT_EQ(a->typekind, TKIND_DISPATCH);
  // A plain dispinterface: events reach the sink only through IDispatch::Invoke, so it must not be
  // flagged dual.
  EXPECT_FALSE(a->wTypeFlags & TYPEFLAG_FDUAL);
  // Set by the build, as widl cannot give a dispinterface a version.
  EXPECT_EQ(a->wMajorVerNum, 1);
  EXPECT_EQ(a->wMinorVerNum, 0);
  Bstr doc;
  ev->GetDocumentation(MEMBERID_NIL, nullptr, doc.Put(), nullptr, nullptr);
  EXPECT_EQ(doc.Text(), u"Events interface for QZPOS Control");

  struct {
    const char16_t* name;
    DISPID id;
    const char* signature;
  } const events[] = {
      {u"OnActivate", 1, ""},     {u"OnClick", 2, ""},   {u"OnCreate", 3, ""},
      {u"OnDblClick", 5, ""},     {u"OnDestroy", 6, ""}, {u"OnDeactivate", 7, ""},
      {u"OnKeyPress", 11, "&I2"}, {u"OnPaint", 16, ""},
  };
  // The events table lists the eight in FUNCDESC order, and index i is compared with row i.
  ASSERT_EQ(a->cFuncs, 8);
  for (UINT i = 0; i < 8; ++i) {
    FuncDesc f(ev.Get(), i);
    SCOPED_TRACE(U16ToUtf8(events[i].name));
    EXPECT_EQ(f->memid, events[i].id);
    EXPECT_EQ(f->invkind, INVOKE_FUNC);
    // Event methods return void, unlike IQZPOS members, which return HRESULT.
    EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_VOID);
    // Only OnKeyPress takes a parameter, an in-out I2 written "&I2".
    EXPECT_EQ(Signature(ev.Get(), *f.desc), events[i].signature);
    Bstr name;
    ev->GetDocumentation(f->memid, name.Put(), nullptr, nullptr, nullptr);
    EXPECT_EQ(name.Text(), events[i].name);
  }
}

TEST_F(TypeLibrary, QZPOSIsACreatableControlWithItsDefaultAndSourceInterfaces) {
  ComPtr<ITypeInfo> cls = Info(CLSID_QZPOS);
  TypeAttr a(cls.Get());
  EXPECT_EQ(a->typekind, TKIND_COCLASS);
  EXPECT_TRUE(a->wTypeFlags & TYPEFLAG_FCANCREATE);
  EXPECT_TRUE(a->wTypeFlags & TYPEFLAG_FCONTROL);
  Bstr doc;
  cls->GetDocumentation(MEMBERID_NIL, nullptr, doc.Put(), nullptr, nullptr);
  EXPECT_EQ(doc.Text(), u"QZPOS Control");
  // Exactly two implemented types are expected.
  ASSERT_EQ(a->cImplTypes, 2);
  bool sawDefault = false, sawSource = false;
  for (UINT i = 0; i < 2; ++i) {
    INT flags = 0;
    ASSERT_EQ(cls->GetImplTypeFlags(i, &flags), S_OK);
    HREFTYPE ref = 0;
    ASSERT_EQ(cls->GetRefTypeOfImplType(i, &ref), S_OK);
    ComPtr<ITypeInfo> impl;
    ASSERT_EQ(cls->GetRefTypeInfo(ref, impl.Put()), S_OK);
    TypeAttr ia(impl.Get());
    // The source flag tells the two apart, so their order in the coclass does not matter. Both
    // must be marked default.
    if (flags & IMPLTYPEFLAG_FSOURCE) {
      EXPECT_TRUE(ia->guid == DIID_IQZPOSEvents);
      EXPECT_TRUE(flags & IMPLTYPEFLAG_FDEFAULT);
      sawSource = true;
    } else {
      EXPECT_TRUE(ia->guid == IID_IQZPOS);
      EXPECT_TRUE(flags & IMPLTYPEFLAG_FDEFAULT);
      sawDefault = true;
    }
  }
  // Requiring both flags makes two entries of the same kind fail, even when each passes its own
  // checks.
  EXPECT_TRUE(sawDefault);
  EXPECT_TRUE(sawSource);
}

TEST_F(TypeLibrary, TheFourEnumerationsHaveTheirMembers) {
  struct Enum {
    const char16_t* name;
    // Members in declaration order with their values, and the VARDESC at index i is compared with
    // entry i.
    std::vector<std::pair<std::u16string, LONG>> members;
  };
  const Enum enums[] = {
      {u"TxActiveFormBorderStyle",
       {{u"afbNone", 0}, {u"afbSingle", 1}, {u"afbSunken", 2}, {u"afbRaised", 3}}},
      {u"TxPrintScale", {{u"poNone", 0}, {u"poProportional", 1}, {u"poPrintToFit", 2}}},
      {u"TxMouseButton", {{u"mbLeft", 0}, {u"mbRight", 1}, {u"mbMiddle", 2}}},
      {u"TxHelpType", {{u"htKeyword", 0}, {u"htContext", 1}}},
  };
  for (const Enum& e : enums) {
    SCOPED_TRACE(U16ToUtf8(e.name));
    ComPtr<ITypeInfo> info;
    MEMBERID id = 0;
    // FindName's count is in-out: it goes in as the size of the one-element result arrays and
    // comes back as the number found.
    USHORT found = 1;
    std::u16string name = e.name;
    // A hash of 0 lets FindName compute the name's hash itself.
    ASSERT_EQ(lib_->FindName(reinterpret_cast<LPOLESTR>(name.data()), 0, info.Put(), &id, &found),
              S_OK);
    ASSERT_EQ(found, 1);
    // The name may lead to the enumeration or to its alias.
    TypeAttr a(info.Get());
    ComPtr<ITypeInfo> en = info;
    // For an alias, the aliased type must be user-defined, and its reference leads to the
    // enumeration.
    if (a->typekind == TKIND_ALIAS) {
      ASSERT_EQ(a->tdescAlias.vt, VT_USERDEFINED);
      ASSERT_EQ(info->GetRefTypeInfo(a->tdescAlias.hreftype, en.Put()), S_OK);
    }
    TypeAttr ea(en.Get());
    ASSERT_EQ(ea->typekind, TKIND_ENUM);
    // The constant count must equal the member count, so a missing or extra constant fails before
    // the loop.
    ASSERT_EQ(ea->cVars, e.members.size());
    for (UINT i = 0; i < ea->cVars; ++i) {
      VARDESC* v = nullptr;
      ASSERT_EQ(en->GetVarDesc(i, &v), S_OK);
      Bstr vname;
      en->GetDocumentation(v->memid, vname.Put(), nullptr, nullptr, nullptr);
      EXPECT_EQ(vname.Text(), e.members[i].first);
      ASSERT_EQ(v->varkind, VAR_CONST);
      Variant value;
      // A constant's VARIANT may hold another integer type, so it is converted to VT_I4 before the
      // comparison.
      ASSERT_EQ(::VariantChangeType(value.Put(), v->lpvarValue, 0, VT_I4), S_OK);
      EXPECT_EQ(value.Get().lVal, e.members[i].second);
      en->ReleaseVarDesc(v);
    }
  }
}

// Loads the library by LIBID and version 1.0 through the registry, so the test passes only where
// the DLL has been registered. It checks the GUID and that IQZPOS is described.
TEST_F(TypeLibrary, TheRegisteredLibraryIsTheSameOne) {
  ComPtr<ITypeLib> reg;
  ASSERT_EQ(::LoadRegTypeLib(LIBID_QZTALLIX, 1, 0, LANG_NEUTRAL, reg.Put()), S_OK);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(reg->GetLibAttr(&attr), S_OK);
  EXPECT_TRUE(attr->guid == LIBID_QZTALLIX);
  reg->ReleaseTLibAttr(attr);
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(reg->GetTypeInfoOfGuid(IID_IQZPOS, info.Put()), S_OK);
}

}  // namespace
}  // namespace qz::win32::test
