// The popup text window's text area, wait icon, buffer and history logging.
#include "popup/PopupMessageWnd.h"

#include <algorithm>
#include <new>

#include "popup/PopupBackLogWnd.h"
#include "resource/PictureArchive.h"
#include "resource/Surface.h"

CPopupMessageWnd::CPopupMessageWnd(PopupSettings::Window& settings, CPopupBackLogWnd* history)
    : CPopupSelectWnd(settings), history(history) {
  const int top = InnerTop();
  margins = plat::Rect{kTileWidth, top, std::max(Width() - kTileWidth, kTileWidth), std::max(Height() - top, top)};
}

CPopupMessageWnd::~CPopupMessageWnd() = default;

bool CPopupMessageWnd::Resize(int width, int height) {
  if (!CQDTWnd::Resize(width, height)) return false;
  if (FrameStyle() == 1) {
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

void CPopupMessageWnd::LogText(const std::string& text) {
  if (!historyOn || !history) return;
  history->AddText(text, fontSize);
}
