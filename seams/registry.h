// Typed registry access that tells a missing value from one of another type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qz {

enum class RegRoot { CurrentUser, LocalMachine, ClassesRoot };

enum class RegResult {
  Ok,
  Missing,    // no value of that name
  WrongType,  // a value of another registry type
  Failed,     // any other failure
};

class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  virtual RegResult ReadDword(const std::string& name, uint32_t& value) = 0;
  // REG_SZ (or REG_EXPAND_SZ, unexpanded); texts are UTF-8.
  virtual RegResult ReadString(const std::string& name, std::string& value) = 0;
  virtual bool WriteDword(const std::string& name, uint32_t value) = 0;
  virtual bool WriteString(const std::string& name, const std::string& value) = 0;
  // The system's text for the last failing call of this key.
  virtual std::string LastErrorText() = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;
  // Opens (or, with create, creates) a key; path has no leading backslash.
  // Null on failure, with the reason in *error when given.
  virtual std::unique_ptr<RegistryKey> OpenKey(RegRoot root, const std::string& path, bool create,
                                               std::string* error) = 0;
  // Deletes a key with all its subkeys and values; path as for OpenKey. True
  // when the key is gone afterwards, also when it never existed. An empty
  // path (the root itself) is refused. This base version deletes nothing.
  virtual bool DeleteTree(RegRoot root, const std::string& path, std::string* error);
};

// A key path in the form OpenKey wants: absolute paths written with a leading
// backslash ("\SOFTWARE\...") lose it, since the system refuses it.
std::string RelativeKeyPath(std::string_view path);

// The texts the options and registration code report for a failed value,
// naming the value and what went wrong with it. systemText is the key's
// LastErrorText; it is added where it says more than the result does.
std::string RegReadErrorText(const std::string& name, RegResult result,
                             const std::string& systemText);
std::string RegWriteErrorText(const std::string& name, const std::string& systemText);

}  // namespace qz
