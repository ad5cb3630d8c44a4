// Clip regions: a set of pixels held as a list of disjoint rectangles, with union, offset and
// intersection. The strip transitions draw and present through one.
#pragma once
#include <vector>

#include "platform/Types.h"

namespace plat {

class Region {
 public:
  Region() = default;
  explicit Region(const Rect& r) { Add(r); }

  // Adds the rectangle's pixels; an empty rectangle adds nothing. The rectangles stay disjoint.
  void Add(const Rect& r);
  void Add(const Region& other);
  // Moves every rectangle by (dx, dy).
  void Offset(int dx, int dy);
  // Keeps only the pixels inside the rectangle.
  void Intersect(const Rect& r);
  void Clear() { rects_.clear(); }

  bool IsEmpty() const { return rects_.empty(); }
  bool Contains(Point p) const;
  // The smallest rectangle holding every pixel; empty for an empty region.
  Rect Bounds() const;
  // Number of pixels.
  long long Area() const;
  const std::vector<Rect>& Rects() const { return rects_; }

 private:
  std::vector<Rect> rects_;
};

}  // namespace plat
