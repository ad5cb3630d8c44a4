// veltharn-tool run: plays a game folder on the test back end (virtual clock, no window, no sound
// card) with scripted input, and prints what it showed and how the story ended.
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "platform/Keys.h"
#include "platform/test/TestPlatform.h"
#include "scenario/ScenarioEngine.h"
#include "screen/MessageWindowSet.h"
#include "stage/Stage.h"
#include "tools/cli/Command.h"

namespace {

constexpr uint32_t kFrameMs = 17;
constexpr uint32_t kTapMs = 50;  // how long a key or button of the input script stays down
// While the program sleeps the clock moves on in steps of this many ms, the sound mixed along.
constexpr uint32_t kMixStepMs = 10;
// How much of the game's clock a run without --frames plays at most (the help names it).
constexpr uint32_t kBoundMs = 30 * 60 * 1000;

const char kHelp[] =
    "usage: veltharn-tool run GAME-FOLDER [options]\n"
    "\n"
    "Plays the game in GAME-FOLDER as the program does, on the test back end: a virtual clock\n"
    "starting at 0 that moves on to the story's next deadline at once (a 10 s timed wait takes\n"
    "no real time, and random draws repeat from run to run), no window and no sound card (the\n"
    "sound is mixed along the clock in steps of 10 ms, so that the sounds a story waits for end\n"
    "on time and the music's position and the CD's notices come as they would). The setup\n"
    "file is read and written back at the end as the program does. A run ends with the story,\n"
    "after the --frames limit, or, without --frames, after 30 minutes of the game's clock.\n"
    "\n"
    "It prints one item a line:\n"
    "  box: TEXT      every message box, as it is shown (answered with its default button;\n"
    "                 a line break in TEXT is printed as \\n)\n"
    "  end: normal    the story ran to its end\n"
    "  end: stopped   the story stopped on an error, or the game did not start\n"
    "  end: running   the --frames limit came first, or 30 minutes of the game's clock without\n"
    "                 --frames (a line on standard error then says so)\n"
    "  var N = V      with --dump vars: every script variable that is not 0\n"
    "  flag N         with --dump flags: every script flag that is set\n"
    "  history: TEXT  with --dump history: every line of the message history, oldest first,\n"
    "                 printable ASCII as it stands and every other byte as \\xNN (a line's size\n"
    "                 and italic style come first, as \\x09 and three digits)\n"
    "The exit code is 0 for end: normal, 1 for end: stopped, 3 for end: running, 2 for bad use.\n"
    "\n"
    "options:\n";

const char kInputHelp[] =
    "\n"
    "The input SCRIPT is a text file of one event a line, '#' starting a comment:\n"
    "  TIME key NAME [down|up]              a key: pressed, released 50 ms later (or only down/up)\n"
    "  TIME button left|right|middle X Y [down|up]   a mouse button at (X, Y), likewise\n"
    "  TIME move X Y                        the mouse pointer moves to (X, Y)\n"
    "TIME is milliseconds of the game's clock from the start; X and Y are window pixels (0-639,\n"
    "0-479). NAME is a letter, a digit, F1-F24, Return, Escape, Space, Tab, Back, Up, Down, Left,\n"
    "Right, PageUp, PageDown, Home, End, Insert, Delete, Shift, Ctrl, Alt, or a key code (0x..).\n"
    "A key or button pressed at time 0 is held as the game starts (F8 or W then force a window).\n"
    "Example:  1500 key Return\n"
    "          2000 button left 320 240\n";

// --- options: each is one row of kOptions and, where it keeps a value, a field here -----------

struct RunOptions {
  // Empty until the first argument that is no option fills it; a second one is refused.
  std::string folder;
  long long frames = -1;  // -1: no limit
  std::string input;
  long long clickEvery = 0;  // 0: no clicks of its own
  bool dumpVariables = false;
  bool dumpFlags = false;
  bool dumpHistory = false;
};

// What --dump can print, in the order printed; "all" is every one of them.
struct DumpInfo {
  const char* name;
  // The member pointer ties a dump's name to its flag, so SetDump and the end of Run work from the
  // same table.
  bool RunOptions::*wanted;
  void (*print)(CMainWnd& window);
};

// The window may have no engine, and then nothing is printed. Zero variables are left out, so a
// missing number means 0.
void PrintVariables(CMainWnd& window) {
  if (!window.engine) return;
  CVariableStore& vars = window.engine->Variables();
  for (int32_t i = 0; i < vars.Count(); ++i)
    if (const int32_t v = vars.GetAt(i)) std::printf("var %d = %d\n", i, v);
}

void PrintFlags(CMainWnd& window) {
  if (!window.engine) return;
  CFlagStore& flags = window.engine->Flags();
  for (int32_t i = 0; i < flags.Count(); ++i)
    if (flags.IsSet(i)) std::printf("flag %d\n", i);
}

// The history kept by message window 0, oldest line first; the open line when it has text.
void PrintHistory(CMainWnd& window) {
  const CMessageWindow* w = window.MessageWindowSet() ? window.MessageWindowSet()->Window(0) : nullptr;
  if (!w) return;
  for (int i = w->oldest;; i = (i + 1) % CBackLogWindow::kRingSize) {
    const std::string& text = w->ring[i].text;
    if (i != w->newest || !text.empty()) {
      std::string line = "history: ";
      for (unsigned char c : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        line += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : std::string(hex);
      }
      std::printf("%s\n", line.c_str());
    }
    if (i == w->newest) break;
  }
}

// A new dump needs a flag in RunOptions, a print function and a row here; the rows are printed in
// this order.
const DumpInfo kDumps[] = {
    {"vars", &RunOptions::dumpVariables, PrintVariables},
    {"flags", &RunOptions::dumpFlags, PrintFlags},
    {"history", &RunOptions::dumpHistory, PrintHistory},
};

// The upper bound keeps frames times 17 within 32 bits: 252645135 frames make exactly 0xFFFFFFFF
// ms. Zero is accepted. errno is cleared first because strtoll sets it on overflow but does not
// reset it. The field is written even when the value is refused, which does no harm as Run then
// exits.
bool SetFrames(RunOptions& o, const std::string& value) {
  char* end = nullptr;
  errno = 0;
  o.frames = std::strtoll(value.c_str(), &end, 10);
  return !value.empty() && *end == 0 && errno == 0 && o.frames >= 0 && o.frames <= 0xFFFFFFFFll / kFrameMs;
}

// The upper bound of 0x7FFFFFFF matters to Run, which compares click times by a signed 32-bit
// difference.
bool SetClickEvery(RunOptions& o, const std::string& value) {
  char* end = nullptr;
  errno = 0;
  o.clickEvery = std::strtoll(value.c_str(), &end, 10);
  // A click is a press and its release: the interval holds both.
  return !value.empty() && *end == 0 && errno == 0 && o.clickEvery >= 2 * kTapMs && o.clickEvery <= 0x7FFFFFFF;
}

// Only the path is kept here; Run reads the script once the arguments have been parsed.
bool SetInput(RunOptions& o, const std::string& value) {
  o.input = value;
  return !value.empty();
}

bool SetDump(RunOptions& o, const std::string& value) {
  // A single name returns at its row, while "all" passes through the whole table setting each
  // flag. An unknown name sets nothing and fails. Flags are not cleared, so repeated --dump
  // options add up.
  for (const DumpInfo& d : kDumps)
    if (value == d.name || value == "all") {
      o.*d.wanted = true;
      if (value != "all") return true;
    }
  return value == "all";
}

struct OptionInfo {
  const char* name;
  const char* argument;
  const char* help;
  // Returns false for a refused value; Run then names the option and its argument and exits with
  // 2.
  bool (*apply)(RunOptions& options, const std::string& value);
};

const OptionInfo kOptions[] = {
    {"--frames", "N", "stop after N frames (17 ms each) of the game's clock (default: 30 minutes)", SetFrames},
    {"--input", "SCRIPT", "play the timed input of SCRIPT (format below)", SetInput},
    {"--click-every", "MS", "a left click at the window's centre every MS ms (100 or more)", SetClickEvery},
    {"--dump", "vars|flags|history|all", "print the story's variables, flags or history at the end (repeatable)",
     SetDump},
};

void PrintHelp(std::FILE* to) {
  std::fputs(kHelp, to);
  // The option list is built from the table, so a new row shows up in the help by itself.
  for (const OptionInfo& o : kOptions) {
    const std::string left = std::string(o.name) + " " + o.argument;
    std::fprintf(to, "  %-22s %s\n", left.c_str(), o.help);
  }
  std::fputs(kInputHelp, to);
}

// --- the input script --------------------------------------------------------------------------

struct KeyName {
  const char* name;
  int vk;
};

// Names are in lower case because KeyCode lowers the word before comparing. Several names may
// share a code.
const KeyName kKeyNames[] = {
    {"return", plat::vk::Return}, {"enter", plat::vk::Return}, {"escape", plat::vk::Escape},
    {"esc", plat::vk::Escape},    {"space", plat::vk::Space},  {"tab", plat::vk::Tab},
    {"back", plat::vk::Back},     {"up", plat::vk::Up},        {"down", plat::vk::Down},
    {"left", plat::vk::Left},     {"right", plat::vk::Right},  {"pageup", plat::vk::Prior},
    {"pagedown", plat::vk::Next}, {"home", plat::vk::Home},    {"end", plat::vk::End},
    {"insert", plat::vk::Insert}, {"delete", plat::vk::Delete}, {"shift", plat::vk::Shift},
    {"ctrl", plat::vk::Control},  {"control", plat::vk::Control}, {"alt", plat::vk::Menu},
};

std::string Lower(std::string s) {
  // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A virtual-key code by name; 0 when the name is none.
int KeyCode(const std::string& word) {
  const std::string name = Lower(word);
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return plat::vk::Letter(static_cast<char>(name[0] - 'a' + 'A'));
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return plat::vk::Key0 + (name[0] - '0');
  if (name.size() >= 2 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    const int n = std::atoi(name.c_str() + 1);
    // Rebuilding the name from the number refuses odd spellings: "f05" reads as 5, but "f5"
    // differs from it. "f1x", "f0" and "f25" give 0 as well.
    return n >= 1 && n <= 24 && name == "f" + std::to_string(n) ? plat::vk::Fn(n) : 0;
  }
  if (name.rfind("0x", 0) == 0) {
    char* end = nullptr;
    const long v = std::strtol(name.c_str() + 2, &end, 16);
    // Accepts 1 to 255 after the prefix, so "0x1b" gives 27. A bare "0x", trailing characters or a
    // zero give 0, which callers take as no key.
    return *end == 0 && name.size() > 2 && v > 0 && v < 256 ? static_cast<int>(v) : 0;
  }
  for (const KeyName& k : kKeyNames)
    if (name == k.name) return k.vk;
  return 0;
}

struct TimedEvent {
  // Counted from the start of the run; Run adds the clock's starting value when it queues the
  // event.
  uint32_t time;
  plat::Event event;
};

// Both bounds are inclusive, and the whole word must be a number. *out is written even on failure,
// so callers must test the result before using it.
bool Number(const std::string& word, long long low, long long high, long long* out) {
  char* end = nullptr;
  errno = 0;
  *out = std::strtoll(word.c_str(), &end, 10);
  return !word.empty() && *end == 0 && errno == 0 && *out >= low && *out <= high;
}

// Adds the press and release (or only the one asked for) of a key or button event.
void AddPress(std::vector<TimedEvent>& out, uint32_t time, plat::Event down, const std::string& which,
              plat::EventType upType) {
  if (which != "up") out.push_back({time, down});
  if (which == "down") return;
  plat::Event up = down;
  up.type = upType;
  // With no state given, "1500 key Return" yields a press at 1500 and a release at 1550. A lone
  // "up" happens at the stated time, without the delay.
  out.push_back({which == "up" ? time : time + kTapMs, up});
}

// Reads the input script; false with a message naming the line.
bool ReadScript(const std::string& path, std::vector<TimedEvent>* out, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // The comment is cut before the line is split, so it may follow an event. Lines left empty are
    // skipped but still counted, which keeps the line numbers in messages right.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    long long time = 0, x = 0, y = 0;
    // The time stops 50 ms short of the 32-bit limit so that the release AddPress adds cannot wrap
    // round to the start.
    if (w.size() < 2 || !Number(w[0], 0, 0xFFFFFFFFll - kTapMs, &time)) {
      *error = where + "a line starts with a time in milliseconds and an event";
      return false;
    }
    const std::string kind = Lower(w[1]);
    plat::Event e;
    if (kind == "key" && (w.size() == 3 || w.size() == 4)) {
      e.type = plat::EventType::KeyDown;
      e.key = KeyCode(w[2]);
      // An empty state means a press followed by its release.
      const std::string which = w.size() == 4 ? Lower(w[3]) : "";
      if (!e.key || (w.size() == 4 && which != "down" && which != "up")) {
        *error = where + "key NAME [down|up]: unknown key or state";
        return false;
      }
      AddPress(*out, static_cast<uint32_t>(time), e, which, plat::EventType::KeyUp);
    } else if (kind == "button" && (w.size() == 5 || w.size() == 6)) {
      const std::string name = Lower(w[2]);
      e.type = plat::EventType::ButtonDown;
      // 0 marks an unknown button name and is refused below.
      e.button = name == "left" ? 1 : name == "right" ? 2 : name == "middle" ? 3 : 0;
      const std::string which = w.size() == 6 ? Lower(w[5]) : "";
      if (!e.button || !Number(w[3], -32768, 32767, &x) || !Number(w[4], -32768, 32767, &y) ||
          (w.size() == 6 && which != "down" && which != "up")) {
        *error = where + "button left|right|middle X Y [down|up]";
        return false;
      }
      e.pos = {static_cast<int>(x), static_cast<int>(y)};
      AddPress(*out, static_cast<uint32_t>(time), e, which, plat::EventType::ButtonUp);
    } else if (kind == "move" && w.size() == 4 && Number(w[2], -32768, 32767, &x) && Number(w[3], -32768, 32767, &y)) {
      e.type = plat::EventType::MouseMove;
      e.pos = {static_cast<int>(x), static_cast<int>(y)};
      out->push_back({static_cast<uint32_t>(time), e});
    } else {
      *error = where + "unknown event (key, button or move) or wrong number of values";
      return false;
    }
  }
  // Events stay in the order of the lines and are not sorted by time. A script with nothing but
  // comments is valid and yields none.
  return true;
}

// --- the back end around the program --------------------------------------------------------

// Message boxes printed as they are shown, answered with their default button.
class PrintingMessageBox : public plat::IMessageBox {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned flags) override {
    (void)caption;
    std::string line;
    for (char c : plat::BoxText(text)) line += c == '\n' ? std::string("\\n") : std::string(1, c);
    std::printf("box: %s\n", line.c_str());
    std::fflush(stdout);
    return plat::DefaultAnswer(flags);
  }
};

// The run's clock and its events. The events of the input script and the clicks of
// --click-every fall due as the clock reaches them, and the pointer of the window follows the
// mouse events that arrive. While the program waits, the clock moves on in steps of at most
// kMixStepMs with the sound mixed along each step, so that what the sound does on its own
// (a CD's completion notice, the music position its thread samples) happens at its time, and
// a notice that arrives ends the wait as it would in a window. The clock never runs more than
// `limitMs` past `start`.
class RunClock : public plat::IEvents {
 public:
  RunClock(plat::test::TestPlatform& platform, uint32_t start, uint32_t limitMs)
      : platform_(platform), start_(start), limit_(limitMs) {}
  void PushAt(uint32_t time, plat::Event event) {
    // After the events of the same time already waiting, so that equal times keep their order.
    const auto at = std::upper_bound(timed_.begin(), timed_.end(), time,
                                     [](uint32_t t, const TimedEvent& other) { return t < other.time; });
    timed_.insert(at, {time, std::move(event)});
  }
  bool AtEnd() { return LeftToLimit() == 0; }
  // A left click (press, and release kTapMs later) at `at` every `everyMs` ms from `firstMs`.
  void ClickEvery(uint32_t firstMs, uint32_t everyMs, plat::Point at) {
    nextClick_ = firstMs;
    clickEvery_ = everyMs;
    clickAt_ = at;
  }

  bool Poll(plat::Event& out) override {
    const uint32_t now = platform_.clock.Now();
    // The clicks of --click-every are queued an interval ahead, so that a wait ends at the next.
    while (clickEvery_ && static_cast<int32_t>(nextClick_ - now) <= static_cast<int32_t>(clickEvery_)) {
      plat::Event down;
      down.type = plat::EventType::ButtonDown;
      down.button = 1;
      down.pos = clickAt_;
      plat::Event up = down;
      up.type = plat::EventType::ButtonUp;
      PushAt(nextClick_, down);
      PushAt(nextClick_ + kTapMs, up);
      nextClick_ += clickEvery_;
    }
    while (!timed_.empty() && static_cast<int32_t>(now - timed_.front().time) >= 0) {
      platform_.events.Post(std::move(timed_.front().event));
      timed_.erase(timed_.begin());
    }
    if (!platform_.events.Poll(out)) return false;
    using T = plat::EventType;
    if (out.type == T::MouseMove || out.type == T::ButtonDown || out.type == T::ButtonUp || out.type == T::DoubleClick)
      platform_.window.cursor = out.pos;
    return true;
  }
  bool Wait(plat::Event& out, uint32_t timeoutMs) override {
    if (Poll(out)) return true;
    // A wait for nothing still lets a millisecond go by, as the virtual clock's relax step
    // does, so that a loop of such passes moves on in time.
    uint32_t left = std::min(LeftToLimit(), timeoutMs == plat::kWaitForever ? UINT32_MAX : std::max<uint32_t>(timeoutMs, 1));
    if (!timed_.empty()) left = std::min(left, Ahead(timed_.front().time));
    while (left > 0) {
      const uint32_t step = std::min(left, kMixStepMs);
      platform_.clock.Advance(step);
      Mix();
      left -= step;
      if (Poll(out)) return true;
    }
    return false;
  }
  void Post(plat::Event event) override { platform_.events.Post(std::move(event)); }
  int16_t GetKeyState(int virtualKey) override { return platform_.events.GetKeyState(virtualKey); }
  int16_t GetAsyncKeyState(int virtualKey) override { return platform_.events.GetAsyncKeyState(virtualKey); }

  // The sound of the time up to now, mixed and let go: nothing listens to it.
  void Mix() {
    platform_.sound.MixToClock(kMixStepMs);
    platform_.sound.output.clear();
  }

 private:
  // Milliseconds from now to `time`, 0 once it has come.
  uint32_t Ahead(uint32_t time) {
    const int32_t d = static_cast<int32_t>(time - platform_.clock.Now());
    return d > 0 ? static_cast<uint32_t>(d) : 0;
  }
  // Milliseconds of the run that are left (the clock only moves on from the start).
  uint32_t LeftToLimit() {
    const uint32_t run = platform_.clock.Now() - start_;
    return run < limit_ ? limit_ - run : 0;
  }
  plat::test::TestPlatform& platform_;
  const uint32_t start_;
  const uint32_t limit_;
  std::vector<TimedEvent> timed_;
  uint32_t nextClick_ = 0;
  uint32_t clickEvery_ = 0;  // 0: no clicks of its own
  plat::Point clickAt_;
};

// A folder of its own for the single-instance lock, so that a run never meets the real game.
class LockFolder {
 public:
  LockFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltharn-run-XXXXXX").string();
    // mkdtemp replaces the X's in place with a unique ending and creates the folder. On failure
    // path_ stays empty, and the destructor then has nothing to remove.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~LockFolder() {
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

enum class Ending { Normal, Stopped, Running };

int Run(const std::vector<std::string>& args) {
  RunOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      PrintHelp(stdout);
      return 0;
    }
    const OptionInfo* option = nullptr;
    for (const OptionInfo& o : kOptions)
      if (args[i] == o.name) option = &o;
    if (option) {
      if (i + 1 >= args.size() || !option->apply(options, args[i + 1])) {
        std::fprintf(stderr, "run: %s needs %s\n", option->name, option->argument);
        return 2;
      }
      ++i;
    } else if (options.folder.empty() && args[i].rfind("--", 0) != 0) {
      options.folder = args[i];
    } else {
      std::fprintf(stderr, "run: unknown argument %s\n\n", args[i].c_str());
      PrintHelp(stderr);
      return 2;
    }
  }
  if (options.folder.empty()) {
    PrintHelp(stderr);
    return 2;
  }
  if (!std::filesystem::is_directory(options.folder)) {
    std::fprintf(stderr, "run: no game folder %s\n", options.folder.c_str());
    return 2;
  }
  std::vector<TimedEvent> script;
  std::string error;
  if (!options.input.empty() && !ReadScript(options.input, &script, &error)) {
    std::fprintf(stderr, "run: %s\n", error.c_str());
    return 2;
  }

  LockFolder locks;
  plat::test::TestPlatform platform;
  platform.lockFolder = locks.Path();
  platform.window.keepPresentPixels = false;  // nothing looks at the frames
  platform.Install();
  PrintingMessageBox boxes;
  const uint32_t start = platform.clock.Now();
  // Without --frames the run still ends, after a bound of the game's clock.
  const uint32_t limit = options.frames >= 0 ? static_cast<uint32_t>(options.frames) * kFrameMs : kBoundMs;
  RunClock events(platform, start, limit);
  plat::Sys().messageBox = &boxes;
  plat::Sys().events = &events;
  for (const TimedEvent& t : script) {
    // What is down at time 0 is held as the game starts (its start-up checks see it).
    if (t.time == 0 && t.event.type == plat::EventType::KeyDown) platform.events.SetKeyDown(t.event.key, true);
    if (t.time == 0 && t.event.type == plat::EventType::ButtonDown)
      platform.events.SetKeyDown(t.event.button == 3 ? plat::vk::MButton : t.event.button, true);
    events.PushAt(start + t.time, t.event);
  }

  Ending ending = Ending::Stopped;
  {
    CGameApp app;
    app.SetProgramFolderOverride(options.folder);
    // The sound is mixed as the clock moves on, so that the sounds a story waits for end.
    platform.sound.MixToClock();
    if (app.InitInstance()) {
      ending = Ending::Running;
      if (options.clickEvery > 0)
        events.ClickEvery(start + static_cast<uint32_t>(options.clickEvery), static_cast<uint32_t>(options.clickEvery),
                          {plat::kScreenWidth / 2, plat::kScreenHeight / 2});
      while (app.PumpOnce()) {
        // The time a pass took (a transition runs inside its command) is mixed too.
        events.Mix();
        // Nothing is kept of the frames either.
        platform.window.ClearPresents();
        if (events.AtEnd()) break;
      }
      CScenarioEngine* engine = g_mainWnd && g_mainWnd->engine ? g_mainWnd->engine.get() : nullptr;
      if (app.ProgramEnded() || !engine)
        ending = engine && engine->HasScenarioEnded() && !engine->IsStopped() ? Ending::Normal : Ending::Stopped;
      std::printf("end: %s\n", ending == Ending::Normal ? "normal" : ending == Ending::Stopped ? "stopped" : "running");
      if (ending == Ending::Running && options.frames < 0)
        std::fprintf(stderr, "run: the story still ran after %u minutes of the game's clock; --frames N runs longer\n",
                     kBoundMs / 60000);
      if (g_mainWnd)
        for (const DumpInfo& d : kDumps)
          if (options.*d.wanted) d.print(*g_mainWnd);
    } else {
      std::printf("end: stopped\n");
    }
    if (!app.EndNote().empty()) std::fprintf(stderr, "run: %s\n", app.EndNote().c_str());
    app.ExitInstance();
  }
  plat::Install(plat::Services{});
  return ending == Ending::Normal ? 0 : ending == Ending::Stopped ? 1 : 3;
}

const tool::CommandRegistrar kRegistrar({"run",
                                         "GAME-FOLDER [--frames N] [--input SCRIPT] [--click-every MS] [--dump "
                                         "vars|flags|history|all]: play a game headless (run --help)",
                                         Run, PrintHelp});

}  // namespace
