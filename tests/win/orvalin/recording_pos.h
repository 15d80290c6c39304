// A recording fake of the control for Orvalin's suites: it implements
// IQZPOS of the interface header that the IDL compiler makes of the
// control's type library, member by member in the header's order, and
// records every call by the name of the member whose slot was called (so
// a host that calls the wrong slot records the wrong name), with its
// arguments as they arrived. It is an ActiveX control enough to be hosted
// by the container (client site, new state, extent, in-place activation,
// close), recorded the same way, and is registered in process under the
// control's class identifier.
//
// Answers: each in-out (or out) text gets its parameter's name (unless a
// test leaves it unfilled); the
// result text, the Boolean or number result and failures are as a test
// sets them per member. A member told to wait keeps the message loop
// running until a cancel member (any *_Cancel or Cancel_Wait) is called.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <ocidl.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "QZTALLIX_h.h"
#include "control/typelib/iqzpos_members.h"
#include "win32/com_util.h"
#include "win32/unique_any.h"

namespace qz::win32::test {

// One argument as the member received it.
struct RecordedArg {
  std::string name;       // the parameter's name
  VARTYPE vt = VT_EMPTY;  // VT_I2, VT_I4, VT_UI4, VT_BSTR; VT_BYREF with them for pointers
  long long number = 0;   // an integer, or the value a pointer's target held on entry
  std::u16string text;    // a text, or the text an in-out text held on entry
  bool null = false;      // a BSTR (or a BSTR's target) that was null on entry
};

struct RecordedCall {
  std::string member;
  std::vector<RecordedArg> args;
  const RecordedArg* Arg(const std::string& name) const;
};

// What a member does when called.
struct Behaviour {
  short result = VARIANT_TRUE;     // the Boolean (VARIANT_BOOL) or number result
  std::u16string text;             // the result text
  HRESULT fail = S_OK;             // a failing code to return
  std::u16string errorText;        // with fail: the error information's description (none: empty)
  bool waitForCancel = false;      // pumps messages until a cancel member is called
  std::function<void()> during;    // runs inside the call (before its wait, if any)
  std::set<std::string> unfilled;  // in-out texts left as they came (no value for them)
};

class RecordingPos final : public IQZPOS,
                           public IOleObject,
                           public IOleInPlaceObject,
                           public IPersistStreamInit {
 public:
  static ComPtr<RecordingPos> Make();
  // How many fakes are alive.
  static int Alive();

  std::vector<RecordedCall> calls;
  std::map<std::string, Behaviour> behaviours;
  // The names of the recorded calls, in order.
  std::vector<std::string> Names() const;
  // The calls of one member.
  std::vector<RecordedCall> CallsOf(const std::string& member) const;
  // References held to this fake.
  ULONG References() const { return refs_; }
  // The client site the container gave.
  IOleClientSite* Site() const { return site_.Get(); }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ti) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override;

  // IQZPOS, in the header's order.
#define QZ_FAKE_DECLARE_MEMBER(member, ...) \
  HRESULT STDMETHODCALLTYPE member(QZ_IQZPOS_PARAMS(__VA_ARGS__)) override;
  QZ_IQZPOS_MEMBERS(QZ_FAKE_DECLARE_MEMBER)
#undef QZ_FAKE_DECLARE_MEMBER

  // IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override;
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override;
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR app, LPCOLESTR obj) override;
  HRESULT STDMETHODCALLTYPE Close(DWORD save) override;
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND parent,
                                   LPCRECT pos) override;
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override;
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) override;
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }
  // IOleWindow and IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* hwnd) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT pos, LPCRECT clip) override;
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }
  // IPersistStreamInit
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM) override;
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InitNew() override;

  // One parameter as a member hands it to Answer.
  struct Param {
    const char* name;
    RecordedArg entry;
    BSTR* text = nullptr;  // a text to answer (in-out, out or result)
    short* shortOut = nullptr;
    LONG* longOut = nullptr;
  };

 private:
  RecordingPos();
  ~RecordingPos();
  HRESULT Answer(const char* member, std::vector<Param> params);
  void Record(const char* member, std::vector<RecordedArg> args);

  ULONG refs_ = 1;
  ComPtr<IOleClientSite> site_;
  UniqueWindow window_;  // the in-place window, a child of the site's
  SIZEL extent_ = {7117, 1482};
};

// The fake's class factory registered in process under the control's class
// identifier while it lives; every control made through it is a new fake.
class RegisteredFake {
 public:
  RegisteredFake();
  ~RegisteredFake();
  RegisteredFake(const RegisteredFake&) = delete;
  RegisteredFake& operator=(const RegisteredFake&) = delete;
  bool Ok() const { return cookie_ != 0; }
  // The last fake made; behaviours set here before a control is made go to it.
  RecordingPos* Last() const;
  // Behaviours every new fake starts with.
  std::map<std::string, Behaviour> start;

 private:
  class Factory;
  ComPtr<Factory> factory_;
  DWORD cookie_ = 0;
};

}  // namespace qz::win32::test
