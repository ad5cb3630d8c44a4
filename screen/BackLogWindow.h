// The message history: every printed line can be logged into a ring of 512 entries with its
// font size, italic style, speaker and voice; a page of the history is one message. It lives
// in message window 0 and is read by the message-history screen.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "screen/TextWindow.h"

// One line of the history.
struct BackLogEntry {
  uint8_t messageStart = 0;
  uint8_t startPending = 0;  // a page start was marked here before its text arrived
  int32_t fontSize = 14;
  int32_t lineHeight = 14;
  int32_t y = 0;
  // The characters, with a style escape "\t%02d%01d" (size, italic) before the first one and
  // wherever the size or italic changes.
  std::string text;
  uint8_t italic = 0;
  int32_t speakerNumber = 0;  // the message's frame picture, -1 none
  uint8_t voiceSpeaker = 0;
  std::array<char, 14> voiceName{};  // up to 13 characters, always terminated
};

class CBackLogWindow : public CTextWindow {
 public:
  static constexpr int kRingSize = 512;
  static constexpr int kMaxPages = 99;

  CBackLogWindow();
  ~CBackLogWindow() override;

  // Operations the message window fills in.
  virtual void LogText(const char* text);
  virtual void MarkLogPageStart();
  virtual void SetLogContinuation(uint8_t on);

  void AppendText(const char* text, int fontSize, uint8_t italic, int speakerNumber, uint8_t voiceSpeaker,
                  const char* voiceName);
  void MarkStart();
  void ClearLog();
  // True once two messages with text have been logged.
  bool HasHistory() const;
  void RelayoutHistory();
  int GetPageCount() const { return lastPage + 1; }
  // The first entry of a page; false for a page that is not shown.
  bool GetEntry(int page, BackLogEntry* out) const;
  bool GetVoiceName(int page, char* out, size_t size) const;
  // Draws a page of the history: the speaker's name, then its lines, each twice (one pixel
  // right and down in the second colour, then in the first); `gap` is added to every row.
  void DrawHistoryPage(int page, int x, int y, CSurface* surface, plat::Rect* out, int baseSize,
                       uint32_t firstColour, uint32_t secondColour, int spacing, int gap);

  std::unique_ptr<BackLogEntry[]> ring;
  int32_t newest = 0, oldest = 0;
  int32_t currentLength = 0;
  uint8_t startPending = 0;
  std::array<int32_t, kRingSize> pageList{};
  int32_t pageCount = 0;
  int32_t lastPage = 0, firstPageOffset = 0;

 protected:
  static void ResetEntry(BackLogEntry& e);
  // The ring index of the first entry of a shown page; -1 for none.
  int PageEntry(int page) const;
};

// The size and italic flag of a style escape at `p` (which must hold four bytes).
bool ReadStyleEscape(const char* p, int* size, int* italic);
