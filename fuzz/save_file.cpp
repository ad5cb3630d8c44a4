// Fuzzes opening a save file: the input is the whole file. Every piece is judged and read
// within its room, the areas are read through their bounded windows and written anew as the
// commands do, every slot is loaded and read by the engine's slot operations, and pieces are
// written again (one slot also through the engine's save); afterwards every slot record that
// was whole and not written must still hold its bytes (as far as the stores read a record),
// and nothing written may sit inside the header.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "platform/Clock.h"
#include "platform/test/MemoryRecordFile.h"
#include "savefile/SavePieceFile.h"
#include "savefile/SlotDirectory.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/FlagStore.h"
#include "scenario/MemoryStoreFile.h"
#include "savefile/SaveInfoBlock.h"
#include "scenario/ScenarioEngine.h"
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

// The engine's slot operations on every slot, and a save into `slot` through the engine.
void UseSlots(CScenarioEngine& engine, CSystemSaveFile& file, uint8_t slot) {
  for (int32_t s = 0; s < kSlotCount; ++s) {
    engine.LoadSlot(s);
    plat::SystemTime time;
    engine.ReadSlotTime(s, &time);
    SaveInfoBlock info;
    engine.ReadSlotInfo(s, &info);
    engine.CopyFlagsFromSlot(0, s, 0, 64, s & 1);
    engine.CopyVariablesFromSlot(0, s, 0, 64);
    for (uint8_t kind = 0; kind < 8; ++kind)
      if (file.directory[s].offset == 0 && engine.GetSlotBlockOffset(s, kind) != 0) __builtin_trap();
  }
  engine.MarkUsedSlots(0, 40, 30, 0);
  engine.StoreNewestSlot(0);
  engine.SaveSlot(slot);
  if (file.directory[slot].offset != 0 && file.directory[slot].offset < kHeaderSize) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  plat::test::TestPlatform& platform = fuzz::InstalledPlatform();
  platform.messageBox.calls.clear();
  // The slot operations reach the save file through the main window, as in the program.
  static CMainWnd* window = new CMainWnd;
  g_mainWnd = window;
  auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);
  window->saveFile = OpenOn(bytes);
  CSystemSaveFile* file = window->saveFile.get();
  if (!file->IsOpen()) __builtin_trap();

  // The input's first bytes also choose what is written.
  const uint8_t slot = data[0] % kSlotCount;
  const size_t grow = size > 1 ? data[1] : 0;
  const int32_t position = size > 2 ? static_cast<int8_t>(data[2]) : 0;

  // The stores of the engine's save, whose records every write takes as the size of a record.
  CScenarioEngine engine(window->ScenarioHost(), window->ScenarioInput(), window->RegionChoices());
  engine.Flags().SetSize(static_cast<int32_t>(1 + grow * 3));
  engine.Variables().SetSize(static_cast<int32_t>(grow));
  const PieceSizes sizes = engine.SavePieceSizes();

  std::vector<std::pair<int, std::vector<uint8_t>>> whole;
  for (int entry = 0; entry < kEntryCount; ++entry) {
    const SavePiece piece = file->Piece(entry);
    if (piece.Readable() && piece.offset < kHeaderSize) __builtin_trap();
    std::vector<uint8_t> b = PieceBytes(*file, entry);
    b.resize(std::min<size_t>(b.size(), sizes.recordBytes));
    if (piece.state == SavePieceState::Whole && entry != slot && entry < kFlagAreaEntry) whole.emplace_back(entry, b);
  }

  // The areas through their windows, as commands 57 and 74 read them; changed in memory and
  // written anew, as command 73 does.
  CFlagStore flags;
  CVariableStore variables;
  for (int entry : {kFlagAreaEntry, kVariableAreaEntry}) {
    uint8_t word[4] = {};
    file->ReadPiece(entry, 0, word, 4);
    const uint64_t n = word[0] | word[1] << 8 | word[2] << 16 | uint64_t{word[3]} << 24;
    const uint64_t areaBytes = entry == kFlagAreaEntry ? 4 + (n + 7) / 8 : 4 + 4 * n;
    CSavePieceFile area(*file, entry, areaBytes);
    if (entry == kFlagAreaEntry) flags.ReadArea(area, 0, 100);
    else variables.LoadFromArea(area, 0, 10, position);
    if (areaBytes > (1 << 20)) continue;
    CMemoryStoreFile changed(std::vector<uint8_t>(static_cast<size_t>(areaBytes), 0));
    CSavePieceFile again(*file, entry, areaBytes);
    again.Read(changed.bytes.data(), changed.bytes.size());
    if (entry == kFlagAreaEntry) flags.SaveToArea(changed, 3, 40, position);
    else variables.SaveToArea(changed, 0, 5, position);
    file->WritePiece(entry, changed.bytes.data(), changed.bytes.size(), sizes);
  }

  // A slot saved again (with stores that may have grown), the read flags at exit.
  std::vector<uint8_t> record(sizes.recordBytes, 0x5A);
  const bool saved = file->WritePiece(slot, record.data(), record.size(), sizes);
  const std::vector<uint8_t> block(1 + grow, 0xA5);
  file->WritePiece(kReadFlagEntry, block.data(), block.size(), sizes);
  if (saved && (file->directory[slot].offset < kHeaderSize || PieceBytes(*file, slot).size() < record.size()))
    __builtin_trap();
  UseSlots(engine, *file, slot);
  window->saveFile.reset();

  std::unique_ptr<CSystemSaveFile> after = OpenOn(bytes);
  for (const auto& [entry, before] : whole) {
    std::vector<uint8_t> now = PieceBytes(*after, entry);
    if (now.size() < before.size()) __builtin_trap();
    now.resize(before.size());
    if (now != before) __builtin_trap();
  }
  return 0;
}
