// The examples of README.md's section for point-of-sale developers, kept
// true: its VBScript host runs through Wine's script host against the
// registered control with no box and prints what README says it prints,
// and over the simulated-box DLL, registered in the control's place for a
// case, shows the terminal's answer behind a storage box and finds no HID
// box;
// what it says of in-out texts in a script host is what the script host
// does, also for the VBScript host's own call of a result member; every
// member its C# host calls is in the DLL's type library, with the number of
// arguments the call passes and `ref` exactly on the in-out ones, and the
// namespace and class it names are the library's; and its table of each
// provider's members holds methods of the type library, each provider's
// company number and name as the provider table has them, purchase and
// result members defined in the COM file of that company, a cancel member
// that cancels that company, and the section names every member of the
// control's own.
//
// README.md is in the parent of QZ_TEST_DATA (the tests/ folder). Each example
// is the fenced block on the line after its marker, an HTML comment of the
// form <!-- example: NAME --> that README holds once.
//
// Wine's cscript says nothing and exits with 0 when a script fails, so a
// script shows that it ran to its end by its last line.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "control/providers/common/companies.h"
#include "control/providers/sadad/sadad.h"
#include "control/providers/sadad/sadad_provider.h"
#include "tests/sim/terminals/sadad_terminal.h"
#include "tests/win/support/com_test.h"
#include "tests/win/support/member_calls.h"
#include "tests/win/support/script_host.h"
#include "tests/win/support/sim_control.h"

namespace qz::win32::test {
namespace {

// --- README and its examples ---------------------------------------------------------

// The top of the source tree, as a Unix path: the parent of QZ_TEST_DATA.
std::optional<std::string> SourceRoot() {
  const char* data = std::getenv("QZ_TEST_DATA");
  if (!data || !*data) {
    ADD_FAILURE() << "QZ_TEST_DATA is not set";
    return std::nullopt;
  }
  std::string dir(data);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const size_t slash = dir.rfind('/');
  if (slash == std::string::npos || slash == 0) {
    ADD_FAILURE() << "QZ_TEST_DATA has no parent: " << dir;
    return std::nullopt;
  }
  return dir.substr(0, slash);
}

std::optional<std::string> ReadFileAt(const std::wstring& path) {
  FILE* f = ::_wfopen(path.c_str(), L"rb");
  if (!f) return std::nullopt;
  std::string text;
  char buf[4096];
  size_t got = 0;
  while ((got = std::fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, got);
  std::fclose(f);
  return text;
}

// A file of the source tree by its path from the top ("README.md").
std::optional<std::string> SourceFile(const std::string& relative) {
  const std::optional<std::string> root = SourceRoot();
  if (!root) return std::nullopt;
  std::optional<std::string> text = ReadFileAt(BuildFilePath(*root + "/" + relative));
  if (!text) ADD_FAILURE() << "cannot open " << *root << "/" << relative;
  return text;
}

std::optional<std::string> ReadmeText() { return SourceFile("README.md"); }

// Every .cpp file below `relative` (a folder of the source tree), by its
// path from that folder with '/' between names.
std::map<std::string, std::string> SourcesBelow(const std::string& relative) {
  std::map<std::string, std::string> out;
  const std::optional<std::string> root = SourceRoot();
  if (!root) return out;
  std::vector<std::pair<std::wstring, std::string>> folders = {
      {BuildFilePath(*root + "/" + relative), ""}};
  while (!folders.empty()) {
    const auto [folder, prefix] = folders.back();
    folders.pop_back();
    WIN32_FIND_DATAW found{};
    const HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) continue;
    do {
      const std::wstring wname = found.cFileName;
      if (wname == L"." || wname == L"..") continue;
      const std::string name(wname.begin(), wname.end());  // the tree's names are ASCII
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        folders.emplace_back(folder + L"\\" + wname, prefix + name + "/");
      } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cpp") == 0) {
        if (std::optional<std::string> text = ReadFileAt(folder + L"\\" + wname))
          out[prefix + name] = *text;
      }
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
  }
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The lines of the fenced block that follows the marker of `name`; none
// (and a failure) unless the marker is there once with a fence right after.
std::optional<std::vector<std::string>> Example(const std::string& readme,
                                                const std::string& name) {
  const std::string marker = "<!-- example: " + name + " -->";
  const std::vector<std::string> lines = Lines(readme);
  std::vector<size_t> at;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == marker) at.push_back(i);
  if (at.size() != 1) {
    ADD_FAILURE() << "README.md has " << at.size() << " lines \"" << marker << "\", not one";
    return std::nullopt;
  }
  const size_t open = at[0] + 1;
  if (open >= lines.size() || lines[open].rfind("```", 0) != 0) {
    ADD_FAILURE() << "no fenced block right after \"" << marker << "\"";
    return std::nullopt;
  }
  std::vector<std::string> block;
  for (size_t i = open + 1; i < lines.size(); ++i) {
    if (lines[i] == "```") return block;
    block.push_back(lines[i]);
  }
  ADD_FAILURE() << "the block after \"" << marker << "\" has no end";
  return std::nullopt;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// --- The control's type library ----------------------------------------------------

// The built DLL's type library: its name, its coclasses and interfaces, and
// the members of the coclass's default interface as a host sees them.
struct Library {
  std::u16string name;
  std::set<std::u16string> coclasses;
  std::set<std::u16string> interfaces;
  std::map<std::u16string, std::vector<MemberDesc>> members;  // by name; a property has several
};

std::optional<Library> LoadLibraryOfControl() {
  ComPtr<ITypeLib> lib;
  const HRESULT hr = ::LoadTypeLibEx(ControlDllPath().c_str(), REGKIND_NONE, lib.Put());
  if (FAILED(hr) || !lib) {
    ADD_FAILURE() << "no type library in the DLL: 0x" << std::hex << hr;
    return std::nullopt;
  }
  Library out;
  Bstr name;
  if (FAILED(lib->GetDocumentation(-1, name.Put(), nullptr, nullptr, nullptr))) {
    ADD_FAILURE() << "the library has no name";
    return std::nullopt;
  }
  out.name = name.Text();
  ComPtr<ITypeInfo> defaultInterface;
  for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
    TYPEKIND kind{};
    Bstr typeName;
    if (FAILED(lib->GetTypeInfoType(i, &kind)) ||
        FAILED(
            lib->GetDocumentation(static_cast<INT>(i), typeName.Put(), nullptr, nullptr, nullptr)))
      continue;
    if (kind == TKIND_DISPATCH || kind == TKIND_INTERFACE) out.interfaces.insert(typeName.Text());
    if (kind != TKIND_COCLASS) continue;
    out.coclasses.insert(typeName.Text());
    ComPtr<ITypeInfo> coclass;
    TYPEATTR* attr = nullptr;
    if (FAILED(lib->GetTypeInfo(i, coclass.Put())) || FAILED(coclass->GetTypeAttr(&attr))) continue;
    const WORD implemented = attr->cImplTypes;
    coclass->ReleaseTypeAttr(attr);
    for (UINT k = 0; k < implemented; ++k) {
      INT flags = 0;
      HREFTYPE ref = 0;
      if (FAILED(coclass->GetImplTypeFlags(k, &flags)) || !(flags & IMPLTYPEFLAG_FDEFAULT) ||
          (flags & IMPLTYPEFLAG_FSOURCE) || FAILED(coclass->GetRefTypeOfImplType(k, &ref)))
        continue;
      coclass->GetRefTypeInfo(ref, defaultInterface.Put());
    }
  }
  if (!defaultInterface) {
    ADD_FAILURE() << "no coclass with a default interface";
    return std::nullopt;
  }
  for (MemberDesc& m : ReadMembers(defaultInterface.Get()))
    out.members[m.name].push_back(std::move(m));
  return out;
}

bool IsInOut(Arg a) { return a == Arg::kTextRef || a == Arg::kI4Ref; }

// --- The C# example, read as far as its calls go -------------------------------------

// The text with comments, string and character literals blanked (a literal
// keeps its quotes, so that it stays one argument).
std::string CodeOnly(const std::string& src) {
  std::string out;
  for (size_t i = 0; i < src.size();) {
    if (src.compare(i, 2, "//") == 0) {
      while (i < src.size() && src[i] != '\n') ++i;
    } else if (src.compare(i, 2, "/*") == 0) {
      const size_t end = src.find("*/", i + 2);
      i = end == std::string::npos ? src.size() : end + 2;
      out += ' ';
    } else if (src[i] == '"' || src[i] == '\'') {
      const char q = src[i];
      out += q;
      for (++i; i < src.size() && src[i] != q; ++i)
        if (src[i] == '\\') ++i;
      out += q;
      ++i;
    } else {
      out += src[i++];
    }
  }
  return out;
}

struct Call {
  std::string member;
  bool called = false;     // with parentheses, else a property's use
  std::vector<bool> refs;  // per argument: passed with `ref` or `out`
};

// The arguments of the call whose "(" is at `open`: one flag an argument.
std::optional<std::vector<bool>> Arguments(const std::string& code, size_t open) {
  std::vector<std::string> args(1);
  int depth = 0;
  for (size_t i = open + 1; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      if (depth == 0) {
        std::vector<bool> refs;
        if (args.size() == 1 && args[0].find_first_not_of(" \t\r\n") == std::string::npos)
          return refs;
        static const std::regex kRef(R"(^\s*(ref|out)\s)");
        for (const std::string& a : args) refs.push_back(std::regex_search(a, kRef));
        return refs;
      }
      --depth;
    }
    if (c == ',' && depth == 0) {
      args.emplace_back();
    } else {
      args.back() += c;
    }
  }
  return std::nullopt;
}

struct CSharpUse {
  std::vector<std::string> usings;                             // using directives, outside System
  std::vector<std::pair<std::string, std::string>> qualified;  // namespace.type of a created object
  std::vector<Call> calls;                                     // on the objects made so
};

CSharpUse ReadCSharp(const std::string& source) {
  const std::string code = CodeOnly(source);
  CSharpUse use;
  static const std::regex kUsing(R"(\busing\s+([A-Za-z_][\w.]*)\s*;)");
  for (std::sregex_iterator it(code.begin(), code.end(), kUsing), end; it != end; ++it) {
    const std::string ns = (*it)[1];
    if (ns != "System" && ns.rfind("System.", 0) != 0) use.usings.push_back(ns);
  }
  // The objects made by `x = new N.T()` for a type outside System.
  std::set<std::string> objects;
  static const std::regex kNew(R"(\b([A-Za-z_]\w*)\s*=\s*new\s+([A-Za-z_][\w.]*)\s*\()");
  for (std::sregex_iterator it(code.begin(), code.end(), kNew), end; it != end; ++it) {
    const std::string type = (*it)[2];
    if (type.rfind("System.", 0) == 0) continue;
    const size_t dot = type.rfind('.');
    use.qualified.emplace_back(dot == std::string::npos ? "" : type.substr(0, dot),
                               dot == std::string::npos ? type : type.substr(dot + 1));
    objects.insert((*it)[1]);
  }
  for (const std::string& object : objects) {
    const std::regex member("\\b" + object + R"(\s*\.\s*([A-Za-z_]\w*)\s*(\()?)");
    for (std::sregex_iterator it(code.begin(), code.end(), member), end; it != end; ++it) {
      Call c;
      c.member = (*it)[1];
      c.called = (*it)[2].matched;
      if (c.called) {
        const size_t open = static_cast<size_t>(it->position(2));
        std::optional<std::vector<bool>> refs = Arguments(code, open);
        if (!refs) {
          ADD_FAILURE() << "the call of " << c.member << " has no end";
          continue;
        }
        c.refs = *refs;
      }
      use.calls.push_back(std::move(c));
    }
  }
  return use;
}

std::string Utf8(const std::u16string& s) { return U16ToUtf8(s); }

// --- The tests ---------------------------------------------------------------------------

class ReadmeExamples : public ComTest {};

TEST_F(ReadmeExamples, TheVbScriptHostRunsToItsEndAndSaysThePurchaseDidNotGoThroughWithNoBox) {
  const std::optional<std::string> readme = ReadmeText();
  ASSERT_TRUE(readme);
  const std::optional<std::vector<std::string>> script = Example(*readme, "vbscript-host");
  const std::optional<std::vector<std::string>> printed = Example(*readme, "vbscript-host-output");
  ASSERT_TRUE(script && printed);

  const std::optional<ProgramRun> run = RunVbScript(JoinCrLf(*script), L"qz_readme_host");
  ASSERT_TRUE(run) << "cscript could not be run or did not end";
  std::printf("%s", run->output.c_str());
  EXPECT_EQ(run->exitCode, 0u);
  const std::vector<std::string> lines = Lines(run->output);
  // With no box: none is listed, and the purchase cannot deliver its
  // request, so it returns False at once and the script says so.
  EXPECT_TRUE(Has(lines, "No box found."));
  EXPECT_TRUE(Has(lines, "The purchase did not go through."));
  EXPECT_FALSE(Has(lines, "The purchase went through."));
  // It ran to its end: its last line is its last statement's.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Done.");
  // And it prints what README says it prints.
  EXPECT_EQ(lines, *printed);
}

TEST_F(ReadmeExamples, AScriptHostPassesNoVariableForAnInOutParameterAndLiteralsBringNoFieldBack) {
  const std::optional<Library> lib = LoadLibraryOfControl();
  ASSERT_TRUE(lib);
  // The VBScript host's own call of the result member, with literal texts.
  const std::optional<std::string> readme = ReadmeText();
  ASSERT_TRUE(readme);
  const std::optional<std::vector<std::string>> host = Example(*readme, "vbscript-host");
  ASSERT_TRUE(host);
  std::string literalCall;
  static const std::regex kResultCall(R"(pos\.R_Sadad_Buy\(([^)]*)\))");
  for (const std::string& line : *host) {
    std::smatch m;
    if (!std::regex_search(line, m, kResultCall)) continue;
    EXPECT_TRUE(literalCall.empty()) << "the script reads R_Sadad_Buy twice";
    literalCall = m[0];
    // A text for every in-out parameter, every one a literal.
    const auto member = lib->members.find(u"R_Sadad_Buy");
    ASSERT_TRUE(member != lib->members.end() && !member->second.empty());
    const size_t count = member->second[0].params.size();
    ASSERT_GT(count, 0u);
    const std::regex literals(R"(^\s*"[^"]*"(\s*,\s*"[^"]*"){)" + std::to_string(count - 1) +
                              R"(}\s*$)");
    EXPECT_TRUE(std::regex_match(std::string(m[1]), literals)) << line;
  }
  ASSERT_FALSE(literalCall.empty()) << "the script does not read R_Sadad_Buy";
  // Every method with in-out parameters, called with variables for them
  // (and 10 for its number parameters) as README says a script would.
  std::string script = "Dim pos, r";
  for (int v = 0; v < 16; ++v) script += ", v" + std::to_string(v);
  script += "\r\nSet pos = CreateObject(\"QZTALLIX.QZPOS\")\r\nOn Error Resume Next\r\n";
  std::vector<std::string> names;
  for (const auto& [name, forms] : lib->members) {
    for (const MemberDesc& m : forms) {
      if (m.invkind != INVOKE_FUNC || std::none_of(m.params.begin(), m.params.end(), IsInOut))
        continue;
      names.push_back(Utf8(name));
      std::string args, init;
      int v = 0;
      for (Arg p : m.params) {
        if (!args.empty()) args += ", ";
        if (IsInOut(p)) {
          std::string var = "v";
          var += std::to_string(v++);
          init += var + (p == Arg::kTextRef ? " = \"kept\"\r\n" : " = 7\r\n");
          args += var;
        } else {
          args += "10";
        }
      }
      ASSERT_LE(v, 16) << names.back();
      script += init + "r = Empty\r\nErr.Clear\r\nr = pos." + names.back() + "(" + args + ")\r\n" +
                "WScript.Echo \"" + names.back() +
                "|\" & Err.Number & \"|\" & Err.Description & \"|\" & v0 & \"|\" & TypeName(r)\r\n";
    }
  }
  // The result member of the README's purchase with literal texts, as the
  // host calls it.
  script += "Err.Clear\r\nr = " + literalCall +
            "\r\n"
            "WScript.Echo \"literals|\" & Err.Number & \"|\" & TypeName(r)\r\n"
            "WScript.Echo \"Done.\"\r\n";
  // The twelve providers' result members among them, and the two
  // company-number ones and R_Last_Data.
  ASSERT_GE(names.size(), 18u);
  EXPECT_TRUE(Has(names, "R_Sadad_Buy"));

  const std::optional<ProgramRun> run = RunVbScript(script, L"qz_readme_in_out");
  ASSERT_TRUE(run) << "cscript could not be run or did not end";
  std::printf("%s", run->output.c_str());
  EXPECT_EQ(run->exitCode, 0u);
  const std::vector<std::string> lines = Lines(run->output);
  for (const std::string& name : names) {
    // VBScript's run-time error 13, and the variables keep what they held.
    const std::string kept = name == "R_Last_Data" ? "7" : "kept";
    EXPECT_TRUE(Has(lines, name + "|13|Type mismatch|" + kept + "|Empty")) << name;
  }
  // Literals in their place: the call runs and gives its result text.
  EXPECT_TRUE(Has(lines, "literals|0|String"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Done.");
}

TEST_F(ReadmeExamples, EveryMemberTheCSharpHostCallsIsInTheTypeLibraryWithItsArguments) {
  const std::optional<std::string> readme = ReadmeText();
  ASSERT_TRUE(readme);
  const std::optional<std::vector<std::string>> source = Example(*readme, "csharp-host");
  ASSERT_TRUE(source);
  const std::optional<Library> lib = LoadLibraryOfControl();
  ASSERT_TRUE(lib);
  const CSharpUse use = ReadCSharp(JoinCrLf(*source));

  // Its namespace is the library's name, as the type library importer
  // makes it, and the object it makes is the library's class.
  const std::string libName = Utf8(lib->name);
  for (const std::string& ns : use.usings) EXPECT_EQ(ns, libName) << "using " << ns;
  ASSERT_EQ(use.qualified.size(), 1u) << "the example makes one control";
  const auto& [ns, type] = use.qualified[0];
  if (!ns.empty()) {
    EXPECT_EQ(ns, libName);
  } else {
    EXPECT_TRUE(Has(use.usings, libName)) << type << " without its namespace";
  }
  std::set<std::string> coclasses;
  for (const std::u16string& c : lib->coclasses) coclasses.insert(Utf8(c));
  EXPECT_EQ(coclasses.count(type), 1u) << type << " is no class of the library";

  // Any other name it takes from a namespace of the library's types.
  const std::string code = CodeOnly(JoinCrLf(*source));
  static const std::regex kQualified(R"(\b([A-Za-z_][\w.]*)\.([A-Za-z_]\w*)\b)");
  for (std::sregex_iterator it(code.begin(), code.end(), kQualified), end; it != end; ++it) {
    const std::string second = (*it)[2];
    const std::u16string last(second.begin(), second.end());
    if (lib->coclasses.count(last) || lib->interfaces.count(last)) {
      EXPECT_EQ(std::string((*it)[1]), libName) << it->str();
    }
  }

  // Every member it uses, with its arguments.
  std::set<std::string> used;
  for (const Call& c : use.calls) {
    SCOPED_TRACE(c.member);
    used.insert(c.member);
    const auto found = lib->members.find(std::u16string(c.member.begin(), c.member.end()));
    ASSERT_TRUE(found != lib->members.end()) << "no member " << c.member << " in the library";
    if (!c.called) {
      EXPECT_TRUE(std::any_of(found->second.begin(), found->second.end(),
                              [](const MemberDesc& m) { return m.invkind != INVOKE_FUNC; }))
          << c.member << " is used as a property and is none";
      continue;
    }
    const auto method = std::find_if(found->second.begin(), found->second.end(),
                                     [](const MemberDesc& m) { return m.invkind == INVOKE_FUNC; });
    ASSERT_TRUE(method != found->second.end()) << c.member << " is called and is no method";
    ASSERT_EQ(c.refs.size(), method->params.size()) << "arguments of " << c.member;
    for (size_t i = 0; i < c.refs.size(); ++i) {
      EXPECT_EQ(c.refs[i], IsInOut(method->params[i]))
          << "argument " << i + 1 << " of " << c.member;
    }
  }
  // It does what the section says: searches, selects, buys, reads the
  // answer and cancels (from its timer).
  for (const char* m : {"POS_Search_Devices", "POS_DeviceCount", "POS_Select_Device", "Sadad_Buy",
                        "R_Sadad_Buy", "Sadad_Cancel"}) {
    EXPECT_EQ(used.count(m), 1u) << m << " is not called";
  }
  EXPECT_NE(code.find("System.Windows.Forms.Timer"), std::string::npos);
  EXPECT_NE(code.find(".Tick +="), std::string::npos);
}

// --- The VBScript host over simulated boxes ------------------------------------------

// `text` as a program writes it to a pipe in code page `cp`.
std::string InPage(const std::u16string& text, UINT cp) {
  const std::wstring w(text.begin(), text.end());
  const int n = ::WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
  std::string out(static_cast<size_t>(std::max(n, 0)), '\0');
  if (n > 0)
    ::WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr,
                          nullptr);
  return out;
}

// While it lives, the class is the simulated-box DLL's and the script
// host's processes find the bench `bench` (QZ_SIM_BENCH); then the
// control is registered again and the variable goes.
class SimulatedBoxesRegistered {
 public:
  explicit SimulatedBoxesRegistered(const std::string& bench) {
    wchar_t system[MAX_PATH] = {};
    ::GetSystemDirectoryW(system, MAX_PATH);
    const std::optional<ProgramRun> run = RunProgram(std::wstring(system) + L"\\regsvr32.exe",
                                                     L"/s \"" + SimControlDllPath() + L"\"");
    registered_ = run && run->exitCode == 0;
    ::SetEnvironmentVariableA("QZ_SIM_BENCH", bench.c_str());
  }
  ~SimulatedBoxesRegistered() {
    ::SetEnvironmentVariableA("QZ_SIM_BENCH", nullptr);
    EXPECT_EQ(RunRegsvr32(L"/s"), 0) << "the control is not registered again";
  }
  bool registered() const { return registered_; }

 private:
  bool registered_ = false;
};

struct ScriptBench {
  std::string name;
  int box;                // a QzSimBox
  sim::SadadFault fault;  // of the Sadad terminal behind it
  bool listed;            // the search lists it
  // The answer's message the script shows; none: it says the purchase did
  // not go through.
  std::optional<std::u16string> answer;
};

TEST_F(ReadmeExamples, TheVbScriptHostShowsTheTerminalsAnswerOverSimulatedBoxes) {
  const std::optional<std::string> readme = ReadmeText();
  ASSERT_TRUE(readme);
  const std::optional<std::vector<std::string>> script = Example(*readme, "vbscript-host");
  const std::optional<std::vector<std::string>> printed = Example(*readme, "vbscript-host-output");
  ASSERT_TRUE(script && printed);
  const std::string code = sim::SimSadadTerminal(1).decline_code;
  const std::u16string approved(kSadadSuccessText);
  const std::u16string declined = SadadCodeText(std::u16string(code.begin(), code.end()));
  // The script host writes its texts in a code page of the system's; in
  // each of them what it shows tells an approval from a refusal.
  std::vector<UINT> pages;
  for (UINT cp : {::GetConsoleOutputCP(), ::GetOEMCP(), ::GetACP()})
    if (cp != 0) pages.push_back(cp);
  ASSERT_FALSE(pages.empty());
  for (UINT cp : pages) EXPECT_NE(InPage(approved, cp), InPage(declined, cp)) << "code page " << cp;
  const ScriptBench cases[] = {
      {"storage box, approved", QzSimStorageBox, sim::SadadFault::None, true, approved},
      {"storage box, declined", QzSimStorageBox, sim::SadadFault::Decline, true, declined},
      // The first look at the HID boxes waits for the thread's messages,
      // which the script host does not dispatch before the search.
      {"HID box", QzSimFeatureBox, sim::SadadFault::None, false, std::nullopt},
  };
  const std::wstring server = L"CLSID\\" + GuidString(CLSID_QZPOS) + L"\\InprocServer32";
  for (const ScriptBench& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bench = std::to_string(c.box) + "," +
                              std::to_string(kSadadProvider.Number()) + ",1," +
                              std::to_string(static_cast<int>(c.fault));
    std::optional<ProgramRun> run;
    {
      SimulatedBoxesRegistered sim(bench);
      ASSERT_TRUE(sim.registered());
      const std::optional<std::wstring> dll = ClassesRootValue(server);
      ASSERT_TRUE(dll && SameText(*dll, SimControlDllPath()))
          << "the class is not the simulated-box DLL's";
      run = RunVbScript(JoinCrLf(*script), L"qz_readme_sim");
    }
    ASSERT_TRUE(run) << "cscript could not be run or did not end";
    std::printf("%s", run->output.c_str());
    EXPECT_EQ(run->exitCode, 0u);
    const std::vector<std::string> lines = Lines(run->output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Done.");
    if (!c.listed) {
      EXPECT_EQ(lines, *printed);
      continue;
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("Box 1 of 1: ", 0), 0u) << lines[0];
    ASSERT_TRUE(c.answer);
    EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [&](UINT cp) {
      return lines[1] == "Answer: " + InPage(*c.answer, cp);
    })) << lines[1];
  }
}

// --- The table of each provider's members ----------------------------------------------

// The lines of README's part that starts with the heading `heading` and
// ends before the next heading of its level or a higher one.
std::vector<std::string> Part(const std::string& readme, const std::string& heading) {
  const std::vector<std::string> lines = Lines(readme);
  const size_t level = heading.find(' ');
  std::vector<std::string> part;
  bool in = false;
  for (const std::string& line : lines) {
    if (in) {
      const size_t hashes = line.find_first_not_of('#');
      if (hashes > 0 && hashes != std::string::npos && hashes <= level && line[hashes] == ' ')
        break;
      part.push_back(line);
    } else if (line == heading) {
      in = true;
    }
  }
  if (!in) ADD_FAILURE() << "README.md has no heading \"" << heading << "\"";
  return part;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The names in backquotes of a cell, its notes in parentheses left out.
std::vector<std::string> MemberNames(const std::string& cell) {
  std::string outside;
  int depth = 0;
  for (char c : cell) {
    if (c == '(') ++depth;
    if (depth == 0) outside += c;
    if (c == ')' && depth > 0) --depth;
  }
  std::vector<std::string> names;
  static const std::regex kName(R"(`([A-Za-z_]\w*)`)");
  for (std::sregex_iterator it(outside.begin(), outside.end(), kName), end; it != end; ++it)
    names.push_back((*it)[1]);
  return names;
}

struct TableRow {
  std::string provider, company;
  std::vector<std::string> purchase, result, cancel, settings;
};

// The rows of the first table of `part`; none (and a failure) unless its
// heading row is `columns`.
std::vector<TableRow> ProviderTable(const std::vector<std::string>& part) {
  std::vector<TableRow> rows;
  std::vector<std::vector<std::string>> cells;
  for (const std::string& line : part) {
    if (line.empty() || line[0] != '|') {
      if (!cells.empty()) break;
      continue;
    }
    std::vector<std::string> row;
    std::string body = line.substr(1);
    if (!body.empty() && body.back() == '|') body.pop_back();
    size_t start = 0;
    for (size_t bar; (bar = body.find('|', start)) != std::string::npos; start = bar + 1)
      row.push_back(Trim(body.substr(start, bar - start)));
    row.push_back(Trim(body.substr(start)));
    cells.push_back(std::move(row));
  }
  const std::vector<std::string> kColumns = {"provider", "company", "purchase",
                                             "result",   "cancel",  "settings"};
  if (cells.size() < 2 || cells[0] != kColumns) {
    ADD_FAILURE()
        << "no table with the columns provider, company, purchase, result, cancel, settings";
    return rows;
  }
  for (size_t i = 2; i < cells.size(); ++i) {
    const std::vector<std::string>& c = cells[i];
    if (c.size() != kColumns.size()) {
      ADD_FAILURE() << "row " << i - 1 << " of the table has " << c.size() << " cells";
      continue;
    }
    rows.push_back(
        {c[0], c[1], MemberNames(c[2]), MemberNames(c[3]), MemberNames(c[4]), MemberNames(c[5])});
  }
  return rows;
}

// Where the control's source defines TQZPOS::`member`: the files (paths
// below control/win32/) and the body of the first definition.
struct Definition {
  std::vector<std::string> files;
  std::string body;
};
Definition DefinitionOf(const std::map<std::string, std::string>& sources,
                        const std::string& member) {
  Definition d;
  const std::regex def(R"(\bTQZPOS::)" + member + R"(\s*\([^)]*\)\s*\{)");
  for (const auto& [file, text] : sources) {
    std::smatch m;
    if (!std::regex_search(text, m, def)) continue;
    d.files.push_back(file);
    if (d.body.empty()) {
      const size_t open = static_cast<size_t>(m.position(0) + m.length(0));
      int depth = 1;
      size_t i = open;
      for (; i < text.size() && depth > 0; ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}') --depth;
      }
      d.body = text.substr(open, i - open);
    }
  }
  return d;
}

// The providers of the provider list, by company number: the folder that the
// list includes each descriptor from (its COM file is named after it) and the
// name of its descriptor k<Name>Provider.
struct ProviderSource {
  std::string folder, name;
};
std::map<int, ProviderSource> ProviderSources() {
  std::map<int, ProviderSource> out;
  const std::optional<std::string> list = SourceFile("control/providers/provider_list.cpp");
  if (!list) {
    ADD_FAILURE() << "no provider list";
    return out;
  }
  static const std::regex kInclude(R"re(#include "control/providers/(\w+)/\1_provider\.h")re");
  static const std::regex kDescriptor(
      R"(\bCompanyInfo\s+k(\w+)Provider\s*\{\s*Company\s*\{\s*(\d+)\s*\})");
  for (std::sregex_iterator it(list->begin(), list->end(), kInclude), e; it != e; ++it) {
    const std::string folder = (*it)[1];
    const std::optional<std::string> header =
        SourceFile("control/providers/" + folder + "/" + folder + "_provider.h");
    std::smatch m;
    if (!header || !std::regex_search(*header, m, kDescriptor)) {
      ADD_FAILURE() << "no descriptor in the folder " << folder;
      continue;
    }
    out[std::stoi(m[2])] = ProviderSource{folder, m[1]};
  }
  return out;
}

TEST_F(ReadmeExamples, TheTableOfEachProvidersMembersIsTheTypeLibrarysAndTheControlsOwn) {
  const std::optional<std::string> readme = ReadmeText();
  ASSERT_TRUE(readme);
  const std::optional<Library> lib = LoadLibraryOfControl();
  ASSERT_TRUE(lib);
  const std::map<int, ProviderSource> providers = ProviderSources();
  const std::map<std::string, std::string> sources = SourcesBelow("control/win32");
  ASSERT_FALSE(sources.empty()) << "no source files below control/win32";

  const std::vector<TableRow> rows = ProviderTable(Part(*readme, "### Members of each provider"));
  ASSERT_FALSE(rows.empty());

  std::map<std::string, std::string> rowOf;  // member -> the row that names it
  std::set<int> companies;
  size_t byNumber = 0;
  for (const TableRow& row : rows) {
    SCOPED_TRACE(row.provider);
    EXPECT_FALSE(row.purchase.empty()) << "no purchase member";
    EXPECT_FALSE(row.result.empty()) << "no result member";
    EXPECT_EQ(row.cancel.size(), 1u) << "not one cancel member";
    for (const auto* column : {&row.purchase, &row.result, &row.cancel, &row.settings}) {
      for (const std::string& name : *column) {
        // A method of the type library, named in one row only.
        const auto found = lib->members.find(std::u16string(name.begin(), name.end()));
        EXPECT_TRUE(found != lib->members.end() &&
                    std::any_of(found->second.begin(), found->second.end(),
                                [](const MemberDesc& m) { return m.invkind == INVOKE_FUNC; }))
            << name << " is no method of the type library";
        const auto [at, added] = rowOf.emplace(name, row.provider);
        EXPECT_TRUE(added) << name << " is also in the row of " << at->second;
      }
    }
    if (row.company == "1 to 12") {
      // The company-number members, in their own COM file.
      ++byNumber;
      for (const auto* column : {&row.purchase, &row.result, &row.cancel}) {
        for (const std::string& name : *column) {
          const Definition d = DefinitionOf(sources, name);
          EXPECT_EQ(d.files, std::vector<std::string>{"providers/company_numbers.cpp"}) << name;
        }
      }
      continue;
    }
    // A provider: its company number and name are the provider table's.
    int number = 0;
    try {
      number = std::stoi(row.company);
    } catch (...) {
      ADD_FAILURE() << "company \"" << row.company << "\" is no number";
      continue;
    }
    EXPECT_TRUE(companies.insert(number).second) << "company " << number << " has two rows";
    const CompanyInfo* info = FindCompany(number);
    ASSERT_NE(info, nullptr) << "no company " << number;
    EXPECT_EQ(row.provider, std::string(info->name));
    // Its purchase and result members are its COM file's, the file named
    // after its provider folder.
    const auto source = providers.find(number);
    ASSERT_NE(source, providers.end()) << "company " << number << " is not in the provider list";
    const std::string file = "providers/" + source->second.folder + ".cpp";
    EXPECT_EQ(sources.count(file), 1u) << "no " << file;
    for (const auto* column : {&row.purchase, &row.result}) {
      for (const std::string& name : *column) {
        const Definition d = DefinitionOf(sources, name);
        EXPECT_EQ(d.files, std::vector<std::string>{file}) << name;
      }
    }
    // Its cancel member cancels this company.
    for (const std::string& name : row.cancel) {
      const Definition d = DefinitionOf(sources, name);
      EXPECT_EQ(d.files.size(), 1u) << name << " is defined " << d.files.size() << " times";
      EXPECT_NE(d.body.find("Cancel(k" + source->second.name + "Provider.company)"),
                std::string::npos)
          << name << " does not cancel company " << number << ": " << d.body;
    }
    // Its settings are defined once.
    for (const std::string& name : row.settings) {
      EXPECT_EQ(DefinitionOf(sources, name).files.size(), 1u) << name;
    }
  }
  // Every provider has its row, and the company-number members theirs.
  EXPECT_EQ(companies.size(), Companies().size());
  EXPECT_EQ(byNumber, 1u);

  // The section names every member of the control's own (the form's
  // properties and the about box aside), in the table or among the device
  // members.
  std::set<std::string> named;
  static const std::regex kQuoted(R"(`([A-Za-z_]\w*)`)");
  for (const std::string& line : Part(*readme, "## Using the control in a point-of-sale program"))
    for (std::sregex_iterator it(line.begin(), line.end(), kQuoted), e; it != e; ++it)
      named.insert((*it)[1]);
  size_t own = 0;
  for (const auto& [name, forms] : lib->members) {
    if (std::none_of(forms.begin(), forms.end(),
                     [](const MemberDesc& m) { return m.invkind == INVOKE_FUNC && m.id > 200; }))
      continue;
    ++own;
    EXPECT_EQ(named.count(Utf8(name)), 1u) << Utf8(name) << " is not named in the section";
  }
  EXPECT_GT(own, rowOf.size());
}

}  // namespace
}  // namespace qz::win32::test
