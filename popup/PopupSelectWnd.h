// The popup choice window: a popup window with up to 32 choice items, shown as text lines or
// as icons cut from an icon strip, and up to 32 text labels. The pick goes into a script
// variable and ends the waiting command; the right button cancels with -1. The owner wires the
// hooks to the scenario engine and the main window.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "popup/QDTWnd.h"
#include "screen/ChoiceItem.h"

namespace plat {
class IFont;
}

class CPopupSelectWnd : public CQDTWnd {
 public:
  static constexpr int kItems = PopupSettings::kItems;
  // Icon strip columns by item state: hovered, pressed, normal.
  static constexpr int kIconColumn[3] = {2, 0, 1};

  // One item: present, state (0 normal, 1 hover, 2 pressed), icon row and place, text and
  // rectangle (window coordinates).
  struct Item {
    uint8_t present = 0;
    uint8_t state = 0;
    uint8_t iconRow = 0;
    int32_t x = 0, y = 0;
    std::string text;
    plat::Rect rect{};
  };
  struct Colours {
    uint32_t text = 0, background = 0, shadow = 0;  // red | green << 8 | blue << 16
  };
  // What a pick or a click reaches outside the window.
  struct Hooks {
    std::function<void(int32_t variable, int32_t value)> storeResult;
    std::function<void()> endCommand;
    std::function<void()> clickThrough;  // the main window's click handling
  };

  explicit CPopupSelectWnd(PopupSettings::Window& settings);
  ~CPopupSelectWnd() override;

  // Replaces the icon strip (a missing picture is reported); false keeps no strip.
  bool SetIconPicture(const std::string& name, uint8_t cellSize, CPictureArchive* archive);
  bool SetIconStrip(const std::string& name, uint8_t cellSize, std::unique_ptr<CSurface> strip);
  // Items from 32 on are ignored.
  void SetItemIcon(int item, int32_t row, int32_t x, int32_t y);
  // On pause and resume: no hover, every item back to its normal look, no capture.
  void ResetItemStates();
  virtual int GetKind() const { return 2; }

  // Enter presses the hovered item; the arrows move the hover to the nearest present item in
  // their direction (wrapping to the farthest on the other side). False: a key for the main
  // window.
  bool OnKeyDown(int key) override;
  int OnClickDown(plat::Point point) override;
  void OnClickUp(plat::Point point) override;
  void OnMouseMoveInside(plat::Point point) override;
  // Right button: cancels a waiting choice with -1.
  void OnRightButtonDown();

  // The item under a point of the window, -1 none.
  int ItemAt(plat::Point point) const;
  const CSurface* IconStrip() const { return iconPicture.get(); }

  Hooks hooks;
  int32_t active = 0;
  uint8_t iconCellSize = 0;
  uint32_t keyColour = 0;
  Colours normalColours, hoverColours;
  std::array<Item, kItems> items{};
  uint8_t itemCount = 0;
  uint8_t iconMode = 0;
  uint8_t textShown = 0;
  uint8_t centreText = 1;
  uint8_t barMode = 0;
  int32_t pressedItem = -1;
  int32_t resultVariable = -1;
  uint8_t capturing = 0;
  int32_t hoverItem = -1;
  std::array<ButtonItem, kItems> labels{};
  int32_t labelCount = 0;
  plat::IFont* font = nullptr;

 protected:
  // Shown windows only: the frame, then the icons, texts and labels; every item normal.
  void Redraw();
  void DrawItem(int item);

 private:
  void Finish(int32_t value);
  void SetState(int item, uint8_t state);
  plat::Point Reference(int item) const;

  std::unique_ptr<CSurface> iconPicture;
};
