/*
 * Holds the platform-neutral parts of the registry seam: a base DeleteTree that refuses every
 * request, a trim of leading backslashes for key paths, and the read and write failure texts built
 * from a value name, a result and the key's system text.
 */
#include "seams/registry.h"

namespace qz {

bool Registry::DeleteTree(RegRoot, const std::string&, std::string* error) {
  // error may be null, and then the false result alone reports the refusal.
  if (error) *error = "This registry cannot delete keys.";
  return false;
}

std::string RelativeKeyPath(std::string_view path) {
  // For example "\SOFTWARE\X" gives "SOFTWARE\X", while an empty path or one of only backslashes
  // gives an empty string.
  size_t start = path.find_first_not_of('\\');
  return start == std::string_view::npos ? std::string() : std::string(path.substr(start));
}

std::string RegReadErrorText(const std::string& name, RegResult result,
                             const std::string& systemText) {
  switch (result) {
    case RegResult::Ok:
      return std::string();
    case RegResult::Missing:
      return "Failed to get data for '" + name + "'";
    case RegResult::WrongType:
      return "Invalid data type for '" + name + "'";
    case RegResult::Failed:
      break;
  }
  // Failed and any value outside the enum end here, and only this path appends systemText.
  std::string text = "Failed to get data for '" + name + "'";
  if (!systemText.empty()) text += ": " + systemText;
  return text;
}

std::string RegWriteErrorText(const std::string& name, const std::string& systemText) {
  std::string text = "Failed to set data for '" + name + "'";
  if (!systemText.empty()) text += ": " + systemText;
  return text;
}

}  // namespace qz
