// Fuzzes opening a save file: the input is the whole file. Every piece is judged and read
// within its room, area operations run through their bounded windows, and pieces are written
// again (in place, grown, or new); afterwards every piece that was whole and not written must
// still hold its bytes, and nothing written may sit inside the header.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/test/MemoryRecordFile.h"
#include "save/SavePieceFile.h"
#include "save/SystemSaveFile.h"
#include "scenario/FlagStore.h"
#include "scenario/VariableStore.h"

namespace {
using namespace save_file;

std::unique_ptr<CSystemSaveFile> OpenOn(std::shared_ptr<std::vector<uint8_t>> bytes) {
  auto file = std::make_unique<CSystemSaveFile>();
  file->Open(std::make_unique<plat::test::CMemoryRecordFile>(std::move(bytes)), "fuzz");
  return file;
}

std::vector<uint8_t> PieceBytes(const CSystemSaveFile& file, int entry) {
  const SavePiece piece = file.Piece(entry);
  std::vector<uint8_t> out(static_cast<size_t>(std::min<uint64_t>(piece.Room(), 1 << 20)));
  const int64_t got = file.ReadPiece(entry, 0, out.data(), out.size());
  if (got < 0 || static_cast<size_t>(got) > out.size()) __builtin_trap();
  out.resize(static_cast<size_t>(got));
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
  std::unique_ptr<CSystemSaveFile> file = OpenOn(bytes);
  if (!file->IsOpen()) __builtin_trap();

  // The input's first bytes also choose what is written.
  const uint8_t slot = data[0] % kSlotCount;
  const size_t grow = size > 1 ? data[1] : 0;
  const int32_t position = size > 2 ? static_cast<int8_t>(data[2]) : 0;

  std::vector<std::pair<int, std::vector<uint8_t>>> whole;
  for (int entry = 0; entry < kEntryCount; ++entry) {
    const SavePiece piece = file->Piece(entry);
    if (piece.Readable() && piece.offset < kHeaderSize) __builtin_trap();
    const std::vector<uint8_t> b = PieceBytes(*file, entry);
    if (piece.state == SavePieceState::Whole && entry != slot && entry < kFlagAreaEntry) whole.emplace_back(entry, b);
  }

  // The areas through their windows, as commands 57, 73 and 74 use them.
  CFlagStore flags;
  CVariableStore variables;
  for (int entry : {kFlagAreaEntry, kVariableAreaEntry}) {
    uint8_t word[4] = {};
    file->ReadPiece(entry, 0, word, 4);
    const uint64_t n = word[0] | word[1] << 8 | word[2] << 16 | uint64_t{word[3]} << 24;
    CSavePieceFile area(*file, entry, entry == kFlagAreaEntry ? 4 + (n + 7) / 8 : 4 + 4 * n);
    if (entry == kFlagAreaEntry) {
      flags.ReadArea(area, 0, 100);
      CSavePieceFile again(*file, entry, 4 + (n + 7) / 8);
      flags.SaveToArea(again, 3, 40, position);
    } else {
      variables.LoadFromArea(area, 0, 10, position);
      CSavePieceFile again(*file, entry, 4 + 4 * n);
      variables.SaveToArea(again, 0, 5, position);
    }
  }

  // A slot saved again (with stores that may have grown), the read flags at exit.
  std::vector<uint8_t> record(kRecordMinBytes + grow * 64, 0x5A);
  PieceWrite how;
  how.headerFirst = true;
  const bool saved = file->WritePiece(slot, record.data(), record.size(), how);
  const std::vector<uint8_t> block(1 + grow, 0xA5);
  file->WritePiece(kReadFlagEntry, block.data(), block.size());
  if (saved && (file->directory[slot].offset < kHeaderSize || PieceBytes(*file, slot).size() < record.size()))
    __builtin_trap();
  file->Close();

  std::unique_ptr<CSystemSaveFile> after = OpenOn(bytes);
  for (const auto& [entry, before] : whole) {
    std::vector<uint8_t> now = PieceBytes(*after, entry);
    if (now.size() < before.size()) __builtin_trap();
    now.resize(before.size());
    if (now != before) __builtin_trap();
  }
  return 0;
}
