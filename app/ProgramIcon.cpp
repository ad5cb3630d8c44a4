// Draws the built-in icon from a few shapes, so that no picture file has to ship with the program.
#include "app/ProgramIcon.h"

#include <algorithm>
#include <cmath>

#include "platform/IconFile.h"

namespace {

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace

std::vector<uint8_t> ProgramIcon() {
  constexpr int n = plat::kIconSize;
  constexpr double kInset = 1.5, kRadius = 7.0, kStroke = 2.4;
  std::vector<uint8_t> pixels(static_cast<size_t>(n) * n * 4, 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      // Inside the rounded square: within the square, and within the corner circles near them.
      const double qx = std::max({kInset + kRadius - cx, cx - (n - kInset - kRadius), 0.0});
      const double qy = std::max({kInset + kRadius - cy, cy - (n - kInset - kRadius), 0.0});
      if (cx < kInset || cy < kInset || cx > n - kInset || cy > n - kInset || std::hypot(qx, qy) > kRadius) continue;
      uint8_t* p = &pixels[(static_cast<size_t>(y) * n + x) * 4];
      const bool stroke = SegmentDistance(cx, cy, 8, 8, 16, 25) <= kStroke || SegmentDistance(cx, cy, 24, 8, 16, 25) <= kStroke;
      const int shade = 40 * y / n;  // lighter towards the top
      p[0] = stroke ? 255 : static_cast<uint8_t>(150 - shade);
      p[1] = stroke ? 255 : static_cast<uint8_t>(60 - shade);
      p[2] = stroke ? 255 : static_cast<uint8_t>(100 - shade);
      p[3] = 255;
    }
  return pixels;
}
