// The save and load screens' common part: slot images in a strip, the looks of the items, the
// info lines of a slot, page switching and the yes/no panel.
#include "sysscreen/SaveLoadScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/GameSettings.h"
#include "resource/Surface.h"
#include "savefile/SlotDirectory.h"
#include "scenario/ScenarioEngine.h"
#include "screen/SaveSlotInfo.h"
#include "screen/ScreenSounds.h"
#include "sysscreen/SystemScreenHost.h"

namespace {
using namespace save_load_item;

// Only the first 78 bytes (3 lines of 26) are drawn in languages 0, 2 and 3, so the fixed-size
// copies in DrawSlotCommentLines stay inside this buffer.
constexpr int kCommentBytes = 260;
constexpr int kCommentChunk = 26;  // bytes a line in languages 0, 2 and 3
constexpr int kFrameCell = 27;     // the slot frame of the parts picture
constexpr int kNewestCell = 25;
constexpr int kPanelFadeMs = 200;
constexpr int kOpenFadeMs = 400;

// Normal, hover and pressed cells of the parts picture for the items other than the slots.
struct ItemCells {
  int32_t item;
  int normal, hover, pressed;
};
// Slot items 0-9 are absent because ComposeSlot builds their images and a frame marks their hover.
// The cell order must match the look order 0-2 that OpenCommon copies into `looks`.
constexpr ItemCells kItemCells[] = {
    {10, 1, 2, 3},    {11, 4, 5, 6},    {12, 7, 8, 9},    {13, 10, 11, 12}, {14, 13, 14, 15},
    {kBack, 16, 17, 18}, {kYes, 19, 20, 21}, {kNo, 22, 23, 24}, {kQuickTab, 28, 29, 30},
};

// Keyboard links (up, down, left, right) of items 0-18; the alternates are the same.
constexpr uint8_t kNavLinks[kCount][4] = {
    {15, 1, 15, 5}, {0, 2, 5, 6},   {1, 3, 6, 7},   {2, 4, 7, 8},     {3, 5, 8, 9},     {4, 6, 0, 1},
    {5, 7, 1, 2},   {6, 8, 2, 3},   {7, 9, 3, 4},   {8, 10, 4, 10},   {9, 11, 9, 11},   {10, 12, 10, 12},
    {11, 13, 11, 13}, {12, 14, 12, 14}, {13, 16, 13, 16}, {16, 0, 16, 0}, {14, 15, 14, 15}, {18, 18, 18, 18},
    {17, 17, 17, 17},
};
// The save screen, which has no quick tab: its last page tab and back lead to each other.
constexpr uint8_t kSaveNavLinks[3][4] = {{13, 15, 13, 15}, {14, 0, 14, 0}, {0, 0, 0, 0}};

bool IsBreak(char c) { return c == ' ' || c == ',' || c == '.' || c == '!' || c == '?' || c == '"'; }

// Two columns of five, filled downwards: k = 7 is column 1, row 2, so x = 12 + 312 = 324 and y =
// 54 + 168 = 222.
plat::Point SlotScreenPos(int k) { return plat::Point{12 + 312 * (k / 5), 54 + 84 * (k % 5)}; }

void PlayHover(IScreenHost* host) { PlaySystemSound(host, "TITLE03", true, -1); }
}  // namespace

// 5 March 2024, 9:07 gives "2024/3/5 09:07" in language 0 and "3/5/2024 09:07" in language 1. The
// buffer must already hold a valid string, since an unlisted language writes nothing to it.
void FormatSlotDate(char* buffer, size_t size, const plat::SystemTime& t) {
  if (!buffer || size == 0) return;
  if (languageIndex == 0 || languageIndex == 2 || languageIndex == 3)
    std::snprintf(buffer, size, "%04d/%d/%d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
  else if (languageIndex == 1)
    std::snprintf(buffer, size, "%d/%d/%04d %02d:%02d", t.month, t.day, t.year, t.hour, t.minute);
}

// `thumbnailCount` must be at least `slotCount`: OpenCommon and ComposeSlot index `thumbnails`
// with slot numbers checked only against the size of `slotUsed`.
CSaveLoadScreen::CSaveLoadScreen(ISystemScreenHost* host, int pageCount, int slotCount, int thumbnailCount)
    : slotUsed(static_cast<size_t>(slotCount), 0),
      thumbnails(static_cast<size_t>(thumbnailCount)),
      host_(host),
      pageCount_(pageCount) {
  // `looks` is one flat array of blocks of 19, one block per look. The pressed look (2) of item 15
  // is therefore at 38 + 15 = 53.
  lookOffsets[0] = 0;
  lookOffsets[1] = kCount;
  lookOffsets[2] = 2 * kCount;
  lookOffsets[3] = 3 * kCount;
}

CSaveLoadScreen::~CSaveLoadScreen() = default;

// LoadCommon calls this with its own values, so a screen that wants another layout has to set it
// after LoadCommon.
void CSaveLoadScreen::SetInfoLayout(int lines, uint32_t colour, uint32_t shadowColour, int size, int englishSize,
                                    int wrapWidth) {
  infoLines = lines;
  infoColour = colour;
  infoShadowColour = shadowColour;
  infoSize = size;
  infoSizeEnglish = englishSize;
  infoWrapWidth = wrapWidth;
}

// --- info lines --------------------------------------------------------------------------------

bool CSaveLoadScreen::DrawSlotDate(int32_t slot, int surfaceSlot, int x, int y) {
  plat::SystemTime time;
  if (!GetSaveSlotDate(screenHost_, slot, &time)) return false;
  // Zeroed so that a language without a date format draws an empty string instead of stray bytes.
  char text[64] = {};
  FormatSlotDate(text, sizeof text, time);
  const int size = languageIndex == 1 ? infoSizeEnglish : infoSize;
  // The shadow goes first; the text then covers it one pixel up and to the left. Swapping the two
  // calls would put the shadow on top.
  DrawString(surfaceSlot, x, y, text, 0, size, infoShadowColour);
  return DrawString(surfaceSlot, x - 1, y - 1, text, 0, size, infoColour);
}

void CSaveLoadScreen::DrawSlotComment(int32_t slot, int surfaceSlot, int x, int y, int spacing) {
  DrawSlotCommentLines(slot, surfaceSlot, x, y, y + spacing, y + 2 * spacing);
}

// Break characters stay at the end of their word, so joining the pieces gives back the text: "Yes,
// you." becomes "Yes, " and "you.". Breaks at the very start form a piece of their own. Null or
// empty text gives no words.
std::vector<std::string> CSaveLoadScreen::SplitWords(const char* text) {
  std::vector<std::string> words;
  const char* p = text;
  // Each pass takes at least one character, because a character is either a break or not, so the
  // loop ends.
  while (p && *p) {
    const char* start = p;
    while (*p && !IsBreak(*p)) ++p;
    while (*p && IsBreak(*p)) ++p;
    words.emplace_back(start, p);
  }
  return words;
}

void CSaveLoadScreen::DrawSlotCommentLines(int32_t slot, int surfaceSlot, int x, int y0, int y1, int y2) {
  char comment[kCommentBytes] = {};
  if (!GetSaveSlotComment(screenHost_, slot, comment, sizeof comment)) return;
  const int ys[3] = {y0, y1, y2};
  // `ys` holds three positions, so a larger `infoLines` must not reach the loops below.
  const int lines = std::clamp(infoLines, 0, 3);
  auto drawLine = [&](int i, const char* line) {
    const int size = languageIndex == 1 ? infoSizeEnglish : infoSize;
    DrawString(surfaceSlot, x, ys[i], line, 0, size, infoShadowColour);
    DrawString(surfaceSlot, x - 1, ys[i] - 1, line, 0, size, infoColour);
  };
  if (languageIndex == 0 || languageIndex == 2 || languageIndex == 3) {
    // Cut by bytes, whatever the characters.
    for (int i = 0; i < lines; ++i) {
      char line[kCommentChunk + 1] = {};
      std::memcpy(line, comment + i * kCommentChunk, kCommentChunk);
      drawLine(i, line);
    }
    return;
  }
  if (languageIndex != 1) return;
  const std::vector<std::string> words = SplitWords(comment);
  size_t next = 0;
  // `next` carries on from line to line, so each line starts with the word that did not fit the
  // one before. Words left after the last line are not drawn.
  for (int i = 0; i < lines && next < words.size(); ++i) {
    std::string line;
    int width = 0;
    while (next < words.size()) {
      // Measured at the size drawLine uses in language 1; different sizes would make the wrapping
      // wrong. The width includes the word's trailing breaks. With a limit of 186, words of 80, 60
      // and 50 wrap after the second, since 140 + 50 exceeds it.
      const int w = MeasureString(surfaceSlot, words[next].c_str(), infoSizeEnglish, 0);
      if (width + w > infoWrapWidth) break;
      line += words[next++];
      width += w;
    }
    // A word wider than a whole line ends the comment there.
    if (line.empty()) return;
    drawLine(i, line.c_str());
  }
}

// --- loading and opening -----------------------------------------------------------------------

int32_t CSaveLoadScreen::TabOf(int pageNumber) const { return pageNumber == 5 ? kQuickTab : kFirstTab + pageNumber; }

// The inverse of TabOf. With five pages or fewer the quick tab counts as no page at all, so
// callers treat it like any item that is not a tab.
int CSaveLoadScreen::PageOfTab(int32_t item) const {
  if (item >= kFirstTab && item < kFirstTab + 5) return item - kFirstTab;
  if (item == kQuickTab && pageCount_ > 5) return 5;
  return -1;
}

bool CSaveLoadScreen::LoadCommon() {
  if (!CScreenBase::Load()) {
    subMode = kNotLoaded;
    Reset();
    return false;
  }
  SetInfoLayout(3, 0xFFFFFF, 0x280000, 14, 16, 186);
  subMode = kGrid;
  CScenarioEngine* engine = host_ ? host_->Engine() : nullptr;
  newestSlot = engine ? engine->FindNewestSlot() : -1;
  // The screen opens on the page that holds the newest save: slot 37 opens page 3. Without one it
  // opens page 0.
  page = newestSlot >= 0 ? newestSlot / 10 : 0;
  for (size_t n = 0; n < slotUsed.size(); ++n) slotUsed[n] = IsSlotUsed(host_ ? host_->SaveFile() : nullptr, static_cast<int32_t>(n)) ? 1 : 0;
  selectedSlot = -1;
  // A missing picture is told and leaves its looks empty; the screen opens all the same.
  AttachSystemSurface(kBackdropSlot, slot_kind::kBackdrop);
  LoadPicture(kBackgroundSlot, BackgroundName());
  LoadPicture(kPartsSlot, "sl_p.qgp");
  AttachSystemSurface(kThumbnailSlot, slot_kind::kThumbnails);
  // The ten slot images take rows 0-839 of the strip, which leaves 360 rows for the looks of the
  // other items.
  CreateSurface(kStripSlot, 400, 1200);
  for (int slot : {kCleanSlot, kComposeSlot, kGridKeptSlot}) CreateSurface(slot, plat::kScreenWidth, plat::kScreenHeight);
  AttachSystemSurface(kPageSlot, slot_kind::kFirstPage);
  LoadPicture(kPanelSlot, PanelName());
  LoadHitMask("sl_mask.QGD");
  for (int item = 0; item < kCount; ++item) {
    const uint8_t* l = kNavLinks[item];
    // Without a quick tab, items 14 to 16 take the replacement links. Otherwise down from item 14
    // and up from back would lead to item 16, which is not drawn.
    if (pageCount_ <= 5 && item >= 14 && item <= kQuickTab) l = kSaveNavLinks[item - 14];
    SetNavLinks(item, l[0], l[1], l[2], l[3], l[0], l[1], l[2], l[3]);
  }
  return true;
}

void CSaveLoadScreen::OpenCommon() {
  const plat::Rect whole{0, 0, plat::kScreenWidth, plat::kScreenHeight};
  // Both copies are taken before anything of this screen is drawn, while slot 0 still holds the
  // picture the screen opens over.
  Blit(0, kBackdropSlot, 0, 0, whole.right, whole.bottom, kCleanSlot, 0, 0);
  Blit(0, kBackdropSlot, 0, 0, whole.right, whole.bottom, kComposeSlot, 0, 0);
  // The descriptors of the slot images, their frames, the newest markers and the thumbnails.
  SpriteDesc frameCell;
  const bool haveFrame = GetCellDescMode(&frameCell, kPartsSlot, kFrameCell, 1);
  SpriteDesc marker;
  const bool haveMarker = GetCellDescMode(&marker, kPartsSlot, kNewestCell, 1);
  for (int k = 0; k < 10; ++k) {
    const plat::Point at = SlotScreenPos(k);
    slotFrames[k] = haveFrame ? frameCell : SpriteDesc{};
    slotFrames[k].destX = at.x;
    slotFrames[k].destY = at.y;
    newestMarkers[k] = haveMarker ? marker : SpriteDesc{};
    // Unlike the frames, which are placed on the screen, the markers are placed inside the strip,
    // because ComposeSlot draws them into the slot image.
    newestMarkers[k].destX = 116;
    newestMarkers[k].destY = kSlotPitch * k + 6;
    // The frame cell's size is also the size of a slot image. For k = 3 the look reads from strip
    // row 252 and is drawn at 12, 306.
    SetSpriteDesc(&looks[lookOffsets[0] + k], 0, kStripSlot, 0, kSlotPitch * k, frameCell.width, frameCell.height, at.x,
                  at.y);
  }
  // The source row follows the slot number, but the destination repeats every ten slots because
  // all pages share the strip. Slot 23 is read from row 1656 and drawn at strip row 3 * 84 + 6 =
  // 258.
  for (size_t n = 0; n < slotUsed.size(); ++n)
    SetSpriteDesc(&thumbnails[n], 0, kThumbnailSlot, 0, 72 * static_cast<int>(n), 96, 72, 8,
                  kSlotPitch * static_cast<int>(n % 10) + 6);
  // This has to follow the loops above: ComposeSlot reads the sizes, thumbnails and markers they
  // set.
  for (int k = 0; k < 10; ++k) ComposeSlot(page * 10 + k);
  // The looks of the other items, normal, hover and pressed side by side below the slot images.
  buttonStripWidth = 0;
  // Starting at row 840 keeps the button looks clear of the slot images, which are composed again
  // at each page switch.
  buttonStripNextRow = kLookRows;
  for (const ItemCells& c : kItemCells) {
    if (c.item == kQuickTab && pageCount_ <= 5) continue;
    ScreenButton button;
    // Yes and no lie on the panel, so their looks are built over the panel picture; the other
    // buttons are built over the screen's background.
    const int background = c.item == kYes || c.item == kNo ? kPanelSlot : kBackgroundSlot;
    SetButtonParts(&button, background, kPartsSlot, c.normal, c.hover, c.pressed, -1);
    // A button whose images cannot be built is skipped and keeps the descriptors it had, and the
    // rest are still built.
    if (!BuildButtonImages(kStripSlot, &button)) continue;
    for (int look = 0; look < 3; ++look) looks[lookOffsets[look] + c.item] = button.looks[look];
  }
  // Called before the grid is drawn, so looks that an override changes already show in the opening
  // picture.
  AfterLooksBuilt();
  DrawGridInto(kComposeSlot);
  SetCursorShape(3);
  SetInputEnabled(0);
  idle = 0;
  Transition(kComposeSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, 0, 0, kOpenFadeMs, 0);
  CScreenBase::OnOpening();
  state = screen_state::kRunning;
}

// --- slot images and looks ---------------------------------------------------------------------

void CSaveLoadScreen::ComposeSlot(int32_t slot) {
  if (slot < 0) return;
  const int k = slot % 10;
  const int y0 = kSlotPitch * k;
  const plat::Point at = SlotScreenPos(k);
  const SpriteDesc& normal = looks[lookOffsets[0] + k];
  // The background wipes whatever the previous page left here. It comes before the check for a
  // used slot, so an empty slot shows plain background.
  Blit(0, kBackgroundSlot, at.x, at.y, normal.width, normal.height, kStripSlot, 0, y0);
  if (static_cast<size_t>(slot) >= slotUsed.size() || !slotUsed[static_cast<size_t>(slot)]) return;
  DrawSprite(kStripSlot, thumbnails[static_cast<size_t>(slot)]);
  if (slot == newestSlot) DrawSprite(kStripSlot, newestMarkers[k]);
  DrawSlotDate(slot, kStripSlot, 177, y0 + 7);
  DrawSlotComment(slot, kStripSlot, 114, y0 + 25, 18);
}

bool CSaveLoadScreen::DrawLook(int32_t item, int look, int destSlot) {
  if (IsSlotItem(item)) {
    // A slot has one image for all looks; hover and pressed only add the frame over it. Drawing
    // the image first is also what removes the frame when the look goes back to 0.
    if (!DrawSprite(destSlot, looks[lookOffsets[0] + item])) return false;
    if (look >= 1) DrawSprite(destSlot, slotFrames[item]);
    return true;
  }
  if (item < 0 || item >= kCount || look < 0 || look > 2) return false;
  if (item == kQuickTab && pageCount_ <= 5) return false;
  return DrawSprite(destSlot, looks[lookOffsets[look] + item]);
}

// Expects the strip to hold the images of the current page and `page` to be set already, since it
// picks the pressed tab.
void CSaveLoadScreen::DrawGridInto(int destSlot) {
  CSurface* background = SlotSurface(kBackgroundSlot);
  if (background) Blit(0, kBackgroundSlot, 0, 0, background->Width(), background->Height(), destSlot, 0, 0);
  for (int k = 0; k < 10; ++k) DrawLook(k, 0, destSlot);
  for (int p = 0; p < pageCount_; ++p) DrawLook(TabOf(p), p == page ? 2 : 0, destSlot);
  DrawLook(kBack, 0, destSlot);
}

void CSaveLoadScreen::DrawItemLook(int32_t item, int look, bool userAction) {
  // The current page's tab keeps the pressed look it got when the page was drawn.
  if (item == TabOf(page) && PageOfTab(item) >= 0) return;
  // An item without a look draws nothing and so makes no hover sound either.
  if (!DrawLook(item, look, kBackdropSlot)) return;
  if (look == 1 && userAction) PlayHover(screenHost_);
}

void CSaveLoadScreen::DrawItemNormal(int32_t item, bool userAction) { DrawItemLook(item, 0, userAction); }
void CSaveLoadScreen::DrawItemHover(int32_t item, bool userAction) { DrawItemLook(item, 1, userAction); }
void CSaveLoadScreen::DrawItemPressed(int32_t item, bool userAction) { DrawItemLook(item, 2, userAction); }

// --- pages -------------------------------------------------------------------------------------

void CSaveLoadScreen::SwitchPage(int pageNumber) {
  // Choosing the current page again does nothing: no sound and no fade.
  if (pageNumber == page || pageNumber < 0 || pageNumber >= pageCount_) return;
  // The strip and `page` must both change before DrawGridInto, or the new picture would show old
  // slots or the old tab pressed.
  for (int k = 0; k < 10; ++k) ComposeSlot(pageNumber * 10 + k);
  page = pageNumber;
  DrawGridInto(kComposeSlot);
  PlaySystemSound(screenHost_, "TITLE01", true, -1);
  Transition(kComposeSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, 0, 0, kPanelFadeMs, 0);
}

void CSaveLoadScreen::OnPageUpPressed(int, int, unsigned) {
  if (subMode != kGrid) return;
  // The key press only marks the tab; the page changes when the key is released. Adding
  // `pageCount_` keeps the remainder from going negative: from page 0 of 5, (0 + 5 - 1) % 5 gives
  // page 4.
  keyItem = TabOf((page + pageCount_ - 1) % pageCount_);
  Flush();
}

void CSaveLoadScreen::OnPageDownPressed(int, int, unsigned) {
  if (subMode != kGrid) return;
  keyItem = TabOf((page + 1) % pageCount_);
  Flush();
}

void CSaveLoadScreen::OnPageUpReleased(int, int, unsigned) { OnPageKeyReleased(); }
void CSaveLoadScreen::OnPageDownReleased(int, int, unsigned) { OnPageKeyReleased(); }

void CSaveLoadScreen::OnPageKeyReleased() {
  if (subMode != kGrid || PageOfTab(keyItem) < 0) return;
  // Done before the selection, while the tab is not yet the current one. Once the page has
  // switched, DrawItemLook ignores this tab and its pressed look stays.
  DrawItemNormal(keyItem, false);
  OnItemSelected(keyItem);
  hoverItem = keyItem;
  keyItem = kNoItem;
  focusItem = ItemUnderMouse();
  if (hoverItem != kNoItem) DrawItemHover(hoverItem, false);
  Flush();
}

void CSaveLoadScreen::OnMouseWheel(unsigned, int delta, const plat::Point* point) {
  // The wheel is ignored while a mouse button or key is held and while the panel is open, so it
  // cannot change the page under a selected slot.
  if (!InputAccepted() || leftHeld || rightHeld || keyLatch || subMode != kGrid) return;
  if (delta != 0) {
    const int32_t tab = TabOf(delta > 0 ? (page + pageCount_ - 1) % pageCount_ : (page + 1) % pageCount_);
    focusItem = tab;
    // The slot loses its frame before the page changes. The hit test below then finds the hovered
    // item again, as the mouse has not moved but the picture under it has.
    if (IsSlotItem(hoverItem)) {
      DrawItemNormal(hoverItem, false);
      hoverItem = kNoItem;
    }
    OnItemSelected(tab);
  }
  const int32_t item = HitTest(point);
  if (item != kNoItem) {
    DrawItemHover(item, false);
    hoverItem = item;
  }
  Flush();
}

// --- the panel ---------------------------------------------------------------------------------

int32_t CSaveLoadScreen::ItemUnderMouse() { return HitTest(&lastMouse); }

void CSaveLoadScreen::OpenPanel(int32_t item, int panelSlot, int32_t shown, const SpriteDesc* thumbnail) {
  // Page 3, item 4 selects slot 34. ClosePanel subtracts the page again to get back to the item.
  selectedSlot = page * 10 + item;
  // Slot 0 is copied before the panel covers it; ClosePanel fades back to this copy instead of
  // drawing the grid again.
  Blit(0, kBackdropSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, kGridKeptSlot, 0, 0);
  Blit(0, kBackdropSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, kComposeSlot, 0, 0);
  if (CSurface* panel = SlotSurface(panelSlot)) Blit(1, panelSlot, 0, 0, panel->Width(), panel->Height(), kComposeSlot, 0, 0);
  if (thumbnail) DrawSpriteAt(*thumbnail, kComposeSlot, 179, 156);
  // The date and comment come from `shown`, which the caller may choose differently from the
  // selected slot.
  DrawSlotDate(shown, kComposeSlot, 348, 157);
  DrawSlotComment(shown, kComposeSlot, 285, 175, 18);
  // Yes is drawn hovered to agree with `focusItem`, which is set to yes below.
  DrawLook(kYes, 1, kComposeSlot);
  DrawLook(kNo, 0, kComposeSlot);
  Transition(kComposeSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, 0, 0, kPanelFadeMs, 0);
  LoadHitMask("slk_mask.QGD");
  focusItem = kYes;
  // These could still name items of the grid, which the panel does not have.
  hoverItem = keyItem = lastItem = kNoItem;
  subMode = kPanel;
}

void CSaveLoadScreen::ClosePanel(const char* sound) {
  PlaySystemSound(screenHost_, sound, true, -1);
  Transition(kGridKeptSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, 0, 0, kPanelFadeMs, 0);
  // The grid's mask and sub-mode must be back before ItemUnderMouse, or the mouse would be tested
  // against the panel's items.
  LoadHitMask("sl_mask.QGD");
  subMode = kGrid;
  hoverItem = ItemUnderMouse();
  // The kept picture can still show the chosen slot with its frame. It is reset before the hover
  // is drawn, so a slot that is still under the mouse ends up framed.
  if (selectedSlot >= 0) DrawItemNormal(selectedSlot - page * 10, false);
  if (hoverItem != kNoItem) DrawItemHover(hoverItem, false);
  focusItem = keyItem = kNoItem;
  Flush();
}

// --- shared input ------------------------------------------------------------------------------

bool CSaveLoadScreen::SelectSharedItem(int32_t item) {
  // Slots and yes fall through to false, which leaves them to the calling screen.
  if (PageOfTab(item) >= 0) {
    SwitchPage(PageOfTab(item));
  } else if (item == kBack) {
    PlaySystemSound(screenHost_, "TITLE02", true, -1);
    state = screen_state::kClosing;
  } else if (item == kNo) {
    ClosePanel("TITLE02");
  } else {
    return false;
  }
  return true;
}

int32_t CSaveLoadScreen::FilterItem(int32_t item) {
  if (subMode != kPanel) return kNoItem;
  // Values 0 and 1 of the panel's mask stand for yes and no; the panel knows no other item.
  if (item == 0 || item == 1) return item + kYes;
  if (item == kYes || item == kNo) return item;
  return kNoItem;
}

void CSaveLoadScreen::OnBusy() {
  // After an action the looks follow the mouse again.
  const int32_t item = ItemUnderMouse();
  if (item == lastItem) {
    DrawItemHover(lastItem, false);
    hoverItem = lastItem;
  } else {
    DrawItemHover(item, false);
    // The item highlighted last goes back to normal once the mouse is over another one.
    DrawItemNormal(lastItem, false);
    hoverItem = item;
  }
  Flush();
  // Leaving the busy state here makes this a single refresh after each action.
  state = screen_state::kRunning;
}

void CSaveLoadScreen::OnRButtonDown(unsigned flags, const plat::Point* point) {
  if (!InputAccepted() || leftHeld || keyLatch) return;
  CScreenBase::OnRButtonDown(flags, point);
  // The right button cancels one level: it answers no in the panel and goes back from the grid.
  if (subMode == kPanel) {
    DrawItemPressed(kNo, true);
    OnItemSelected(kNo);
    // When the selection has closed the panel, the grid's mask is loaded again and this finds an
    // item of the grid.
    hoverItem = HitTest(point);
  } else {
    DrawItemPressed(kBack, true);
    OnItemSelected(kBack);
    lastItem = kBack;
  }
  Flush();
}

void CSaveLoadScreen::OnEscPressed(int vk, int repeat, unsigned flags) {
  // Set before the base handler runs, so that it already finds no or back as the key's item.
  keyItem = subMode == kPanel ? kNo : kBack;
  CScreenBase::OnEscPressed(vk, repeat, flags);
}
