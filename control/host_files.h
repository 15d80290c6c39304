// The host-files seam: the few ordinary file-system operations the control
// needs on the request file of a storage box. Paths are 8-bit texts in the
// system's ANSI code page ("E:\QZTALLIX.TXT"). Nothing here ever creates a
// file: a box that has no request file gets nothing written.
//
// The Windows implementation lives in control/win32/host_files_win.cpp; the
// tests use an in-memory fake (tests/sim/fake_host_files.h).
#pragma once

#include <string>
#include <string_view>

namespace qz {

class HostFiles {
 public:
  virtual ~HostFiles() = default;

  // Is there a file (not a folder) at `path`?
  virtual bool FileExists(const std::string& path) = 0;

  // Opens the existing file for writing from its start and closes it, leaving
  // it empty. False when it does not exist or cannot be opened or cut.
  virtual bool Truncate(const std::string& path) = 0;

  // Opens the existing file for appending, writes `bytes` (no line end),
  // flushes and closes it. False when it does not exist or when opening,
  // writing or flushing fails.
  virtual bool Append(const std::string& path, std::string_view bytes) = 0;
};

}  // namespace qz
