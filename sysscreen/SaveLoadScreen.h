// What the save and load screens share: a page of ten save slots with thumbnails, dates and
// comments, page tabs, a back button, and a yes/no panel before a slot is used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "screen/ScreenBase.h"

class ISystemScreenHost;

// Items of both screens.
namespace save_load_item {
constexpr int32_t kFirstTab = 10;  // 10-14: pages 0-4
constexpr int32_t kBack = 15;
constexpr int32_t kQuickTab = 16;  // page 5, the quick-save slots (load screen)
constexpr int32_t kYes = 17;
constexpr int32_t kNo = 18;
constexpr int32_t kCount = 19;
}  // namespace save_load_item

// A slot's saved time as the language shows it: "%04d/%d/%d %02d:%02d" in languages 0, 2 and 3,
// "%d/%d/%04d %02d:%02d" (month first) in language 1; another language leaves `buffer` as it was.
void FormatSlotDate(char* buffer, size_t size, const plat::SystemTime& time);

class CSaveLoadScreen : public CScreenBase {
 public:
  // Sub-modes.
  static constexpr int32_t kNotLoaded = 0;
  static constexpr int32_t kGrid = 1;
  static constexpr int32_t kPanel = 2;
  // Surface slots.
  static constexpr int kBackdropSlot = 0;
  static constexpr int kBackgroundSlot = 1;
  static constexpr int kPartsSlot = 2;
  static constexpr int kThumbnailSlot = 3;
  static constexpr int kStripSlot = 4;
  static constexpr int kCleanSlot = 5;    // the game picture for the closing fade
  static constexpr int kComposeSlot = 6;
  static constexpr int kPageSlot = 7;     // stage page 0
  static constexpr int kPanelSlot = 8;
  static constexpr int kUsedPanelSlot = 9;  // the save screen's panel for a used slot
  static constexpr int kGridKeptSlot = 10;  // the grid kept under the panel
  static constexpr int kSlotPitch = 84;     // rows of the strip per slot image
  static constexpr int kLookRows = 10 * kSlotPitch;  // the item looks start below the slot images

  // `host` may be null: the screen then works without the program's objects.
  CSaveLoadScreen(ISystemScreenHost* host, int pageCount, int slotCount, int thumbnailCount);
  ~CSaveLoadScreen() override;

  void SetInfoLayout(int lines, uint32_t colour, uint32_t shadowColour, int size, int englishSize, int wrapWidth);
  bool DrawSlotDate(int32_t slot, int surfaceSlot, int x, int y);
  void DrawSlotComment(int32_t slot, int surfaceSlot, int x, int y, int spacing);
  void DrawSlotCommentLines(int32_t slot, int surfaceSlot, int x, int y0, int y1, int y2);
  // The English comment split into its words: a word runs up to and including a run of the
  // break characters space , . ! ? and the double quote.
  static std::vector<std::string> SplitWords(const char* text);

  // --- shared virtual operations -----------------------------------------------------------
  void OnBusy() override;
  int32_t FilterItem(int32_t item) override;
  void OnRButtonDown(unsigned flags, const plat::Point* point) override;
  void OnMouseWheel(unsigned flags, int delta, const plat::Point* point) override;
  void OnEscPressed(int vk, int repeat, unsigned flags) override;
  void OnPageUpPressed(int vk, int repeat, unsigned flags) override;
  void OnPageUpReleased(int vk, int repeat, unsigned flags) override;
  void OnPageDownPressed(int vk, int repeat, unsigned flags) override;
  void OnPageDownReleased(int vk, int repeat, unsigned flags) override;
  void DrawItemNormal(int32_t item, bool userAction) override;
  void DrawItemHover(int32_t item, bool userAction) override;
  void DrawItemPressed(int32_t item, bool userAction) override;
  void OnPageKeyReleased();

  // --- fields ------------------------------------------------------------------------------
  int32_t infoLines = 3;
  uint32_t infoColour = 0xFFFFFF;
  uint32_t infoShadowColour = 0x280000;
  int32_t infoSize = 14;
  int32_t infoSizeEnglish = 16;
  int32_t infoWrapWidth = 186;
  int32_t subMode = kNotLoaded;
  int32_t page = 0;
  int32_t selectedSlot = -1;
  std::vector<uint8_t> slotUsed;  // 50 slots on the save screen, 60 on the load screen
  uint8_t gameLoaded = 0;
  int32_t newestSlot = -1;
  SpriteDesc looks[4 * save_load_item::kCount];
  SpriteDesc slotFrames[10];
  SpriteDesc newestMarkers[10];
  std::vector<SpriteDesc> thumbnails;

 protected:
  ISystemScreenHost* host_;
  // The screen's own parts.
  virtual const char* BackgroundName() const = 0;
  virtual const char* PanelName() const = 0;
  // The tab items in page order.
  int32_t TabOf(int pageNumber) const;
  // The page of a tab item, -1 for another item.
  int PageOfTab(int32_t item) const;
  bool IsSlotItem(int32_t item) const { return item >= 0 && item < 10; }
  // The shared part of Load: info layout, sub-mode, newest slot, page, slots used, surfaces,
  // pictures, hit mask and navigation. The result of the base load.
  bool LoadCommon();
  // The shared opening; AfterLooksBuilt runs once the looks are in the strip.
  void OpenCommon();
  virtual void AfterLooksBuilt() {}
  // Composes slot n's image into the strip.
  void ComposeSlot(int32_t slot);
  // Draws a look (0 normal, 1 hover, 2 pressed) of an item into a slot; false when the item
  // has no look there.
  bool DrawLook(int32_t item, int look, int destSlot);
  // The background and every item of the current page into slot 6, its tab pressed.
  void DrawGridInto(int destSlot);
  void SwitchPage(int pageNumber);
  // The yes/no panel for slot item k (panel picture in `panelSlot`, the slot shown: `shown`,
  // its thumbnail descriptor `thumbnail`).
  void OpenPanel(int32_t item, int panelSlot, int32_t shown, const SpriteDesc* thumbnail);
  void ClosePanel(const char* sound);
  // The items both screens handle alike: the page tabs, back and no; false for the others.
  bool SelectSharedItem(int32_t item);
  // The item under the mouse's last position.
  int32_t ItemUnderMouse();
  void DrawItemLook(int32_t item, int look, bool userAction);

 private:
  int pageCount_;
};
