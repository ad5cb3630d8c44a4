// The save file PELIDRAV.SAV, open for the whole run: the system block and the slot directory
// held in memory as the working copies, and the pieces the directory names (slot records, the
// persistent flag and variable areas, the read-message flags) read within their bounds and
// placed so that no write lands on the header or on another piece.
//
// The format has no length fields: a piece's room runs from its offset to the next piece named
// by the directory (or the end of the file). A piece is rewritten in place when it fits its
// room; a new piece, or one that has grown past its room, is written at the end of the file
// and flushed before its directory entry and the header point at it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Files.h"
#include "save/SaveFileLayout.h"

// What lies at a directory entry's offset.
enum class SavePieceState : uint8_t {
  None,      // the entry is 0: no piece
  Whole,     // at least the smallest piece of its kind fits before the next piece or the end
  Short,     // less than that: the file was cut, or the next piece starts too early
  PastEnd,   // the offset lies past the end of the file
  InHeader,  // the offset lies inside the fixed header
  Shared,    // another entry names the same offset
};

const char* SavePieceStateName(SavePieceState state);

struct SavePiece {
  int entry = 0;
  uint32_t offset = 0;
  uint64_t end = 0;            // end of the bytes it may read: the next piece or the end of the file
  uint64_t limit = UINT64_MAX;  // the next piece's offset (none: the piece may grow the file)
  SavePieceState state = SavePieceState::None;

  uint64_t Room() const { return end > offset ? end - offset : 0; }
  // Its bytes may be read (a shared piece reads the bytes both entries name).
  bool Readable() const {
    return state == SavePieceState::Whole || state == SavePieceState::Short || state == SavePieceState::Shared;
  }
  // Its bytes may be rewritten where they are.
  bool InPlace() const { return state == SavePieceState::Whole || state == SavePieceState::Short; }
  bool Damaged() const { return state != SavePieceState::None && state != SavePieceState::Whole; }
};

// How WritePiece places a piece.
struct PieceWrite {
  // Rewrite the header before the piece even when the piece keeps its place (slot saves).
  bool headerFirst = false;
  // Give the piece a new place even when it fits where it is.
  bool newPiece = false;
  // Where a piece that needs a place goes when that lies at or past the end of the file
  // (0: the end of the file).
  uint64_t newPlace = 0;
};

class CSystemSaveFile {
 public:
  CSystemSaveFile();
  virtual ~CSystemSaveFile();  // Close
  CSystemSaveFile(const CSystemSaveFile&) = delete;
  CSystemSaveFile& operator=(const CSystemSaveFile&) = delete;

  // Opens or creates the file, held exclusively until Close. An empty file gets a new header
  // (then the option values are -1 in memory); any other is used as read, a short header
  // padded with zeros. False when it cannot be opened (another run holds it, no access): the
  // block then keeps a new file's values for the run.
  bool Open(const std::string& path);
  // The same on a file opened by the caller (the test back end).
  bool Open(std::unique_ptr<plat::IRecordFile> file, const std::string& path);
  // Reads the header of an existing file without writing or locking anything, for looking
  // inside a save; false when it cannot be opened or is empty.
  bool OpenReadOnly(const std::string& path);
  bool IsOpen() const { return fileHandle != nullptr; }
  bool IsReadOnly() const { return readOnly_; }

  // Writes the system block and the directory at the start of the file and flushes them.
  bool WriteHeader();
  // WriteHeader (unless read only), then the file is closed.
  void Close();

  uint32_t GetRecordAreaStart() const { return systemBlock.recordAreaStart; }
  // The file's length; -1 when it is not open.
  int64_t Length() const;
  // Bytes in the file when it was opened (0 for a new one).
  int64_t LengthAtOpen() const { return lengthAtOpen_; }

  // The piece at entry 0-62, its room and what is wrong with it.
  SavePiece Piece(int entry) const;
  // Reads up to n bytes at `at` within the piece, bounded by its room: the count read (0 for a
  // piece that cannot be read), -1 on a read error.
  int64_t ReadPiece(int entry, uint64_t at, void* out, size_t n) const;
  // Rewrites bytes of a piece where it is (no flush): false when it has no place of its own
  // (none, shared, past the end, inside the header) or the bytes would reach the next piece.
  bool WriteInPiece(int entry, uint64_t at, const void* in, size_t n);
  // Writes a whole piece: in place when it fits its room, else at a new place (the end of the
  // file, never inside the header), flushed, then its entry set and the header rewritten. On a
  // failure the directory keeps what it named before and an appended tail is cut off again.
  // A piece past the end of the file gets a new place; callers that refuse to save into such
  // an entry check Piece first.
  bool WritePiece(int entry, const uint8_t* data, size_t size, const PieceWrite& how = {});
  bool Flush();

  std::string path;
  SaveSystemBlock systemBlock;
  std::array<SaveDirEntry, save_file::kEntryCount> directory{};

 private:
  bool Attach(std::unique_ptr<plat::IRecordFile> file, const std::string& path, bool readOnly);
  // Every option value -1: never set.
  void UnsetOptionValues();
  // The smallest piece an entry can name: a slot record, an area by its count word, the
  // read-message flags.
  uint64_t SmallestPiece(int entry, uint32_t offset, uint64_t room) const;

  std::unique_ptr<plat::IRecordFile> fileHandle;
  bool readOnly_ = false;
  int64_t lengthAtOpen_ = 0;
};

// The main window's save file; null before it exists.
CSystemSaveFile* TheSaveFile();

// The save file's path: PELIDRAV.SAV in the scenario folder below the game folder ("" when
// that folder does not exist).
std::string GetSaveFilePath();
