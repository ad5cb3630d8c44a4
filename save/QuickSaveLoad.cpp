// The confirmation screen's answers for the quick save and the quick load.
#include "save/QuickSaveLoad.h"

#include "save/QuickSaveHost.h"

int32_t QuickSaveConfirmCallback(int32_t result, uintptr_t quickSaves) {
  auto* saves = reinterpret_cast<IQuickSaves*>(quickSaves);
  if (saves && result == 1) saves->QuickSave();
  return 1;
}

int32_t QuickLoadConfirmCallback(int32_t result, uintptr_t quickSaves) {
  auto* saves = reinterpret_cast<IQuickSaves*>(quickSaves);
  if (!saves) return 1;
  if (result == 1) saves->QuickLoad();
  else saves->ResumeClickWait();
  return 1;
}
