// Save files for the save tests: a small good file with every kind of piece, the damaged
// variants made from it, and the save file on the in-memory back end.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/test/MemoryRecordFile.h"
#include "save/SystemSaveFile.h"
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
