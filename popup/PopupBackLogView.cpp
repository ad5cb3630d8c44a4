// The popup history's view: pages drawn from the ring with their size escapes and the page
// counter, shown inside popup text window 0, and paged by keys, scroll requests and the wheel.
#include <algorithm>

#include "core/ByteUtils.h"
#include "core/GameSettings.h"
#include "platform/Keys.h"
#include "popup/PopupBackLogWnd.h"
#include "popup/QDTWnd.h"
#include "resource/Surface.h"
#include "stage/StageText.h"

namespace {

// A size escape at `p`: a tab and two decimal digits.
bool IsSizeEscape(const unsigned char* p) {
  auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  // The tests stop at the first miss, so a tab at the end of the text meets the terminating zero
  // and nothing past it is read.
  return p[0] == '\t' && digit(p[1]) && digit(p[2]);
}

}  // namespace

std::string CPopupBackLogWnd::CounterText(int number, int total, uint32_t language, bool ascii) {
  if (language > 3) return {};
  const bool fullWidth = language == 0 && !ascii;
  // Two places of a number below 100, a leading zero as a blank (full-width in the Japanese
  // code page).
  auto twoPlaces = [fullWidth](int n) {
    char buffer[kNumberTextBytes];
    // Adding 100 before the second modulo brings negative numbers into 0 to 99 too: 105 gives 5,
    // and -1 gives 99.
    FormatNumber((n % 100 + 100) % 100, 2, 0, buffer, fullWidth);
    return std::string(buffer);
  };
  return twoPlaces(number) + (fullWidth ? "\x81\x5E" : "/") + twoPlaces(total);
}

plat::IFont* CPopupBackLogWnd::FontForSize(int size) {
  if (size == kBaseSize) {
    if (!font && makeFont) font = makeFont(kBaseSize);
    return font.get();
  }
  for (int i = 0; i < sizeCount; ++i) {
    if (sizes[static_cast<size_t>(i)] == size) return sizeFonts[static_cast<size_t>(i)].get();
  }
  if (sizeCount >= kSizeFonts || !makeFont) return nullptr;
  sizes[static_cast<size_t>(sizeCount)] = size;
  // A failed creation still takes the slot, so later calls for this size get null from the search
  // above without another try.
  sizeFonts[static_cast<size_t>(sizeCount)] = makeFont(size);
  return sizeFonts[static_cast<size_t>(sizeCount++)].get();
}

// Walks the ring from the page's first line up to the next page start or the current line. `page`
// must be within a built page table, which ShowPage checks before calling.
void CPopupBackLogWnd::DrawLines(int32_t page) {
  const int first = pageStarts[static_cast<size_t>(page - pageBase)];
  const int firstY = lines[static_cast<size_t>(first)].y;
  for (int index = first;; index = (index + 1) % kLines) {
    const PopupHistoryLine& line = lines[static_cast<size_t>(index)];
    // The first line may carry the page-start flag itself, so it is exempt; otherwise the page
    // would end before anything was drawn.
    if (index != first && line.pageStart) break;
    const int top = line.y - firstY + lineTop + topMargin;
    int x = leftMargin;
    int size = kBaseSize;
    plat::IFont* runFont = FontForSize(size);
    const auto* p = reinterpret_cast<const unsigned char*>(line.text.c_str());
    while (*p) {
      if (IsSizeEscape(p)) {
        size = (p[1] - '0') * 10 + (p[2] - '0');
        // A size with no font of its own (all 32 taken) keeps drawing in the one before.
        if (plat::IFont* sized = FontForSize(size)) runFont = sized;
        p += 3;
        continue;
      }
      const int n = CharByteLengthAt(p);
      char character[3] = {static_cast<char>(p[0]), n > 1 ? static_cast<char>(p[1]) : '\0', '\0'};
      // A run smaller than its line is centred in the line's height: size 14 in a line of height
      // 24 starts 5 pixels lower.
      pageSurface->DrawTextShadow(x, top + (line.height - size) / 2, textColour, textShadow, runFont, size,
                                  character, 1);
      // Each byte is half a cell wide: at size 14 a single-byte character advances 7 pixels, a
      // two-byte one 14.
      x += n * size / 2;
      p += n;
    }
    // Tested after drawing, so that the current line is included; the last page has no later page
    // start to end it.
    if (index == currentLine) break;
  }
}

void CPopupBackLogWnd::DrawCounter() {
  const int total = lastPage + 1;
  // The number counts back from the newest page: of 5 pages, page 0 shows 5 and page 4 shows 1.
  const std::string text = CounterText(std::max(total - renderedPage, 1), total, languageIndex, asciiCounter != 0);
  if (text.empty()) return;
  if (!counterFont && makeFont) counterFont = makeFont(counterSize);
  pageSurface->DrawTextShadow(counterPos.x, counterPos.y, counterColour, counterShadow, counterFont.get(),
                              counterSize, text.c_str(), 1);
}

bool CPopupBackLogWnd::ShowPage(int32_t page) {
  if (page < 0 || page > lastPage || page - pageBase < 0 ||
      page - pageBase >= static_cast<int32_t>(pageStarts.size())) {
    return false;
  }
  currentPage = page;
  const CSurface* frame = textWindow ? textWindow->FrameSurface() : nullptr;
  if (!frame) return false;
  const int width = frame->Width(), height = frame->Height();
  if (!pageSurface || pageSurface->Width() != width || pageSurface->Height() != height) {
    pageSurface = std::make_unique<CSurface>();
    pageBackground = std::make_unique<CSurface>();
    if (!pageSurface->Create32(width, height, 0) || !pageBackground->Create32(width, height, 0)) {
      pageSurface.reset();
      pageBackground.reset();
      return false;
    }
  }
  if (renderedPage != page) {
    pageSurface->Fill(0, 0, 0);
    const plat::Rect whole{0, 0, width, height};
    pageSurface->UpdateMaskFromColour(whole);  // all transparent until the text inks it
    // DrawCounter works from renderedPage, so it has to be set before the drawing.
    renderedPage = page;
    DrawLines(page);
    if (counterShown) DrawCounter();
  }
  plat::Point at{0, 0};
  plat::Rect from{0, 0, width, height};
  // The frame is copied afresh on every call, which wipes the previous page's text before this
  // page is laid over it.
  pageBackground->Blt(at, frame, from);
  pageSurface->MaskBltToDC(pageBackground.get(), plat::Rect{0, 0, width, height}, plat::Point{0, 0});
  textWindow->paintedByHistory = 1;
  // The text window gets a plain pointer while this object keeps ownership; CloseView takes it
  // back.
  textWindow->historyPage = pageBackground.get();
  viewing = 1;
  return true;
}

void CPopupBackLogWnd::OpenView() {
  if (viewOpen) return;
  BuildPageStarts();
  viewOpen = 1;
  closing = 0;
  enterAtLast = false;
  // After the new layout a page number may stand for other lines, so the page drawn earlier must
  // not be reused.
  renderedPage = -1;
  position = plat::Point{kOffScreen, kOffScreen};
  if (hooks.captureInput) hooks.captureInput();
  ShowPage(startAtFirst ? 0 : lastPage);
}

void CPopupBackLogWnd::CloseView() {
  if (!viewOpen) return;
  // Set before the hooks run, so that an activation during them does not make OnActivate capture
  // the input again.
  closing = 1;
  // The page is detached before the redraw hook runs, because the text window is to be redrawn
  // without it.
  if (textWindow) {
    textWindow->paintedByHistory = 0;
    textWindow->historyPage = nullptr;
  }
  viewing = 0;
  if (hooks.redrawTextWindow) hooks.redrawTextWindow();
  if (hooks.releaseInput) hooks.releaseInput();
  viewOpen = 0;
  enterAtLast = false;
}

void CPopupBackLogWnd::NextPage() {
  // Going forward from the last page ends the view, for scroll requests and the wheel as well as
  // for Page Down.
  if (currentPage >= lastPage) {
    CloseView();
  } else {
    ShowPage(currentPage + 1);
  }
}

void CPopupBackLogWnd::PreviousPage() { ShowPage(std::max(currentPage - 1, 0)); }

void CPopupBackLogWnd::OnKeyDown(int key, bool alt) {
  if (!viewOpen) return;
  if (alt && key == plat::vk::Fn(4)) {
    if (hooks.postCloseRequest) hooks.postCloseRequest();
    return;
  }
  switch (key) {
    case plat::vk::Return:
      // At the last page the press only arms the close, so that the release of the press that
      // brought the last page up does not close it at once.
      if (currentPage >= lastPage) {
        enterAtLast = true;
      } else {
        ShowPage(currentPage + 1);
      }
      break;
    case plat::vk::Prior:
      OnScroll(Scroll::PageUp, 0);
      break;
    case plat::vk::Next:
      OnScroll(Scroll::PageDown, 0);
      break;
    case plat::vk::End:
      CloseView();
      break;
    case plat::vk::Home:
      ShowPage(0);
      break;
    case plat::vk::Menu:
    case plat::vk::Control:
      dragging = 0;
      break;
    default:
      break;
  }
}

void CPopupBackLogWnd::OnKeyUp(int key) {
  if (!viewOpen || key != plat::vk::Return) return;
  // The page is tested again because it may have changed since the press: Home pressed while Enter
  // is held leaves the view open.
  if (enterAtLast && currentPage >= lastPage) CloseView();
  enterAtLast = false;
}

void CPopupBackLogWnd::OnScroll(Scroll request, int32_t position) {
  if (!viewOpen) return;
  switch (request) {
    case Scroll::LineUp:
    case Scroll::PageUp:
      PreviousPage();
      break;
    case Scroll::LineDown:
    case Scroll::PageDown:
      NextPage();
      break;
    case Scroll::ThumbPosition:
    case Scroll::ThumbTrack:
      // The thumb position is taken directly as the page number; ShowPage refuses one out of
      // range.
      ShowPage(position);
      break;
    case Scroll::Other:
      break;
  }
}

// One page a call, whatever the size of the delta; zero counts as down.
void CPopupBackLogWnd::OnWheel(int delta) { OnScroll(delta > 0 ? Scroll::LineUp : Scroll::LineDown, 0); }

void CPopupBackLogWnd::OnActivate() {
  if (viewOpen && !closing && hooks.captureInput) hooks.captureInput();
}
