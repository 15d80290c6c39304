// The text functions of the recovery functions' browsing and saving: the
// file-mask match, the size text, the path shortener, and the file names
// and paths that saving writes to. Texts are 8-bit, in the system's code
// page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qz {

// True when name matches mask: anyRun stands for a run of characters, and
// the mask's rest after it must match at least one of them (so "x*" matches
// "x" but "x**" does not); anyChar stands for one character; other
// characters match themselves, without caseSensitive also across the case
// of a to z (no other letters are folded). The whole name must be used; an
// empty mask matches only the empty name. Time grows with the product of
// the two lengths, whatever the mask.
bool MatchWild(std::string_view name, std::string_view mask, char anyChar, bool caseSensitive,
               char anyRun);

// The decimal digits, without separators.
std::string SizeToText(uint32_t size);

// The path cut in its middle: its start up to and including the first "\",
// then "...", then its tail from a later "\", aiming at maxlen characters;
// a path of up to maxlen - 5 characters, or with fewer than two "\" in
// reach, comes back whole.
std::string ShortenPath(std::string_view path, size_t maxlen);

// The one file name on the PC that stands for a name from a volume: every
// separator, drive or stream colon, wildcard, quote, angle bracket, bar and
// control character becomes "_", and so does each trailing point or blank
// (so "." and ".." become "_" and "__"); a reserved device name (CON, PRN,
// AUX, NUL, COM0 to COM9, LPT0 to LPT9, CONIN$, CONOUT$, with or without
// an extension) gets "_" in front; the empty name is "_".
std::string SafeFileName(std::string_view name);

// The folder path with one "\" at its end.
std::string FolderPath(std::string_view folder);

// folder (ending with "\") followed by name as SafeFileName makes it; none
// when the result would not be a direct entry of folder.
std::optional<std::string> PathInside(std::string_view folder, std::string_view name);

// The root ("C:\") of a path that starts with a drive letter and a colon;
// none for any other path (a network path, say).
std::optional<std::string> DriveRootOf(std::string_view path);

}  // namespace qz
