// Recording implementations of the platform services for tests.
#include "platform/test/TestPlatform.h"

#include <algorithm>
#include <cstring>

#include "platform/FrameScroll.h"
#include "platform/InstanceLock.h"

namespace plat::test {
namespace {

// The key or button whose state an event changes (key 0: none), and whether it goes down.
struct KeyChange {
  int key = 0;
  bool down = false;
};

// An event that is neither key nor button gives key 0 with `down` still true, so callers must test
// the key before they use `down`.
KeyChange KeyChangeOf(const Event& event) {
  // Keys and buttons are physically down from their press to their release, as on a keyboard.
  KeyChange c;
  if (event.type == EventType::KeyDown || event.type == EventType::SysKeyDown || event.type == EventType::KeyUp)
    c.key = event.key & 0xFF;
  else if (event.type == EventType::ButtonDown || event.type == EventType::DoubleClick || event.type == EventType::ButtonUp)
    c.key = event.button == 3 ? 0x04 : event.button;  // the key codes of the left, right and middle buttons
  c.down = event.type != EventType::KeyUp && event.type != EventType::ButtonUp;
  return c;
}

// A key in a state of 256 keys; the generic modifier codes follow their left and right keys.
bool IsDownIn(const std::array<bool, 256>& down, int k) {
  if (down[k]) return true;
  if (k == 0x10 || k == 0x11 || k == 0x12) {
    // Maps the three generic codes to pairs: 0x10 to 0xA0 and 0xA1, 0x11 to 0xA2 and 0xA3, 0x12 to
    // 0xA4 and 0xA5.
    const int left = 0xA0 + (k - 0x10) * 2;
    return down[left] || down[left + 1];
  }
  return false;
}

}  // namespace

TestWindow::TestWindow() : screen_(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4, 0) {}

bool TestWindow::HasMode(int width, int height, int bpp) {
  return std::any_of(modes.begin(), modes.end(), [&](const DisplayInfo& m) {
    return m.width == width && m.height == height && m.bitsPerPixel == bpp;
  });
}

bool TestWindow::Create(const std::string& t, bool fullScreen, int x, int y) {
  title = t;
  exists_ = true;
  visible_ = false;
  minimized_ = false;
  fullScreen_ = fullScreen;
  pos_ = {x, y};
  ++createCount;
  return true;
}

bool TestWindow::SetFullScreen(bool on) {
  // Only the switch to full screen can be refused; going back to a window still works.
  if (refuseFullScreen && on) return false;
  // Asking for the mode already set succeeds but is not counted.
  if (on != fullScreen_) ++fullScreenChanges;
  fullScreen_ = on;
  return true;
}

void TestWindow::ClipCursor(const Rect* r) {
  // Null lifts the clipping; `clip` then keeps the last rectangle, so it means something only
  // while `clipped` is true.
  clipped = r != nullptr;
  if (r) clip = *r;
}

// `pixels` is the top-left of a whole screen picture, not of the rectangle. Clipping to the screen
// first keeps the row copies within `screen_`; a call with nothing left to draw leaves no record.
void TestWindow::Present(const Rect& rectIn, const uint8_t* pixels, int pitch) {
  const Rect rect = Intersect(rectIn, Rect{0, 0, kScreenWidth, kScreenHeight});
  if (rect.IsEmpty() || !pixels) return;
  PresentRecord rec;
  rec.time = clock ? clock->Now() : 0;
  rec.rect = rect;
  const size_t rowBytes = static_cast<size_t>(rect.Width()) * 4;
  std::lock_guard<std::mutex> lock(mutex_);
  if (keepPresentPixels) rec.pixels.resize(rowBytes * rect.Height());
  for (int y = rect.top; y < rect.bottom; ++y) {
    // With a pitch of 2560, left 10 and top 2, the first row is read from byte 2 * 2560 + 10 * 4 =
    // 5160.
    const uint8_t* src = pixels + static_cast<ptrdiff_t>(y) * pitch + static_cast<ptrdiff_t>(rect.left) * 4;
    std::memcpy(&screen_[(static_cast<size_t>(y) * kScreenWidth + rect.left) * 4], src, rowBytes);
    if (keepPresentPixels) std::memcpy(&rec.pixels[(y - rect.top) * rowBytes], src, rowBytes);
  }
  presents_.push_back(std::move(rec));
}

Region TestWindow::ScrollPicture(int dx, int dy) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The lock is held over the scroll because it works on the same `screen_` that Present writes.
  // The uncovered region is both recorded and returned to the caller.
  ScrollRecord rec{clock ? clock->Now() : 0, dx, dy, ScrollFrame(screen_.data(), dx, dy)};
  scrolls_.push_back(rec);
  return rec.uncovered;
}

std::vector<ScrollRecord> TestWindow::Scrolls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return scrolls_;
}

// The video picture goes only into its own record and never into `screen_`, so Screen and PixelAt
// don't show it. An empty rectangle or null pixels are still recorded, without pixels, and the
// layer counts as shown.
void TestWindow::ShowVideoLayer(const Rect& rectIn, const uint8_t* pixels, int pitch) {
  const Rect rect = Intersect(rectIn, Rect{0, 0, kScreenWidth, kScreenHeight});
  PresentRecord rec;
  rec.time = clock ? clock->Now() : 0;
  rec.rect = rect;
  if (!rect.IsEmpty() && pixels) {
    // The pixels point at the unclipped rectangle's top-left.
    const size_t rowBytes = static_cast<size_t>(rect.Width()) * 4;
    rec.pixels.resize(rowBytes * rect.Height());
    for (int y = rect.top; y < rect.bottom; ++y)
      std::memcpy(&rec.pixels[(y - rect.top) * rowBytes],
                  pixels + static_cast<ptrdiff_t>(y - rectIn.top) * pitch + static_cast<ptrdiff_t>(rect.left - rectIn.left) * 4,
                  rowBytes);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  videoShown_ = true;
  videoFrames_.push_back(std::move(rec));
}

void TestWindow::HideVideoLayer() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The frames recorded so far stay readable through VideoFrames.
  videoShown_ = false;
}

std::vector<PresentRecord> TestWindow::VideoFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return videoFrames_;
}

bool TestWindow::VideoLayerShown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return videoShown_;
}

std::vector<uint8_t> TestWindow::Screen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return screen_;
}

// The first byte of the pixel becomes the lowest: bytes 11 22 33 (hex) give 0x332211, and the
// fourth is left out. The position must lie on the screen, as it is not clipped here.
uint32_t TestWindow::PixelAt(int x, int y) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint8_t* p = &screen_[(static_cast<size_t>(y) * kScreenWidth + x) * 4];
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16);
}

std::vector<PresentRecord> TestWindow::Presents() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return presents_;
}

size_t TestWindow::PresentCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return presents_.size();
}

void TestWindow::ClearPresents() {
  std::lock_guard<std::mutex> lock(mutex_);
  presents_.clear();
}

bool TestEvents::Poll(Event& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (CInstanceLock::TakeRaiseRequest()) {
    Event raise;
    raise.type = EventType::RaiseRequest;
    queue_.push_back(std::move(raise));
  }
  const uint32_t now = clock_->Now();
  // Timed events are kept in time order: those that are due join the queue.
  while (!timed_.empty() && static_cast<int32_t>(now - timed_.front().time) >= 0) {
    // The key goes physically down when its event falls due, even if older events in the queue are
    // delivered first. It must come before the move, which may empty the event.
    ApplyPhysical(timed_.front().event);
    queue_.push_back(std::move(timed_.front().event));
    timed_.erase(timed_.begin());
  }
  if (queue_.empty()) return false;
  out = std::move(queue_.front());
  queue_.pop_front();
  // The delivered state changes only as the event is handed out, so GetKeyState agrees with the
  // events the caller has seen while GetAsyncKeyState may be ahead.
  if (const KeyChange change = KeyChangeOf(out); change.key > 0) delivered_[change.key] = change.down;
  return true;
}

bool TestEvents::Wait(Event& out, uint32_t timeoutMs) {
  if (Poll(out)) return true;
  // Nothing real is waited for: the virtual clock moves to the end of the wait, or to the next
  // timed event when that comes first. A pass that waits for nothing (a zero wait) and a wait
  // without limit and without a timed event still let the clock's relax step go by, so that a
  // loop of such passes moves on in time as it would on the real clock.
  auto* vc = dynamic_cast<VirtualClock*>(clock_);
  bool jump = false;
  uint32_t target = 0;
  {
    // The lock covers the choice of the target only: Poll takes the same mutex, which can't be
    // locked twice by one thread.
    std::lock_guard<std::mutex> lock(mutex_);
    const uint32_t now = clock_->Now();
    if (timeoutMs != 0 && timeoutMs != kWaitForever) {
      jump = true;
      target = now + timeoutMs;
    }
    // At now = 1000 with a timeout of 100 the target is 1100; a timed event at 1040 brings it down
    // to 1040, one at 1200 leaves it.
    if (timeoutMs != 0 && !timed_.empty() && (!jump || static_cast<int32_t>(timed_.front().time - target) < 0)) {
      jump = true;
      target = timed_.front().time;
    }
    // The clock may have moved on since the Poll above; a target no longer ahead ends the wait
    // rather than setting the clock back.
    if (jump && static_cast<int32_t>(target - now) <= 0) return false;
  }
  if (jump && vc) vc->Set(target);
  else clock_->Relax();
  return Poll(out);
}

// The caller must hold `mutex_`.
void TestEvents::ApplyPhysical(const Event& event) {
  const KeyChange change = KeyChangeOf(event);
  if (change.key <= 0) return;
  down_[change.key] = change.down;
  if (change.down) pressedSinceQuery_[change.key] = true;
}

void TestEvents::Post(Event event) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A posted key is physically down at once, though GetKeyState reports it only after Poll has
  // delivered the event.
  ApplyPhysical(event);
  queue_.push_back(std::move(event));
}

void TestEvents::PushAt(uint32_t time, Event event) {
  std::lock_guard<std::mutex> lock(mutex_);
  // After the events of the same time already waiting, so that equal times keep their order.
  const auto at = std::upper_bound(timed_.begin(), timed_.end(), time,
                                   [](uint32_t t, const Timed& other) { return t < other.time; });
  timed_.insert(at, {time, std::move(event)});
}

int16_t TestEvents::GetKeyState(int virtualKey) {
  std::lock_guard<std::mutex> lock(mutex_);
  return IsDownIn(delivered_, virtualKey & 0xFF) ? static_cast<int16_t>(0x8000) : 0;
}

int16_t TestEvents::GetAsyncKeyState(int virtualKey) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int k = virtualKey & 0xFF;
  int16_t v = IsDownIn(down_, k) ? static_cast<int16_t>(0x8000) : 0;
  // The low bit tells of a press since the last query of this code, and the query clears it: a key
  // pressed and released in between gives 1, then 0.
  if (pressedSinceQuery_[k]) v |= 1;
  pressedSinceQuery_[k] = false;
  return v;
}

// Sets the physical and the delivered state together without queueing an event, as for a key held
// before the program began to read events.
void TestEvents::SetKeyDown(int virtualKey, bool down) {
  std::lock_guard<std::mutex> lock(mutex_);
  down_[virtualKey & 0xFF] = down;
  delivered_[virtualKey & 0xFF] = down;
  if (down) pressedSinceQuery_[virtualKey & 0xFF] = true;
}

void TestEvents::PressKey(int virtualKey) {
  Event e;
  e.type = EventType::KeyDown;
  e.key = virtualKey;
  Post(std::move(e));
}

void TestEvents::ReleaseKey(int virtualKey) {
  Event e;
  e.type = EventType::KeyUp;
  e.key = virtualKey;
  Post(std::move(e));
}

size_t TestEvents::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Timed events that are not yet due count too.
  return queue_.size() + timed_.size();
}

int TestMessageBox::Show(const std::string& text, const std::string& caption, unsigned flags) {
  calls.push_back({text, caption, flags});
  // Scripted answers are used up in order; after the last one, each box gets the default answer
  // for its flags.
  if (answers.empty()) return DefaultAnswer(flags);
  const int a = answers.front();
  answers.pop_front();
  return a;
}

bool TestProcess::Run(const std::vector<std::string>& argv, bool wait, int* code) {
  calls.push_back({argv, wait});
  // The exit code is filled in even when the run is set to fail.
  if (code) *code = exitCode;
  return succeed;
}

bool TestProcess::OpenDocument(const std::string& target) {
  calls.push_back({{"open", target}, false});
  return succeed;
}

bool TestProcess::SetThreadPriority(ThreadPriority priority) {
  priorities.push_back(priority);
  return succeed;
}

CursorHandle TestCursors::System(SystemCursor shape) {
  if (refuse) return kNoCursor;
  Made m;
  m.system = true;
  m.shape = shape;
  made.push_back(std::move(m));
  // A handle is the cursor's place in `made` counted from 1, so the first cursor made is 1 and its
  // entry is `made[0]`.
  return static_cast<CursorHandle>(made.size());
}

CursorHandle TestCursors::Create(const CursorPictures& pictures) {
  if (refuse || pictures.images.empty()) return kNoCursor;
  Made m;
  m.pictures = pictures;
  made.push_back(std::move(m));
  return static_cast<CursorHandle>(made.size());
}

void TestCursors::Set(CursorHandle cursor) {
  shown = cursor;
  // Setting a cursor, even the one already shown, starts its animation from the first step again.
  shownSince = clock_->Now();
  ++setCount;
}

void TestCursors::Destroy(CursorHandle cursor) {
  if (cursor == kNoCursor || cursor > made.size()) return;
  // Only marked, never erased: erasing would shift the entries behind it and make their handles
  // point at other cursors.
  made[cursor - 1].released = true;
  if (shown == cursor) shown = kNoCursor;
}

int TestCursors::ShownImage() const {
  if (shown == kNoCursor || made[shown - 1].released) return -1;
  const CursorPictures& p = made[shown - 1].pictures;
  // System cursors and still pictures have no steps and count as image 0; -1 is kept for no cursor
  // shown.
  if (p.steps.empty()) return 0;
  return static_cast<int>(p.steps[CursorStepAt(p.steps, clock_->Now() - shownSince, nullptr)].image);
}

size_t TestCursors::Live() const {
  return static_cast<size_t>(std::count_if(made.begin(), made.end(), [](const Made& m) { return !m.released; }));
}

// The window stamps its records with this clock; without it their times would all be 0.
TestPlatform::TestPlatform() { window.clock = &clock; }

// The switches such as `soundInstalled` are read here once, so a test must set them before it
// calls Install. A service switched off is passed as null.
void TestPlatform::Install() {
  Services s;
  s.clock = &clock;
  s.window = &window;
  s.events = &events;
  s.messageBox = &messageBox;
  s.process = &process;
  s.sound = soundInstalled ? &sound : nullptr;
  // The system mixer and the CD drive are parts of the sound output.
  s.mixer = soundInstalled ? &sound : nullptr;
  // The drive needs both switches: without sound there is no CD either, whatever `cdInstalled`
  // says.
  s.cdDrive = soundInstalled && cdInstalled ? &cd : nullptr;
  s.cursors = &cursors;
  s.fonts = &fonts;
  s.timers = &timers;
  s.midiOut = midiInstalled ? &midi : nullptr;
  s.movies = moviesInstalled ? &movies : nullptr;
  s.joystick = &joystick;
  s.dialogs = &dialogs;
  s.lockFolder = lockFolder;
  plat::Install(s);
  CInstanceLock::InstallRaiseHandler();
}

}  // namespace plat::test
