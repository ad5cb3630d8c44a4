// The eight message windows: the only way to them. One window is addressed by number (0-7),
// all eight at once, or window 0, which keeps the history.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "platform/Types.h"
#include "screen/MessageWindow.h"
#include "stage/MessageWindowLayer.h"

class IScreenHost;
class ITextHost;

class CMessageWindowSet final : public IMessageWindowLayer {
 public:
  CMessageWindowSet();
  virtual ~CMessageWindowSet();
  CMessageWindowSet(const CMessageWindowSet&) = delete;
  CMessageWindowSet& operator=(const CMessageWindowSet&) = delete;

  // The hosts every window gets, now and whenever CreateWindows makes them anew; both outlive
  // the set.
  void AttachHosts(IScreenHost* screenHost, ITextHost* textHost);
  // Deletes the windows and makes eight new ones.
  bool CreateWindows();
  // The window, or null for a number outside 0-7 or a window that does not exist.
  CMessageWindow* Window(int window) const;

  // --- every window ---------------------------------------------------------------------
  void DrawAll(CSurface* target, plat::Point dest, const plat::Rect& source);
  void Update();
  // The soonest any window needs an update of its own (ms from now); false when none does.
  bool NextUpdateIn(uint32_t* ms) const;
  // Client coordinates of the game window.
  void OnButtonDown(unsigned flags, int x, int y);
  void OnButtonUp(unsigned flags, int x, int y);
  void OnMouseMove(unsigned flags, int x, int y);
  void ResetButtons(const plat::Point* point);
  void StopClickWait();
  bool IsAnyWaiting() const;
  bool IsAnySliding() const;
  // Keys go to the current window: the one that last opened a choice, window 0 until then.
  void OnKey(int vk);

  // --- one window -------------------------------------------------------------------------
  bool Create(int window, const char* frameName, const char* buttonName, const char* buttonMaskName,
              const char* iconName, const char* autoName, const char* skipName);
  void Move(int window, int x, int y);
  void SetFramePosition(int window, int x, int y);
  void SetTextRect(int window, int left, int top, int right, int bottom);
  void SetTextSpeed(int window, uint32_t ms);
  void SetFontSize(int window, int px);
  void SetFontStyle(int window, int bits);
  void SetFontFlag(int window, int index, int value, int apply);
  void SetColor(int window, int index, uint32_t colour);
  void SetNamedString(int window, int slot, const char* text);
  void OpenText(int window);
  void CloseText(int window);
  void CloseChoice(int window);
  void PrintText(int window, const uint8_t* stream, int length);
  void Hide(int window, int hide);
  // 0 not shown, 1 shown, 2 shown but hidden by the player.
  int GetVisibility(int window) const;
  void SlideIn(int window, uint32_t ms);
  void SlideOut(int window, uint32_t ms);
  CSurface* GetFrameSurface(int window) const;

  // --- window 0: message columns and the history --------------------------------------------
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
  // Layout values of the history kept for the history view; nothing draws with them.
  void SetHistoryRect(const plat::Rect& rect);
  void SetHistoryColors(uint32_t first, uint32_t second);
  void SetHistoryPageCounter(uint32_t colour, int x, int y, int digitWidth, int on, int unused);
  void SetHistoryLineGap(int gap);
  void SetHistoryMargins(int first, int second);

  // --- choices, line streams and voices (MessageWindowSetChoices.cpp) ----------------------------
  // Arrow keys and Return of a choice, to the current window.
  void OnChoiceKey(int vk);
  // Every window drops its line streams (the scenario they were copied from is replaced).
  void ClearLineStreams();
  // The window opening a choice becomes the current one.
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
  // Window 0's voice prefixes and default speaker.
  void AddVoicePrefix(int speaker, const char* prefix);
  void SetDefaultSpeaker(int speaker);

  uint8_t currentWindow = 0;

  struct HistoryLayout {
    plat::Rect rect{};
    uint32_t colours[2] = {0, 0};
    uint32_t counterColour = 0;
    int32_t counterX = 0, counterY = 0, counterDigitWidth = 0, counterOn = 0, counterUnused = 0;
    int32_t lineGap = 0;
    int32_t margins[2] = {0, 0};
  } historyLayout;

 private:
  std::array<std::unique_ptr<CMessageWindow>, kWindowCount> windows_;
  IScreenHost* screenHost_ = nullptr;
  ITextHost* textHost_ = nullptr;
};

// A set with the given hosts and its eight windows created; null when they cannot be made.
std::unique_ptr<CMessageWindowSet> MakeMessageWindowSet(IScreenHost* screenHost = nullptr, ITextHost* textHost = nullptr);
