// One volume of a resource archive: an archive file of the old kind or the VH2MPX10 kind, or
// a plain folder of loose files. The directory is read once and kept.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resource/ArchiveFile.h"
#include "resource/SimpleString.h"

// A directory record: the name (NUL-padded; 12 characters have no NUL), the data's offset
// from the start of the archive file and its size.
struct ArchiveEntry {
  char name[12] = {};
  uint32_t offset = 0;
  uint32_t size = 0;
};

// Archive kinds.
enum : int32_t { kArchiveFolder = 0, kArchiveOld = 1, kArchiveVh2 = 2 };

// The case-insensitive comparison of a requested name with an entry's name: ASCII letters
// folded to lower case, then unsigned byte order. A request with a "." is compared with the
// whole name, one without with the name cut before its first ".".
int CompareEntryName(const char* request, const ArchiveEntry& entry);

// Resolves a folder of the game (absolute or relative to the current folder, "\" or "/"
// separators, each element matched without regard to case) and a name inside it, which may
// not leave it. Empty when nothing of that name exists.
std::string ResolveGamePath(const std::string& folder, const std::string& name);

class CArchiveVolume {
 public:
  CArchiveVolume() = default;
  virtual ~CArchiveVolume();
  CArchiveVolume(const CArchiveVolume&) = delete;
  CArchiveVolume& operator=(const CArchiveVolume&) = delete;

  // Opens folder + volume name as an archive file or a folder; true when usable.
  virtual bool Open(const std::string& folder, const std::string& volumeName, const std::string& defaultExtension);
  // Opens an entry (closing the open one); the file stands at the entry's first byte. Null
  // when the name is not in the volume. The file stays owned by the volume.
  CArchiveFile* OpenEntry(const std::string& name);
  void CloseEntry();
  size_t Read(void* buffer, size_t count);  // 0 without an open entry
  int64_t Seek(int64_t distance);           // relative; -1 without an open entry
  int64_t GetEntrySize() const;             // -1 without an open entry
  // Opens an entry as a file of the caller's own, standing at its first byte; null when
  // absent. `foundEntry` describes it (zero after a failure).
  std::unique_ptr<CArchiveFile> OpenEntryHandle(const std::string& name);
  // Index of the entry (0 for a loose file) and its record; -1 when absent.
  int Find(const std::string& name, ArchiveEntry* out);

  bool Usable() const { return entryCount != -1; }
  // The volume's real path in the file system (a folder's ends with "/").
  const std::string& RealPath() const { return realPath_; }

  int32_t entryCount = -1;  // -1 not usable, 0 a folder, more: the archive's entries
  std::vector<ArchiveEntry> entries;
  int32_t kind = kArchiveFolder;
  CSimpleString path;        // folder + volume name ("\" appended for a folder)
  CSimpleString defaultExt;  // "." + the extension, or empty; no lookup uses it
  int32_t openEntry = -1;
  ArchiveEntry foundEntry;
  std::unique_ptr<CArchiveFile> file;

 private:
  bool ReadDirectory(const std::string& filePath);
  // A loose file of a folder volume; empty when absent.
  std::string FindLooseFile(const std::string& name) const;
  // Find, also giving a folder volume's loose file path so that opening scans the folder once.
  int Locate(const std::string& name, ArchiveEntry* out, std::string* loosePath);
  // Looks the entry up and opens a file on it; index and record of the entry found.
  std::unique_ptr<CArchiveFile> OpenFound(const std::string& name, int& index, ArchiveEntry& rec);
  std::string realPath_;
};
