// Rectangle-list regions.
#include "platform/Region.h"

#include <algorithm>

namespace plat {

namespace {
// Appends the parts of `r` that lie outside `cut` (at most four rectangles).
void Subtract(const Rect& r, const Rect& cut, std::vector<Rect>& out) {
  // The bands above and below take the full width of `r`, the side pieces only the height of the
  // overlap, so no two pieces meet. Cutting {2,2,5,5} from {0,0,10,10} leaves {0,0,10,2},
  // {0,5,10,10}, {0,2,2,5} and {5,2,10,5}: 91 of 100 pixels.
  const Rect in = plat::Intersect(r, cut);
  if (in.IsEmpty()) {
    out.push_back(r);
    return;
  }
  if (r.top < in.top) out.push_back({r.left, r.top, r.right, in.top});
  if (in.bottom < r.bottom) out.push_back({r.left, in.bottom, r.right, r.bottom});
  if (r.left < in.left) out.push_back({r.left, in.top, in.left, in.bottom});
  if (in.right < r.right) out.push_back({in.right, in.top, r.right, in.bottom});
}
}  // namespace

void Region::Add(const Rect& r) {
  if (r.IsEmpty()) return;
  // Only the parts not yet covered are added, so the list stays disjoint.
  std::vector<Rect> pieces{r};
  // Each pass cuts one stored rectangle out of all remaining pieces, so what survives the loop
  // overlaps none of them.
  for (const Rect& have : rects_) {
    std::vector<Rect> next;
    for (const Rect& p : pieces) Subtract(p, have, next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::Add(const Region& other) {
  // Adding a region to itself changes nothing, since each rectangle is already covered and the
  // list is not touched during the loop.
  for (const Rect& r : other.rects_) Add(r);
}

void Region::Offset(int dx, int dy) {
  for (Rect& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

void Region::Intersect(const Rect& clip) {
  std::vector<Rect> kept;
  for (const Rect& r : rects_) {
    // The qualifier is needed because the member Intersect hides the free function.
    const Rect in = plat::Intersect(r, clip);
    if (!in.IsEmpty()) kept.push_back(in);
  }
  rects_.swap(kept);
}

bool Region::Contains(Point p) const {
  return std::any_of(rects_.begin(), rects_.end(), [p](const Rect& r) { return r.Contains(p); });
}

Rect Region::Bounds() const {
  if (rects_.empty()) return Rect{};
  Rect b = rects_.front();
  for (const Rect& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

long long Region::Area() const {
  long long a = 0;
  // The plain sum is the pixel count only because the rectangles are disjoint. The cast widens
  // before multiplying, so 70000 by 70000 does not overflow an int.
  for (const Rect& r : rects_) a += static_cast<long long>(r.Width()) * r.Height();
  return a;
}

}  // namespace plat
