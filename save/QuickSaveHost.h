// What the quick save's and the quick load's confirmation answers act on.
#pragma once

class IQuickSaves {
 public:
  virtual ~IQuickSaves() = default;

  // Saves into the quick-save ring (the first empty slot, else the oldest).
  virtual void QuickSave() = 0;
  // Loads the newest slot of the ring and goes on with the story from it.
  virtual void QuickLoad() = 0;
  // The quick load was declined: the story's click wait goes on (nothing without a story).
  virtual void ResumeClickWait() = 0;
};
