// The popup history: a ring of 512 lines of what the popup text windows logged, each with the
// font sizes of its runs (as "\t" and two digits before a run of a new size) and whether a page
// starts at it. The view that pages through it inside popup text window 0 is not built here;
// the ring and the page table the view reads are.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PopupHistoryLine {
  uint8_t pageStart = 0;
  uint8_t pageStartCopy = 0;
  int32_t lastSize = 14;  // size of the last run appended
  int32_t height = 14;    // the largest size appended
  int32_t y = 0;          // top within its page
  std::string text;
};

class CPopupBackLogWnd {
 public:
  static constexpr int kLines = 512;
  static constexpr int kBaseSize = 14;

  CPopupBackLogWnd();

  // Appends the text with the given font size; a line feed begins the next line of the ring,
  // dropping the oldest when the ring is full.
  void AddText(const std::string& text, int32_t size);
  // The next line begun starts a page, and so does the current one.
  void MarkPageStart();
  void ResetLines();
  // Fills the page table from the oldest line to the current one: the first line of each
  // page, each line's top within its page, and the last page's number.
  void BuildPageStarts();

  const PopupHistoryLine& Line(int index) const { return lines[static_cast<size_t>(index)]; }

  int32_t column = 0;
  int32_t currentLine = 0;
  int32_t oldestLine = 0;
  uint8_t dirty = 0;
  uint8_t pendingPageStart = 0;
  int32_t currentPage = 0, pageBase = 0, lastPage = 0;
  std::vector<int32_t> pageStarts;  // ring index of each page's first line

 private:
  void BeginLine();

  std::array<PopupHistoryLine, kLines> lines{};
};
