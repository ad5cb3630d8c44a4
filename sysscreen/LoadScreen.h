// The load screen: a saved game loaded from slots 0-59, five pages of ten and a sixth with the
// quick-save slots 50-59.
#pragma once
#include "sysscreen/SaveLoadScreen.h"

class CLoadScreen : public CSaveLoadScreen {
 public:
  static constexpr int kPages = 6;
  static constexpr int kSlots = 60;

  explicit CLoadScreen(ISystemScreenHost* host = nullptr);

  bool Load() override;
  void OnOpening() override;
  void OnClosing() override;
  int32_t FilterItem(int32_t item) override;
  void OnItemSelected(int32_t item) override;

 protected:
  const char* BackgroundName() const override { return "LOAD_b.qgp"; }
  const char* PanelName() const override { return "LOAD_k.qgp"; }
};
