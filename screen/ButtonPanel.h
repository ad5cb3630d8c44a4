// The layer of a message window that carries the menu, skip and auto-forward buttons drawn on
// the frame of message window 0: the skip and auto modes show as pressed looks, and a small
// icon animates while the text waits for a click or while skipping.
#pragma once
#include <cstdint>
#include <string>

#include "screen/ScreenBase.h"

class ITextHost;

class CButtonPanel : public CScreenBase {
 public:
  // Items.
  static constexpr int32_t kMenuItem = 4;
  static constexpr int32_t kSkipItem = 5;
  static constexpr int32_t kAutoItem = 6;
  // Slots: 0 the frame of message window 0, 2 the button picture, 3 the icon picture, 9 the
  // skip picture, 10 the auto picture.
  static constexpr int kFrameSlot = 0;
  static constexpr int kButtonSlot = 2;
  static constexpr int kIconSlot = 3;
  static constexpr int kSkipSlot = 9;
  static constexpr int kAutoSlot = 10;
  // The cells of the icon picture in the order they are shown; cell 1 is the resting icon.
  static constexpr int kIconCells[12] = {2, 3, 4, 5, 6, 7, 8, 7, 6, 9, 4, 3};

  CButtonPanel();
  ~CButtonPanel() override;

  // The window's services and the story the panel's buttons and the window's text act on,
  // handed in right after the panel is made; both outlive it.
  void AttachHosts(IScreenHost* screenHost, ITextHost* textHost);
  ITextHost* TextHost() const { return textHost_; }

  bool Load() override;
  void OnOpening() override;
  void OnRunning() override;
  void OnClosing() override;
  // The dirty rectangle is in frame coordinates: it is moved by the origin before the repaint.
  bool Flush() override;
  int32_t FilterItem(int32_t item) override;
  void OnLButtonDown(unsigned flags, const plat::Point* point) override;
  void OnRButtonDown(unsigned flags, const plat::Point* point) override;
  void OnKeyDown(int vk, int repeat, unsigned flags) override;
  void OnItemSelected(int32_t item) override;
  void DrawItemNormal(int32_t item, bool userAction) override;
  void DrawItemHover(int32_t item, bool userAction) override;
  void DrawItemPressed(int32_t item, bool userAction) override;

  // The button picture (menu looks in cells 1-4) and the icon picture (cells 1-9) are not owned.
  void SetPictures(CSurface* buttons, const char* maskName, CSurface* icons);
  void SetButtonPictures(const char* autoName, const char* skipName);
  void SetOrigin(int x, int y);

  // Index = look offset + button: skip 2, auto 3, menu 6.
  SpriteDesc sprites[28] = {};
  int32_t originX = 0, originY = 0;
  CSurface* buttonPicture = nullptr;
  CSurface* iconPicture = nullptr;
  std::string buttonMaskName;
  std::string autoPictureName;
  std::string skipPictureName;
  uint32_t skipModeAtOpening = 0;
  uint8_t skipLookOn = 0;
  uint8_t autoLookOn = 0;
  plat::Point lastCursor{-1, -1};
  int32_t iconFrame = 0;
  uint32_t nextIconTime = 0;

 protected:
  // Draws a look (0 normal, 1 hover, 2 pressed) of an item; a mode that is on shows pressed.
  void DrawButton(int look, int32_t item, bool userAction);
  // Whether skipping is on as the skip button shows it, for a skip-mode byte.
  bool SkipShown(uint8_t skipModeByte) const;
  // The story while one runs, else null.
  ITextHost* Story() const;
  // A menu command of the window.
  void SendCommand(int id) const;

  ITextHost* textHost_ = nullptr;
};
