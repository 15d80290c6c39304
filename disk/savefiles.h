// The PC's files as the recovery functions' saving uses them: whether a
// path exists, making a folder, creating (or truncating) a file and writing
// it, deleting a file, and the free space of a drive. The Windows build
// passes these to Win32; the tests back them with a recording fake or a
// real folder.
//
// Paths are 8-bit text in the system's code page, absolute, with "\"
// between their parts (such as "C:\Recovered\Root\A.TXT").
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace qz {

// A file being written; closed when it goes (a failure then is not told).
class SaveFile {
 public:
  virtual ~SaveFile() = default;
  // Writes the bytes at the end; written counts those the file took. False
  // when the file system reported an error.
  virtual bool Write(std::span<const uint8_t> bytes, uint32_t& written) = 0;
  // False when the file system reported an error (the last bytes may not
  // have reached the medium).
  virtual bool Close() = 0;
};

class SaveFiles {
 public:
  virtual ~SaveFiles() = default;
  // A file or a folder.
  virtual bool Exists(const std::string& path) = 0;
  // One folder, in a folder that exists; false when it could not be made.
  virtual bool MakeFolder(const std::string& path) = 0;
  // A new file, or an existing one emptied; none when it could not be had.
  virtual std::unique_ptr<SaveFile> Create(const std::string& path) = 0;
  virtual bool Delete(const std::string& path) = 0;
  // The bytes free on the drive whose root this is ("C:\"); none when that
  // cannot be told: the query failed, or the drive is a network drive.
  virtual std::optional<uint64_t> FreeSpace(const std::string& root) = 0;
};

}  // namespace qz
