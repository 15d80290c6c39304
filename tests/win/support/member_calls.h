// The control's members as a script host sees them: read from the type
// information of its IDispatch, called through IDispatch::Invoke with
// arguments built from that description and one set of values.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <olectl.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "control/typelib/iqzpos_members.h"
#include "win32/com_util.h"

namespace qz::win32::test {

// What a parameter takes, as a script host builds it from the type.
enum class Arg { kI2, kI4, kColor, kEnum, kBool, kText, kFont, kTextRef, kI4Ref };

struct MemberDesc {
  std::u16string name;
  MEMBERID id = 0;
  INVOKEKIND invkind = INVOKE_FUNC;
  std::vector<Arg> params;    // in and in-out parameters, in order
  VARTYPE result = VT_EMPTY;  // of the call's result, VT_EMPTY when none
  std::string label;          // name and kind, for messages
};

// How many members the C++ side's list of IQZPOS holds: what a dispatch view
// of the type library must list.
#define QZ_COUNT_IQZPOS_MEMBER(...) +1
constexpr size_t kIqzposMemberCount = 0 QZ_IQZPOS_MEMBERS(QZ_COUNT_IQZPOS_MEMBER);
#undef QZ_COUNT_IQZPOS_MEMBER

// Every member that a dispatch view lists (those of IUnknown and IDispatch
// aside). A parameter of a type no host could build fails the test.
std::vector<MemberDesc> ReadMembers(ITypeInfo* info);
// The members of `control`'s own type information.
std::vector<MemberDesc> ReadMembers(IDispatch* control);

// The values of one call's arguments.
struct ArgumentSet {
  const char* name;
  SHORT i2;
  LONG i4;
  ULONG color;
  LONG enumValue;
  SHORT boolean;  // as it crosses: 0 false, any other value true
  // Texts for the text parameters, in turn; none is a null BSTR. A member
  // is called as often as it takes to pass each text once.
  std::vector<std::optional<std::u16string>> texts;
  bool font;      // a font object, else a null one
  bool nullRefs;  // in-out parameters as null references
};

// One call's arguments; in-out values live here, the arguments point at
// them. What a call leaves in the in-out texts is freed with it.
struct MemberArgs {
  MemberArgs() = default;
  MemberArgs(MemberArgs&&) = default;
  MemberArgs& operator=(MemberArgs&&) = delete;
  ~MemberArgs();

  std::vector<VARIANT> v;                             // in reverse order, as Invoke takes them
  std::vector<BSTR> texts;                            // the in-out texts
  std::vector<std::optional<std::u16string>> passed;  // what each held
  std::vector<LONG> numbers;                          // the in-out integers
  std::vector<ComPtr<IFontDisp>> fonts;
  std::string fingerprint;  // the values passed, in-out texts aside
};

// The next text for a parameter.
using TextSource = std::function<std::optional<std::u16string>()>;

// The arguments of `m` from `set`: its texts from `in_text`, its in-out
// texts from `in_out_text`.
MemberArgs BuildArgs(const MemberDesc& m, const ArgumentSet& set, const TextSource& in_text,
                     const TextSource& in_out_text);

// Invokes `m` with `args` as a script host does (a method's result asked for
// as a property get too); its result lands in `result` unless it is a put.
HRESULT InvokeMember(IDispatch* control, const MemberDesc& m, MemberArgs& args, Variant* result,
                     EXCEPINFO* ex, UINT* arg_err);

// A font object for a font parameter.
ComPtr<IFontDisp> MakeTestFont();

}  // namespace qz::win32::test
