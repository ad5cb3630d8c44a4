// A popup text window: a popup choice window with a text area and cursor, a text buffer, a
// click-wait icon and a link to the popup history. The five of them are configured by the
// scenario's popup commands. A shown window waits for clicks (clickState), draws its wait
// icon, starts new pages and logs into the popup history while the application's history
// setting is on; nothing writes characters at the cursor yet (the text output path is still
// to come), so the text buffer is state only.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "popup/PopupSelectWnd.h"

class CPopupBackLogWnd;

class CPopupMessageWnd : public CPopupSelectWnd {
 public:
  static constexpr int kBufferLineBytes = 256;
  static constexpr int kIconSide = 16;  // wait icon frames are 16 x 16, side by side

  // What a click reaches outside the window; unset hooks do nothing (the voice is then idle).
  struct TextHooks {
    std::function<bool()> voiceBusy;                           // the voice channel plays
    std::function<void(unsigned flags, int x, int y)> clickHook;  // the main window's click hook
    std::function<void()> endCursorOverride;
  };

  explicit CPopupMessageWnd(PopupSettings::Window& settings, CPopupBackLogWnd* history = nullptr);
  ~CPopupMessageWnd() override;

  // The frame's resize; with the tiled frame the text area follows, the cursor at its top-left.
  bool Resize(int width, int height) override;
  // Replaces the wait icon strip (a missing picture is reported); false keeps none.
  bool SetWaitIcon(const std::string& name, CPictureArchive* archive);
  bool SetWaitStrip(const std::string& name, std::unique_ptr<CSurface> strip);
  void SetWaitIconPos(int32_t x, int32_t y, uint16_t frame);
  void ClearWaitIcon();
  // A zeroed buffer of `lines` lines of 256 bytes; false (and no lines) when it cannot be had.
  bool AllocTextBuffer(int32_t lines);
  // Into the popup history, when the application's history setting is on and there is a
  // history: a pending pad first (spaces measured at fontSize until they fill the text area's
  // width), then the text at fontSize.
  void LogText(const std::string& text);
  void LogLineBreak() { LogText("\n"); }
  bool HistoryLogging() const;
  // Shown windows only: the wait icon's frame into the canvas at its place, kept inside the
  // window.
  void DrawWaitIcon();
  // The cursor back to the text area's top-left, the canvas back to the frame; with history
  // logging, a line break and a page start.
  void NewPage();

  // Choice mode (2) hands clicks and moves to the choice window. Otherwise: in clickState 0 a
  // press only reaches the click hook; in 1 it ends the wait (pageFull 0, and a busy voice
  // channel turns the voice off); in 2 it captures the mouse, and the release inside the
  // window or the 640 x 480 game area goes on: the wait icon, clickState 1, pageFull 1, a new
  // page once the cursor's line reaches the text area's bottom, then the main window's click
  // handling.
  int OnClickDown(plat::Point point) override;
  void OnClickUp(plat::Point point) override;
  void OnMouseMoveInside(plat::Point point) override;
  int GetKind() const override { return kind; }

  const std::vector<uint8_t>& TextBuffer() const { return textBuffer; }
  uint16_t WaitIconFrames() const { return waitIconFrames; }

  CPopupBackLogWnd* history = nullptr;
  TextHooks textHooks;
  uint8_t clickState = 0;
  uint8_t mode = 0;
  uint8_t kind = 0;
  int32_t textDelay = 0;
  uint8_t pageFull = 1;
  plat::Point cursor{};
  plat::Rect textArea{};
  plat::Point waitIconPos{};
  uint16_t waitIconFrame = 0;
  int32_t textLines = 0;
  uint8_t voiceEnabled = 1;
  uint8_t padPending = 0;  // the history line is padded to the text area's width first
  plat::Rect margins{};  // left, top, right and bottom edges of the text area's limits
  std::array<std::string, kItems> strings{};

 private:
  std::unique_ptr<CSurface> waitIcon;
  uint16_t waitIconFrames = 0;
  std::vector<uint8_t> textBuffer;
};
