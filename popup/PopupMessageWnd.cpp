// The popup text window's text area, wait icon, buffer, clicks, new pages and history logging.
#include "popup/PopupMessageWnd.h"

#include <algorithm>
#include <new>

#include "core/GameSettings.h"
#include "platform/Window.h"
#include "popup/PopupBackLogWnd.h"
#include "resource/PictureArchive.h"
#include "resource/Surface.h"

// Keeps a popup text window's wait icon, text buffer and cursor, and turns clicks into page turns.
// The icon and buffer setters write each value both here and into the shared settings record, so
// the two must change together. A click is a pair: the press in clickState 2 sets captured, and
// the release acts only if it finds that flag. The release may start a new page, which in turn
// logs to the history. In mode 2 clicks and moves go to the base choice window instead.
CPopupMessageWnd::CPopupMessageWnd(PopupSettings::Window& settings, CPopupBackLogWnd* history)
    : CPopupSelectWnd(settings), history(history) {
  const int top = InnerTop();
  margins = plat::Rect{kTileWidth, top, std::max(Width() - kTileWidth, kTileWidth), std::max(Height() - top, top)};
}

CPopupMessageWnd::~CPopupMessageWnd() = default;

bool CPopupMessageWnd::Resize(int width, int height) {
  if (!CQDTWnd::Resize(width, height)) return false;
  if (FrameStyle() == 1) {
    // Cut to the size the base settled on, not to the arguments, since a tiled frame is brought to
    // whole tiles.
    textArea = plat::Rect{margins.left, margins.top, std::min(margins.right, Width()), std::min(margins.bottom, Height())};
    cursor = plat::Point{textArea.left, textArea.top};
  }
  return true;
}

bool CPopupMessageWnd::SetWaitIcon(const std::string& name, CPictureArchive* archive) {
  std::unique_ptr<CSurface> strip = archive ? archive->LoadPicture(name, false) : nullptr;
  return SetWaitStrip(name, std::move(strip));
}

bool CPopupMessageWnd::SetWaitStrip(const std::string& name, std::unique_ptr<CSurface> strip) {
  if (!strip) return false;  // the strip in use stays
  waitIcon = std::move(strip);
  // Only whole frames count: a strip 70 pixels wide gives 4, and its last 6 columns are never a
  // frame.
  waitIconFrames = static_cast<uint16_t>(waitIcon->Width() / kIconSide);
  settings.waitIcon = name;
  settings.waitIconFrames = waitIconFrames;
  return true;
}

void CPopupMessageWnd::SetWaitIconPos(int32_t x, int32_t y, uint16_t frame) {
  waitIconPos = plat::Point{x, y};
  waitIconFrame = frame;
  settings.waitIconX = x;
  settings.waitIconY = y;
  settings.waitIconFrame = frame;
}

void CPopupMessageWnd::ClearWaitIcon() {
  waitIcon.reset();
  waitIconFrames = 0;
  settings.waitIcon.clear();
  settings.waitIconFrames = 0;
}

bool CPopupMessageWnd::AllocTextBuffer(int32_t lines) {
  // Emptied before anything can fail, so a refused request leaves zero lines here and in the
  // settings. Zero lines is a valid request that succeeds with an empty buffer.
  textBuffer.clear();
  textLines = 0;
  settings.textLines = 0;
  if (lines < 0) return false;
  try {
    textBuffer.assign(static_cast<size_t>(lines) * kBufferLineBytes, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  textLines = lines;
  settings.textLines = lines;
  return true;
}

bool CPopupMessageWnd::HistoryLogging() const {
  const GameSettings* app = Settings();
  return history && app && app->historyOn;
}

void CPopupMessageWnd::LogText(const std::string& text) {
  if (!HistoryLogging()) return;
  // Reached only while logging is on; otherwise the pad stays pending for the next logged text.
  if (padPending) {
    padPending = 0;
    const unsigned char space = ' ';
    const int advance = GetCharAdvance(font, &space, 1, fontSize);
    const int width = textArea.Width();
    // A space that measures nothing cannot fill anything.
    if (advance > 0 && width > 0) {
      // Rounded up so the spaces cover the whole width: 600 pixels at 16 per space gives 615 / 16
      // = 38 spaces.
      history->AddText(std::string(static_cast<size_t>((width + advance - 1) / advance), ' '), fontSize);
    }
  }
  history->AddText(text, fontSize);
}

void CPopupMessageWnd::DrawWaitIcon() {
  if (!shown || !canvas || !waitIcon) return;
  // Kept inside the window; a window narrower than the icon puts it at 0.
  const int x = std::max(0, std::min(waitIconPos.x, Width() - kIconSide));
  const int y = std::max(0, std::min(waitIconPos.y, Height() - kIconSide));
  plat::Point at{x, y};
  plat::Rect from{waitIconFrame * kIconSide, 0, (waitIconFrame + 1) * kIconSide, kIconSide};
  canvas->Blt(at, waitIcon.get(), from);
  Repaint(plat::Rect{x, y, x + kIconSide, y + kIconSide});
}

void CPopupMessageWnd::NewPage() {
  cursor = plat::Point{textArea.left, textArea.top};
  RestoreCanvas(plat::Rect{0, 0, Width(), Height()});
  // Language 1 text may reach left of the area: it is redrawn from the window's edge.
  Repaint(languageIndex == 1 ? plat::Rect{0, textArea.top, textArea.right, textArea.bottom} : textArea);
  // The break goes through LogText, so a pending pad is written before it, and the page start is
  // marked after both.
  if (HistoryLogging()) {
    LogLineBreak();
    history->MarkPageStart();
  }
}

int CPopupMessageWnd::OnClickDown(plat::Point point) {
  if (mode == 2) return CPopupSelectWnd::OnClickDown(point);
  switch (clickState) {
    case 0:
      if (textHooks.clickHook) textHooks.clickHook(1, settings.x + point.x, settings.y + point.y);
      break;
    case 1:
      pageFull = 0;
      if (textHooks.voiceBusy && textHooks.voiceBusy()) voiceEnabled = 0;
      break;
    case 2:
      captured = 1;
      break;
    default:
      break;
  }
  return 1;
}

void CPopupMessageWnd::OnClickUp(plat::Point point) {
  if (mode == 2) {
    CPopupSelectWnd::OnClickUp(point);
    return;
  }
  if (!captured) return;
  // Released before the position test, so letting go outside both areas drops the click but still
  // ends the capture.
  captured = 0;
  const plat::Point inGame{settings.x + point.x, settings.y + point.y};
  const bool inWindow = plat::Rect{0, 0, Width(), Height()}.Contains(point);
  const bool inGameArea = plat::Rect{0, 0, plat::kScreenWidth, plat::kScreenHeight}.Contains(inGame);
  // With the window at x 100, a release at window x -20 is game x 80 and can still count.
  if (!inWindow && !inGameArea) return;
  DrawWaitIcon();
  clickState = 1;
  pageFull = 1;
  // Tests whether another line fits: with fontSize 16 and bottom 90, cursor.y 72 turns the page
  // and 71 does not.
  if (cursor.y + fontSize + 2 >= textArea.bottom) NewPage();
  if (textHooks.endCursorOverride) textHooks.endCursorOverride();
  if (hooks.clickThrough) hooks.clickThrough();
}

void CPopupMessageWnd::OnMouseMoveInside(plat::Point point) {
  if (mode == 2) {
    CPopupSelectWnd::OnMouseMoveInside(point);
    return;
  }
  if (!leftHeld && windowHooks.borderCursor) windowHooks.borderCursor(settings.movable && OnBorder(point));
}
