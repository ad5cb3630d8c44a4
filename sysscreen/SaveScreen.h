// The save screen: the game saved into one of slots 0-49, five pages of ten.
#pragma once
#include "sysscreen/SaveLoadScreen.h"

class CSaveScreen : public CSaveLoadScreen {
 public:
  static constexpr int kPages = 5;
  static constexpr int kSlots = 50;
  static constexpr int32_t kCurrentGame = 50;  // the thumbnail descriptor of the game as it stands

  explicit CSaveScreen(ISystemScreenHost* host = nullptr);

  bool Load() override;
  void OnOpening() override;
  void OnClosing() override;
  int32_t FilterItem(int32_t item) override;
  void OnItemSelected(int32_t item) override;

  // Saves into the selected slot and refreshes its image in the grid kept under the panel.
  void SaveIntoSelectedSlot();

 protected:
  const char* BackgroundName() const override { return "save_b.qgp"; }
  const char* PanelName() const override { return "save_k.qgp"; }
  void AfterLooksBuilt() override;
};
