// Archive volumes: reading the two directory kinds, folder volumes, and the name lookup.
#include "resource/ArchiveVolume.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/CaseFold.h"
#include "platform/Files.h"
#include "platform/GameFiles.h"
#include "resource/LittleEndian.h"

namespace {
// Opens one volume and finds entries in it by name, whichever of three forms it has. Open must run
// first: it resolves the real path, then either loads the directory into entries or, for a folder,
// sets an entry count of 0 and leaves entries empty. Locate chooses the search by kind, and Find,
// OpenEntry and OpenEntryHandle all go through it. OpenFound turns a hit into a fresh CArchiveFile
// with its own stream, so the entry held in `file` and the handles given to callers do not share a
// position.
constexpr char kVh2Magic[8] = {'V', 'H', '2', 'M', 'P', 'X', '1', '0'};
constexpr int kVh2HeaderSize = 32;
constexpr int kVh2RecordSize = 20;
constexpr int kOldRecordSize = 16;
constexpr int kVh2MaxProbes = 18;

int FoldCompare(const char* a, size_t alen, const char* b, size_t blen) {
  return plat::CompareFolded(std::string_view(a, alen), std::string_view(b, blen));
}

size_t EntryNameLength(const ArchiveEntry& e) { return strnlen(e.name, sizeof(e.name)); }

bool ReadAt(plat::CFile& f, int64_t offset, void* buffer, size_t n) {
  return f.SeekTo(offset) && f.Read(buffer, n) == n;
}

void CopyName(ArchiveEntry& e, const std::string& name) {
  std::memset(e.name, 0, sizeof(e.name));
  std::memcpy(e.name, name.data(), std::min(name.size(), sizeof(e.name)));
}

std::string ToSlashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

}  // namespace

// "HERO" equals the entry "HERO.QAD" because the entry's length is cut to 4, while "HERO.Q" is
// compared with all 8 characters and differs. A request without a dot can therefore match several
// entries, and which one is returned depends on the search.
int CompareEntryName(const char* request, const ArchiveEntry& entry) {
  const size_t rlen = std::strlen(request);
  size_t elen = EntryNameLength(entry);
  if (!std::memchr(request, '.', rlen)) {
    const void* dot = std::memchr(entry.name, '.', elen);
    if (dot) elen = static_cast<size_t>(static_cast<const char*>(dot) - entry.name);
  }
  return FoldCompare(request, rlen, entry.name, elen);
}

std::string ResolveGamePath(const std::string& folderIn, const std::string& name) {
  const std::string folder = ToSlashes(folderIn);
  std::string root;
  if (folder.empty()) {
    root = ".";
  } else if (plat::IsFolder(folder)) {
    root = folder;
  } else {
    // The folder as spelled does not exist: match its elements without regard to case.
    std::optional<std::string> r;
    if (folder[0] == '/') r = plat::ResolveExisting("/", folder.substr(1));
    else r = plat::ResolveExisting(".", folder);
    if (!r || !plat::IsFolder(*r)) return std::string();
    root = *r;
  }
  if (name.empty()) return root;
  const auto p = plat::ResolveExisting(root, name);
  return p ? *p : std::string();
}

CArchiveVolume::~CArchiveVolume() = default;

// Everything from an earlier Open is dropped first, including `file`, so a pointer from OpenEntry
// ends here. entryCount stays -1 unless one of the branches succeeds.
bool CArchiveVolume::Open(const std::string& folder, const std::string& volumeName, const std::string& ext) {
  entryCount = -1;
  kind = kArchiveFolder;
  entries.clear();
  path.Assign((folder + volumeName).c_str());
  defaultExt = CSimpleString();
  if (!ext.empty()) defaultExt.Assign(("." + ext).c_str());
  openEntry = -1;
  foundEntry = ArchiveEntry{};
  file.reset();
  realPath_ = ResolveGamePath(folder, volumeName);
  if (realPath_.empty()) return false;
  if (plat::IsFile(realPath_)) {
    if (!ReadDirectory(realPath_)) {
      entries.clear();
      entryCount = -1;
    }
  } else if (plat::IsFolder(realPath_)) {
    entryCount = 0;
    path.Append("\\");
    // FindLooseFile joins this path and a file name directly, so the separator must be there.
    if (realPath_.back() != '/') realPath_ += '/';
  }
  return Usable();
}

// Sets kind as soon as the format is decided, but entryCount only once every record is in, so a
// failure leaves the volume unusable. A file without the VH2 magic is read as the old kind, for
// which no signature is tested.
bool CArchiveVolume::ReadDirectory(const std::string& filePath) {
  const std::unique_ptr<plat::CFile> file = plat::CFile::Open(filePath, plat::CFile::Mode::Read);
  if (!file) return false;
  plat::CFile& f = *file;
  const int64_t fileSize = f.Length();
  if (fileSize < 0) return false;
  uint8_t head[kVh2HeaderSize] = {};
  const size_t got = f.Read(head, sizeof(head));
  if (got >= 8 && std::memcmp(head, kVh2Magic, 8) == 0) {
    kind = kArchiveVh2;
    if (got < sizeof(head)) return false;
    const uint32_t n = LoadU32(head + 8);
    const uint32_t end = LoadU32(head + 12);
    // Zero is refused because an entry count of 0 denotes a folder; the upper bound lets N fit the
    // signed entryCount.
    if (n == 0 || n > static_cast<uint32_t>(INT32_MAX)) return false;
    // The directory (bytes 32 to E) must lie in the file and hold N records.
    if (end < kVh2HeaderSize || end > static_cast<uint64_t>(fileSize)) return false;
    // The 64-bit product cannot wrap, and the test above keeps the subtraction from going below
    // zero. For N = 100 the records take 2000 bytes, so E must be at least 2032.
    if (static_cast<uint64_t>(n) * kVh2RecordSize > end - kVh2HeaderSize) return false;
    std::vector<uint8_t> dir(static_cast<size_t>(n) * kVh2RecordSize);
    if (!ReadAt(f, kVh2HeaderSize, dir.data(), dir.size())) return false;
    entries.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t* r = &dir[static_cast<size_t>(i) * kVh2RecordSize];
      std::memcpy(entries[i].name, r, 12);
      entries[i].offset = LoadU32(r + 12);
      entries[i].size = LoadU32(r + 16);
    }
    entryCount = static_cast<int32_t>(n);
    return true;
  }
  kind = kArchiveOld;
  if (got < 2) return false;
  const uint32_t tableSize = LoadU16(head);
  // Old records hold no size, so the last one serves only to end the entry before it: a 64-byte
  // table has 4 records and yields 3 entries.
  const int count = static_cast<int>(tableSize / kOldRecordSize) - 1;
  if (count <= 0) return false;
  std::vector<uint8_t> dir(tableSize);
  if (!ReadAt(f, 2, dir.data(), dir.size())) return false;
  entries.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const uint8_t* r = &dir[static_cast<size_t>(i) * kOldRecordSize];
    std::memcpy(entries[i].name, r, 12);
    entries[i].offset = LoadU32(r + 12);
    const uint32_t next = LoadU32(r + kOldRecordSize + 12);
    // Records out of offset order would give a size that wraps round: such an entry is empty.
    entries[i].size = next >= entries[i].offset ? next - entries[i].offset : 0;
  }
  entryCount = count;
  return true;
}

std::string CArchiveVolume::FindLooseFile(const std::string& name) const {
  if (name.empty()) return std::string();
  if (name.find('.') != std::string::npos) {
    // Resolution refuses names that would leave the folder ("..\", absolute names).
    const auto p = plat::ResolveExisting(realPath_, name);
    if (!p || !plat::IsFile(*p)) return std::string();
    return *p;
  }
  // name.*: the first file (not a folder) whose name is the stem or starts with stem + ".".
  std::string dir = realPath_;
  std::string stem = name;
  const size_t sep = name.find_last_of("\\/");
  if (sep != std::string::npos) {
    const auto d = plat::ResolveExisting(realPath_, name.substr(0, sep));
    if (!d || !plat::IsFolder(*d)) return std::string();
    dir = *d + "/";
    stem = name.substr(sep + 1);
  }
  if (stem.empty()) return std::string();
  std::string best;
  for (const plat::FolderEntry& entry : plat::ListFolder(dir)) {
    const std::string& fn = entry.name;
    // Shorter names are dropped first because the next comparison reads stem.size() characters of
    // fn.
    if (fn.size() < stem.size()) continue;
    if (FoldCompare(fn.data(), stem.size(), stem.data(), stem.size()) != 0) continue;
    // Keeps "HEROES.QAD" from answering a request for "HERO".
    if (fn.size() > stem.size() && fn[stem.size()] != '.') continue;
    if (!entry.isFile) continue;
    // Directory order is not defined here: the lowest name wins, so the choice is stable.
    if (best.empty() || FoldCompare(fn.data(), fn.size(), best.data(), best.size()) < 0) best = fn;
  }
  if (best.empty()) return std::string();
  return dir + best;
}

int CArchiveVolume::Find(const std::string& name, ArchiveEntry* out) { return Locate(name, out, nullptr); }

// Clears `out` before anything else, so a miss leaves a zero record. For a folder the record
// carries the requested name cut to 12 characters, offset 0 and a size capped at the 32-bit
// maximum.
int CArchiveVolume::Locate(const std::string& name, ArchiveEntry* out, std::string* loosePath) {
  if (out) *out = ArchiveEntry{};
  if (entryCount < 0) return -1;
  const char* req = name.c_str();
  if (kind == kArchiveFolder) {
    const std::string p = FindLooseFile(name);
    if (p.empty()) return -1;
    if (loosePath) *loosePath = p;
    if (out) {
      CopyName(*out, name);
      const std::optional<uint64_t> len = plat::FileSize(p);
      out->size = len ? static_cast<uint32_t>(std::min<uint64_t>(*len, UINT32_MAX)) : 0;
    }
    return 0;
  }
  auto found = [&](int i) {
    if (out) *out = entries[static_cast<size_t>(i)];
    return i;
  };
  if (kind == kArchiveOld) {
    for (int i = 0; i < entryCount; ++i)
      if (CompareEntryName(req, entries[static_cast<size_t>(i)]) == 0) return found(i);
    return -1;
  }
  // VH2MPX10: the fixed probe sequence over the sorted directory.
  const int n = entryCount;
  int pos = 0, step = n, last = 0;
  for (int probe = 0; probe < kVh2MaxProbes; ++probe) {
    // Rounding up keeps the step at 1 or more. With 10 entries the steps run 5, 3, 2, 1, 1: the
    // first probe is index 5, and a request that keeps sorting later goes to 8 and then to 10,
    // clamped to 9.
    step = (step + 1) / 2;
    pos = last >= 0 ? pos + step : pos - step;
    pos = std::clamp(pos, 0, n - 1);
    last = CompareEntryName(req, entries[static_cast<size_t>(pos)]);
    if (last == 0) return found(pos);
  }
  // The directory is sorted by whole names, while a request without "." compares stems; a
  // name like "A-B.X" sorts before "A.X" but its stem after "A". Look the stem up directly in
  // the whole-name order: its entries are "STEM" and those starting with "STEM.".
  if (name.find('.') == std::string::npos && !name.empty()) {
    // Lower bound: the first index whose whole name is not below the key, or n when all are below,
    // hence the range checks before entries is read.
    auto lower = [&](const std::string& key) {
      int lo = 0, hi = n;
      while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const ArchiveEntry& e = entries[static_cast<size_t>(mid)];
        if (FoldCompare(e.name, EntryNameLength(e), key.data(), key.size()) < 0) lo = mid + 1;
        else hi = mid;
      }
      return lo;
    };
    const int exact = lower(name);
    if (exact < n && CompareEntryName(req, entries[static_cast<size_t>(exact)]) == 0) return found(exact);
    // "-" sorts before ".", so with "A-B.X" and "A.X" but no plain "A", the search for "A" lands
    // on "A-B.X" and only the one for "A." reaches "A.X".
    const int dotted = lower(name + ".");
    if (dotted < n && CompareEntryName(req, entries[static_cast<size_t>(dotted)]) == 0) return found(dotted);
  }
  return -1;
}

// A loose file is a window from byte 0 of its own file, an archive entry one at its record's
// offset in the volume file. The result can be null with a valid index when the file does not
// open, so callers test the pointer.
std::unique_ptr<CArchiveFile> CArchiveVolume::OpenFound(const std::string& name, int& index, ArchiveEntry& rec) {
  std::string loose;
  index = Locate(name, &rec, &loose);
  if (index < 0) return nullptr;
  if (kind == kArchiveFolder) return CArchiveFile::Open(loose, 0, rec.size);
  return CArchiveFile::Open(realPath_, rec.offset, rec.size);
}

CArchiveFile* CArchiveVolume::OpenEntry(const std::string& name) {
  CloseEntry();
  ArchiveEntry rec;
  int index = -1;
  file = OpenFound(name, index, rec);
  if (!file) return nullptr;
  openEntry = index;
  return file.get();
}

void CArchiveVolume::CloseEntry() {
  file.reset();
  openEntry = -1;
}

size_t CArchiveVolume::Read(void* buffer, size_t count) { return file ? file->Read(buffer, count) : 0; }

int64_t CArchiveVolume::Seek(int64_t distance) { return file ? file->Seek(distance) : -1; }

int64_t CArchiveVolume::GetEntrySize() const { return file ? file->EntrySize() : -1; }

// Leaves `file` and openEntry alone, so an entry opened with OpenEntry is undisturbed. foundEntry
// is cleared first and filled only once the handle exists.
std::unique_ptr<CArchiveFile> CArchiveVolume::OpenEntryHandle(const std::string& name) {
  foundEntry = ArchiveEntry{};
  ArchiveEntry rec;
  int index = -1;
  std::unique_ptr<CArchiveFile> handle = OpenFound(name, index, rec);
  if (!handle) return nullptr;
  foundEntry = rec;
  return handle;
}
