#include "disk/nametext.h"

#include <algorithm>
#include <vector>

namespace qz {

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool MatchWild(std::string_view name, std::string_view mask, char anyChar, bool caseSensitive,
               char anyRun) {
  // next[t]: the mask from position m + 1 on matches the name from t on;
  // filled from the mask's end backwards, one column per mask character.
  const size_t n = name.size();
  std::vector<char> next(n + 1, 0), cur(n + 1, 0);
  next[n] = 1;  // the empty mask rest matches only the used-up name
  for (size_t m = mask.size(); m-- > 0;) {
    const char mc = mask[m];
    if (mc == anyRun) {
      if (m + 1 == mask.size()) {
        std::fill(cur.begin(), cur.end(), 1);  // a final run takes any rest
      } else {
        // The rest must match from some k with t <= k < n.
        char any = 0;
        cur[n] = 0;
        for (size_t t = n; t-- > 0;) {
          any = static_cast<char>(any | next[t]);
          cur[t] = any;
        }
      }
    } else {
      cur[n] = 0;
      for (size_t t = 0; t < n; ++t) {
        const char c = name[t];
        const bool same =
            mc == anyChar || c == mc || (!caseSensitive && UpperAscii(c) == UpperAscii(mc));
        cur[t] = same ? next[t + 1] : 0;
      }
    }
    next.swap(cur);
  }
  return next[0] != 0;
}

std::string SizeToText(uint32_t size) { return std::to_string(size); }

std::string ShortenPath(std::string_view path, size_t maxlen) {
  constexpr size_t kNone = std::string_view::npos;
  const size_t len = path.size();
  size_t left = kNone, right = kNone;
  // What the result would take: the whole path and five more until there
  // is a right cut, then the path without the cut and with "\...\".
  auto resultLength = [&] { return right == kNone ? len + 5 : len - (right - left + 1) + 5; };
  for (size_t i = 0; i + 1 < len && resultLength() > maxlen; ++i) {
    if (path[i] != '\\') continue;
    if (left == kNone)
      left = i;
    else
      right = i;
  }
  if (right == kNone) return std::string(path);
  std::string out(path.substr(0, left + 1));
  out += "...";
  out += path.substr(right);
  return out;
}

namespace {

bool Reserved(std::string_view name) {
  // The device names count up to the first point, trailing blanks left out.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string upper;
  for (char c : base) upper.push_back(UpperAscii(c));
  static constexpr std::string_view kPlain[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view r : kPlain)
    if (upper == r) return true;
  if (upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT"))) {
    const unsigned char d = static_cast<unsigned char>(upper[3]);
    // Digits, and the superscript one, two and three of the Windows pages.
    return (d >= '0' && d <= '9') || d == 0xB9 || d == 0xB2 || d == 0xB3;
  }
  return false;
}

}  // namespace

std::string SafeFileName(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 1);
  for (char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool bad = c < 0x20 || c == 0x7F || ch == '\\' || ch == '/' || ch == ':' || ch == '*' ||
                     ch == '?' || ch == '"' || ch == '<' || ch == '>' || ch == '|';
    out.push_back(bad ? '_' : ch);
  }
  for (size_t i = out.size(); i-- > 0 && (out[i] == '.' || out[i] == ' ');) out[i] = '_';
  if (out.empty()) return "_";
  if (Reserved(out)) out.insert(out.begin(), '_');
  return out;
}

std::string FolderPath(std::string_view folder) {
  std::string out(folder);
  if (out.empty() || (out.back() != '\\' && out.back() != '/')) out.push_back('\\');
  return out;
}

std::optional<std::string> PathInside(std::string_view folder, std::string_view name) {
  const std::string base = FolderPath(folder);
  const std::string file = SafeFileName(name);
  // What follows the folder is one entry of it: no separator, no "." or "..".
  if (file.empty() || file == "." || file == ".." ||
      file.find_first_of("\\/:") != std::string::npos)
    return std::nullopt;
  return base + file;
}

std::optional<std::string> DriveRootOf(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return std::nullopt;
  const char letter = UpperAscii(path[0]);
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return std::string(1, letter) + ":\\";
}

}  // namespace qz
