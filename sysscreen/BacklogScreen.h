// The message history: five pages of message window 0's history at a time over the game
// picture, each with a button that replays its voice, a scrollbar and one-page scroll buttons.
#pragma once
#include <cstdint>

#include "screen/ScreenBase.h"

class ISystemScreenHost;

class CBacklogScreen : public CScreenBase {
 public:
  static constexpr int kRows = 5;
  // Items: 0-4 the rows' voice buttons, then these three.
  static constexpr int32_t kScrollUp = 5;
  static constexpr int32_t kScrollbar = 6;
  static constexpr int32_t kScrollDown = 7;

  // `host` may be null: the screen then works without the program's objects.
  explicit CBacklogScreen(ISystemScreenHost* host = nullptr);
  ~CBacklogScreen() override;

  bool Load() override;
  void OnOpening() override;
  void OnClosing() override;
  int32_t FilterItem(int32_t item) override;
  void OnLButtonDown(unsigned flags, const plat::Point* point) override;
  void OnRButtonDown(unsigned flags, const plat::Point* point) override;
  void OnMouseMove(unsigned flags, const plat::Point* point) override;
  void OnMouseWheel(unsigned flags, int delta, const plat::Point* point) override;
  void OnEscPressed(int vk, int repeat, unsigned flags) override;
  void OnUpPressed(int vk, int repeat, unsigned flags) override;
  void OnDownPressed(int vk, int repeat, unsigned flags) override;
  void OnPageUpPressed(int vk, int repeat, unsigned flags) override;
  void OnPageDownPressed(int vk, int repeat, unsigned flags) override;
  void OnHomeReleased(int vk, int repeat, unsigned flags) override;
  void OnEndReleased(int vk, int repeat, unsigned flags) override;
  void OnItemSelected(int32_t item) override;
  void DrawItemNormal(int32_t item, bool userAction) override;
  void DrawItemHover(int32_t item, bool userAction) override;
  void DrawItemPressed(int32_t item, bool userAction) override;

  // Whether history page `page` has a voice that can be replayed now.
  bool LineHasVoice(int32_t page);
  // Draws the shown pages into `slot`; looks are 0 normal, 2 pressed.
  void DrawPage(int slot, int thumbCell, int upLook, int downLook);
  void CloseWithCancelSound();

  // The first page shown for a scrollbar press or drag at height `y`.
  static int32_t TopFromPointer(int32_t count, int32_t y);
  // The thumb's height on the scrollbar for `top` of `count` pages (count >= 2).
  static int32_t ThumbY(int32_t top, int32_t count) { return 26 + top * 336 / (count - 1); }

  int32_t top = 0;    // the first page shown (0 the oldest)
  int32_t count = 0;  // the number of history pages, taken at load
  uint8_t dragging = 0;
  ScreenButton buttons[2];  // scroll up, scroll down
  SpriteDesc panelLook;
  SpriteDesc voiceBackgrounds[kRows];

 private:
  ISystemScreenHost* host_ = nullptr;
  // One step of the arrow keys and the wheel: the button's pressed look, the scroll, its normal look.
  void ScrollStep(int32_t item);
  void ShowPage(int32_t newTop);
  void DrawLook(int32_t item, int look, bool userAction);
  void DrawVoiceButton(int slot, int row, int look);
};
