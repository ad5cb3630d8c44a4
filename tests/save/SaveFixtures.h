// Save files for the save tests: a small good file with every kind of piece, the damaged
// variants made from it, and the save file on the in-memory back end.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/test/MemoryRecordFile.h"
#include "savefile/SystemSaveFile.h"
#include "tools/lib/save/SaveFileBuilder.h"

namespace save_test {

// Stores of 32 flags and 4 variables: records of 21160 + 4 + 16 bytes.
inline tool::save::RecordFixture SmallRecord(const std::string& title, uint8_t seed) {
  tool::save::RecordFixture r;
  r.title = title;
  r.pixelSeed = seed;
  r.flagBytes = {seed, 1, 2, 3};
  r.variables = {seed, -1, 1000, 7};
  return r;
}
inline constexpr uint32_t kSmallRecordBytes = 21160 + 4 + 16;

// Slots 0 and 1, the two areas and a read-flag block, in this order.
inline tool::save::SaveFileBuilder GoodFile() {
  tool::save::SaveFileBuilder b;
  b.AppendRecord(0, SmallRecord("First", 10));
  b.AppendRecord(1, SmallRecord("Second", 20));
  b.AppendFlagArea(16, {0x81, 0x02});
  b.AppendVariableArea({5, -6});
  b.AppendReadFlags({0xFF, 0x0F, 0, 1});
  return b;
}

struct MemorySave {
  std::shared_ptr<std::vector<uint8_t>> bytes;
  plat::test::CMemoryRecordFile* handle = nullptr;  // owned by `file`
  std::unique_ptr<CSystemSaveFile> file;
};

// A save file opened on (a copy of) `bytes` in memory.
inline MemorySave OpenInMemory(const std::vector<uint8_t>& bytes) {
  MemorySave m;
  m.bytes = std::make_shared<std::vector<uint8_t>>(bytes);
  auto handle = std::make_unique<plat::test::CMemoryRecordFile>(m.bytes);
  m.handle = handle.get();
  m.file = std::make_unique<CSystemSaveFile>();
  m.file->Open(std::move(handle), "memory");
  return m;
}

// A save file opened on the bytes of the disk (which outlive it); `handle` gets its back end.
inline std::unique_ptr<CSystemSaveFile> OpenOnDisk(const std::shared_ptr<std::vector<uint8_t>>& disk,
                                                  plat::test::CMemoryRecordFile** handle = nullptr) {
  auto back = std::make_unique<plat::test::CMemoryRecordFile>(disk);
  if (handle) *handle = back.get();
  auto file = std::make_unique<CSystemSaveFile>();
  file->Open(std::move(back), "memory");
  return file;
}

// The faults of a piece appended to the file: each write and flush in turn, a part of a write
// landing before it fails, and a disk that fills up.
struct WriteFault {
  const char* what;
  int failWrite, failSync;
  size_t keep;
  uint64_t capacity;

  void ApplyTo(plat::test::CMemoryRecordFile& handle) const {
    handle.failWrite = failWrite;
    handle.failKeep = keep;
    handle.failSync = failSync;
    handle.capacity = capacity;
  }
};
// The faults for a piece of `pieceBytes` appended to a file of `fileBytes`.
inline std::vector<WriteFault> AppendFaults(size_t fileBytes, size_t pieceBytes) {
  return {
      {"piece write", 0, -1, 0, UINT64_MAX},
      {"piece write, half of it landed", 0, -1, pieceBytes / 2, UINT64_MAX},
      {"piece flush", -1, 0, 0, UINT64_MAX},
      {"header write", 1, -1, 0, UINT64_MAX},
      {"header write, a part of it landed", 1, -1, 3400, UINT64_MAX},
      {"header flush", -1, 1, 0, UINT64_MAX},
      {"disk full", -1, -1, 0, fileBytes + 1000},
  };
}

// Every byte of a piece within its room.
inline std::vector<uint8_t> PieceBytes(const CSystemSaveFile& file, int entry) {
  std::vector<uint8_t> out(static_cast<size_t>(file.Piece(entry).Room()));
  out.resize(static_cast<size_t>(std::max<int64_t>(file.ReadPiece(entry, 0, out.data(), out.size()), 0)));
  return out;
}

// The damaged variants of GoodFile: what each does, the pieces it damages and how, and the
// words of the tool's reason.
struct DamagedCase {
  const char* what;
  void (*damage)(tool::save::SaveFileBuilder&);
  std::vector<std::pair<int, SavePieceState>> states;
  const char* reason;
};

inline const std::vector<DamagedCase>& DamagedCases() {
  using S = SavePieceState;
  static const std::vector<DamagedCase> cases = {
      {"header cut short", [](tool::save::SaveFileBuilder& b) { b.Truncate(5000); },
       {{0, S::PastEnd}, {1, S::PastEnd}}, "header is cut short at 5000"},
      {"directory entry outside the file",
       [](tool::save::SaveFileBuilder& b) { b.SetEntry(3, static_cast<uint32_t>(b.bytes.size()) + 1000); },
       {{3, S::PastEnd}}, "slot 3"},
      {"two entries name one record", [](tool::save::SaveFileBuilder& b) { b.SetEntry(4, b.Entry(1)); },
       {{1, S::Shared}, {4, S::Shared}}, "shares its offset"},
      {"entry inside the header", [](tool::save::SaveFileBuilder& b) { b.SetEntry(5, 100); }, {{5, S::InHeader}},
       "inside the header"},
      {"record cut by the file's end",
       [](tool::save::SaveFileBuilder& b) {
         const uint32_t at = b.AppendRecord(2, SmallRecord("Third", 30));
         b.Truncate(at + 5000);
       },
       {{2, S::Short}}, "slot 2"},
      {"piece starting inside another", [](tool::save::SaveFileBuilder& b) { b.SetEntry(6, b.Entry(0) + 1000); },
       {{0, S::Short}, {6, S::Short}}, "slot 6"},
      {"area claiming more than it holds", [](tool::save::SaveFileBuilder& b) { b.PutU32(b.Entry(60), 100000); },
       {{60, S::Short}}, "flag area"},
  };
  return cases;
}

}  // namespace save_test
