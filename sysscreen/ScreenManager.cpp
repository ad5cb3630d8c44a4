// The screen manager: creation of the screens, the stack of open screens, the per-frame update
// of the top one, input forwarding, the captured game frame and the joystick's keys.
#include "sysscreen/ScreenManager.h"

#include "audio/SoundManager.h"
#include "core/GameSettings.h"
#include "core/JoystickState.h"
#include "platform/Joystick.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "resource/Surface.h"
#include "scenario/ScenarioEngine.h"
#include "screen/ScreenSounds.h"
#include "stage/Stage.h"
#include "sysscreen/BacklogScreen.h"
#include "sysscreen/ConfirmScreen.h"
#include "sysscreen/LoadScreen.h"
#include "sysscreen/OptionScreen.h"
#include "sysscreen/SaveScreen.h"
#include "sysscreen/SystemScreenHost.h"
#include "sysscreen/SystemMenuScreen.h"
#include "sysscreen/TitleScreen.h"

namespace {
constexpr uint32_t kFrameMs = 17;

// The keys posted for the joystick's bits 0-6.
constexpr int kJoystickKeys[7] = {plat::vk::Up,     plat::vk::Down,   plat::vk::Left,  plat::vk::Right,
                                  plat::vk::Return, plat::vk::Escape, plat::vk::Space};

// Wrap-safe: `a` lies at or after `b` on the clock.
bool AtOrAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) >= 0; }
}  // namespace

CScreenManager::CScreenManager(ISystemScreenHost* host) : host_(host) { stack.fill(-1); }

CScreenManager::~CScreenManager() {
  // Each screen through its own destructor, before the frame and the strip it may point at.
  for (auto& screen : screens) screen.reset();
  frame.reset();
  thumbnails.reset();
}

bool CScreenManager::Init() {
  // In id order; an empty slot counts as a screen that could not be made.
  screens[system_screen::kOptions] = std::make_unique<COptionScreen>(host_);
  screens[system_screen::kSave] = std::make_unique<CSaveScreen>(host_);
  screens[system_screen::kLoad] = std::make_unique<CLoadScreen>(host_);
  screens[system_screen::kConfirm] = std::make_unique<CConfirmScreen>(host_);
  screens[system_screen::kSystemMenu] = std::make_unique<CSystemMenuScreen>(host_);
  screens[system_screen::kBacklog] = std::make_unique<CBacklogScreen>(host_);
  screens[system_screen::kTitle] = std::make_unique<CTitleScreen>(host_);
  for (auto& screen : screens)
    if (screen) screen->AttachHosts(host_ ? host_->ScreenHost() : nullptr);
  auto strip = std::make_unique<CSurface>();
  if (!strip->Create32(kThumbnailWidth, kThumbnailHeight * kThumbnailSlots, 0)) return false;
  strip->Fill(0, 0, 0);
  thumbnails = std::move(strip);
  if (host_) host_->LoadAllSlotThumbnails();
  joystickPresent = ProbeJoystick() ? 1 : 0;
  return true;
}

bool CScreenManager::ProbeJoystick() {
  // Whether joystick 1 answers now: a joystick plugged in later is never polled.
  plat::IJoystick* joystick = plat::Sys().joystick;
  plat::JoystickReading reading;
  return joystick && joystick->Read(reading);
}

// --- opening -------------------------------------------------------------------------------

template <typename Start>
bool CScreenManager::OpenScreen(int id, Start start) {
  // The stack holds at most kStackSize screens: one more is refused.
  if (top >= kStackSize - 1) return false;
  if (!IsAnyScreenOpen()) {
    if (!CaptureGameFrame()) return false;
    // Screens that closed in this frame are popped only by the next update: a screen the story
    // opens before then starts a stack of its own. Left below it, their entries would keep the
    // ended stack's flags (a game loaded, a return to the title) set while the new one runs.
    if (top >= 0) EndClosedStack();
  }
  bool result = true;
  CScreenBase* screen = screens[static_cast<size_t>(id)].get();
  if (screen && !screen->active) {
    screen->SetMouse(&cursor);
    result = start(screen);
  }
  if (result) stack[static_cast<size_t>(++top)] = id;
  return result;
}

bool CScreenManager::OpenOptionScreen() {
  return OpenScreen(system_screen::kOptions, [](CScreenBase* s) { return s->Load(); });
}

bool CScreenManager::OpenSaveScreen() {
  return OpenScreen(system_screen::kSave, [](CScreenBase* s) { return s->Load(); });
}

bool CScreenManager::OpenLoadScreen() {
  return OpenScreen(system_screen::kLoad, [](CScreenBase* s) { return s->Load(); });
}

bool CScreenManager::OpenConfirmScreen(const char* text, ConfirmCallback callback, uintptr_t userValue) {
  return OpenScreen(system_screen::kConfirm, [&](CScreenBase* s) {
    return static_cast<CConfirmScreen*>(s)->Open(text, callback, userValue);
  });
}

bool CScreenManager::OpenSystemMenu() {
  return OpenScreen(system_screen::kSystemMenu, [](CScreenBase* s) { return s->Load(); });
}

bool CScreenManager::OpenBacklogScreen() {
  return OpenScreen(system_screen::kBacklog, [](CScreenBase* s) { return s->Load(); });
}

bool CScreenManager::OpenTitleScreen(int32_t variable) {
  // The title screen's own start takes the variable once the title screen exists.
  return OpenScreen(system_screen::kTitle, [variable](CScreenBase* s) { return s->Open(variable); });
}

// --- the frame -----------------------------------------------------------------------------

bool CScreenManager::Update(uint32_t ms) {
  plat::IWindow* window = plat::Sys().window;
  if (window) cursor = window->CursorPos();
  if (joystickPresent) PollJoystick(ms);
  if (top < 0) {
    ReleaseStoppedSounds();
    return false;
  }
  CScreenBase* screen = GetTopScreen();
  if (screen && screen->Update(ms, &cursor)) return true;
  stack[static_cast<size_t>(top--)] = -1;
  if (top >= 0) {
    if (CScreenBase* below = GetTopScreen()) below->SetMouse(&cursor);
    return true;
  }
  // The last screen has closed: the game takes over again.
  ClearStackFlags();
  if (host_) {
    if (CScenarioEngine* engine = host_->Engine()) engine->FlushAdvanceInput();
    if (plat::IEvents* events = plat::Sys().events) {
      plat::Event move;
      move.type = plat::EventType::MouseMove;
      move.pos = cursor;
      events->Post(std::move(move));
    }
    host_->ResetMessageWindowButtons(&cursor);
    host_->InvalidateAndUpdate(ScreenRect);
  }
  return false;
}

void CScreenManager::ClearStackFlags() {
  if (CLoadScreen* load = LoadScreen()) load->gameLoaded = 0;
  if (auto* options = static_cast<COptionScreen*>(GetScreen(system_screen::kOptions))) options->returningToTitle = 0;
}

void CScreenManager::EndClosedStack() {
  stack.fill(-1);
  top = -1;
  ClearStackFlags();
}

void CScreenManager::PollJoystick(uint32_t ms) {
  const uint16_t state = static_cast<uint16_t>(ReadJoystick() & 0xFFFF);
  if (state != joystickLatch) {
    nextJoystickPost = ms + kJoystickFirstRepeat;
  } else if (AtOrAfter(nextJoystickPost, ms)) {
    return;
  } else {
    nextJoystickPost = ms + kJoystickRepeat;
  }
  for (int bit = 0; bit < 7; ++bit) {
    if (!(state & (1u << bit))) continue;
    if (host_) host_->PostJoystickKey(kJoystickKeys[bit], true);
    joystickLatch = static_cast<uint16_t>(joystickLatch | (1u << bit));
  }
  if (state != 0) return;
  for (int bit = 0; bit < 7; ++bit) {
    if (!host_ || !(joystickLatch & (1u << bit))) continue;
    host_->PostJoystickKey(kJoystickKeys[bit], false);
    // Button 1 let go counts as a click.
    if (kJoystickKeys[bit] == plat::vk::Return) host_->InterruptOnClick();
  }
  joystickLatch = 0;
}

void CScreenManager::ReleaseStoppedSounds() {
  CSoundManager* manager = SoundManagerOf(host_);
  if (!manager) return;
  for (size_t i = 0; i < soundLatches.size(); ++i) {
    const int channel = SoundChannel::kFirstSystem + static_cast<int>(i);
    if (manager->IsChannelPlaying(channel)) {
      soundLatches[i] = 1;
    } else if (soundLatches[i]) {
      manager->ReleaseChannel(channel);
      soundLatches[i] = 0;
    }
  }
}

bool CScreenManager::NextUpdateAt(uint32_t ms, uint32_t* when) {
  bool due = false;
  auto earliest = [&](uint32_t t) {
    if (!due || static_cast<int32_t>(t - *when) < 0) *when = t;
    due = true;
  };
  // A held direction or button is posted again at its repeat time.
  if (joystickPresent && joystickLatch) earliest(nextJoystickPost + 1);
  if (top >= 0) {
    CScreenBase* screen = GetTopScreen();
    if (!screen) {
      earliest(ms);
    } else if (screen->state != screen_state::kRunning || screen->moversRunning) {
      earliest(ms + kFrameMs);
    } else if (auto* confirm = dynamic_cast<CConfirmScreen*>(screen);
               confirm && confirm->Kind() == confirm_kind::kQuickSaveNotice) {
      earliest(confirm->noticeEnd);
    }
  } else if (CSoundManager* manager = SoundManagerOf(host_)) {
    // A screen's last sound is let go in the first frame after it has stopped.
    for (size_t i = 0; i < soundLatches.size(); ++i)
      if (soundLatches[i] || manager->IsChannelPlaying(SoundChannel::kFirstSystem + static_cast<int>(i))) {
        earliest(ms + kFrameMs);
        break;
      }
  }
  return due;
}

// --- input -----------------------------------------------------------------------------------

void CScreenManager::OnLButtonDown(unsigned flags, const plat::Point* point) {
  if (CScreenBase* s = GetTopScreen()) s->OnLButtonDown(flags, point);
}
void CScreenManager::OnLButtonUp(unsigned flags, const plat::Point* point) {
  if (CScreenBase* s = GetTopScreen()) s->OnLButtonUp(flags, point);
}
void CScreenManager::OnRButtonDown(unsigned flags, const plat::Point* point) {
  if (CScreenBase* s = GetTopScreen()) s->OnRButtonDown(flags, point);
}
void CScreenManager::OnRButtonUp(unsigned flags, const plat::Point* point) {
  if (CScreenBase* s = GetTopScreen()) s->OnRButtonUp(flags, point);
}
void CScreenManager::OnMButtonDown(unsigned flags, const plat::Point* point) {
  if (CScreenBase* s = GetTopScreen()) s->OnMButtonDown(flags, point);
}
void CScreenManager::OnMButtonUp(unsigned flags, const plat::Point* point) {
  if (CScreenBase* s = GetTopScreen()) s->OnMButtonUp(flags, point);
}
void CScreenManager::OnMouseMove(unsigned flags, const plat::Point* point) {
  if (CScreenBase* s = GetTopScreen()) s->OnMouseMove(flags, point);
}
void CScreenManager::OnMouseWheel(unsigned flags, int delta, const plat::Point* point) {
  if (CScreenBase* s = GetTopScreen()) s->OnMouseWheel(flags, delta, point);
}
void CScreenManager::OnKeyDown(int vk, int repeat, unsigned flags) {
  if (CScreenBase* s = GetTopScreen()) s->OnKeyDown(vk, repeat, flags);
}
void CScreenManager::OnKeyUp(int vk, int repeat, unsigned flags) {
  if (CScreenBase* s = GetTopScreen()) s->OnKeyUp(vk, repeat, flags);
}

// --- queries -----------------------------------------------------------------------------------

bool CScreenManager::IsAnyScreenOpen() const {
  for (const auto& screen : screens)
    if (screen && screen->active) return true;
  return false;
}

bool CScreenManager::IsScreenOpen(int id) const {
  const CScreenBase* s = GetScreen(id);
  return s && s->active;
}

namespace {
// A screen clears its idle flag only when its opening has run, in its first frame: a screen that
// is open and still opening is no idle screen from the moment it was opened.
bool IsIdle(const CScreenBase& screen) {
  return screen.idle && !(screen.active && screen.state == screen_state::kOpening);
}
}  // namespace

bool CScreenManager::IsScreenIdle(int id) const {
  const CScreenBase* s = GetScreen(id);
  return s && IsIdle(*s);
}

bool CScreenManager::AreAllScreensIdle() const {
  for (const auto& screen : screens)
    if (screen && !IsIdle(*screen)) return false;
  return true;
}

bool CScreenManager::WasGameLoaded() const {
  const CLoadScreen* load = LoadScreen();
  return load && load->gameLoaded;
}

bool CScreenManager::IsReturningToTitle() const {
  const auto* options = static_cast<const COptionScreen*>(GetScreen(system_screen::kOptions));
  return options && options->returningToTitle;
}

CScreenBase* CScreenManager::GetScreen(int id) const {
  return id >= 0 && id < system_screen::kSlotCount ? screens[static_cast<size_t>(id)].get() : nullptr;
}

CScreenBase* CScreenManager::GetTopScreen() const {
  if (top < 0 || top >= kStackSize) return nullptr;
  return GetScreen(stack[static_cast<size_t>(top)]);
}

CLoadScreen* CScreenManager::LoadScreen() const { return static_cast<CLoadScreen*>(GetScreen(system_screen::kLoad)); }

void CScreenManager::SetScreenMode(int id, int32_t value) {
  if (CScreenBase* s = GetScreen(id)) s->modeWord = value;
}

void CScreenManager::SetScreenPictureName(int id, int slot, const char* name) {
  if (CScreenBase* s = GetScreen(id)) s->SetPictureName(slot, name);
}

void CScreenManager::ResetScreen(int id) {
  if (CScreenBase* s = GetScreen(id)) s->Reset();
}

bool CScreenManager::ApplySettingsToGame() {
  for (const auto& screen : screens)
    if (screen && !screen->ApplySettings()) return false;
  return true;
}

bool CScreenManager::CaptureGameFrame() {
  frame.reset();
  CStage* stage = host_ ? host_->Stage() : nullptr;
  if (stage) frame = stage->CaptureScreen();
  return frame != nullptr;
}

void CScreenManager::Paint(plat::IWindow* window, const plat::Rect* update) {
  if (!window || !update || !frame) return;
  frame->BltToDC(window, *update, plat::Point{update->left, update->top});
}

bool CScreenManager::PlaySystemSound(const char* name, bool honourSkip, int volume) {
  if (!GetScreen(system_screen::kOptions)) return false;
  return ::PlaySystemSound(host_ ? host_->ScreenHost() : nullptr, name, honourSkip, volume);
}
