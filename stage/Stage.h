// The game screen: 128 pages, one of them displayed at an offset, composed onto the work
// surface for every paint; the page operations and the timed transitions and fades.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Region.h"
#include "platform/Thread.h"
#include "platform/Types.h"
#include "platform/Window.h"
#include "stage/AnimationSet.h"
#include "stage/MessageWindowLayer.h"
#include "stage/ScrollViewMode.h"
#include "stage/StageHost.h"
#include "stage/TransitionEffect.h"

class CSurface;
struct BackLogEntry;

// The rectangle of every full repaint.
constexpr plat::Rect ScreenRect{0, 0, plat::kScreenWidth, plat::kScreenHeight};

// The running transition: what the effect routines draw from and to.
struct TransitionContext {
  int sourcePage = 0;
  plat::Rect sourceRect;   // after clipping
  plat::Point destPoint;   // on the displayed page, after clipping
  const uint8_t* sourceRow = nullptr;  // source pixel at (left, top)
  uint8_t* destRow = nullptr;          // displayed page's pixel at the destination point
  int width = 0;
  int height = 0;
  int sourceStride = 0;
  int destStride = 0;
  uint8_t sourceBytesPerPixel = 4;
  const uint8_t* sourcePalette = nullptr;  // 256 x (blue, green, red, x) for an 8-bit source
};

// The state of a rule-image transition while it runs.
struct MaskTransitionState {
  CSurface* oldSurface = nullptr;
  CSurface* newSurface = nullptr;
  int32_t level = 0;
  int8_t reverse = 0;
  uint32_t levelDelay = 0;
  std::vector<uint8_t> mask;  // 640 x 480 mask values
  uint32_t fadeTime = 0;
  std::unique_ptr<CSurface> newPicture;
  std::unique_ptr<CSurface> oldPicture;
};

class CStage {
 public:
  static constexpr int kPageCount = 128;

  // The host gives the window, the story and the archives; a stage without one (tools, tests)
  // paints straight to the window service and has no message windows.
  explicit CStage(IStageHost* host = nullptr);
  IStageHost* Host() const { return host_; }
  virtual ~CStage();
  CStage(const CStage&) = delete;
  CStage& operator=(const CStage&) = delete;

  // Pages 0 and 1 and the work surface, 640x480 and black; false when one cannot be made.
  bool Init();

  // The surface of the page slot `displayedPage` (may be null; ignores displayOn).
  CSurface* GetCurrentPageSurface() const;
  // The surface of a page: the number is taken modulo 128; a negative number names none.
  CSurface* GetPage(int page) const;

  // Draws the screen picture of one page rectangle at a window point.
  void Present(const plat::Rect& source, plat::Point dest);
  // The paint handler: the update rectangle, or the whole screen for null.
  void Paint(const plat::Rect* update);
  // Paints the game picture of a window rectangle, without the message windows, into `target`
  // at (dx, dy): for windows that lie over the game screen.
  void PaintRect(const plat::Rect& rect, CSurface* target, int dx, int dy);

  void TickAnimations(uint32_t frames, uint32_t now);
  void TickViewAndShake(uint32_t now);
  // When the running view or shake next changes what it shows (clock ms); false when neither
  // runs by itself.
  bool NextTickTime(uint32_t now, uint32_t* when) const;
  // kind 1: per-frame mode off; 2: scroll view ends; 3: shake ends; 255: all three.
  void StopEffects(uint8_t kind);

  // --- scroll view and shake: they run across frames and end the scenario command ----------
  // Shows the part of `page` inside `bounds` (page coordinates) through the window rectangle
  // `screen`, panning its top-left from `start` to `end` in `duration` ms (modes 0-2) or under
  // the mouse (3-5; see kScrollViewModes). False when the bounds fit inside the rectangle both
  // ways or the page is missing.
  bool StartView(int mode, int page, const plat::Rect& bounds, const plat::Rect& screen, plat::Point start,
                 plat::Point end, int duration);
  void StepView(uint32_t now);
  // Moves the shown part; with `finish` it is copied into the displayed page instead.
  void MoveView(int dx, int dy, bool finish);
  // The main window's mouse handlers while the view is active (window coordinates; the flags
  // as in mouse_flags).
  bool OnViewButtonDown(plat::Point point);
  void OnViewMouseMove(uint32_t flags, plat::Point point);
  void OnViewClick();
  // Jolts the screen `count` times by (dx, dy) pixels over `duration` ms; false for a count or
  // duration below 1, or both displacements below 1.
  bool StartShake(int count, int dx, int dy, int duration);
  void StepShake(uint32_t now);

  // --- page operations --------------------------------------------------------------
  bool CreatePage(int page, int width, int height);
  void ShowPage(int page, int x, int y);
  void HidePage();
  void FillPage(int page, uint8_t red, uint8_t green, uint8_t blue);
  void FillRect(int page, uint8_t red, uint8_t green, uint8_t blue, int x, int y, int width, int height,
                bool inverting);
  void CopyRect(int sourcePage, int x, int y, int width, int height, int destPage, int dx, int dy);
  void CopyRectTransparent(int sourcePage, int x, int y, int width, int height, int destPage, int dx, int dy);
  // Mode 0 scales opaquely, mode 1 through the scaled picture's mask; other modes fail.
  bool StretchCopyRect(int mode, int sourcePage, const plat::Rect& source, int destPage, const plat::Rect& dest);
  // The rectangle (x, y, x + w, y + h) of a command's values, saturating instead of overflowing.
  static plat::Rect CommandRect(int x, int y, int w, int h) { return RectOf(x, y, w, h); }
  bool LoadPictureToPage(int page, const std::string& name);
  // The page receives the cell sheet of the named animation file (its templates go to the
  // animation set); false when none came back. Page 0 never holds one.
  bool LoadAnimatedPage(int page, const std::string& name);
  // Resets the animation layers drawing from the page, then frees it.
  void FreeAnimatedPage(int page);
  // Frees every page a live animation layer draws from.
  void FreeAllAnimatedPages();

  // --- blended copies (alpha: only its low byte counts) -------------------------------
  void BlendCopy(int sourcePage, int x, int y, int width, int height, int destPage, int dx, int dy, int alpha);
  void BlendCopyTransparent(int sourcePage, int x, int y, int width, int height, int destPage, int dx, int dy,
                            int alpha);

  // --- transitions ---------------------------------------------------------------------
  // Brings the source rectangle onto the displayed page at (dx, dy) with effect 0-27.
  void Transition(int sourcePage, int x, int y, int width, int height, int dx, int dy, int duration, int p8,
                  int p9, int p10, int p11, int effect);
  // Fades the screen through a colour: page < 0 fades out to it, page >= 0 in from it to the page.
  // Ends the running scenario command.
  void FadeThroughColor(uint32_t duration, int page, uint8_t red, uint8_t green, uint8_t blue);
  // The same for the colour-fade worker thread; does not end the scenario command.
  void FadeScreenThroughColor(uint32_t duration, int page, uint8_t red, uint8_t green, uint8_t blue);
  // Fades a rectangle of a surface onto the system-screen backdrop (nothing without one).
  void FadeInRegion(CSurface* source, int x, int y, int width, int height, int dx, int dy, int duration,
                    uint8_t noSkip);
  // Replaces the screen by a page in the order of a rule image from the data archive.
  void MaskTransition(int kind, int page, int duration, int reverse, int levelDelay, const std::string& maskName);
  void RunMaskTransition(CSurface* oldSurface, int kind, CSurface* newSurface, int duration, int reverse,
                         int levelDelay, const std::string& maskName);

  // Duration of a scripted effect: ms x (100 - effect speed) / 100, 0 in message-skip mode;
  // negative durations count as 0.
  static int ScaleDuration(int ms, int effectSpeed, bool messageSkip);
  // The same with the sign kept, for effects that give a negative time a meaning of their own.
  static int ScaleSignedDuration(int ms, int effectSpeed, bool messageSkip);
  // The effect-speed setting (0-100) and the message-skip mode in force now.
  int CurrentEffectSpeed() const;
  bool CurrentMessageSkip() const;

  // Reads a rule-image mask (8-bit BMP bytes) and scales it to 640x480; false for a file whose
  // header or sizes do not fit the data. A height of 0 or less gives a mask of all 0.
  static bool ReadRuleMask(const uint8_t* data, size_t size, std::vector<uint8_t>& mask);
  static bool ResampleMask(const uint8_t* source, uint8_t* dest, const plat::Rect& sourceRect, int sourceStride,
                           int destWidth, int destHeight);

  // --- message windows (StageMessageWindows.cpp): forwarders to the message-window set ---
  // Each does nothing without the set; a query then gives 0, false or null. Windows are 0-7;
  // mouse positions are client coordinates.
  void OnMessageWindowsButtonDown(unsigned flags, int x, int y);
  void OnMessageWindowsButtonUp(unsigned flags, int x, int y);
  void OnMessageWindowsMouseMove(unsigned flags, int x, int y);
  void UpdateMessageWindows();
  // The soonest the message windows need a frame of their own (ms from now); false for none.
  bool MessageWindowsNextUpdateIn(uint32_t* ms) const;
  bool IsAnyMessageWindowWaiting() const;
  bool IsAnyMessageWindowSliding() const;
  void StopClickWait();
  void ResetMessageWindowButtons(const plat::Point* point);
  void OnMessageKey(int vk);
  bool CreateMessageWindow(int window, const char* frame, const char* buttons, const char* buttonMask,
                           const char* icons, const char* autoPicture, const char* skipPicture);
  void MoveMessageWindow(int window, int x, int y);
  void SetFramePosition(int window, int x, int y);
  void SetTextRect(int window, int left, int top, int right, int bottom);
  void SetTextSpeed(int window, uint32_t ms);
  void SetMessageFontSize(int window, int size);
  void SetMessageFontStyle(int window, int bits);
  void SetMessageFontFlag(int window, int index, int value, int apply);
  void SetMessageColor(int window, int index, uint32_t colour);
  // The first `length` bytes of the text (at most 255) become the named string.
  void SetNamedString(int window, int slot, const char* text, int length);
  void OpenText(int window);
  void CloseText(int window);
  void CloseChoice(int window);
  void PrintText(int window, const uint8_t* stream, int length);
  void HideMessageWindow(int window, int hide);
  int GetMessageWindowVisibility(int window) const;
  void SlideInMessageWindow(int window, uint32_t ms);
  void SlideOutMessageWindow(int window, uint32_t ms);
  // The frame surface of message window 0-7, or null.
  CSurface* GetMessageWindowFrameSurface(int window) const;
  int GetMessageColumns() const;
  void SetMessageColumns(int columns);
  bool HasHistory() const;
  void ClearHistory();
  void RelayoutHistory();
  int GetHistoryPageCount() const;
  bool GetHistoryEntry(int page, BackLogEntry* out) const;
  bool GetHistoryVoiceName(int page, char* out, size_t size) const;
  void RenderHistoryPage(int page, int x, int y, CSurface* surface, plat::Rect* out, int baseSize,
                         uint32_t firstColour, uint32_t secondColour, int spacing, int gap);
  void SetHistoryRect(const plat::Rect& rect);
  void SetHistoryColors(uint32_t first, uint32_t second);
  void SetHistoryPageCounter(uint32_t colour, int x, int y, int digitWidth, int on, int unused);
  void SetHistoryLineGap(int gap);
  void SetHistoryMargins(int first, int second);
  // Over all eight windows.
  void HideAllMessageWindows(int hide);
  void CloseAllTexts();
  void CloseAllChoices();
  // 1 as soon as a window is shown, else 2 when one is hidden by the player, else 0.
  int GetMessageWindowsVisibility() const;
  // Choices, line streams and voices per speaker.
  void OnChoiceKey(int vk);
  void ClearLineStreams();
  void OpenChoice(int window, int count, int flags);
  void SetLineStream(int window, int line, const uint8_t* stream, int length);
  void PrintLines(int window, const uint8_t* stream, int length);
  void AddChoice(int window, int item, const char* text, int x, int y, int width, int height);
  void ClearChoices(int window);
  void ShuffleChoices(int window);
  void AddButton(int window, const char* text, int x, int y, int width, int height, uint32_t colour,
                 uint32_t shadowColour);
  void SetChoiceMode(int window, int variable, int mode);
  void SetChoiceColors(int window, uint32_t normalText, uint32_t normalShadow, uint32_t normalBar,
                       uint32_t highlightText, uint32_t highlightShadow, uint32_t highlightBar);
  void AddVoicePrefix(int speaker, const char* prefix);
  void SetDefaultSpeaker(int speaker);

  // --- screen capture and thumbnails (StageThumbnail.cpp) --------------------------------
  // A copy of what the player sees: the displayed page with the message windows, on a new
  // surface of at least 640x480 (black where the page does not reach); null when none can be made.
  std::unique_ptr<CSurface> CaptureScreen();
  // The 96x72 thumbnail of a page (-1: the displayed page) as 20736 bytes of blue, green, red,
  // each pixel the average of the page pixels it covers; all black with the display off, or
  // for an empty or negative page.
  void MakeThumbnail(uint8_t* out, int page);
  // Draws the thumbnail saved in slot 0-59 one to one at (x, y) of page 0-127, clipped to the
  // page, without a repaint; false for an empty page or slot. A record cut short draws black
  // where its pixels are missing.
  bool DrawSaveThumbnail(int slot, int page, int x, int y);

  // --- text on pages (StageText.cpp) ------------------------------------------------------
  // Each drawing makes a font of the current font slot's first face at the size asked for
  // (normal weight, textItalic) and destroys it again; without a font slot it draws with none.
  // Sizes below 1 are ignored.
  void SetTextSize(int size);
  // The style is kept (1 from construction) but draws nothing different: fonts are of normal weight.
  void SetTextStyle(int style, int italic);
  // Stored as given; DrawWrappedText draws nothing with a layout it cannot lay out (see there).
  void SetTextLayout(int charsPerLineValue, int indentFromLineValue, int indentCharsValue, int maxCharsValue,
                     int smooth);
  // At most maxChars bytes (counting lines; the last line may reach past them), charsPerLine
  // bytes a line cut by bytes, lines from indentFromLine on indented by indentChars spaces,
  // textSize + 2 pixels apart. Nothing for an empty page, a missing text, or a layout of fewer
  // than 1 or more than 255 characters a line or an indent outside 0 .. charsPerLine - 1.
  void DrawWrappedText(int page, int x, int y, const char* text);
  // One line of token text of n bytes: 0x00 end, 0x01 r g b colour (kept afterwards), 0x02
  // fixed pitch on/off, 0x0A var(u16) digits zero single a variable's value, 0xFF a run of
  // characters up to 0x00. A code whose arguments do not fit in the n bytes ends the text.
  void DrawTokenText(int page, int x, int y, const uint8_t* text, int n);
  // Text on a caller's surface in a colour packed 0xRRGGBB; `out` becomes (x, y, x + bytes *
  // size, y + size + extraHeight). False for a missing surface, text or rectangle.
  bool DrawTextOnSurface(CSurface* surface, int x, int y, const char* text, uint8_t smooth, plat::Rect* out, int size,
                         uint32_t colour);
  bool DrawSpacedTextOnSurface(CSurface* surface, int x, int y, const char* text, uint8_t smooth, plat::Rect* out,
                               int size, uint32_t colour, int spacing, int extraHeight);
  // Width in pixels of the text in the stage font of `size`; 0 for a missing surface or text.
  int MeasureText(CSurface* surface, const char* text, int size, int spacing);

  // --- the step hook of blocking transitions ----------------------------------------------
  // While set, runs on the user-interface thread at every step of a transition's frame loop
  // (each frame it shows and each pause between frames): the transitions with music keep the
  // frame update going through it. A step that comes from within the hook does not run it again.
  std::function<void()> stepHook;

  // --- fields ------------------------------------------------------------------------------
  uint8_t hasMmx = 0;
  uint8_t tickMode = 0;
  uint32_t displayOn = 0;
  int32_t displayedPage = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  TransitionContext transition;
  std::array<std::unique_ptr<CSurface>, kPageCount> pages;
  std::unique_ptr<CSurface> workSurface;
  // The eight message windows; null when they could not be made (every forwarder then does
  // nothing).
  std::unique_ptr<IMessageWindowLayer> messageWindows;
  uint8_t textColour[3] = {255, 255, 255};  // blue, green, red
  int32_t textStyle = 1;
  int32_t textSize = 16;
  uint32_t textItalic = 0;
  // Shake state: phase 0 start, 1 shifted right and down, 2 shifted left and up.
  uint8_t shaking = 0;
  int32_t shakeCount = 0;
  int32_t shakeDx = 0;
  int32_t shakeDy = 0;
  int32_t shakeDuration = 0;
  uint32_t shakeNextTime = 0;
  uint8_t shakePhase = 0;
  int32_t shakeCycles = 0;
  int32_t shakeScrollX = 0;
  int32_t shakeScrollY = 0;
  int32_t shakeStripX = 0;
  int32_t shakeStripY = 0;
  // View state; rectangles of the page are in page coordinates, viewScreenRect in the window's.
  uint8_t viewActive = 0;
  uint8_t viewMode = 0;
  uint8_t viewPage = 0;
  uint8_t viewClicked = 0;
  uint8_t viewDragging = 0;
  plat::Rect viewBounds{};
  plat::Rect viewScreenRect{};
  int32_t viewWidth = 0;
  int32_t viewHeight = 0;
  plat::Rect viewSourceRect{};
  plat::Point viewStart{};
  plat::Point viewEnd{};
  plat::Point viewDelta{};
  plat::Point viewMoved{};
  int32_t viewDuration = 0;
  uint32_t viewLastTime = 0;
  uint32_t viewElapsed = 0;
  plat::Point viewLastMouse{};
  plat::Rect overlayRect{};
  // Set while a fade or a rule-image transition shows its frame (owned by that routine); read
  // by painting on the user-interface thread while the colour-fade worker writes it.
  std::atomic<CSurface*> overlaySurface{nullptr};
  std::atomic<uint8_t> effectRunning{0};
  CAnimationSet animations{*this};
  MaskTransitionState maskState;
  int32_t charsPerLine = 30;
  int32_t indentFromLine = 2;
  int32_t indentChars = 1;
  int32_t maxChars = 160;
  uint8_t textFlag = 0;

 private:
  friend class CAnimationLayer;  // draws and repaints the displayed page
  // (x, y, x + w, y + h) for any int values: the sums saturate at +-2^30, far beyond any page.
  static plat::Rect RectOf(int x, int y, int w, int h);
  // Page numbers of CreatePage, ShowPage and FillPage: 0-127 only.
  static bool IsStrictPage(int page) { return page >= 0 && page < kPageCount; }
  static int ReducePage(int page) { return page & (kPageCount - 1); }
  bool IsDisplayed(int page) const { return displayOn && page >= 0 && ReducePage(page) == displayedPage; }
  // Asks the window to repaint a window rectangle now.
  void Repaint(const plat::Rect& windowRect);
  // Repaints a page rectangle of the displayed page, moved into window coordinates.
  void RepaintPageRect(const plat::Rect& pageRect);
  void EndScenarioCommand();
  // CopyRect and CopyRectTransparent: `copy` is the surface's plain or transparent block copy.
  using SurfaceCopy = plat::Rect (CSurface::*)(plat::Point&, const CSurface*, plat::Rect&);
  void CopyRectWith(SurfaceCopy copy, int sourcePage, int x, int y, int width, int height, int destPage, int dx,
                    int dy);
  bool WindowClosing() const;
  static bool AdvanceHeld();
  // Waits until `offset` ms have passed since `start` (nothing for offset <= 0); wrap-safe.
  void WaitFor(uint32_t start, int64_t offset);
  // A pause of an effect's frame loop: the clock's relax, then the step hook.
  void EffectPause();
  void RunStepHook();
  bool inStepHook_ = false;
  static uint32_t Now();

  // Scroll view and shake helpers.
  // The view's top-left clamped to its bounds (the upper limit winning when they cross).
  plat::Point ClampViewPoint(plat::Point p) const;
  // Fixes the view into the displayed page and ends it and the scenario command.
  void FinishView();
  // The view page's part of a window rectangle, drawn onto `target` at the rectangle's place
  // moved by (dx, dy).
  void DrawViewPart(const plat::Rect& windowRect, CSurface* target, int dx, int dy);
  // The shake's displaced picture: the page rectangle shown at `dest` for the current phase.
  void ShakeSource(plat::Rect* source, plat::Point* dest) const;
  // The shake's two black strips (window coordinates), and drawn on the window.
  std::array<plat::Rect, 2> ShakeStrips() const;
  void PresentShakeStrips();

  // Transition helpers.
  plat::Rect EffectRect() const;  // destination rectangle on the displayed page
  void PresentPageRect(const plat::Rect& pageRect);
  void PresentRegion(const plat::Region& pageRegion);
  void CopySourceRect(const plat::Rect& destRect);  // destination-page rectangle, from the source
  void CopyWholeSource();
  void DrawThroughRegion(const plat::Region& region);
  plat::Region StripRegion(bool horizontal, int from, int to) const;

  void EffectDissolve(int duration);
  void EffectWipeColumns(int duration, int flag);
  void EffectWipeRows(int duration, int flag);
  void EffectWipe(int duration, int flag, bool columns);
  void EffectSoftWipeColumns(int duration, int flag);
  void EffectSoftWipeRows(int duration, int flag);
  void EffectSoftWipe(int duration, int flag, bool columns);
  void EffectSplitWipe(int duration, int kind);
  void EffectMosaicIn(int duration, int flag);
  void EffectMosaicOut(int duration, int flag);
  void DrawMosaic(int64_t block, int flag);
  void EffectBlinds(int duration, int p8, int p9, int flag);
  void EffectComb(int duration, int p8, int p9, int flag);
  void EffectStaggeredStrips(int duration, int p8, int p9, int p10, int p11, int flag);
  void EffectCrossfade(int duration);
  // The level-driven frame loop of the crossfades over `frame` (w x h) from two pictures of
  // w x h 4-byte pixels.
  void RunCrossfadeFrames(CSurface& frame, std::vector<uint8_t> oldPicture, std::vector<uint8_t> newPicture,
                          uint32_t duration, bool skippable);
  void FadeColour(uint32_t duration, int page, uint8_t red, uint8_t green, uint8_t blue, bool worker);

  void MaskTransitionRun(int kind, int duration, int reverse, int levelDelay, const std::string& maskName);
  bool LoadRuleMask(const std::string& maskName);
  void DrawMaskSoftFrame();
  void DrawMaskThresholdFrame();
  void DrawMaskDelayedFrame();
  // The weights of a rule-image transition's last frame, per mask value: pixels whose value
  // keeps its weight are not drawn again. Not valid before the first frame of a transition.
  int16_t ruleFrameWeights_[256] = {};
  bool ruleFrameValid_ = false;

  void BlendCommon(int sourcePage, int x, int y, int width, int height, int destPage, int dx, int dy, int alpha,
                   bool transparent);

  // Guards the overlay frame and the displayed page while the colour-fade worker draws them.
  std::mutex overlayLock_;
  // The source of the running transition when it is a snapshot of the displayed page.
  std::unique_ptr<CSurface> sourceSnapshot_;
  // Repaints asked for on another thread are handed to this one.
  plat::ThreadId uiThread_;
  IStageHost* host_ = nullptr;
};
