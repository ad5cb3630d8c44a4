// The popup history: a ring of 512 lines of what the popup text windows logged, each with the
// font sizes of its runs (as "\t" and two digits before a run of a new size) and whether a page
// starts at it, and the view that pages through it inside popup text window 0 with a page
// counter. The view is operations of the object (there is no window of its own): keys, scroll
// requests and the wheel page it, each page is drawn into a surface that text window 0 shows
// instead of its canvas, and the main window's part in opening and closing goes through hooks.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Font.h"
#include "platform/Types.h"

class CQDTWnd;
class CSurface;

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
  static constexpr int kSizeFonts = 32;
  static constexpr int kOffScreen = -4096;  // where the view's window stands while open

  // The view's scroll bar requests.
  enum class Scroll { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Other };

  // What the main window does for the view; an empty hook does nothing.
  struct Hooks {
    // On opening and on activation: the mouse captured for the main window, the focus on the
    // view.
    std::function<void()> captureInput;
    // On closing: text window 0 redrawn without the page.
    std::function<void()> redrawTextWindow;
    // On closing: the cursor shape restored, the capture released, the focus given back to
    // the main window.
    std::function<void()> releaseInput;
    // Alt+F4: the close request posted to the main window.
    std::function<void()> postCloseRequest;
  };

  // `textWindow` is popup text window 0, the window the pages are shown in (null: none).
  explicit CPopupBackLogWnd(CQDTWnd* textWindow = nullptr);
  ~CPopupBackLogWnd();
  CPopupBackLogWnd(const CPopupBackLogWnd&) = delete;
  CPopupBackLogWnd& operator=(const CPopupBackLogWnd&) = delete;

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

  // The counter's text for page `number` of `total`: each number modulo 100 in two positions
  // (a leading zero shown as a space), joined by a slash. Language 0 uses the full-width
  // characters of the Japanese code page unless `ascii`; languages 1-3 plain characters;
  // other languages have no counter ("").
  static std::string CounterText(int number, int total, uint32_t language, bool ascii);

  // --- the view ---------------------------------------------------------------------------
  // Lays the history out into pages and opens the view at the first or the last page.
  void OpenView();
  // Takes the page out of text window 0 and hands input back to the main window.
  void CloseView();
  // Makes `page` (0 .. lastPage; others are refused) the current page and shows it. False when
  // it cannot be drawn (no text window 0 with a frame, no surface).
  bool ShowPage(int32_t page);
  // Keys while the view is open, by virtual-key code; `alt` for keys pressed with Alt.
  void OnKeyDown(int key, bool alt);
  void OnKeyUp(int key);
  void OnScroll(Scroll request, int32_t position);
  void OnWheel(int delta);
  void OnActivate();

  // The page as last drawn (text over a black, transparent background) and as shown (the page
  // over text window 0's frame); null before the first page is shown.
  const CSurface* PageSurface() const { return pageSurface.get(); }
  const CSurface* PageBackground() const { return pageBackground.get(); }

  int32_t column = 0;
  int32_t currentLine = 0;
  int32_t oldestLine = 0;
  uint8_t dirty = 0;
  uint8_t pendingPageStart = 0;
  int32_t currentPage = 0, pageBase = 0, lastPage = 0;
  std::vector<int32_t> pageStarts;  // ring index of each page's first line, from pageBase

  uint8_t viewOpen = 0;  // the view is open
  uint8_t viewing = 0;   // text window 0 shows a page of the history
  uint8_t startAtFirst = 0;
  uint8_t counterShown = 0;
  // Colours as red | green << 8 | blue << 16.
  uint32_t textColour = 0xFFFFFF, counterColour = 0x0000FF;
  uint32_t textShadow = 0xFF0000, counterShadow = 0xFF0000;
  plat::Point counterPos{464, 4};
  int32_t counterSize = 14;
  uint8_t asciiCounter = 0;
  int32_t topMargin = 2, lineTop = 16, leftMargin = 16;
  int32_t renderedPage = -1;  // page last drawn; -1 none
  plat::Point position{};     // the view's window position
  uint8_t dragging = 0;
  uint8_t closing = 0;  // set while and after the view closes, until it opens again

  CQDTWnd* textWindow = nullptr;
  Hooks hooks;
  // Makes the fonts of the given cell height; by default the current language's face and
  // character set, weight 400.
  std::function<std::unique_ptr<plat::IFont>(int size)> makeFont;

 private:
  void BeginLine();
  // The font for runs of a size: 14 the base font, another the font made for it (up to 32
  // sizes); null when none can be had.
  plat::IFont* FontForSize(int size);
  void DrawLines(int32_t page);
  void DrawCounter();
  void NextPage();
  void PreviousPage();

  std::array<PopupHistoryLine, kLines> lines{};
  std::unique_ptr<plat::IFont> font;
  std::array<std::unique_ptr<plat::IFont>, kSizeFonts> sizeFonts{};
  std::array<int32_t, kSizeFonts> sizes{};
  int32_t sizeCount = 0;
  std::unique_ptr<plat::IFont> counterFont;
  std::unique_ptr<CSurface> pageBackground;
  std::unique_ptr<CSurface> pageSurface;
  // The Enter pressed at the last page, whose release closes the view.
  bool enterAtLast = false;
};
