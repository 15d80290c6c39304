// Orvalin's function table (sample/binding/qzpos_v1.h) held against the
// interface header that the IDL compiler makes of the control's current
// type library, at compile time, in every build: each member of the
// edition stands at the same place in the table, with the same parameter
// types and the same calling convention (the 32-bit compiler tells a
// __stdcall function pointer from any other), and the edition ends where
// the members that came later begin. The header's C form (CINTERFACE) is
// used here: its function table is a struct, so places are offsets.
#define CINTERFACE
#include <ocidl.h>

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "QZTALLIX_h.h"
#include "sample/binding/qzpos_v1.h"

namespace qz::orvalin {
namespace {

using Current = IQZPOSVtbl;
using Edition = QzposV1Table<IQZPOS>;  // the edition's table, typed for the header's interface

// The header's enumerations cross as 32-bit values, as the edition writes them.
template <class T>
struct AsPassed {
  using type = std::conditional_t<std::is_enum_v<T>, LONG, T>;
};
template <class T>
struct AsPassed<T*> {
  using type = std::conditional_t<std::is_enum_v<T>, LONG*, T*>;
};
// The edition's 32-bit integers where the current interface has 16-bit ones.
template <class T>
struct Widened {
  using type = T;
};
template <>
struct Widened<short> {
  using type = LONG;
};

// A member's function pointer type as the edition must declare it. The
// specialisation names the calling convention, so a member of another
// convention has no such type and stops the build.
template <class F, bool Widen>
struct Expected;
template <class R, class Self, class... A, bool Widen>
struct Expected<R(STDMETHODCALLTYPE*)(Self*, A...), Widen> {
  template <class T>
  using Arg = std::conditional_t<Widen, typename Widened<typename AsPassed<T>::type>::type,
                                 typename AsPassed<T>::type>;
  using type = R(STDMETHODCALLTYPE*)(Self*, Arg<A>...);
};

// The members whose 16-bit integers are 32-bit in the edition.
constexpr bool IsWidened(std::string_view name) {
  return name == "Sayan_Buy2" || name == "NavaCo" || name == "Set_Mabna_Version";
}

static_assert(sizeof(TxActiveFormBorderStyle) == sizeof(LONG), "enumerations are 32-bit");

#define QZ_CHECK_MEMBER(name, ...)                                                         \
  static_assert(offsetof(Edition, name) == offsetof(Current, name),                        \
                "IQZPOS_v1::" #name " is not at its place in the table");                  \
  static_assert(std::is_same_v<decltype(Edition::name),                                    \
                               Expected<decltype(Current::name), IsWidened(#name)>::type>, \
                "IQZPOS_v1::" #name " does not pass its parameters as the interface does");

QZ_CHECK_MEMBER(QueryInterface)
QZ_CHECK_MEMBER(AddRef)
QZ_CHECK_MEMBER(Release)
QZ_CHECK_MEMBER(GetTypeInfoCount)
QZ_CHECK_MEMBER(GetTypeInfo)
QZ_CHECK_MEMBER(GetIDsOfNames)
QZ_CHECK_MEMBER(Invoke)
QZ_IQZPOS_V1_MEMBERS(QZ_CHECK_MEMBER)
#undef QZ_CHECK_MEMBER

// The edition has 112 members after IDispatch's, and ends where the
// current interface's later members begin.
#define QZ_COUNT_MEMBER(name, ...) +1
static_assert(0 QZ_IQZPOS_V1_MEMBERS(QZ_COUNT_MEMBER) == 112, "the edition has 112 members");
#undef QZ_COUNT_MEMBER
static_assert(sizeof(Edition) == offsetof(Current, R_Last_Data),
              "the edition ends with Sadad_POS_Type");

}  // namespace
}  // namespace qz::orvalin
