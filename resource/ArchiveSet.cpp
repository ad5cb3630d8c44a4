// Archive sets: finding the volumes and asking them from the last to the first.
#include "resource/ArchiveSet.h"

#include <cstdio>
#include <set>

#include "core/GameSettings.h"
#include "platform/CaseFold.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

namespace {

// Presents numbered archive volumes as one source. Open lists the plain names first and the
// language-suffixed ones after; lookups walk that list backwards, so a language volume overrides a
// plain one and a higher number a lower. OpenEntry holds one current entry for Read, Seek and
// GetEntrySize, while OpenEntryHandle returns a separate file object and remembers its volume for
// GetFoundEntrySize.
constexpr const char* kLanguageSuffixes[] = {".JP", ".US", ".KR", ".TW"};

std::string CandidateName(const std::string& base, int number, const char* suffix) {
  std::string name = base;
  // Number 0 adds no digit: base "data" with ".JP" gives "data.JP", then "data1.JP".
  if (number > 0) name += std::to_string(number);
  return name + suffix;
}

void ShowOpenFailure(const std::string& name) {
  char text[300];
  std::snprintf(text, sizeof(text), "Fail to open %s", name.c_str());
  FrameworkMessageBox(text, plat::mb::IconStop);
}

}  // namespace

const char* CArchiveSet::LanguageSuffix(uint32_t index) {
  return index < 4 ? kLanguageSuffixes[index] : "";
}

CArchiveSet::~CArchiveSet() { volumes.clear(); }

bool CArchiveSet::Open(const std::string& folder, const std::string& baseName, const std::string& ext) {
  // Must come before the clear: openVolume points into volumes and would dangle once they are
  // destroyed.
  CloseEntry();
  volumes.clear();
  volumeCount = 0;
  foundVolume = nullptr;
  const char* suffix = LanguageSuffix(languageIndex);
  // The folder is listed once; candidates match its names without regard to case.
  std::set<std::string> present;
  const bool plainBase = baseName.find_first_of("\\/") == std::string::npos;
  // A base name with a separator reaches into another folder, which this listing does not cover,
  // so each candidate is then resolved singly.
  if (plainBase) {
    const std::string root = ResolveGamePath(folder, "");
    if (!root.empty())
      for (const plat::FolderEntry& entry : plat::ListFolder(root)) present.insert(plat::FoldedCopy(entry.name));
  }
  std::vector<std::string> existing;
  for (int group = 0; group < (*suffix ? 2 : 1); ++group)
    for (int number = 0; number < kVolumeNumbers; ++number) {
      const std::string name = CandidateName(baseName, number, group == 0 ? "" : suffix);
      const bool exists =
          plainBase ? present.count(plat::FoldedCopy(name)) > 0 : !ResolveGamePath(folder, name).empty();
      if (exists) existing.push_back(name);
    }
  for (const std::string& name : existing) {
    auto volume = std::make_unique<CArchiveVolume>();
    // A volume that fails to open leaves a null slot that still counts in volumeCount, hence the
    // null checks in the lookups.
    if (!volume->Open(folder, name, ext)) volume.reset();
    volumes.push_back(std::move(volume));
  }
  volumeCount = static_cast<int32_t>(volumes.size());
  // True even when no volume was found; the lookups then simply find nothing.
  return true;
}

CArchiveFile* CArchiveSet::OpenEntry(const std::string& name, bool silent) {
  CloseEntry();
  for (int i = volumeCount - 1; i >= 0; --i) {
    CArchiveVolume* v = volumes[static_cast<size_t>(i)].get();
    if (!v) continue;
    if (CArchiveFile* f = v->OpenEntry(name)) {
      openVolume = v;
      return f;
    }
  }
  if (!silent) ShowOpenFailure(name);
  return nullptr;
}

void CArchiveSet::CloseEntry() {
  if (openVolume) openVolume->CloseEntry();
  openVolume = nullptr;
}

size_t CArchiveSet::Read(void* buffer, size_t count) { return openVolume ? openVolume->Read(buffer, count) : 0; }

int64_t CArchiveSet::Seek(int64_t distance) { return openVolume ? openVolume->Seek(distance) : -1; }

int64_t CArchiveSet::GetEntrySize() const { return openVolume ? openVolume->GetEntrySize() : -1; }

std::unique_ptr<CArchiveFile> CArchiveSet::OpenEntryHandle(const std::string& name) {
  for (int i = volumeCount - 1; i >= 0; --i) {
    CArchiveVolume* v = volumes[static_cast<size_t>(i)].get();
    if (!v) continue;
    if (auto handle = v->OpenEntryHandle(name)) {
      foundVolume = v;
      return handle;
    }
  }
  // A failed lookup leaves no found entry behind.
  foundVolume = nullptr;
  return nullptr;
}

// Gives 0 when nothing was found, unlike GetEntrySize with its -1, so 0 alone does not tell a miss
// from an empty entry.
int64_t CArchiveSet::GetFoundEntrySize() const { return foundVolume ? foundVolume->foundEntry.size : 0; }
