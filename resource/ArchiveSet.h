// A resource archive: the ordered volumes of one base name in a folder (BASE, BASE1..BASE99,
// then the same names with the language suffix); later volumes override earlier ones.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resource/ArchiveFile.h"
#include "resource/ArchiveVolume.h"

class CArchiveSet {
 public:
  static constexpr int kVolumeNumbers = 100;  // BASE, BASE1 .. BASE99

  CArchiveSet() = default;
  virtual ~CArchiveSet();
  CArchiveSet(const CArchiveSet&) = delete;
  CArchiveSet& operator=(const CArchiveSet&) = delete;

  // Scans `folder` for the volumes of `baseName`; always true: `volumeCount` tells whether any
  // was found. The default extension is kept by every volume but used by no lookup.
  bool Open(const std::string& folder, const std::string& baseName, const std::string& defaultExtension);
  // Opens the entry in the last volume that has it; the file stands at the entry's first byte
  // and stays owned by the set until CloseEntry or the next OpenEntry. Unless silent, a
  // missing entry shows "Fail to open %s". Reads through the file stop at the entry's end.
  CArchiveFile* OpenEntry(const std::string& name, bool silent);
  void CloseEntry();
  size_t Read(void* buffer, size_t count);  // 0 without an open entry
  int64_t Seek(int64_t distance);           // -1 without an open entry
  int64_t GetEntrySize() const;             // -1 without an open entry
  // Opens the entry as a file of the caller's own (readable on any thread), standing at its
  // first byte; null when no volume has it. Shows no message.
  std::unique_ptr<CArchiveFile> OpenEntryHandle(const std::string& name);
  // Size of the entry of the last OpenEntryHandle that succeeded; 0 when none.
  int64_t GetFoundEntrySize() const;

  // The language suffix of a language index: ".JP", ".US", ".KR", ".TW", or "" for others.
  static const char* LanguageSuffix(uint32_t languageIndex);

  int32_t volumeCount = 0;
  std::vector<std::unique_ptr<CArchiveVolume>> volumes;  // null slot: an unusable volume
  CArchiveVolume* openVolume = nullptr;
  CArchiveVolume* foundVolume = nullptr;
};
