// The window scroll on a frame buffer.
#include "platform/FrameScroll.h"

#include <algorithm>
#include <cstring>

#include "platform/Window.h"

namespace plat {

Region ScrollFrame(uint8_t* frame, int dx, int dy) {
  const Rect screen{0, 0, kScreenWidth, kScreenHeight};
  dx = std::clamp(dx, -kScreenWidth, kScreenWidth);
  dy = std::clamp(dy, -kScreenHeight, kScreenHeight);
  const Rect kept = Intersect(Rect{dx, dy, dx + kScreenWidth, dy + kScreenHeight}, screen);
  const size_t pitch = static_cast<size_t>(kScreenWidth) * 4;
  if (!kept.IsEmpty()) {
    const size_t rowBytes = static_cast<size_t>(kept.Width()) * 4;
    // Rows are moved in the order that reads each one before it is overwritten.
    for (int i = 0; i < kept.Height(); ++i) {
      const int y = dy > 0 ? kept.bottom - 1 - i : kept.top + i;
      std::memmove(frame + static_cast<size_t>(y) * pitch + static_cast<size_t>(kept.left) * 4,
                   frame + static_cast<size_t>(y - dy) * pitch + static_cast<size_t>(kept.left - dx) * 4, rowBytes);
    }
  }
  Region uncovered(screen);
  if (!kept.IsEmpty()) {
    // The screen minus the kept rectangle: the full-width band above or below it and the
    // strip beside it.
    uncovered.Clear();
    uncovered.Add(Rect{0, 0, kScreenWidth, kept.top});
    uncovered.Add(Rect{0, kept.bottom, kScreenWidth, kScreenHeight});
    uncovered.Add(Rect{0, kept.top, kept.left, kept.bottom});
    uncovered.Add(Rect{kept.right, kept.top, kScreenWidth, kept.bottom});
  }
  for (const Rect& r : uncovered.Rects())
    for (int y = r.top; y < r.bottom; ++y)
      std::memset(frame + static_cast<size_t>(y) * pitch + static_cast<size_t>(r.left) * 4, 0,
                  static_cast<size_t>(r.Width()) * 4);
  return uncovered;
}

}  // namespace plat
