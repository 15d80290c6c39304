// IQZPOS as Orvalin binds to it: the earlier edition of the control's
// automation interface, which ends with Sadad_POS_Type. The host calls the
// control early-bound, through the dual interface's function table: the
// three IUnknown and four IDispatch members, then the edition's 112
// members, the first of the interface's member list
// (control/typelib/iqzpos_members.h). The control keeps every member at
// its place and adds new ones only at the end (R_Last_Data and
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

#include <string_view>
#include <type_traits>

#include "control/typelib/iqzpos_members.h"

// The edition's members in table order, M(name, type, parameter, ...),
// with the types of the current interface; edition:: below gives the types
// the edition passes.
#define QZ_IQZPOS_V1_MEMBERS(M) QZ_IQZPOS_FIRST_EDITION(M)

namespace qz::orvalin {

namespace edition {

// The form's enumerations cross as 32-bit values.
using TxActiveFormBorderStyle = LONG;
using TxPrintScale = LONG;
using TxHelpType = LONG;

// The members whose 16-bit integers are 32-bit in the edition.
constexpr bool IsWidened(std::string_view name) {
  return name == "Sayan_Buy2" || name == "NavaCo" || name == "Set_Mabna_Version";
}
template <bool Widened, class T>
using Param = std::conditional_t<Widened && std::is_same_v<T, short>, LONG, T>;

// The function table, for an interface pointer of type Self.
template <class Self>
struct QzposV1Table {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(Self*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(Self*);
  ULONG(STDMETHODCALLTYPE* Release)(Self*);
  HRESULT(STDMETHODCALLTYPE* GetTypeInfoCount)(Self*, UINT*);
  HRESULT(STDMETHODCALLTYPE* GetTypeInfo)(Self*, UINT, LCID, ITypeInfo**);
  HRESULT(STDMETHODCALLTYPE* GetIDsOfNames)(Self*, REFIID, LPOLESTR*, UINT, LCID, DISPID*);
  HRESULT(STDMETHODCALLTYPE* Invoke)
  (Self*, DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*);
#define QZ_IQZPOS_V1_PARAM(member, t, n) Param<IsWidened(#member), t>
#define QZ_IQZPOS_V1_SLOT(name, ...) \
  HRESULT(STDMETHODCALLTYPE* name)   \
  (Self * __VA_OPT__(, QZ_IQZPOS_EACH_PARAM(QZ_IQZPOS_V1_PARAM, name, __VA_ARGS__)));
  QZ_IQZPOS_V1_MEMBERS(QZ_IQZPOS_V1_SLOT)
#undef QZ_IQZPOS_V1_SLOT
#undef QZ_IQZPOS_V1_PARAM
};

}  // namespace edition

using edition::QzposV1Table;

// The interface as the host holds it.
struct IQZPOS_v1 {
  const QzposV1Table<IQZPOS_v1>* lpVtbl;
};
using QzposV1 = QzposV1Table<IQZPOS_v1>;

// One tag per member, for the generic calls of sample/binding/binding.h:
// v1::Sadad_Buy::slot is the member's place in the table.
namespace v1 {
#define QZ_IQZPOS_V1_TAG(member, ...)              \
  struct member {                                  \
    static constexpr const char* name = #member;   \
    static constexpr auto slot = &QzposV1::member; \
  };
QZ_IQZPOS_V1_MEMBERS(QZ_IQZPOS_V1_TAG)
#undef QZ_IQZPOS_V1_TAG
}  // namespace v1

}  // namespace qz::orvalin
