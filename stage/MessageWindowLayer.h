// The message windows as the stage sees them: drawn over the composed picture, and driven
// through the stage's forwarders. One window is addressed by number (0-7), all eight at once,
// or window 0, which keeps the history.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/Types.h"

class CSurface;
struct BackLogEntry;

class IMessageWindowLayer {
 public:
  static constexpr int kWindowCount = 8;

  virtual ~IMessageWindowLayer() = default;

  // --- every window ---------------------------------------------------------------------
  virtual void DrawAll(CSurface* target, plat::Point dest, const plat::Rect& source) = 0;
  virtual void Update() = 0;
  // The soonest any window needs an update of its own (ms from now); false when none does.
  virtual bool NextUpdateIn(uint32_t* ms) const = 0;
  // Client coordinates of the game window.
  virtual void OnButtonDown(unsigned flags, int x, int y) = 0;
  virtual void OnButtonUp(unsigned flags, int x, int y) = 0;
  virtual void OnMouseMove(unsigned flags, int x, int y) = 0;
  virtual void ResetButtons(const plat::Point* point) = 0;
  virtual void StopClickWait() = 0;
  virtual bool IsAnyWaiting() const = 0;
  virtual bool IsAnySliding() const = 0;
  // Keys go to the current window: the one that last opened a choice, window 0 until then.
  virtual void OnKey(int vk) = 0;

  // --- one window -------------------------------------------------------------------------
  virtual bool Create(int window, const char* frameName, const char* buttonName, const char* buttonMaskName,
                      const char* iconName, const char* autoName, const char* skipName) = 0;
  virtual void Move(int window, int x, int y) = 0;
  virtual void SetFramePosition(int window, int x, int y) = 0;
  virtual void SetTextRect(int window, int left, int top, int right, int bottom) = 0;
  virtual void SetTextSpeed(int window, uint32_t ms) = 0;
  virtual void SetFontSize(int window, int px) = 0;
  virtual void SetFontStyle(int window, int bits) = 0;
  virtual void SetFontFlag(int window, int index, int value, int apply) = 0;
  virtual void SetColor(int window, int index, uint32_t colour) = 0;
  virtual void SetNamedString(int window, int slot, const char* text) = 0;
  virtual void OpenText(int window) = 0;
  virtual void CloseText(int window) = 0;
  virtual void CloseChoice(int window) = 0;
  virtual void PrintText(int window, const uint8_t* stream, int length) = 0;
  virtual void Hide(int window, int hide) = 0;
  // 0 not shown, 1 shown, 2 shown but hidden by the player.
  virtual int GetVisibility(int window) const = 0;
  virtual void SlideIn(int window, uint32_t ms) = 0;
  virtual void SlideOut(int window, uint32_t ms) = 0;
  virtual CSurface* GetFrameSurface(int window) const = 0;

  // --- window 0: message columns and the history --------------------------------------------
  virtual int GetMessageColumns() const = 0;
  virtual void SetMessageColumns(int columns) = 0;
  virtual bool HasHistory() const = 0;
  virtual void ClearHistory() = 0;
  virtual void RelayoutHistory() = 0;
  virtual int GetHistoryPageCount() const = 0;
  virtual bool GetHistoryEntry(int page, BackLogEntry* out) const = 0;
  virtual bool GetHistoryVoiceName(int page, char* out, size_t size) const = 0;
  virtual void RenderHistoryPage(int page, int x, int y, CSurface* surface, plat::Rect* out, int baseSize,
                                 uint32_t firstColour, uint32_t secondColour, int spacing, int gap) = 0;
  // Layout values of the history kept for the history view; nothing draws with them.
  virtual void SetHistoryRect(const plat::Rect& rect) = 0;
  virtual void SetHistoryColors(uint32_t first, uint32_t second) = 0;
  virtual void SetHistoryPageCounter(uint32_t colour, int x, int y, int digitWidth, int on, int unused) = 0;
  virtual void SetHistoryLineGap(int gap) = 0;
  virtual void SetHistoryMargins(int first, int second) = 0;

  // --- choices, line streams and voices ----------------------------------------------------
  // Arrow keys and Return of a choice, to the current window.
  virtual void OnChoiceKey(int vk) = 0;
  // Every window drops its line streams (the scenario they were copied from is replaced).
  virtual void ClearLineStreams() = 0;
  // The window opening a choice becomes the current one.
  virtual void OpenChoice(int window, int count, int flags) = 0;
  virtual void SetLineStream(int window, int line, const uint8_t* stream, int length) = 0;
  virtual void PrintLines(int window, const uint8_t* stream, int length) = 0;
  virtual void AddChoice(int window, int item, const char* text, int x, int y, int width, int height) = 0;
  virtual void ClearChoices(int window) = 0;
  virtual void ShuffleChoices(int window) = 0;
  virtual void AddButton(int window, const char* text, int x, int y, int width, int height, uint32_t colour,
                         uint32_t shadowColour) = 0;
  virtual void SetChoiceMode(int window, int variable, int mode) = 0;
  virtual void SetChoiceColors(int window, uint32_t normalText, uint32_t normalShadow, uint32_t normalBar,
                               uint32_t highlightText, uint32_t highlightShadow, uint32_t highlightBar) = 0;
  // Window 0's voice prefixes and default speaker.
  virtual void AddVoicePrefix(int speaker, const char* prefix) = 0;
  virtual void SetDefaultSpeaker(int speaker) = 0;
};
