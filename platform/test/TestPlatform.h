// The recording test back end: a virtual clock, an off-screen window that keeps every
// presented frame, scripted events and key state, scripted message-box answers and recorded
// process starts. Nothing here needs a display, a sound card or the real clock.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Joystick.h"
#include "platform/Platform.h"
#include "platform/ffmpeg/FfmpegMovies.h"
#include "platform/test/TestCdDrive.h"
#include "platform/test/TestDialogHost.h"
#include "platform/test/TestFont.h"
#include "platform/test/TestMidiOutput.h"
#include "platform/test/TestSoundDevice.h"
#include "platform/test/TestTimerService.h"

namespace plat::test {

class VirtualClock : public IClock {
 public:
  uint32_t Now() override { return now_.load(); }
  void Relax() override { now_.fetch_add(relaxStep_); }
  void Sleep(uint32_t ms) override { now_.fetch_add(ms); }
  void Set(uint32_t ms) { now_.store(ms); }
  void Advance(uint32_t ms) { now_.fetch_add(ms); }
  // Milliseconds Relax adds (1 by default).
  void SetRelaxStep(uint32_t ms) { relaxStep_ = ms; }
  // The local time: the day `localDays` after 1 January 1970 (5 March 2004 unless a test sets
  // it) at `localMsOfDay`, moved on by the virtual clock's milliseconds.
  SystemTime LocalTime() override {
    const uint64_t ms = uint64_t{localMsOfDay} + now_.load();
    return TimeFromDays(localDays + static_cast<int64_t>(ms / 86400000u), static_cast<uint32_t>(ms % 86400000u));
  }
  int64_t localDays = 12482;
  uint32_t localMsOfDay = (9 * 60 + 7) * 60000u;  // 09:07

 private:
  std::atomic<uint32_t> now_{0};
  uint32_t relaxStep_ = 1;
};

struct PresentRecord {
  uint32_t time = 0;
  Rect rect;
  std::vector<uint8_t> pixels;  // the rectangle's rows, 4 bytes a pixel, tightly packed
};

struct ScrollRecord {
  uint32_t time = 0;
  int dx = 0;
  int dy = 0;
  Region uncovered;
};

class TestWindow : public IWindow {
 public:
  TestWindow();
  DisplayInfo Desktop() override { return desktop; }
  bool HasMode(int width, int height, int bpp) override;
  bool Create(const std::string& title, bool fullScreen, int x, int y) override;
  void Destroy() override { exists_ = false; }
  bool Exists() override { return exists_; }
  bool SetFullScreen(bool on) override;
  bool IsFullScreen() override { return fullScreen_; }
  void SetPosition(int x, int y) override { pos_ = {x, y}; }
  Point GetPosition() override { return pos_; }
  void Show() override { visible_ = true; minimized_ = false; }
  void Minimize() override { minimized_ = true; }
  void Restore() override { minimized_ = false; }
  void Raise() override { minimized_ = false; ++raiseCount; }
  bool IsVisible() override { return exists_ && visible_; }
  bool IsMinimized() override { return minimized_; }
  void SetIcon(const std::vector<uint8_t>& pixels) override { icon = pixels; }
  void Present(const Rect& rect, const uint8_t* pixels, int pitch) override;
  Region ScrollPicture(int dx, int dy) override;
  void ShowVideoLayer(const Rect& rect, const uint8_t* pixels, int pitch) override;
  void HideVideoLayer() override;
  Point CursorPos() override { return cursor; }
  void SetCursorPos(Point p) override { cursor = p; }
  void ClipCursor(const Rect* r) override;
  void CaptureMouse(bool on) override { captured = on; }

  // The composed screen as last presented (640x480, 4 bytes a pixel).
  std::vector<uint8_t> Screen() const;
  uint32_t PixelAt(int x, int y) const;  // 0xXXRRGGBB read from the B, G, R, x bytes
  std::vector<PresentRecord> Presents() const;
  size_t PresentCount() const;
  void ClearPresents();
  std::vector<ScrollRecord> Scrolls() const;
  // Every picture shown on the video layer (its rectangle cut to the client area, the pixels
  // of that part), and whether the layer is shown now.
  std::vector<PresentRecord> VideoFrames() const;
  bool VideoLayerShown() const;

  // Settings a test may change before start-up.
  DisplayInfo desktop{1920, 1080, 32};
  std::vector<DisplayInfo> modes{{640, 480, 32}, {640, 480, 16}};
  bool refuseFullScreen = false;  // make display changes fail
  bool keepPresentPixels = true;  // record the pixels of every present
  IClock* clock = nullptr;        // stamps the presents

  // Observed state.
  std::string title;
  Point cursor{100, 100};
  bool clipped = false;
  Rect clip;
  bool captured = false;
  int raiseCount = 0;
  std::vector<uint8_t> icon;  // as last set
  int createCount = 0;
  int fullScreenChanges = 0;

 private:
  mutable std::mutex mutex_;
  std::vector<uint8_t> screen_;
  std::vector<PresentRecord> presents_;
  std::vector<ScrollRecord> scrolls_;
  std::vector<PresentRecord> videoFrames_;
  bool videoShown_ = false;
  bool exists_ = false;
  bool visible_ = false;
  bool minimized_ = false;
  bool fullScreen_ = false;
  Point pos_{};
};

// Scripted event queue. Events may be timed: they are delivered once the virtual clock
// reaches their time. A key or button event sets the device's state when it is queued (a timed
// one when it falls due), and the state as of the event being dispatched when Poll hands it out.
class TestEvents : public IEvents {
 public:
  explicit TestEvents(IClock* clock) : clock_(clock) {}
  bool Poll(Event& out) override;
  bool Wait(Event& out, uint32_t timeoutMs) override;
  void Post(Event event) override;
  int16_t GetKeyState(int virtualKey) override;
  int16_t GetAsyncKeyState(int virtualKey) override;

  // Queue an event now or at a clock time.
  void Push(Event event) { Post(std::move(event)); }
  void PushAt(uint32_t time, Event event);
  // The physical state of a key or button (1 left, 2 right, 4 middle, or any key code), on the
  // device and as the handlers see it, without an event.
  void SetKeyDown(int virtualKey, bool down);
  // Helpers that queue a key or button press and set the physical state alike.
  void PressKey(int virtualKey);
  void ReleaseKey(int virtualKey);
  size_t Pending() const;

 private:
  struct Timed {
    uint32_t time;
    Event event;
  };
  // The device's state that a key or button event leaves (mutex_ held).
  void ApplyPhysical(const Event& event);
  IClock* clock_;
  mutable std::mutex mutex_;
  std::deque<Event> queue_;
  std::vector<Timed> timed_;
  std::array<bool, 256> down_{};       // the device
  std::array<bool, 256> delivered_{};  // as the events handed out leave it
  std::array<bool, 256> pressedSinceQuery_{};
};

struct MessageBoxCall {
  std::string text;
  std::string caption;
  unsigned flags = 0;
};

class TestMessageBox : public IMessageBox {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned flags) override;
  // Answers given in order; when they run out the box's default button answers.
  std::deque<int> answers;
  std::vector<MessageBoxCall> calls;
};

struct ProcessCall {
  std::vector<std::string> argv;  // for OpenDocument: {"open", target}
  bool wait = false;
};

class TestProcess : public IProcess {
 public:
  bool Run(const std::vector<std::string>& argv, bool wait, int* exitCode) override;
  bool OpenDocument(const std::string& target) override;
  bool SetThreadPriority(ThreadPriority priority) override;
  std::vector<ProcessCall> calls;
  std::vector<ThreadPriority> priorities;  // every priority asked, in order
  bool succeed = true;
  int exitCode = 0;
};

// Cursors kept as records: what was made from which shape or pictures, which one is shown
// since when, and which were released.
class TestCursors : public ICursors {
 public:
  explicit TestCursors(IClock* clock) : clock_(clock) {}
  struct Made {
    bool system = false;
    SystemCursor shape = SystemCursor::Arrow;
    CursorPictures pictures;
    bool released = false;
  };
  CursorHandle System(SystemCursor shape) override;
  CursorHandle Create(const CursorPictures& pictures) override;
  void Set(CursorHandle cursor) override;
  void Destroy(CursorHandle cursor) override;

  // The image of the shown cursor that is on the screen now (by the clock), or -1 for none.
  int ShownImage() const;
  // Cursors made and not released.
  size_t Live() const;

  std::vector<Made> made;  // handle h is made[h - 1]
  CursorHandle shown = kNoCursor;
  uint32_t shownSince = 0;
  int setCount = 0;
  bool refuse = false;  // make every creation fail

 private:
  IClock* clock_;
};

// Joystick 1 as a test sets it.
class TestJoystick : public IJoystick {
 public:
  bool Read(JoystickReading& out) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!present) return false;
    out = state;
    return true;
  }
  void Set(const JoystickReading& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    state = r;
  }
  void SetButtons(uint32_t buttons) {
    std::lock_guard<std::mutex> lock(mutex_);
    state.buttons = buttons;
  }
  bool present = true;
  // At rest: centred on axes from -100 to 100.
  JoystickReading state{0, 0, 0, -100, 100, -100, 100};

 private:
  std::mutex mutex_;
};

// All test services together; Install makes them the platform's.
struct TestPlatform {
  TestPlatform();
  void Install();
  VirtualClock clock;
  TestWindow window;
  TestEvents events{&clock};
  TestMessageBox messageBox;
  TestProcess process;
  TestSoundDevice sound{&clock};
  TestCursors cursors{&clock};
  TestFontService fonts;
  TestJoystick joystick;
  TestDialogHost dialogs{&clock, &window};
  bool soundInstalled = true;  // false: no sound output, as when none could be opened
  // The CD drive over the track files of its disc folder, playing through `sound`.
  TestCdDrive cd{&sound, &events};
  bool cdInstalled = true;     // false: no CD drive at all
  // Timer events on the virtual clock, and the recording MIDI output; like a machine without
  // a sound font, there is no MIDI output unless a test installs it.
  TestTimerService timers{&clock};
  TestMidiOutput midi{&clock};
  bool midiInstalled = false;
  // Movies on the virtual clock: pictures and sound wait for the decoder (platform/ffmpeg).
  ffmpeg::CFfmpegMovieService movies{true};
  bool moviesInstalled = true;
  std::string lockFolder;
};

}  // namespace plat::test
