// Orvalin's calls into the control, through IQZPOS_v1's function table
// (qzpos_v1.h). Every call the host makes goes through one generic adapter
// per member, kCall<v1::Member>: it takes the inputs as values by parameter
// position, turns them into the member's types (16-bit and 32-bit
// integers, BSTR texts), passes every in-out or out text as null and every
// Boolean result as False, makes the call and hands back what came out. A
// failing HRESULT raises a HostError with the text of the control's error
// information, or the system's text for the code when there is none.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "win32/com_util.h"
#include "sample/binding/qzpos_v1.h"
#include "sample/ui/host_error.h"

namespace qz::orvalin {

// The system's text for an HRESULT ("" when it has none), without the
// line break the system ends it with.
std::u16string SystemText(HRESULT hr);
// The error a failing call raises: the thread's error information's
// description, else the system's text for hr, else the code in hexadecimal.
[[noreturn]] void ThrowCallFailure(HRESULT hr);

// What a member's parameter is, by position.
enum class Param : unsigned char {
  I2,          // 16-bit integer, in
  I4,          // 32-bit integer, in
  Text,        // BSTR, in
  TextOut,     // BSTR*, in-out or out: starts null, comes back as a text
  TextResult,  // the last BSTR*: the member's result text
  // The last short* (VARIANT_BOOL* is one): the member's Boolean or
  // number result, starting 0 (False).
  ShortResult,
  Other,  // a type the tables never use (the form's properties)
};

inline bool IsInput(Param p) { return p == Param::I2 || p == Param::I4 || p == Param::Text; }
inline bool IsNumber(Param p) { return p == Param::I2 || p == Param::I4; }

// An input: a number (for I2 and I4) or a text.
struct Value {
  long long number = 0;
  std::u16string text;
};

// What a call gave back.
struct Outcome {
  bool boolean = false;
  long long number = 0;
  std::u16string text;                // the result text
  std::vector<std::u16string> texts;  // the in-out and out texts, by parameter position
};

// A member as the tables name it.
struct CallInfo {
  std::string_view name;
  std::span<const Param> params;
  Outcome (*invoke)(IQZPOS_v1* pos, std::span<const Value> args);
};

// The interface of the control the host created: fetched from the control
// object on first use.
class Binding {
 public:
  Binding() = default;
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;
  ~Binding() { Release(); }

  // Calls a member with the inputs by parameter position (args has one
  // entry per parameter; those that are no input are not read).
  Outcome Call(const CallInfo& call, std::span<const Value> args);
  // The control to call from now on (its interface is fetched on first use).
  void Attach(IUnknown* control) {
    Release();
    control_ = win32::ComPtr<IUnknown>(control);
  }
  // Lets the control go.
  void Release();

 private:
  IQZPOS_v1* Interface();

  win32::ComPtr<IUnknown> control_;
  IQZPOS_v1* pos_ = nullptr;
};

namespace detail {

// Types the tables never pass: passed as their zero value, their out
// values dropped.
template <class T>
struct Arg {
  static constexpr Param kind = Param::Other;
  T v{};
  void In(const Value&) {}
  T Pass() { return v; }
  void Out(Outcome&, std::size_t) {}
};
template <class T>
struct Arg<T*> {
  static constexpr Param kind = Param::Other;
  T v{};
  void In(const Value&) {}
  T* Pass() { return &v; }
  void Out(Outcome&, std::size_t) {}
};
template <>
struct Arg<IFontDisp*> {
  static constexpr Param kind = Param::Other;
  void In(const Value&) {}
  IFontDisp* Pass() { return nullptr; }
  void Out(Outcome&, std::size_t) {}
};
template <>
struct Arg<IFontDisp**> {
  static constexpr Param kind = Param::Other;
  win32::ComPtr<IFontDisp> v;
  void In(const Value&) {}
  IFontDisp** Pass() { return v.Put(); }
  void Out(Outcome&, std::size_t) {}
};

template <>
struct Arg<short> {
  static constexpr Param kind = Param::I2;
  short v = 0;
  void In(const Value& x) { v = static_cast<short>(x.number); }
  short Pass() { return v; }
  void Out(Outcome&, std::size_t) {}
};
template <>
struct Arg<LONG> {
  static constexpr Param kind = Param::I4;
  LONG v = 0;
  void In(const Value& x) { v = static_cast<LONG>(x.number); }
  LONG Pass() { return v; }
  void Out(Outcome&, std::size_t) {}
};
template <>
struct Arg<BSTR> {
  static constexpr Param kind = Param::Text;
  win32::Bstr b;
  void In(const Value& x) {
    b = win32::Bstr(x.text);
    if (!b.Get()) throw std::bad_alloc();
  }
  BSTR Pass() { return b.Get(); }
  void Out(Outcome&, std::size_t) {}
};
template <>
struct Arg<BSTR*> {
  static constexpr Param kind = Param::TextOut;
  win32::Bstr b;  // null: the control gets no text in
  void In(const Value&) {}
  BSTR* Pass() { return b.Put(); }
  void Out(Outcome& o, std::size_t at) { o.texts[at] = b.Text(); }
};
template <>
struct Arg<short*> {
  static constexpr Param kind = Param::ShortResult;
  short v = 0;  // VARIANT_FALSE
  void In(const Value&) {}
  short* Pass() { return &v; }
  void Out(Outcome& o, std::size_t) {
    o.number = v;
    o.boolean = v != VARIANT_FALSE;
  }
};

template <class F>
struct Member;
template <class... A>
struct Member<HRESULT(STDMETHODCALLTYPE*)(IQZPOS_v1*, A...)> {
  static constexpr std::size_t kCount = sizeof...(A);
  // The last text pointer is the member's result.
  static constexpr std::array<Param, kCount> kParams = [] {
    std::array<Param, kCount> p{Arg<A>::kind...};
    if constexpr (kCount > 0) {
      if (p[kCount - 1] == Param::TextOut) p[kCount - 1] = Param::TextResult;
    }
    return p;
  }();

  template <auto Slot>
  static Outcome Invoke(IQZPOS_v1* pos, std::span<const Value> args) {
    if (args.size() != kCount) throw std::logic_error("wrong number of inputs");
    std::tuple<Arg<A>...> a;
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      (std::get<I>(a).In(args[I]), ...);
      const HRESULT hr = (pos->lpVtbl->*Slot)(pos, std::get<I>(a).Pass()...);
      if (FAILED(hr)) ThrowCallFailure(hr);
      Outcome o;
      o.texts.resize(kCount);
      (std::get<I>(a).Out(o, I), ...);
      if constexpr (kCount > 0) {
        if (kParams[kCount - 1] == Param::TextResult) o.text = std::move(o.texts[kCount - 1]);
      }
      return o;
    }
    (std::index_sequence_for<A...>{});
  }
};

template <class C, class M>
M MemberType(M C::*);

}  // namespace detail

// The adapter of one member, by its tag (qzpos_v1.h).
template <class Tag>
struct CallOf {
  using M = detail::Member<decltype(detail::MemberType(Tag::slot))>;
  static constexpr CallInfo info{Tag::name, M::kParams, &M::template Invoke<Tag::slot>};
};
template <class Tag>
inline constexpr const CallInfo* kCall = &CallOf<Tag>::info;

}  // namespace qz::orvalin

// The adapter of a member by name: QZ_CALL(Sadad_Buy).
#define QZ_CALL(member) (::qz::orvalin::kCall<::qz::orvalin::v1::member>)
