// The in-game system menu: save, load, options and message history slide in from the right edge
// over the game picture; a fifth button closes the menu, sliding them out again.
#pragma once
#include <cstdint>

#include "screen/ScreenBase.h"

class ISystemScreenHost;

class CSystemMenuScreen : public CScreenBase {
 public:
  // Items.
  static constexpr int32_t kSave = 0;
  static constexpr int32_t kLoad = 1;
  static constexpr int32_t kOptions = 2;
  static constexpr int32_t kHistory = 3;
  static constexpr int32_t kClose = 4;
  static constexpr int kButtonCount = 5;
  // Slide states.
  static constexpr uint8_t kNotSlid = 0;
  static constexpr uint8_t kSlidIn = 1;
  static constexpr uint8_t kSlidingOut = 2;

  // `host` may be null: the screen then works without the program's objects.
  explicit CSystemMenuScreen(ISystemScreenHost* host = nullptr);
  ~CSystemMenuScreen() override;

  bool Load() override;
  void OnOpening() override;
  void OnBusy() override;
  void OnClosing() override;
  int32_t FilterItem(int32_t item) override;
  void OnLButtonDown(unsigned flags, const plat::Point* point) override;
  void OnRButtonDown(unsigned flags, const plat::Point* point) override;
  void OnMouseMove(unsigned flags, const plat::Point* point) override;
  void OnEscPressed(int vk, int repeat, unsigned flags) override;
  void OnItemSelected(int32_t item) override;
  void DrawItemNormal(int32_t item, bool userAction) override;
  void DrawItemHover(int32_t item, bool userAction) override;
  void DrawItemPressed(int32_t item, bool userAction) override;

  // Buttons 0-3 slide in from the right edge or out to it.
  void StartSlide(bool in);
  void DrawButton(int32_t item, int look, bool userAction);

  SpriteDesc captureLook;
  ScreenButton buttons[kButtonCount];
  uint8_t slide = kNotSlid;

 private:
  ISystemScreenHost* host_ = nullptr;
  bool ButtonEnabled(int32_t item);
};
