// The common base of every screen-like object: the system screens and the message windows.
// Surface slots, items found through a hit mask, looks, keyboard navigation, sliding sprites,
// the per-frame state machine and the gated mouse and key dispatch.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"
#include "platform/Window.h"

class CPictureArchive;
class CSurface;
class CSystemSaveFile;
class IScreenHost;

// The state a screen's update runs: 0 idle (the update reports the screen finished), 2 opening,
// 3 running, 4 busy, 5 closing.
namespace screen_state {
constexpr int32_t kIdle = 0;
constexpr int32_t kOpening = 2;
constexpr int32_t kRunning = 3;
constexpr int32_t kBusy = 4;
constexpr int32_t kClosing = 5;
}  // namespace screen_state

// Who owns the surface of a slot.
namespace slot_kind {
constexpr int32_t kOwned = -1;          // a loaded picture or a created surface
constexpr int32_t kBackdrop = 0;        // the screen manager's frame surface
constexpr int32_t kThumbnails = 1;      // the strip of save thumbnails
constexpr int32_t kCapture = 2;         // a fresh capture of the screen (owned)
constexpr int32_t kMessageFrame = 3;    // the frame of message window 0
constexpr int32_t kFirstPage = 4;       // 4-11: stage pages 0-7
constexpr int32_t kLastPage = 11;
constexpr int32_t kAttached = 13;       // a surface handed in by the caller
}  // namespace slot_kind

// Items are 0-254; 255 is none.
constexpr int32_t kNoItem = 255;

struct ScreenItemRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  uint16_t inUse = 0;
};

// Keyboard neighbours of an item (item numbers), the alternates taken past disabled items.
struct NavLinks {
  uint8_t up = 0, down = 0, left = 0, right = 0;
  uint8_t upAlt = 0, downAlt = 0, leftAlt = 0, rightAlt = 0;
  uint8_t defined = 0;
};

// A sprite drawn from a slot: mode 0 opaque, 1 transparent.
struct SpriteDesc {
  int32_t mode = 0;
  int32_t destX = 0, destY = 0;
  int32_t srcX = 0, srcY = 0;
  int32_t width = 0, height = 0;
  int32_t slot = 0;
};

struct ButtonPart {
  int32_t background = -1;  // slot, -1 none
  int32_t overlay = -1;     // slot, -1 none
  int32_t cell = 0;
  int32_t defined = 0;
};

// Looks in the order normal, hover, pressed, disabled.
struct ScreenButton {
  SpriteDesc looks[4];
  ButtonPart parts[4];
};

// A sprite sliding from one point to another over the screen's backdrop (slot 0).
struct ScreenMover {
  int32_t sourceSlot = 0;
  plat::Rect source;
  int32_t width = 0, height = 0;
  int32_t deltaX = 0, deltaY = 0;  // to minus from
  int32_t fromX = 0, fromY = 0;
  int32_t toX = 0, toY = 0;
  int32_t currentX = 0, currentY = 0;
  uint32_t duration = 0;  // ms
  uint32_t start = 0;     // the screen clock at which it starts moving
  std::unique_ptr<CSurface> background;  // what lay under the whole swept area
  uint8_t running = 0;
};

class CScreenBase {
 public:
  static constexpr int kSlotCount = 32;
  static constexpr int kItemCount = 64;
  static constexpr int kMoverCount = 32;
  static constexpr int kSoundCacheCount = 6;

  CScreenBase();
  virtual ~CScreenBase();
  CScreenBase(const CScreenBase&) = delete;
  CScreenBase& operator=(const CScreenBase&) = delete;

  // The program's services, handed in by whoever makes the screen, right after making it; the
  // host outlives the screen. Without one the screen draws only into its own slots.
  void AttachHosts(IScreenHost* screenHost) { screenHost_ = screenHost; }
  IScreenHost* ScreenHost() const { return screenHost_; }

  // --- virtual operations, in the order derived screens keep -----------------------------
  virtual void Reset();
  virtual bool Open(int argument);
  virtual bool Load();
  // One frame: false when the screen has finished (state 0).
  virtual bool Update(uint32_t ms, const plat::Point* mouse);
  virtual bool ApplySettings();
  virtual void OnOpening();
  virtual void OnRunning();
  virtual void OnBusy();
  virtual void OnClosing();
  // Repaints the dirty rectangle; false when nothing was dirty.
  virtual bool Flush();
  virtual void SetMouse(const plat::Point* point);
  virtual void SyncMouse();
  virtual int32_t HitTest(const plat::Point* point);
  virtual void KeyNavigate(int vk);
  // 255 for items that are absent or disabled.
  virtual int32_t FilterItem(int32_t item);
  virtual void OnLButtonDown(unsigned flags, const plat::Point* point);
  virtual void OnLButtonUp(unsigned flags, const plat::Point* point);
  virtual void OnRButtonDown(unsigned flags, const plat::Point* point);
  virtual void OnRButtonUp(unsigned flags, const plat::Point* point);
  virtual void OnMButtonDown(unsigned flags, const plat::Point* point);
  virtual void OnMButtonUp(unsigned flags, const plat::Point* point);
  virtual void OnMouseMove(unsigned flags, const plat::Point* point);
  virtual void OnMouseWheel(unsigned flags, int delta, const plat::Point* point);
  virtual void OnKeyDown(int vk, int repeat, unsigned flags);
  virtual void OnKeyUp(int vk, int repeat, unsigned flags);
  virtual void OnEscPressed(int vk, int repeat, unsigned flags);
  virtual void OnEscReleased(int vk, int repeat, unsigned flags);
  virtual void OnUpPressed(int vk, int repeat, unsigned flags);
  virtual void OnDownPressed(int vk, int repeat, unsigned flags);
  virtual void OnLeftPressed(int vk, int repeat, unsigned flags);
  virtual void OnRightPressed(int vk, int repeat, unsigned flags);
  virtual void OnEnterPressed(int vk, int repeat, unsigned flags);
  virtual void OnEnterReleased(int vk, int repeat, unsigned flags);
  virtual void OnPageUpPressed(int vk, int repeat, unsigned flags);
  virtual void OnPageUpReleased(int vk, int repeat, unsigned flags);
  virtual void OnPageDownPressed(int vk, int repeat, unsigned flags);
  virtual void OnPageDownReleased(int vk, int repeat, unsigned flags);
  virtual void OnF4Released(int vk, int repeat, unsigned flags);
  virtual void OnTabPressed(int vk, int repeat, unsigned flags);
  virtual void OnCtrlPressed(int vk, int repeat, unsigned flags);
  virtual void OnHomePressed(int vk, int repeat, unsigned flags);
  virtual void OnEndPressed(int vk, int repeat, unsigned flags);
  virtual void OnUpReleased(int vk, int repeat, unsigned flags);
  virtual void OnDownReleased(int vk, int repeat, unsigned flags);
  virtual void OnLeftReleased(int vk, int repeat, unsigned flags);
  virtual void OnRightReleased(int vk, int repeat, unsigned flags);
  virtual void OnTabReleased(int vk, int repeat, unsigned flags);
  virtual void OnCtrlReleased(int vk, int repeat, unsigned flags);
  virtual void OnHomeReleased(int vk, int repeat, unsigned flags);
  virtual void OnEndReleased(int vk, int repeat, unsigned flags);
  // The screen's action for an activated item (255 when none was set).
  virtual void OnItemSelected(int32_t item);
  // Looks; `userAction` is true when the player's own press or arrival caused the change.
  virtual void DrawItemNormal(int32_t item, bool userAction);
  virtual void DrawItemHover(int32_t item, bool userAction);
  virtual void DrawItemPressed(int32_t item, bool userAction);

  // --- surface slots 0-31 (any other number fails) ---------------------------------------
  // A black 32-bit surface with an alpha plane at 0 (fully transparent).
  bool CreateSurface(int slot, int width, int height);
  // Through the picture archive; "Loading %s has failed." when it cannot.
  bool LoadPicture(int slot, const std::string& name);
  // Kinds 0-11 of slot_kind; false when that surface does not exist.
  bool AttachSystemSurface(int slot, int kind);
  bool AttachSurface(int slot, CSurface* surface);
  void SetPictureName(int slot, const char* name);
  CSurface* SlotSurface(int slot) const;
  const std::string& PictureName(int slot) const;

  // --- drawing (false for a bad or empty slot) -------------------------------------------
  bool Blit(int mode, int sourceSlot, int sx, int sy, int width, int height, int destSlot, int x, int y);
  bool BlitRect(int mode, int sourceSlot, plat::Point source, plat::Point size, int destSlot, int x, int y);
  bool DrawSprite(int destSlot, const SpriteDesc& sprite);
  bool DrawSpriteAt(const SpriteDesc& sprite, int destSlot, int x, int y);
  // Cell n (0-512) of the picture in slot 1-31.
  bool GetCellDesc(SpriteDesc* sprite, int slot, int cell);
  bool GetCellDescMode(SpriteDesc* sprite, int slot, int cell, int mode);
  bool BlitCell(int destSlot, int mode, int sourceSlot, int cell);
  // Composes the defined looks of a button side by side into one row of the strip slot.
  bool BuildButtonImages(int stripSlot, ScreenButton* button);
  // Scales the source region onto (x, y, destWidth, destHeight) of the destination slot.
  bool StretchBlit(int sourceSlot, int sx, int sy, int width, int height, int destSlot, int x, int y,
                   int destWidth, int destHeight);
  // Fades the source region onto the backdrop at (x, y), the duration scaled by the effect speed.
  bool Transition(int sourceSlot, int sx, int sy, int width, int height, int x, int y, int duration,
                  uint8_t noSkip);
  void AddDirtyRect(int left, int top, int right, int bottom);
  // Text through the stage's text on a surface (colour 0xRRGGBB): the rectangle drawn widens
  // the dirty rectangle without marking it dirty. False for a bad or empty slot.
  bool DrawString(int slot, int x, int y, const char* text, uint8_t smooth, int size, uint32_t colour);
  // The text's width in the stage font of `size`; 0 for a bad or empty slot.
  int MeasureString(int slot, const char* text, int size, int spacing);
  // A page of message window 0's history drawn into the slot at (x, y) with the history's
  // drawing values; on a screen slot the rectangle drawn joins the dirty rectangle.
  bool DrawHistoryText(int page, int x, int y, int slot, int baseSize, uint32_t firstColour, uint32_t secondColour,
                       int spacing, int gap);

  // --- hit mask and navigation ---------------------------------------------------------------
  bool LoadHitMask(const std::string& name);
  void ClearHitMask();
  bool SetNavLinks(int item, int up, int down, int left, int right, int upAlt, int downAlt, int leftAlt,
                   int rightAlt);
  void SetDefaultItem(int item) { defaultItem = item; }

  // --- movers --------------------------------------------------------------------------------
  bool StartMoverRect(int sourceSlot, int sx, int sy, int width, int height, int fromX, int fromY, int toX,
                      int toY, uint32_t duration, uint32_t delay);
  bool StartMover(int sourceSlot, const plat::Rect* source, const plat::Point* size, const plat::Point* from,
                  const plat::Point* to, uint32_t duration, uint32_t delay);
  // Puts every mover on its end point and releases it.
  void FinishMovers();
  int FindFreeMover() const;

  // --- sounds on the screen channels 35-40 ---------------------------------------------------
  // Index 0-5 (channel 35 + index); the sound is loaded only when its name differs from the
  // name last played on that index. Volume 0-255, -1 the player's effect level.
  void PlayCachedSound(int index, const char* name, bool honourSkip, int volume);

  // --- the window's state a screen sets while it is open --------------------------------------
  // The window's input-enabled byte (command 244's).
  void SetInputEnabled(uint8_t on);
  // The cursor manager's default shape.
  void SetCursorShape(int id);

  // --- fields --------------------------------------------------------------------------------
  uint8_t active = 0;
  int32_t state = screen_state::kIdle;
  int32_t modeWord = 0;  // the screen manager's; not used here
  int32_t hoverItem = kNoItem;
  int32_t focusItem = kNoItem;
  int32_t keyItem = kNoItem;
  int32_t lastItem = kNoItem;
  plat::Point lastMouse{-1, -1};  // (-1, -1) makes the next move count
  uint32_t now = 0;               // the clock given to the last update
  std::unique_ptr<uint8_t[]> hitMask;  // 640x480 item numbers, 255 none
  std::array<ScreenItemRect, kItemCount> itemRects{};
  std::array<NavLinks, kItemCount> navLinks{};
  int32_t defaultItem = 0;
  uint8_t leftHeld = 0, rightHeld = 0, middleHeld = 0;
  // Set by an accepted key-down until its key-up: mouse presses are ignored, Return does not repeat.
  uint8_t keyLatch = 0;
  plat::Rect dirty{plat::kScreenWidth, plat::kScreenHeight, 0, 0};
  uint8_t dirtyFlag = 0;
  uint8_t idle = 1;
  int32_t savedCursor = 0;
  uint8_t savedInputEnabled = 0;
  int32_t lookOffsets[4] = {0, 0, 0, 0};  // sprite-index offsets of normal, hover, pressed, disabled
  std::array<ScreenMover, kMoverCount> movers;
  uint8_t moversRunning = 0;
  int32_t buttonStripWidth = 0;
  int32_t buttonStripNextRow = 0;
  std::array<std::string, kSoundCacheCount> cachedSoundNames;

 protected:
  // The save file the host holds now (null without a host or a file): its option bytes.
  const CSystemSaveFile* SaveFile() const;
  IScreenHost* screenHost_ = nullptr;

  // Drawing into the screen's slot 0 for the movers: mode 0 opaque, 1 transparent.
  bool DrawToScreen(int mode, CSurface* source, const plat::Rect& sourceRect, int x, int y);
  void RunMovers();
  // Mouse and key input reach the screen only while it is active and running or busy.
  bool InputAccepted() const;
  // The base's handling of a look change to the normal look for `item` when it is not 255.
  void DropLook(int32_t& item);
  // The item's link for an arrow key (or its alternate); 255 for items without links.
  int32_t NavLink(int32_t item, int vk, bool alternate) const;

 private:
  struct Slot {
    CSurface* surface = nullptr;
    int32_t kind = slot_kind::kOwned;
    std::unique_ptr<CSurface> owned;
  };
  static bool ValidSlot(int slot) { return slot >= 0 && slot < kSlotCount; }
  void ReleaseSlot(int slot);
  bool IsScreenSlot(int slot) const;

  std::array<Slot, kSlotCount> slots_;
  std::array<std::string, kSlotCount> pictureNames_;
};

// Reads a 640x480 item map from an 8-bit mask picture of the archive: rows beyond the picture
// stay 0. Null without an archive or a readable 8-bit picture.
std::unique_ptr<uint8_t[]> ReadHitMaskPicture(CPictureArchive* pictures, const std::string& name);

// Sprite and button descriptor helpers; each ignores a null descriptor.
void SetSpriteDesc(SpriteDesc* sprite, int mode, int slot, int sx, int sy, int width, int height, int destX,
                   int destY);
void SetSpriteDescPoints(SpriteDesc* sprite, int mode, int slot, int sx, int sy, plat::Point size,
                         plat::Point dest);
bool SetButtonParts(ScreenButton* button, int background, int overlay, int cellNormal, int cellHover,
                    int cellPressed, int cellDisabled);
// Background slot, overlay slot and cell for each of the four looks.
bool SetButtonPartsEach(ScreenButton* button, const int (&parts)[4][3]);
