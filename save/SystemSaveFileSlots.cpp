// HOOK: the slot records of the save file (slot save and load). Not built yet: every call
// does nothing and reports so. The slot records replace these bodies.
#include "save/SystemSaveFile.h"

bool CSystemSaveFile::SaveSlotRecord(CScenarioEngine& engine, int32_t slot, int32_t page) {
  (void)engine, (void)slot, (void)page;
  return false;
}

bool CSystemSaveFile::LoadSlotRecord(CScenarioEngine& engine, int32_t slot) {
  (void)engine, (void)slot;
  return false;
}

void CSystemSaveFile::CopyFlagsFromSlot(CScenarioEngine& engine, int32_t firstTarget, int32_t slot,
                                        int32_t firstSource, int32_t count, int32_t mode) {
  (void)engine, (void)firstTarget, (void)slot, (void)firstSource, (void)count, (void)mode;
}

void CSystemSaveFile::CopyVariablesFromSlot(CScenarioEngine& engine, int32_t firstTarget, int32_t slot,
                                            int32_t firstSource, int32_t count) {
  (void)engine, (void)firstTarget, (void)slot, (void)firstSource, (void)count;
}

void CSystemSaveFile::MarkUsedSlots(CScenarioEngine& engine, int32_t firstTarget, int32_t firstSlot, int32_t count,
                                    int32_t mode) {
  (void)engine, (void)firstTarget, (void)firstSlot, (void)count, (void)mode;
}

void CSystemSaveFile::StoreNewestSlot(CScenarioEngine& engine, int32_t variable) {
  (void)engine, (void)variable;
}
