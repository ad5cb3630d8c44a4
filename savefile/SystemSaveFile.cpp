// Opening, the header, and the placement and bounds of every piece of the save file.
#include "savefile/SystemSaveFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/GameSettings.h"
#include "platform/GameFiles.h"
#include "resource/LittleEndian.h"

namespace {
using namespace save_file;

// Offsets are 32-bit: no piece may end past this.
constexpr uint64_t kLargestFile = 0xFFFFFFFFu;

std::vector<uint8_t> HeaderBytes(const SaveSystemBlock& block, const std::array<SaveDirEntry, kEntryCount>& directory) {
  std::vector<uint8_t> header(kHeaderSize, 0);
  block.Store(header.data());
  for (int i = 0; i < kEntryCount; ++i) directory[i].Store(header.data() + kDirectoryOffset + i * kDirEntrySize);
  return header;
}
}  // namespace

const char* SavePieceStateName(SavePieceState state) {
  switch (state) {
    case SavePieceState::None: return "none";
    case SavePieceState::Whole: return "whole";
    case SavePieceState::Short: return "short";
    case SavePieceState::PastEnd: return "past the end of the file";
    case SavePieceState::InHeader: return "inside the header";
    case SavePieceState::Shared: return "shares its offset with another entry";
  }
  return "?";
}

// Until a file is read the block holds a new file's values, so that a run whose save file
// cannot be opened keeps the usual settings (voices on, the auto-forward pace) in memory.
CSystemSaveFile::CSystemSaveFile() : systemBlock(SaveSystemBlock::Defaults()) { UnsetOptionValues(); }

void CSystemSaveFile::UnsetOptionValues() {
  for (auto& page : systemBlock.optionValues)
    for (auto& group : page)
      for (int32_t& value : group) value = -1;
}

CSystemSaveFile::~CSystemSaveFile() { Close(); }

bool CSystemSaveFile::Open(const std::string& p) {
  return Attach(plat::OpenRecordFile(p, plat::RecordFileMode::Exclusive), p, false);
}

bool CSystemSaveFile::Open(std::unique_ptr<plat::IRecordFile> file, const std::string& p) {
  return Attach(std::move(file), p, false);
}

bool CSystemSaveFile::OpenReadOnly(const std::string& p) {
  return Attach(plat::OpenRecordFile(p, plat::RecordFileMode::ReadOnly), p, true);
}

bool CSystemSaveFile::OpenReadOnly(std::unique_ptr<plat::IRecordFile> file, const std::string& p) {
  return Attach(std::move(file), p, true);
}

bool CSystemSaveFile::Attach(std::unique_ptr<plat::IRecordFile> file, const std::string& p, bool readOnly) {
  if (IsOpen()) return false;  // the file is opened once for the run
  path = p;
  if (!file) return false;
  const int64_t length = file->Length();
  if (length < 0) return false;
  written_ = {};
  held_.clear();
  unsure_.assign(kHeaderSize / 4, false);
  std::vector<uint8_t> header(kHeaderSize, 0);
  if (length > 0 && file->ReadAt(0, header.data(), std::min<uint64_t>(header.size(), uint64_t(length))) < 0)
    return false;
  // A file that holds no more than the start of a new file's header was cut while it was
  // made: nothing was ever saved in it, and it is made again.
  const std::vector<uint8_t> newHeader = HeaderBytes(SaveSystemBlock::Defaults(), {});
  cutNewFile_ = length > 0 && length < kHeaderSize && std::equal(header.begin(), header.begin() + length, newHeader.begin());
  if (length == 0 && readOnly) return false;
  // Looking inside such a file: what the program makes of it.
  if (cutNewFile_) header = newHeader;
  fileHandle = std::move(file);
  readOnly_ = readOnly;
  const bool fresh = length == 0 || cutNewFile_;
  if (fresh && !readOnly) {
    Create();
    return true;
  }
  // An existing file is used as read; a header cut short reads as zeros where it is missing,
  // which is also what the file gives back there.
  systemBlock.Load(header.data());
  for (int i = 0; i < kEntryCount; ++i) directory[i].Load(header.data() + kDirectoryOffset + i * kDirEntrySize);
  onDisk_ = std::move(header);
  // A record or read-flag block of an earlier run has no length of its own, and the stores it
  // was written with may have been larger than today's: it keeps everything up to the piece
  // that followed it, so that no new piece lands in bytes a later load may read. (An area's
  // count word gives its length.)
  if (!readOnly) {
    for (int e = 0; e < kEntryCount; ++e) {
      if (e == kFlagAreaEntry || e == kVariableAreaEntry) continue;
      const SavePiece piece = Piece(e);
      if (piece.Readable()) written_[e] = {piece.offset, piece.Room()};
    }
  }
  return true;
}

void CSystemSaveFile::Create() {
  systemBlock = SaveSystemBlock::Defaults();
  directory = {};
  onDisk_ = HeaderBytes(systemBlock, directory);
  // One write into the file: a cut leaves the start of a new header, which the next run makes
  // again. A header that did not reach the disk is taken back, so that the next run starts
  // afresh; the in-memory copy goes on being used either way.
  if (!fileHandle->WriteAt(0, onDisk_.data(), onDisk_.size()) || !fileHandle->Sync()) {
    fileHandle->Truncate(0);
    unsure_.assign(kHeaderSize / 4, true);
  }
  UnsetOptionValues();
}

bool CSystemSaveFile::WriteHeader() {
  if (!IsOpen() || readOnly_) return false;
  const std::vector<uint8_t> image = HeaderBytes(systemBlock, directory);
  // Word by word: a disk writes an aligned word whole, so a cut leaves each setting and each
  // directory entry either as it was or as it became, and the unchanged ones are not touched.
  bool ok = true;
  std::vector<size_t> sent;
  for (size_t w = 0; w < unsure_.size(); ++w) {
    const size_t at = 4 * w;
    if (!unsure_[w] && std::memcmp(&image[at], &onDisk_[at], 4) == 0) continue;
    std::memcpy(&onDisk_[at], &image[at], 4);
    unsure_[w] = !fileHandle->WriteAt(at, &image[at], 4);
    ok = ok && !unsure_[w];
    sent.push_back(w);
  }
  if (sent.empty()) return true;
  if (!fileHandle->Sync()) {
    for (size_t w : sent) unsure_[w] = true;
    return false;
  }
  return ok;
}

void CSystemSaveFile::Close() {
  if (!IsOpen()) return;
  if (!readOnly_) WriteHeader();
  fileHandle.reset();
  readOnly_ = false;
}

int64_t CSystemSaveFile::Length() const { return IsOpen() ? fileHandle->Length() : -1; }

uint64_t CSystemSaveFile::AreaBytes(int entry, uint32_t offset, uint64_t room) const {
  // Its count word, then its flags' bytes or its variables.
  uint8_t word[4];
  if (room < 4 || fileHandle->ReadAt(offset, word, 4) != 4) return 4;
  const uint64_t n = LoadU32(word);
  return entry == kFlagAreaEntry ? 4 + (n + 7) / 8 : 4 + 4 * n;
}

uint64_t CSystemSaveFile::SmallestPiece(int entry, uint32_t offset, uint64_t room) const {
  if (entry < kSlotCount) return kRecordMinBytes;
  if (entry == kReadFlagEntry) return 1;
  return AreaBytes(entry, offset, room);
}

SavePiece CSystemSaveFile::Piece(int entry) const {
  SavePiece piece;
  piece.entry = entry;
  if (entry < 0 || entry >= kEntryCount) return piece;
  piece.offset = directory[entry].offset;
  if (piece.offset == 0) return piece;
  const int64_t length = Length();
  uint64_t next = UINT64_MAX;
  for (int other = 0; other < kEntryCount; ++other) {
    const uint32_t o = directory[other].offset;
    if (other == entry || o == 0) continue;
    if (o == piece.offset) piece.state = SavePieceState::Shared;
    if (o > piece.offset) next = std::min<uint64_t>(next, o);
  }
  piece.end = std::min<uint64_t>(next, length < 0 ? 0 : static_cast<uint64_t>(length));
  if (piece.offset < kHeaderSize) {
    piece.state = SavePieceState::InHeader;
    piece.end = piece.offset;
  } else if (length < 0 || piece.offset > static_cast<uint64_t>(length)) {
    piece.state = SavePieceState::PastEnd;
    piece.end = piece.offset;
  } else if (piece.state != SavePieceState::Shared) {
    piece.state = piece.Room() >= SmallestPiece(entry, piece.offset, piece.Room()) ? SavePieceState::Whole
                                                                                    : SavePieceState::Short;
  }
  return piece;
}

int64_t CSystemSaveFile::ReadPiece(int entry, uint64_t at, void* out, size_t n) const {
  if (!IsOpen()) return -1;
  const SavePiece piece = Piece(entry);
  if (n == 0 || !piece.Readable() || at >= piece.Room()) return 0;
  const size_t count = static_cast<size_t>(std::min<uint64_t>(n, piece.Room() - at));
  return fileHandle->ReadAt(piece.offset + at, out, count);
}

uint64_t CSystemSaveFile::Covers(const SavePiece& piece, const PieceSizes& sizes) const {
  if (!piece.Readable()) return 0;
  const int e = piece.entry;
  uint64_t size = piece.Room();  // not known: everything up to the next piece may be its
  if (written_[e].offset == piece.offset && written_[e].size) size = written_[e].size;
  else if (e < kSlotCount && sizes.recordBytes) size = sizes.recordBytes;
  else if (e == kReadFlagEntry && sizes.readFlagBytes) size = sizes.readFlagBytes;
  else if (e == kFlagAreaEntry || e == kVariableAreaEntry) size = AreaBytes(e, piece.offset, piece.Room());
  return std::max<uint64_t>(1, std::min(size, piece.Room()));
}

std::vector<FileSpan> CSystemSaveFile::Taken(const PieceSizes& sizes) const {
  std::vector<FileSpan> taken = held_;
  taken.push_back({0, kHeaderSize});
  for (int e = 0; e < kEntryCount; ++e) {
    const SavePiece piece = Piece(e);
    if (piece.state == SavePieceState::None) continue;
    // An offset that names nothing readable (past the end of the file) must not end up inside
    // a new piece either, where a reader through it would find that piece's bytes.
    taken.push_back({piece.offset, piece.offset + std::max<uint64_t>(1, Covers(piece, sizes))});
  }
  std::sort(taken.begin(), taken.end(), [](const FileSpan& a, const FileSpan& b) { return a.start < b.start; });
  return taken;
}

std::vector<FileSpan> CSystemSaveFile::FreeSpans(const PieceSizes& sizes) const {
  std::vector<FileSpan> spans;
  const int64_t length = Length();
  if (length < 0) return spans;
  uint64_t at = kHeaderSize;
  auto freeUpTo = [&](uint64_t end) {
    end = std::min<uint64_t>(end, static_cast<uint64_t>(length));
    if (end > at) spans.push_back({at, end});
  };
  for (const FileSpan& t : Taken(sizes)) {
    freeUpTo(t.start);
    at = std::max(at, t.end);
  }
  freeUpTo(static_cast<uint64_t>(length));
  return spans;
}

bool CSystemSaveFile::WritePiece(int entry, const uint8_t* data, size_t size, const PieceSizes& sizes,
                                 uint64_t wanted) {
  if (!IsOpen() || readOnly_ || entry < 0 || entry >= kEntryCount) return false;
  const int64_t length = Length();
  if (length < 0) return false;
  // The first place, behind the header, where the piece overlaps nothing taken; the piece it
  // replaces is taken too, until the entry no longer names it.
  // (An empty piece still needs a byte of its own, or its offset would be another's.)
  const std::vector<FileSpan> taken = Taken(sizes);
  const uint64_t span = std::max<uint64_t>(size, 1);
  auto overlaps = [&](uint64_t at) {
    return std::any_of(taken.begin(), taken.end(), [&](const FileSpan& t) { return t.start < at + span && at < t.end; });
  };
  uint64_t place = kHeaderSize;
  if (wanted >= static_cast<uint64_t>(length) && wanted >= kHeaderSize && !overlaps(wanted)) {
    place = wanted;
  } else {
    for (const FileSpan& t : taken) {
      if (t.start >= place + span) break;
      place = std::max(place, t.end);
    }
  }
  if (place + size > kLargestFile) return false;
  const bool appended = place + size > static_cast<uint64_t>(length);
  // The piece reaches the disk before anything names it.
  if (!fileHandle->WriteAt(place, data, size) || !fileHandle->Sync()) {
    if (appended) fileHandle->Truncate(static_cast<uint64_t>(length));
    return false;
  }
  const SaveDirEntry before = directory[entry];
  const Written was = written_[entry];
  directory[entry].offset = static_cast<uint32_t>(place);
  written_[entry] = {static_cast<uint32_t>(place), size};
  if (WriteHeader()) return true;
  // The disk may name the new piece or the old one: the old one is named again, and the new
  // one's place stays out of use until the header on disk surely no longer names it.
  directory[entry] = before;
  written_[entry] = was;
  if (WriteHeader()) {
    if (appended) fileHandle->Truncate(static_cast<uint64_t>(length));
  } else {
    held_.push_back({place, place + size});
  }
  return false;
}

std::string GetSaveFilePath() {
  GameSettings* app = Settings();
  if (!app) return std::string();
  const auto resolved = plat::ResolveForWriting(app->programFolder, app->scenarioFolder + kFileName);
  return resolved ? *resolved : std::string();
}
