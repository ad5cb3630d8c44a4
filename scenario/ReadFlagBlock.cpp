// The read-message flags in the save file: read back when a script holds them, written at
// exit into their block (entry 62), a new piece each time, which the entry names once it is on
// the disk.
#include "savefile/SavePieceFile.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"

bool CScenarioEngine::WriteMessageFlags(CSystemSaveFile& file) {
  if (!readFlags) return false;
  const std::vector<uint8_t>& bits = readFlags->Bytes();
  return file.WritePiece(save_file::kReadFlagEntry, bits.data(), bits.size(), SavePieceSizes());
}

bool CScenarioEngine::WriteSystemData() {
  if (!readFlagsHeld) return true;
  CSystemSaveFile* file = SaveFile();
  return file && WriteMessageFlags(*file);
}

bool CScenarioEngine::ReadMessageFlags() {
  CSystemSaveFile* file = SaveFile();
  if (!file || file->directory[save_file::kReadFlagEntry].offset == 0) return true;
  if (!file->IsOpen()) return false;
  CSavePieceFile block(*file, save_file::kReadFlagEntry, static_cast<uint64_t>(readFlags->ByteCount()));
  readFlags->Read(block);
  return !block.Failed();
}

bool CScenarioEngine::HoldReadFlags(uint32_t n) {
  if (n >= static_cast<uint32_t>(CFlagStore::kMaxCount) || !readFlags->SetSize(static_cast<int32_t>(n) + 1)) return false;
  if (!ReadMessageFlags()) return false;
  readFlagsHeld = 1;
  return true;
}
