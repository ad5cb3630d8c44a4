// Commands 56, 57 and 72-74: the save file's persistent flag and variable areas, which outlive
// every slot. Each area is a 32-bit count N and then N packed flags or N 32-bit variables;
// every read stays inside the area its count word gives, and every change is written as a
// whole new area, which the directory names once it is on the disk.
#include <algorithm>

#include "savefile/SavePieceFile.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/MemoryStoreFile.h"
#include "scenario/ScenarioEngine.h"

namespace {
using namespace save_file;

constexpr const char* kHoldAreaFailed = "Holding of save area has failed.";
constexpr const char* kSaveFlagFailed = "Saving flag has failed.";
constexpr const char* kSaveRangeFailed = "Saving flags/variables has failed.";
constexpr const char* kLoadRangeFailed = "Loading of flags/variables has failed.";

// The count word of an area; false when it cannot be read.
bool ReadAreaCount(const CSystemSaveFile& file, int entry, uint32_t& count) {
  uint8_t word[4];
  if (file.ReadPiece(entry, 0, word, 4) != 4) return false;
  count = LoadU32(word);
  return true;
}

// The area of `entry` as its count word gives it (just the word when that cannot be read).
CSavePieceFile AreaWindow(CSystemSaveFile& file, int entry) {
  uint32_t n = 0;
  ReadAreaCount(file, entry, n);
  const uint64_t size = entry == kFlagAreaEntry ? 4 + (uint64_t{n} + 7) / 8 : 4 + 4 * uint64_t{n};
  return CSavePieceFile(file, entry, size);
}

// A new flag area of F flags: the count, (F + 7) / 8 + 4 zero bytes, zeros up to a multiple of 4.
std::vector<uint8_t> NewFlagArea(uint32_t f) {
  const uint32_t bits = (f + 7) / 8;
  const uint32_t fill = bits % 4 ? 4 - bits % 4 : 0;
  std::vector<uint8_t> area(4 + bits + 4 + fill, 0);
  StoreU32(area.data(), f);
  return area;
}

std::vector<uint8_t> NewVariableArea(uint32_t v) {
  std::vector<uint8_t> area(4 + 4 * size_t{v}, 0);
  StoreU32(area.data(), v);
  return area;
}

// first + n - 1 as a store index.
int32_t LastOf(int32_t first, int64_t n) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{first} + n - 1, INT32_MIN, INT32_MAX));
}
}  // namespace

uint32_t CScenarioEngine::SlotRecordSize() const {
  return static_cast<uint32_t>(RecordSize(static_cast<uint64_t>(flags->ByteCount()), static_cast<uint64_t>(variables->Count())));
}

PieceSizes CScenarioEngine::SavePieceSizes() const {
  PieceSizes sizes;
  sizes.recordBytes = SlotRecordSize();
  if (readFlagsHeld) sizes.readFlagBytes = static_cast<uint64_t>(readFlags->ByteCount());
  return sizes;
}

void CScenarioEngine::ReadPersistentCounts() {
  persistentFlagCount = persistentVariableCount = 0;
  const CSystemSaveFile* file = SaveFile();
  if (!file) return;
  uint32_t n = 0;
  if (ReadAreaCount(*file, kFlagAreaEntry, n)) persistentFlagCount = n & 0xFFFF;
  if (ReadAreaCount(*file, kVariableAreaEntry, n)) persistentVariableCount = n & 0xFFFF;
}

// 72: creates both areas once, at the end of the file; areas that exist are taken as they are.
int CScenarioEngine::CmdHoldSaveArea() {
  const uint16_t f = ReadWord();
  const uint16_t v = ReadWord();
  EndCommand();
  if (operandFault || persistentFlagCount > 0 || persistentVariableCount > 0) return 1;
  CSystemSaveFile* file = SaveFile();
  if (!file) {
    ShowMessage(kHoldAreaFailed, 0);
    return 1;
  }
  if (file->directory[kFlagAreaEntry].offset != 0 && file->directory[kVariableAreaEntry].offset != 0) {
    uint32_t flagCount = 0, variableCount = 0;
    if (!ReadAreaCount(*file, kFlagAreaEntry, flagCount) || !ReadAreaCount(*file, kVariableAreaEntry, variableCount)) {
      ShowMessage(kHoldAreaFailed, 0);
      return 1;
    }
    persistentFlagCount = flagCount & 0xFFFF;
    persistentVariableCount = variableCount & 0xFFFF;
    return 1;
  }
  const std::vector<uint8_t> flagArea = NewFlagArea(f);
  const std::vector<uint8_t> variableArea = NewVariableArea(v);
  if (!file->WritePiece(kFlagAreaEntry, flagArea.data(), flagArea.size(), SavePieceSizes()) ||
      !file->WritePiece(kVariableAreaEntry, variableArea.data(), variableArea.size(), SavePieceSizes())) {
    ShowMessage(kHoldAreaFailed, 0);
    return 1;
  }
  persistentFlagCount = f;
  persistentVariableCount = v;
  return 1;
}

// 56: flags first .. last become the whole flag area. Without an area it goes just behind the
// room of 60 slot records of the current size, unless the file already reaches past there.
int CScenarioEngine::CmdSavePersistentFlags() {
  const uint16_t first = ReadWord();
  const uint16_t last = ReadWord();
  EndCommand();
  if (operandFault) return 1;
  CSystemSaveFile* file = SaveFile();
  if (!file) {
    ShowMessage(kSaveFlagFailed, 0);
    return 1;
  }
  uint64_t place = 0;
  if (file->directory[kFlagAreaEntry].offset != 0) {
    if (file->Piece(kFlagAreaEntry).state == SavePieceState::PastEnd) {
      ShowMessage(kSaveFlagFailed, 0);
      return 1;
    }
  } else {
    place = uint64_t{file->GetRecordAreaStart()} + uint64_t{kSlotCount} * SlotRecordSize();
  }
  CMemoryStoreFile area;
  flags->WriteArea(area, first, last);
  if (!file->WritePiece(kFlagAreaEntry, area.bytes.data(), area.bytes.size(), SavePieceSizes(), place))
    ShowMessage(kSaveFlagFailed, 0);
  return 1;
}

// 57: flags first .. last from the flag area; without an area they are cleared.
int CScenarioEngine::CmdLoadPersistentFlags() {
  const uint16_t first = ReadWord();
  const uint16_t last = ReadWord();
  EndCommand();
  if (operandFault) return 1;
  CSystemSaveFile* file = SaveFile();
  if (!file || file->directory[kFlagAreaEntry].offset == 0) {
    flags->SetRange(first, last, 0);
    return 1;
  }
  CSavePieceFile area = AreaWindow(*file, kFlagAreaEntry);
  flags->ReadArea(area, first, last);
  return 1;
}

// 73 and 74: `count` flags (kind 0) or variables (kind 1) from `first` go to (73) or come from
// (74) area slot p on; no more than the area holds from p on.
int CScenarioEngine::PersistentRange(bool save) {
  const int32_t p = ReadValue();
  const int32_t first = ReadValue();
  const int32_t count = ReadValue();
  const uint8_t kind = ReadByte();
  EndCommand();
  if (operandFault) return 1;
  CSystemSaveFile* file = SaveFile();
  const int entry = kind == 0 ? kFlagAreaEntry : kVariableAreaEntry;
  if (!file || file->directory[entry].offset == 0) return 1;
  if (kind > 1) {
    ShowMessage(save ? kSaveRangeFailed : kLoadRangeFailed, 0);
    return 1;
  }
  const int64_t held = kind == 0 ? persistentFlagCount : persistentVariableCount;
  if (p >= held) return 1;
  const int32_t last = LastOf(first, std::min<int64_t>(count, held - p));
  CSavePieceFile area = AreaWindow(*file, entry);
  // The file refusing a read or write is reported; a range cut at the area's end is not.
  bool refused;
  if (save) {
    // The whole area is read, changed in memory and written as a new area.
    CMemoryStoreFile changed(std::vector<uint8_t>(static_cast<size_t>(area.Size()), 0));
    area.Read(changed.bytes.data(), changed.bytes.size());
    const std::vector<uint8_t> before = changed.bytes;
    if (kind == 0) flags->SaveToArea(changed, first, last, p);
    else variables->SaveToArea(changed, first, last, p);
    refused = area.Failed() || (changed.bytes != before &&
                                !file->WritePiece(entry, changed.bytes.data(), changed.bytes.size(), SavePieceSizes()));
  } else {
    if (kind == 0) flags->LoadFromArea(area, first, last, p);
    else variables->LoadFromArea(area, first, last, p);
    refused = area.Failed();
  }
  if (refused) ShowMessage(save ? kSaveRangeFailed : kLoadRangeFailed, 0);
  return 1;
}

int CScenarioEngine::CmdSavePersistentRange() { return PersistentRange(true); }

int CScenarioEngine::CmdLoadPersistentRange() { return PersistentRange(false); }
