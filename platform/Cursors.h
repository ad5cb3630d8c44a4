// Mouse cursors: the system's shapes and cursors made from pictures, still or animated (an
// animated cursor steps through its frames on the platform clock by itself).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

enum class SystemCursor : uint8_t {
  Wait,
  UpArrow,
  SizeWestEast,
  SizeNorthwestSoutheast,
  SizeNorthSouth,
  SizeNortheastSouthwest,
  SizeAll,
  No,
  Arrow,
  TextBeam,
  Cross,
  AppStarting,  // arrow with hourglass
};

// One picture: width x height pixels of red, green, blue, alpha (rows top first) and the point
// of the picture that is the pointer's position.
struct CursorImage {
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  std::vector<uint8_t> rgba;
};

// A step of an animated cursor: which image is shown, for how many milliseconds.
struct CursorStep {
  uint32_t image = 0;
  uint32_t ms = 0;
};

// A cursor made from pictures: one image and no steps is a still cursor.
struct CursorPictures {
  std::vector<CursorImage> images;
  std::vector<CursorStep> steps;
};

// The step shown `elapsed` ms after an animated cursor was set (the steps repeat), and in
// `untilNext` the ms until the next step; steps of 0 ms count as 1. Step 0 without steps.
size_t CursorStepAt(const std::vector<CursorStep>& steps, uint32_t elapsed, uint32_t* untilNext);

using CursorHandle = uint32_t;
constexpr CursorHandle kNoCursor = 0;

class ICursors {
 public:
  virtual ~ICursors() = default;
  // kNoCursor when the shape or the pictures cannot be made into a cursor.
  virtual CursorHandle System(SystemCursor shape) = 0;
  virtual CursorHandle Create(const CursorPictures& pictures) = 0;
  // The cursor shown over the window from now on.
  virtual void Set(CursorHandle cursor) = 0;
  // Releases a cursor; one that is shown gives way to the system's default.
  virtual void Destroy(CursorHandle cursor) = 0;
};

}  // namespace plat
