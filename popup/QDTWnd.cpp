// The popup window base: frame building and the border test.
#include "popup/QDTWnd.h"

#include "resource/PictureArchive.h"
#include "resource/Surface.h"

CQDTWnd::CQDTWnd(PopupSettings::Window& settings) : settings(settings) {}

CQDTWnd::~CQDTWnd() = default;

void CQDTWnd::ReleaseFrame() {
  framePicture.reset();
  canvas.reset();
  frameSurface.reset();
  settings.frameStyle = 2;
}

bool CQDTWnd::LoadFrame(uint8_t style, const std::string& name, CPictureArchive* archive) {
  if (shown) return false;
  std::unique_ptr<CSurface> picture = archive ? archive->LoadPicture(name, false) : nullptr;
  return BuildFrame(style, name, std::move(picture));
}

bool CQDTWnd::BuildFrame(uint8_t style, const std::string& name, std::unique_ptr<CSurface> picture) {
  if (shown) return false;
  ReleaseFrame();
  settings.frameName.clear();
  if (!picture) return false;
  const int pictureWidth = picture->Width(), pictureHeight = picture->Height();
  if (style == 0) {
    frameSurface = std::move(picture);
  } else {
    framePicture = std::move(picture);
  }
  settings.SetFrame(style == 0 ? 0 : 1, name, pictureWidth, pictureHeight);
  if ((style != 0 && !BuildTiled(settings.width, settings.height)) || !MakeCanvas()) {
    ReleaseFrame();
    settings.frameName.clear();
    return false;
  }
  return true;
}

bool CQDTWnd::Resize(int width, int height) {
  switch (settings.frameStyle) {
    case 0:
      return true;
    case 1:
      settings.Resize(width, height);
      if (!BuildTiled(settings.width, settings.height) || !MakeCanvas()) return false;
      return true;
    default:
      settings.Resize(width, height);
      return true;
  }
}

bool CQDTWnd::BuildTiled(int width, int height) {
  auto surface = std::make_unique<CSurface>();
  if (!surface->Create32(width, height, 0)) return false;
  // Copies the tile at (sx, sy) of the grid to (x, y).
  auto tile = [&](int x, int y, int sx, int sy, int w, int h) {
    plat::Point at{x, y};
    plat::Rect from{sx, sy, sx + w, sy + h};
    surface->Blt(at, framePicture.get(), from);
  };
  constexpr int kTw = kTileWidth, kEh = kEdgeHeight, kTh = kTileHeight;
  for (int y = kEh; y < height - kEh; y += kTh) {
    for (int x = kTw; x < width - kTw; x += kTw) tile(x, y, kTw, kEh, kTw, kTh);  // centre
    tile(0, y, 0, kEh, kTw, kTh);                                                 // left edge
    tile(width - kTw, y, 2 * kTw, kEh, kTw, kTh);                                 // right edge
  }
  for (int x = kTw; x < width - kTw; x += kTw) {
    tile(x, 0, kTw, 0, kTw, kEh);                      // top edge
    tile(x, height - kEh, kTw, kEh + kTh, kTw, kEh);  // bottom edge
  }
  tile(0, 0, 0, 0, kTw, kEh);
  tile(width - kTw, 0, 2 * kTw, 0, kTw, kEh);
  tile(0, height - kEh, 0, kEh + kTh, kTw, kEh);
  tile(width - kTw, height - kEh, 2 * kTw, kEh + kTh, kTw, kEh);
  frameSurface = std::move(surface);
  return true;
}

bool CQDTWnd::MakeCanvas() {
  canvas.reset();
  const int width = frameSurface->Width(), height = frameSurface->Height();
  auto surface = std::make_unique<CSurface>();
  if (!surface->Create32(width, height, 0)) return false;
  canvas = std::move(surface);
  RestoreCanvas(plat::Rect{0, 0, width, height});
  return true;
}

void CQDTWnd::RestoreCanvas(const plat::Rect& area) {
  if (!canvas || !frameSurface) return;
  plat::Point at{area.left, area.top};
  plat::Rect from = area;
  canvas->Blt(at, frameSurface.get(), from);
}

bool CQDTWnd::OnBorder(plat::Point point) const {
  const int width = settings.width, height = settings.height, top = InnerTop();
  if (point.x < 0 || point.y < 0 || point.x >= width || point.y >= height) return false;
  return point.x < kTileWidth || point.x >= width - kTileWidth || point.y < top || point.y >= height - top;
}
