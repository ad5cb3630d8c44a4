// SDL cursors for the game's cursor manager.
#include "platform/sdl/SdlCursors.h"

#include <SDL2/SDL.h>

#include <map>
#include <vector>

namespace plat::sdl {
namespace {

// The up arrow has no SDL shape of its own: it is drawn, 32 x 32, black on white.
CursorPictures UpArrowPictures() {
  CursorImage im;
  im.width = im.height = 32;
  // The hot spot is the tip: row 0 of the head holds the single pixel x = 15.
  im.hotX = 15;
  im.hotY = 0;
  im.rgba.assign(32 * 32 * 4, 0);
  auto inside = [](int x, int y) {
    if (y < 0 || y >= 28 || x < 0 || x >= 32) return false;
    // Each row is one pixel wider on both sides: row 0 is x = 15 alone, row 13 is x = 2 to 28. The
    // stem is centred on the same column.
    if (y < 14) return x >= 15 - y && x <= 15 + y;  // the head
    return x >= 12 && x <= 18;                     // the stem
  };
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (!inside(x, y)) continue;
      // A filled pixel with an unfilled neighbour on one of its four sides is outline. `inside`
      // answers false beyond the picture, so the tip at (15, 0) may ask about y = -1.
      const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
      uint8_t* p = &im.rgba[(static_cast<size_t>(y) * 32 + x) * 4];
      p[0] = p[1] = p[2] = edge ? 0 : 255;
      p[3] = 255;
    }
  CursorPictures pictures;
  pictures.images.push_back(std::move(im));
  return pictures;
}

// SDL calls this on its timer thread, so it touches no cursor state and just pushes an event. The
// loop that wakes for it pumps, and the pump runs Step.
Uint32 WakeLoop(Uint32, void*) {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  SDL_PushEvent(&e);
  return 0;  // once
}

// Keeps SDL cursors under handles and animates the one shown. Set restarts the animation and calls
// Step, which shows the due picture and starts a timer for the next one; the timer's event leads
// to StepSdlCursor and so to Step again.
class SdlCursors : public ICursors {
 public:
  ~SdlCursors() override {
    if (timer_) SDL_RemoveTimer(timer_);
    for (auto& [handle, entry] : cursors_) Free(entry);
  }

  CursorHandle System(SystemCursor shape) override {
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    switch (shape) {
      case SystemCursor::UpArrow: return Create(UpArrowPictures());
      case SystemCursor::Wait: id = SDL_SYSTEM_CURSOR_WAIT; break;
      case SystemCursor::SizeWestEast: id = SDL_SYSTEM_CURSOR_SIZEWE; break;
      case SystemCursor::SizeNorthwestSoutheast: id = SDL_SYSTEM_CURSOR_SIZENWSE; break;
      case SystemCursor::SizeNorthSouth: id = SDL_SYSTEM_CURSOR_SIZENS; break;
      case SystemCursor::SizeNortheastSouthwest: id = SDL_SYSTEM_CURSOR_SIZENESW; break;
      case SystemCursor::SizeAll: id = SDL_SYSTEM_CURSOR_SIZEALL; break;
      case SystemCursor::No: id = SDL_SYSTEM_CURSOR_NO; break;
      case SystemCursor::Arrow: id = SDL_SYSTEM_CURSOR_ARROW; break;
      case SystemCursor::TextBeam: id = SDL_SYSTEM_CURSOR_IBEAM; break;
      case SystemCursor::Cross: id = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
      case SystemCursor::AppStarting: id = SDL_SYSTEM_CURSOR_WAITARROW; break;
    }
    SDL_Cursor* c = SDL_CreateSystemCursor(id);
    if (!c) return kNoCursor;
    return Add(Entry{{c}, {}});
  }

  // All or nothing: if a picture fails or a step names a picture that is not there, the frames
  // made so far are freed and kNoCursor comes back.
  CursorHandle Create(const CursorPictures& pictures) override {
    Entry entry;
    for (const CursorImage& im : pictures.images) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(im.rgba.data()), im.width, im.height,
                                                          32, im.width * 4, SDL_PIXELFORMAT_RGBA32);
      SDL_Cursor* c = s ? SDL_CreateColorCursor(s, im.hotX, im.hotY) : nullptr;
      // The SDL cursor has its own copy of the pixels, so the surface can go at once.
      if (s) SDL_FreeSurface(s);
      if (!c) {
        Free(entry);
        return kNoCursor;
      }
      entry.frames.push_back(c);
    }
    if (entry.frames.empty()) return kNoCursor;
    // Checked here because Step indexes `frames` with the step's image and does no check of its
    // own.
    for (const CursorStep& step : pictures.steps)
      if (step.image >= entry.frames.size()) {
        Free(entry);
        return kNoCursor;
      }
    entry.steps = pictures.steps;
    return Add(std::move(entry));
  }

  void Set(CursorHandle cursor) override {
    auto it = cursors_.find(cursor);
    if (it == cursors_.end()) return;
    shown_ = cursor;
    shownSince_ = SDL_GetTicks();
    // SIZE_MAX matches no real step, so Step sets the SDL cursor even when the new cursor starts
    // at the same step number the old one was on.
    shownStep_ = SIZE_MAX;
    Step();
  }

  void Destroy(CursorHandle cursor) override {
    auto it = cursors_.find(cursor);
    if (it == cursors_.end()) return;
    if (shown_ == cursor) {
      // The shown cursor is replaced before its SDL object is freed below, and Step then finds
      // nothing to animate.
      SDL_SetCursor(SDL_GetDefaultCursor());
      shown_ = kNoCursor;
    }
    Free(it->second);
    cursors_.erase(it);
  }

  void Step() {
    auto it = cursors_.find(shown_);
    if (it == cursors_.end()) return;
    const Entry& e = it->second;
    uint32_t untilNext = 0;
    // The time shown is an unsigned difference, so it stays right when SDL's tick counter wraps.
    const size_t step = CursorStepAt(e.steps, SDL_GetTicks() - shownSince_, &untilNext);
    if (step != shownStep_) {
      shownStep_ = step;
      // A cursor without steps is a still one and shows its first picture; Create has made sure
      // there is one.
      SDL_SetCursor(e.frames[e.steps.empty() ? 0 : e.steps[step].image]);
    }
    if (e.steps.size() > 1) {
      // Step also runs on pumps the timer did not cause, so the pending timer is replaced;
      // otherwise timers would pile up.
      if (timer_) SDL_RemoveTimer(timer_);
      timer_ = SDL_AddTimer(untilNext, WakeLoop, nullptr);
    }
  }

 private:
  struct Entry {
    std::vector<SDL_Cursor*> frames;
    std::vector<CursorStep> steps;
  };
  static void Free(Entry& e) {
    for (SDL_Cursor* c : e.frames) SDL_FreeCursor(c);
    e.frames.clear();
  }
  CursorHandle Add(Entry e) {
    const CursorHandle h = next_++;
    cursors_.emplace(h, std::move(e));
    return h;
  }

  std::map<CursorHandle, Entry> cursors_;
  CursorHandle next_ = 1;
  CursorHandle shown_ = kNoCursor;
  uint32_t shownSince_ = 0;
  size_t shownStep_ = SIZE_MAX;
  SDL_TimerID timer_ = 0;
};

SdlCursors* g_cursors = nullptr;

}  // namespace

ICursors* OpenSdlCursors() {
  if (!g_cursors) g_cursors = new SdlCursors;
  return g_cursors;
}

// Deleting the object frees its SDL cursors and timer, so this has to run before SDL_Quit.
void CloseSdlCursors() {
  delete g_cursors;
  g_cursors = nullptr;
}

void StepSdlCursor() {
  if (g_cursors) g_cursors->Step();
}

}  // namespace plat::sdl
