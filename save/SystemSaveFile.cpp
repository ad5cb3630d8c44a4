// Opening, the header, and the placement and bounds of every piece of the save file.
#include "save/SystemSaveFile.h"

#include <algorithm>
#include <vector>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "platform/GameFiles.h"
#include "resource/LittleEndian.h"

namespace {
using namespace save_file;

// Offsets are 32-bit: no piece may end past this.
constexpr uint64_t kLargestFile = 0xFFFFFFFFu;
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

bool CSystemSaveFile::Attach(std::unique_ptr<plat::IRecordFile> file, const std::string& p, bool readOnly) {
  if (IsOpen()) return false;  // the file is opened once for the run
  path = p;
  if (!file) return false;
  const int64_t length = file->Length();
  if (length < 0) return false;
  if (length == 0) {
    if (readOnly) return false;
    fileHandle = std::move(file);
    readOnly_ = false;
    lengthAtOpen_ = 0;
    systemBlock = SaveSystemBlock::Defaults();
    directory = {};
    // A header that did not reach the disk is taken back, so that the next run starts afresh
    // rather than from a part of it; the in-memory copy goes on being used either way.
    if (!WriteHeader()) fileHandle->Truncate(0);
    UnsetOptionValues();
    return true;
  }
  // An existing file is used as read; a header cut short reads as zeros where it is missing.
  std::vector<uint8_t> header(kHeaderSize, 0);
  if (file->ReadAt(0, header.data(), header.size()) < 0) return false;
  systemBlock.Load(header.data());
  for (int i = 0; i < kEntryCount; ++i) directory[i].Load(header.data() + kDirectoryOffset + i * kDirEntrySize);
  fileHandle = std::move(file);
  readOnly_ = readOnly;
  lengthAtOpen_ = length;
  return true;
}

bool CSystemSaveFile::WriteHeader() {
  if (!IsOpen() || readOnly_) return false;
  std::vector<uint8_t> header(kHeaderSize, 0);
  systemBlock.Store(header.data());
  for (int i = 0; i < kEntryCount; ++i) directory[i].Store(header.data() + kDirectoryOffset + i * kDirEntrySize);
  // Block and directory lie side by side: one write, then one flush.
  return fileHandle->WriteAt(0, header.data(), header.size()) && fileHandle->Sync();
}

void CSystemSaveFile::Close() {
  if (!IsOpen()) return;
  if (!readOnly_) WriteHeader();
  fileHandle.reset();
  readOnly_ = false;
}

int64_t CSystemSaveFile::Length() const { return IsOpen() ? fileHandle->Length() : -1; }

uint64_t CSystemSaveFile::SmallestPiece(int entry, uint32_t offset, uint64_t room) const {
  if (entry < kSlotCount) return kRecordMinBytes;
  if (entry == kReadFlagEntry) return 1;
  // An area: its count word, then its flags' bytes or its variables.
  uint8_t word[4];
  if (room < 4 || fileHandle->ReadAt(offset, word, 4) != 4) return 4;
  const uint64_t n = LoadU32(word);
  return entry == kFlagAreaEntry ? 4 + (n + 7) / 8 : 4 + 4 * n;
}

SavePiece CSystemSaveFile::Piece(int entry) const {
  SavePiece piece;
  piece.entry = entry;
  if (entry < 0 || entry >= kEntryCount) return piece;
  piece.offset = directory[entry].offset;
  if (piece.offset == 0) return piece;
  const int64_t length = Length();
  for (int other = 0; other < kEntryCount; ++other) {
    const uint32_t o = directory[other].offset;
    if (other == entry || o == 0) continue;
    if (o == piece.offset) piece.state = SavePieceState::Shared;
    if (o > piece.offset) piece.limit = std::min<uint64_t>(piece.limit, o);
  }
  piece.end = std::min<uint64_t>(piece.limit, length < 0 ? 0 : static_cast<uint64_t>(length));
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

bool CSystemSaveFile::WriteInPiece(int entry, uint64_t at, const void* in, size_t n) {
  if (!IsOpen() || readOnly_) return false;
  const SavePiece piece = Piece(entry);
  if (!piece.InPlace()) return false;
  const uint64_t end = piece.offset + at + n;
  if (end > piece.limit || end > kLargestFile) return false;
  return fileHandle->WriteAt(piece.offset + at, in, n);
}

bool CSystemSaveFile::Flush() { return IsOpen() && !readOnly_ && fileHandle->Sync(); }

bool CSystemSaveFile::WritePiece(int entry, const uint8_t* data, size_t size, const PieceWrite& how) {
  if (!IsOpen() || readOnly_ || entry < 0 || entry >= kEntryCount) return false;
  const SavePiece piece = Piece(entry);
  if (!how.newPiece && piece.InPlace() && piece.offset + uint64_t{size} <= std::min(piece.limit, kLargestFile)) {
    if (how.headerFirst && !WriteHeader()) return false;
    return fileHandle->WriteAt(piece.offset, data, size) && fileHandle->Sync();
  }
  const int64_t length = Length();
  if (length < 0) return false;
  uint64_t place = std::max<uint64_t>(static_cast<uint64_t>(length), kHeaderSize);
  if (how.newPlace >= place) place = how.newPlace;
  // An entry that names a place past the end must not end up inside the new piece, where a
  // later write through it would land on the piece's bytes: the piece goes behind it.
  for (bool moved = true; moved;) {
    moved = false;
    for (int other = 0; other < kEntryCount; ++other) {
      const uint32_t o = directory[other].offset;
      if (other != entry && o >= place && o < place + size) {
        place = uint64_t{o} + 1;
        moved = true;
      }
    }
  }
  if (place + size > kLargestFile) return false;
  // The piece reaches the disk before anything points at it.
  if (!fileHandle->WriteAt(place, data, size) || !fileHandle->Sync()) {
    fileHandle->Truncate(static_cast<uint64_t>(length));
    return false;
  }
  const SaveDirEntry before = directory[entry];
  directory[entry].offset = static_cast<uint32_t>(place);
  if (!WriteHeader()) {
    directory[entry] = before;
    // The tail goes only once the header on disk no longer names it.
    if (WriteHeader()) fileHandle->Truncate(static_cast<uint64_t>(length));
    return false;
  }
  return true;
}

CSystemSaveFile* TheSaveFile() { return g_mainWnd ? g_mainWnd->saveFile.get() : nullptr; }

std::string GetSaveFilePath() {
  CGameApp* app = App();
  if (!app) return std::string();
  const auto resolved = plat::ResolveForWriting(app->programFolder, app->scenarioFolder + kFileName);
  return resolved ? *resolved : std::string();
}
