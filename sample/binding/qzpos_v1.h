// IQZPOS as Orvalin binds to it: the earlier edition of the control's
// automation interface, which ends with Sadad_POS_Type. The host calls the
// control early-bound, through the dual interface's function table, so
// this list is the table's order: the three IUnknown and four IDispatch
// members, then the edition's 112 members. The control keeps every member
// at its place and adds new ones only at the end (R_Last_Data and
// Check_Interval came later; the host never calls them).
//
// Four members differ from the current interface, each only in ways that
// pass the same way in a call: Sayan_Buy2's DeviceNO and Port_NO,
// NavaCo's PortNO and Set_Mabna_Version's M_Version are 32-bit integers
// here (16-bit there), and R_NavaCo's ten texts are out-only here (in-out
// there; the host passes them empty either way). The enumerations of the
// form's properties cross as 32-bit values.
//
// The table is a C-style function table, so that sample/binding/
// qzpos_v1_check.cpp can hold it against the interface header that the
// IDL compiler makes of the current type library, member by member: place
// in the table, parameter types and calling convention.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <oleauto.h>

// The edition's members in table order: M(name, parameter types...).
// Accessors are named as the IDL compiler names them (get_, put_, putref_).
#define QZ_IQZPOS_V1_MEMBERS(M)                                                        \
  M(get_Visible, VARIANT_BOOL*)                                                        \
  M(put_Visible, VARIANT_BOOL)                                                         \
  M(get_AutoScroll, VARIANT_BOOL*)                                                     \
  M(put_AutoScroll, VARIANT_BOOL)                                                      \
  M(get_AutoSize, VARIANT_BOOL*)                                                       \
  M(put_AutoSize, VARIANT_BOOL)                                                        \
  M(get_AxBorderStyle, LONG*)                                                          \
  M(put_AxBorderStyle, LONG)                                                           \
  M(get_Caption, BSTR*)                                                                \
  M(put_Caption, BSTR)                                                                 \
  M(get_Color, OLE_COLOR*)                                                             \
  M(put_Color, OLE_COLOR)                                                              \
  M(get_Font, IFontDisp**)                                                             \
  M(put_Font, IFontDisp*)                                                              \
  M(putref_Font, IFontDisp*)                                                           \
  M(get_KeyPreview, VARIANT_BOOL*)                                                     \
  M(put_KeyPreview, VARIANT_BOOL)                                                      \
  M(get_PixelsPerInch, LONG*)                                                          \
  M(put_PixelsPerInch, LONG)                                                           \
  M(get_PrintScale, LONG*)                                                             \
  M(put_PrintScale, LONG)                                                              \
  M(get_Scaled, VARIANT_BOOL*)                                                         \
  M(put_Scaled, VARIANT_BOOL)                                                          \
  M(get_Active, VARIANT_BOOL*)                                                         \
  M(get_DropTarget, VARIANT_BOOL*)                                                     \
  M(put_DropTarget, VARIANT_BOOL)                                                      \
  M(get_HelpFile, BSTR*)                                                               \
  M(put_HelpFile, BSTR)                                                                \
  M(get_DoubleBuffered, VARIANT_BOOL*)                                                 \
  M(put_DoubleBuffered, VARIANT_BOOL)                                                  \
  M(get_AlignDisabled, VARIANT_BOOL*)                                                  \
  M(get_VisibleDockClientCount, LONG*)                                                 \
  M(get_Enabled, VARIANT_BOOL*)                                                        \
  M(put_Enabled, VARIANT_BOOL)                                                         \
  M(get_Cursor, short*)                                                                \
  M(put_Cursor, short)                                                                 \
  M(get_HelpType, LONG*)                                                               \
  M(put_HelpType, LONG)                                                                \
  M(get_HelpKeyword, BSTR*)                                                            \
  M(put_HelpKeyword, BSTR)                                                             \
  M(AboutBox)                                                                          \
  M(POS_Select_Device, short, BSTR*)                                                   \
  M(POS_Search_Devices)                                                                \
  M(POS_DeviceCount, short*)                                                           \
  M(POS_Set_Vol, BSTR, VARIANT_BOOL*)                                                  \
  M(POS_Dev_INFO, BSTR*)                                                               \
  M(Sayan_Buy, short, LONG, short, VARIANT_BOOL*)                                      \
  M(PardakhtNovinArian, short, LONG, short, VARIANT_BOOL*)                             \
  M(SamanKish_Buy, short, LONG, BSTR, short, BSTR, short, VARIANT_BOOL*)               \
  M(Parsian_Buy, short, BSTR, LONG, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR,    \
    short, BSTR, short, VARIANT_BOOL*)                                                 \
  M(Fanava_Buy, short, LONG, short, BSTR, short, VARIANT_BOOL*)                        \
  M(Pasargad_Buy, short, short, short, short, short, LONG, BSTR, BSTR, BSTR, BSTR,     \
    BSTR, short, VARIANT_BOOL*)                                                        \
  M(Pasargad_Cancel_Transaction, short, short, VARIANT_BOOL*)                          \
  M(Behpardakht_Buy, short, LONG, short, BSTR, short, VARIANT_BOOL*)                   \
  M(IranKish_Buy, short, LONG, BSTR, BSTR, BSTR, short, VARIANT_BOOL*)                 \
  M(Asanpardakht_Buy, short, LONG, short, short, short, VARIANT_BOOL*)                 \
  M(Sadad_Buy, short, LONG, short, short, short, VARIANT_BOOL*)                        \
  M(R_Samankish_Buy, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*,    \
    BSTR*, BSTR*, BSTR*)                                                               \
  M(R_Fanava_Buy, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*)       \
  M(R_Parsian_Buy, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*)             \
  M(R_BehPardakht_Buy, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*)  \
  M(R_Pasargad_Buy, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*,     \
    BSTR*, BSTR*, BSTR*)                                                               \
  M(R_IranKish_Buy, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*,     \
    BSTR*, BSTR*)                                                                      \
  M(R_Pardakht_Novin_Buy, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*,      \
    BSTR*)                                                                             \
  M(R_SayanCard_Buy, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*)                                \
  M(R_AsanPardakht_Buy, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, \
    BSTR*)                                                                             \
  M(R_Sadad_Buy, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, \
    BSTR*, BSTR*)                                                                      \
  M(Set_Baud, LONG, LONG, LONG, VARIANT_BOOL*)                                         \
  M(Sayan_Cancel)                                                                      \
  M(Asan_Cancel)                                                                       \
  M(Sadad_Cancel)                                                                      \
  M(Saman_Cancel)                                                                      \
  M(FanAva_Cancel)                                                                     \
  M(Parsian_Cancel)                                                                    \
  M(Pasargad_Cancel)                                                                   \
  M(BehPardakht_Cancel)                                                                \
  M(IranKish_Cancel)                                                                   \
  M(PardakhtNovin_Cancel)                                                              \
  M(R_Parsian_Buy2, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*)     \
  M(Mabna_Card, short, LONG, LONG, LONG, LONG, BSTR, short, VARIANT_BOOL*)             \
  M(R_Mabna_Card, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*,       \
    BSTR*, BSTR*, BSTR*, BSTR*, BSTR*)                                                 \
  M(Mabna_Cancel)                                                                      \
  M(Get_S_N, BSTR*)                                                                    \
  M(POS_Ver, BSTR*)                                                                    \
  M(R_BehPardakht_Buy2, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, \
    BSTR*)                                                                             \
  M(Asanpardakht_Buy2, short, BSTR, BSTR, BSTR, short, VARIANT_BOOL*)                  \
  M(Sadad_Buy2, short, BSTR, BSTR, BSTR, short, VARIANT_BOOL*)                         \
  M(Parsian_Buy2, short, BSTR, LONG, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR,   \
    BSTR, BSTR, short, VARIANT_BOOL*)                                                  \
  M(SamanKish_Buy2, short, BSTR, BSTR, BSTR, BSTR, short, VARIANT_BOOL*)               \
  M(Fanava_Buy2, short, BSTR, BSTR, BSTR, short, VARIANT_BOOL*)                        \
  M(Pasargad_Buy2, short, short, short, short, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR,     \
    BSTR, short, VARIANT_BOOL*)                                                        \
  M(Behpardakht_Buy2, short, BSTR, BSTR, BSTR, short, VARIANT_BOOL*)                   \
  M(Mabna_Card2, short, LONG, LONG, BSTR, BSTR, BSTR, short, VARIANT_BOOL*)            \
  M(Parsian_Buy3, short, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR, BSTR,   \
    BSTR, BSTR, short, VARIANT_BOOL*)                                                  \
  M(TAL_LIX_Soft_Ver, BSTR*)                                                           \
  M(POS_Send, BSTR, BSTR, BSTR, BSTR, short, VARIANT_BOOL*)                            \
  M(Sayan_Buy2, LONG, BSTR, LONG, VARIANT_BOOL*)                                       \
  M(Pardakht_Novin_Arian2, short, BSTR, short, VARIANT_BOOL*)                          \
  M(IranKish_Buy2, short, BSTR, BSTR, BSTR, BSTR, short, VARIANT_BOOL*)                \
  M(IranKish_Initial, BSTR, BSTR, BSTR, VARIANT_BOOL*)                                 \
  M(Mabna_Card3, short, short, BSTR, BSTR, BSTR, BSTR, short, VARIANT_BOOL*)           \
  M(POS_Response, short, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*)       \
  M(Cancel_Wait, short, VARIANT_BOOL*)                                                 \
  M(Irankish_Setting, BSTR, BSTR, BSTR)                                                \
  M(BehPardakht_Protochol, short)                                                      \
  M(R_BehPardakht, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*,      \
    BSTR*, BSTR*)                                                                      \
  M(POS_Response2, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*)      \
  M(Set_Mabna_Version, LONG)                                                           \
  M(NavaCo, BSTR, BSTR, BSTR, LONG, VARIANT_BOOL*)                                     \
  M(R_NavaCo, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*, BSTR*,    \
    BSTR*)                                                                             \
  M(Navaco_Cancel)                                                                     \
  M(Sadad_POS_Type, short)

namespace qz::orvalin {

// The function table, for an interface pointer of type Self.
template <class Self>
struct QzposV1Table {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Self*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(Self*);
  ULONG(STDMETHODCALLTYPE* Release)(Self*);
  HRESULT(STDMETHODCALLTYPE* GetTypeInfoCount)(Self*, UINT*);
  HRESULT(STDMETHODCALLTYPE* GetTypeInfo)(Self*, UINT, LCID, ITypeInfo**);
  HRESULT(STDMETHODCALLTYPE* GetIDsOfNames)(Self*, REFIID, LPOLESTR*, UINT, LCID, DISPID*);
  HRESULT(STDMETHODCALLTYPE* Invoke)(Self*, DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                     EXCEPINFO*, UINT*);
#define QZ_IQZPOS_V1_SLOT(name, ...) HRESULT(STDMETHODCALLTYPE* name)(Self* __VA_OPT__(, ) __VA_ARGS__);
  QZ_IQZPOS_V1_MEMBERS(QZ_IQZPOS_V1_SLOT)
#undef QZ_IQZPOS_V1_SLOT
};

// The interface as the host holds it.
struct IQZPOS_v1 {
  const QzposV1Table<IQZPOS_v1>* lpVtbl;
};
using QzposV1 = QzposV1Table<IQZPOS_v1>;

// One tag per member, for the generic calls of sample/binding/binding.h:
// v1::Sadad_Buy::slot is the member's place in the table.
namespace v1 {
#define QZ_IQZPOS_V1_TAG(member, ...)                                  \
  struct member {                                                      \
    static constexpr const char* name = #member;                       \
    static constexpr auto slot = &QzposV1::member;                     \
  };
QZ_IQZPOS_V1_MEMBERS(QZ_IQZPOS_V1_TAG)
#undef QZ_IQZPOS_V1_TAG
}  // namespace v1

}  // namespace qz::orvalin
