// The save file PELIDRAV.SAV, open for the whole run: the system block and the slot directory
// held in memory as the working copies, and the pieces the directory names (slot records, the
// persistent flag and variable areas, the read-message flags) read within their bounds.
//
// The format has no length fields: a piece's room runs from its offset to the next piece named
// by the directory (or the end of the file). No piece is ever rewritten where it lies: a piece
// is written whole where no live piece lies (space that a replaced piece left, or the end of
// the file), flushed, and only then named by its directory entry, with one 4-byte write and a
// flush; the place of the piece it replaces is free from then on. The header is written as the
// 4-byte words that changed, so that a write cut anywhere leaves every setting and every entry
// either as it was or as it became.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "savefile/SaveFileLayout.h"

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
  uint64_t end = 0;  // end of the bytes it may read: the next piece or the end of the file
  SavePieceState state = SavePieceState::None;

  uint64_t Room() const { return end > offset ? end - offset : 0; }
  // Its bytes may be read (a shared piece reads the bytes both entries name).
  bool Readable() const {
    return state == SavePieceState::Whole || state == SavePieceState::Short || state == SavePieceState::Shared;
  }
  bool Damaged() const { return state != SavePieceState::None && state != SavePieceState::Whole; }
};

// How many bytes of a piece its readers read, where the file cannot tell: a slot record has
// the size the engine's stores give it, the read-message flags the size of the engine's count.
// 0: not known, the piece may use all its room. An area's size comes from its count word.
struct PieceSizes {
  uint64_t recordBytes = 0;
  uint64_t readFlagBytes = 0;
};

// Bytes start .. end - 1 of the file.
struct FileSpan {
  uint64_t start = 0;
  uint64_t end = 0;
  bool operator==(const FileSpan&) const = default;
};

class CSystemSaveFile {
 public:
  CSystemSaveFile();
  virtual ~CSystemSaveFile();  // Close
  CSystemSaveFile(const CSystemSaveFile&) = delete;
  CSystemSaveFile& operator=(const CSystemSaveFile&) = delete;

  // Opens or creates the file, held exclusively until Close. An empty file gets a new header
  // (then the option values are -1 in memory), and so does a file that holds no more than the
  // start of a new header (its making was cut short); any other is used as read, a short
  // header padded with zeros. False when it cannot be opened (another run holds it, no
  // access): the block then keeps a new file's values for the run.
  bool Open(const std::string& path);
  // The same on a file opened by the caller (the test back end).
  bool Open(std::unique_ptr<plat::IRecordFile> file, const std::string& path);
  // Reads the header of an existing file without writing or locking anything, for looking
  // inside a save; false when it cannot be opened or is empty.
  bool OpenReadOnly(const std::string& path);
  bool OpenReadOnly(std::unique_ptr<plat::IRecordFile> file, const std::string& path);
  bool IsOpen() const { return fileHandle != nullptr; }
  // The file held only the start of a new file's header when it was opened.
  bool WasCutNewFile() const { return cutNewFile_; }

  // Writes every 4-byte word of the system block and the directory that differs from what the
  // file holds (or may hold, after a failed write), then flushes; true when all reached the
  // disk (also when nothing had changed).
  bool WriteHeader();
  // WriteHeader (unless read only), then the file is closed.
  void Close();

  uint32_t GetRecordAreaStart() const { return systemBlock.recordAreaStart; }
  // The file's length; -1 when it is not open.
  int64_t Length() const;

  // The piece at entry 0-62, its room and what is wrong with it.
  SavePiece Piece(int entry) const;
  // Reads up to n bytes at `at` within the piece, bounded by its room: the count read (0 for a
  // piece that cannot be read), -1 on a read error.
  int64_t ReadPiece(int entry, uint64_t at, void* out, size_t n) const;
  // Writes a whole piece for `entry` at the first place, behind the header, that no piece
  // covers (the bytes `sizes` gives each, within its room) and that no entry points into: a
  // place an earlier piece left, or the end of the file. `wanted`, when it lies at or past the
  // end of the file and is free, is taken instead. The piece is flushed, then the entry names
  // it (with the rest of the header) and is flushed; the piece it replaces stays untouched and
  // its place is free from then on. False when any write or flush fails: the entry still names
  // what it named, an appended tail is cut off again, and a place the disk may name after a
  // failed header write is not given out again in this run.
  bool WritePiece(int entry, const uint8_t* data, size_t size, const PieceSizes& sizes = {}, uint64_t wanted = 0);
  // The spans behind the header, within the file, that no piece covers and no entry points
  // into: where the next pieces go.
  std::vector<FileSpan> FreeSpans(const PieceSizes& sizes) const;

  std::string path;
  SaveSystemBlock systemBlock;
  std::array<SaveDirEntry, save_file::kEntryCount> directory{};

 private:
  bool Attach(std::unique_ptr<plat::IRecordFile> file, const std::string& path, bool readOnly);
  // Writes a new file's header over whatever the file holds.
  void Create();
  // Every option value -1: never set.
  void UnsetOptionValues();
  // An area's size by its count word (4 when it cannot be read).
  uint64_t AreaBytes(int entry, uint32_t offset, uint64_t room) const;
  // The smallest piece an entry can name: a slot record, an area by its count word, the
  // read-message flags.
  uint64_t SmallestPiece(int entry, uint32_t offset, uint64_t room) const;
  // The bytes a piece covers, within its room: at least its first byte.
  uint64_t Covers(const SavePiece& piece, const PieceSizes& sizes) const;
  // What no new piece may overlap, sorted by start: the header, every piece, every offset an
  // entry names, and the places held after a failed header write.
  std::vector<FileSpan> Taken(const PieceSizes& sizes) const;

  std::unique_ptr<plat::IRecordFile> fileHandle;
  bool readOnly_ = false;
  bool cutNewFile_ = false;
  // The header as the file holds it, and the words of it that a failed write or flush may
  // have left either way (written again by the next header write).
  std::vector<uint8_t> onDisk_;
  std::vector<bool> unsure_;
  // The size of each piece written in this run, while its entry still names it.
  struct Written {
    uint32_t offset = 0;
    uint64_t size = 0;
  };
  std::array<Written, save_file::kEntryCount> written_{};
  std::vector<FileSpan> held_;
};

// The save file's path: PELIDRAV.SAV in the scenario folder below the game folder ("" when
// that folder does not exist).
std::string GetSaveFilePath();
