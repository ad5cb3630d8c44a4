// The engine's save slots: writing a slot's record (the local time, a thumbnail of the screen,
// the save caption, every script flag and variable) and reading it back into the story, the
// parts of a record, runs of saved flags and variables copied into the current ones, and the
// newest ordinary slot.
//
// A record is built whole in memory and handed to the save file as one piece, which goes where
// no live piece lies and is flushed before the slot's directory entry names it: a save that
// fails, or is cut anywhere, leaves the slot's earlier record as it was.
#include "scenario/SlotRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/GameSettings.h"
#include "platform/Platform.h"
#include "resource/LittleEndian.h"
#include "savefile/SaveFileLayout.h"
#include "savefile/SlotDirectory.h"
#include "savefile/SystemSaveFile.h"
#include "savefile/SaveInfoBlock.h"
#include "scenario/MemoryStoreFile.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

namespace {
using namespace save_file;

constexpr const char* kNoSavedData = "No saved data";
constexpr int32_t kLastOrdinarySlot = 49;

// The save and load failures use plain boxes: they do not hold off the game's input.
void PlainStopBox(const char* text) { FrameworkMessageBox(text, plat::mb::IconStop); }

// Bytes `at`.. of a used slot's record, up to `n` of them within the record's room; false on a
// read error (what could not be reached stays as the caller had it).
bool ReadRecordPart(const CSystemSaveFile* file, int32_t slot, uint32_t at, std::vector<uint8_t>& out) {
  return file && file->ReadPiece(slot, at, out.data(), out.size()) >= 0;
}
}  // namespace

bool MakeThumbnailDib(CStage* stage, std::vector<uint8_t>& block, uint8_t** pixels, uint32_t size, int32_t page) {
  if (size < kBitmapInfoBytes + kThumbnailBytes) return false;
  if (block.empty()) {
    try {
      block.assign(size, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  uint8_t* info = block.data();
  StoreU32(info, kBitmapInfoBytes);
  StoreU32(info + 4, kThumbnailWidth);
  StoreU32(info + 8, static_cast<uint32_t>(-kThumbnailHeight));  // top row first
  info[12] = 1;                                              // planes
  info[14] = 24;                                             // bits a pixel
  StoreU32(info + 16, 0);                                    // no compression
  StoreU32(info + 20, 0);                                    // image size
  StoreU32(info + 32, 0);                                    // colours used
  StoreU32(info + 36, 0);                                    // colours important
  uint8_t* p = block.data() + kBitmapInfoBytes;
  if (pixels) *pixels = p;
  if (stage) stage->MakeThumbnail(p, page);
  return true;
}

uint32_t CScenarioEngine::GetSlotBlockOffset(int32_t slot, uint8_t kind) const {
  if (!IsSlotUsed(SaveFile(), slot)) return 0;
  const uint32_t start = SaveFile()->directory[static_cast<size_t>(slot)].offset;
  switch (kind) {
    case slot_part::kStart:
    case slot_part::kTime: return start;
    case slot_part::kBitmapInfo: return start + kRecordBitmapInfo;
    case slot_part::kInfo: return start + kRecordInfo;
    case slot_part::kFlags: return start + kRecordFlags;
    case slot_part::kVariables: return start + kRecordFlags + static_cast<uint32_t>(flags->ByteCount());
    default: return 0;
  }
}

bool CScenarioEngine::SaveSlot(int32_t slot) { return SaveSlotOfPage(slot, -1); }

bool WriteSlotRecord(CScenarioEngine& engine, int32_t slot, const std::vector<uint8_t>& dib) {
  if (slot < 0 || slot >= kSlotCount) return false;
  CSystemSaveFile* file = engine.SaveFile();
  const int64_t length = file ? file->Length() : -1;
  const SavePiece piece = file ? file->Piece(slot) : SavePiece{};
  // The file must hold the directory up to this slot's entry, and a record it names must lie
  // within the file.
  if (length < 0 || kDirectoryOffset + uint64_t{kDirEntrySize} * static_cast<uint64_t>(slot) > uint64_t(length) ||
      piece.state == SavePieceState::PastEnd)
    return false;
  CMemoryStoreFile record;
  uint8_t time[kTimeBytes];
  SystemTimeToBytes(plat::Sys().clock ? plat::Sys().clock->LocalTime() : plat::SystemTime{}, time);
  record.Write(time, sizeof time);
  if (!dib.empty()) record.Write(dib.data(), dib.size());
  record.Write(engine.saveInfo.title, sizeof engine.saveInfo.title);
  record.Write(engine.saveInfo.comment, sizeof engine.saveInfo.comment);
  engine.Flags().Write(record);
  engine.Variables().Write(record);
  const uint8_t trailer[kRecordTrailerBytes] = {};
  record.Write(trailer, sizeof trailer);
  return file->WritePiece(slot, record.bytes.data(), record.bytes.size(), engine.SavePieceSizes());
}

bool ReadSlotRecord(CScenarioEngine& engine, int32_t slot, uint32_t infoAt) {
  if (!IsSlotUsed(engine.SaveFile(), slot)) return false;
  const CSystemSaveFile* file = engine.SaveFile();
  const SavePiece piece = file->Piece(slot);
  if (!piece.Readable() || piece.Room() < infoAt) return false;
  // Everything from the caption on, read before any store changes: a read error leaves the
  // story as it was.
  std::vector<uint8_t> bytes(kInfoBytes + static_cast<size_t>(engine.Flags().ByteCount()) +
                             4 * static_cast<size_t>(engine.Variables().Count()));
  const int64_t got = file->ReadPiece(slot, infoAt, bytes.data(), bytes.size());
  if (got < 0) return false;
  bytes.resize(static_cast<size_t>(got));
  CMemoryStoreFile in(std::move(bytes));
  SaveInfoBlock info = engine.saveInfo;
  uint8_t caption[kInfoBytes];
  const size_t n = in.Read(caption, sizeof caption);
  std::memcpy(&info, caption, std::min(n, sizeof info));
  engine.SetSaveInfo(info);
  engine.Flags().Read(in);
  engine.Variables().Read(in);
  return true;
}

bool WriteSlotOfPage(CScenarioEngine& engine, int32_t slot, int32_t page) {
  if (slot < 0 || slot >= kSlotCount) return false;
  std::vector<uint8_t> dib;
  if (!MakeThumbnailDib(engine.Stage(), dib, nullptr, kBitmapInfoBytes + kThumbnailBytes, page)) {
    // Without a thumbnail the record keeps the one it had.
    dib.assign(kBitmapInfoBytes + kThumbnailBytes, 0);
    ReadRecordPart(engine.SaveFile(), slot, kRecordBitmapInfo, dib);
  }
  return WriteSlotRecord(engine, slot, dib);
}

bool CScenarioEngine::SaveSlotOfPage(int32_t slot, int32_t page) {
  if (slot < 0 || slot >= kSlotCount) return false;
  const bool saved = WriteSlotOfPage(*this, slot, page);
  if (!saved) PlainStopBox(kSlotSaveFailed);
  return saved;
}

bool CScenarioEngine::LoadSlot(int32_t slot) {
  if (!IsSlotUsed(SaveFile(), slot)) {
    PlainStopBox(kNoSavedData);
    return true;
  }
  waitComplete = 0;
  const bool loaded = ReadSlotRecord(*this, slot, kRecordInfo);
  // The player's option values win over the loaded variables, loaded or not.
  ApplyOptionValues();
  if (!loaded) {
    PlainStopBox(kSlotLoadFailed);
    return true;
  }
  LoadScenario("LOAD");
  return true;
}

void CScenarioEngine::CopyFlagsFromSlot(int32_t firstTarget, int32_t slot, int32_t firstSource, int32_t count,
                                        int32_t mode) {
  if (!IsSlotUsed(SaveFile(), slot)) return;
  std::vector<uint8_t> saved(static_cast<size_t>(flags->ByteCount()), 0);
  if (!ReadRecordPart(SaveFile(), slot, kRecordFlags, saved)) return;
  const int64_t flagCount = flags->Count(), variableCount = variables->Count();
  for (int64_t i = 0; i < count; ++i) {
    const int64_t s = int64_t{firstSource} + i, d = int64_t{firstTarget} + i;
    if (s < 0 || s >= flagCount) break;
    const int bit = saved[static_cast<size_t>(s / 8)] >> (s % 8) & 1;
    // A target equal to the count passes and is then ignored by the store.
    if (mode == 0) {
      if (d > flagCount) break;
      flags->SetFlag(static_cast<int32_t>(d), bit);
    } else if (mode == 1) {
      if (d > variableCount) break;
      variables->SetAt(static_cast<int32_t>(d), bit);
    } else {
      break;
    }
  }
}

void CScenarioEngine::CopyVariablesFromSlot(int32_t firstTarget, int32_t slot, int32_t firstSource, int32_t count) {
  if (!IsSlotUsed(SaveFile(), slot)) return;
  const int64_t variableCount = variables->Count();
  std::vector<uint8_t> saved(4 * static_cast<size_t>(variableCount), 0);
  if (!ReadRecordPart(SaveFile(), slot, kRecordFlags + static_cast<uint32_t>(flags->ByteCount()), saved)) return;
  for (int64_t i = 0; i < count; ++i) {
    const int64_t d = int64_t{firstTarget} + i, s = int64_t{firstSource} + i;
    if (d > variableCount || s < 0 || s >= variableCount) break;
    variables->SetAt(static_cast<int32_t>(d), LoadI32(saved.data() + 4 * s));
  }
}

void CScenarioEngine::MarkUsedSlots(int32_t firstTarget, int32_t firstSlot, int32_t count, int32_t mode) {
  const int64_t limit = mode == 0 ? flags->Count() : variables->Count();
  for (int64_t i = 0; i < count; ++i) {
    const int64_t slot = int64_t{firstSlot} + i, d = int64_t{firstTarget} + i;
    if (slot >= kSlotCount || d > limit) break;
    const bool used = slot >= 0 && IsSlotUsed(SaveFile(), static_cast<int32_t>(slot));
    if (mode == 0) flags->SetFlag(static_cast<int32_t>(d), used ? 1 : 0);
    else variables->SetAt(static_cast<int32_t>(d), used ? 1 : 0);
  }
}

void CScenarioEngine::StoreNewestSlot(int32_t variable) {
  if (variable <= variables->Count()) variables->SetAt(variable, FindNewestSlot());
}

int32_t CScenarioEngine::FindNewestSlot() const {
  uint32_t bestDate = 0, bestTime = 0;
  int32_t best = -1;
  for (int32_t slot = 0; slot <= kLastOrdinarySlot; ++slot) {
    if (GetSlotBlockOffset(slot, slot_part::kTime) == 0) continue;
    plat::SystemTime saved;
    if (!ReadSlotTime(slot, &saved)) continue;
    // To the second: equal times keep the lower slot.
    const SlotTimeKey k = TimeKeyOf(saved);
    if (k.date > bestDate || (k.date == bestDate && k.time > bestTime)) {
      bestDate = k.date;
      bestTime = k.time;
      best = slot;
    }
  }
  return best;
}
