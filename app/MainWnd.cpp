// Creation, ownership, the frame loop and shut-down of the game window.
#include "app/MainWnd.h"

#include <cstdio>
#include <vector>

#include "app/GameApp.h"
#include "app/MainWndAudioHost.h"
#include "app/MainWndInternal.h"
#include "app/MainWndSystemScreenHost.h"
#include "app/MainWndScreenHost.h"
#include "app/MainWndTextHost.h"
#include "app/MainWndRegionChoices.h"
#include "app/MainWndScenarioHost.h"
#include "app/MainWndScenarioInput.h"
#include "app/MainWndQuickSaves.h"
#include "app/MainWndSheetHost.h"
#include "app/MainWndStageHost.h"
#include "audio/CdAudio.h"
#include "audio/MixerControl.h"
#include "audio/MoviePlayer.h"
#include "audio/SoundSystem.h"
#include "core/KeyState.h"
#include "platform/CaseFold.h"
#include "platform/CdDrive.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "popup/PopupBackLogWnd.h"
#include "popup/PopupMessageWnd.h"
#include "popup/PopupSelectWnd.h"
#include "popup/PopupSettings.h"
#include "resource/ArchiveSet.h"
#include "resource/CursorManager.h"
#include "resource/PictureArchive.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"
#include "sysscreen/ScreenManager.h"

namespace {
using main_wnd::kScreenRect;
using main_wnd::Window;

// The frame step: how often the loop steps the CD fade or looks for the end of a sound whose
// length does not tell it.
constexpr uint32_t kFrameMs = 17;

// Window command identifiers.
constexpr int kCmdHelp = 32776;
constexpr int kCmdWindowMode = 32804;
}  // namespace

static_assert(CMainWnd::kPopupTextWindows == PopupSettings::kTextWindows);

// The popup windows in their order: settings, choice window, history, the five text windows
// that log into it; the history shows its pages inside text window 0.
CMainWnd::CMainWnd()
    : scenarioHost_(std::make_unique<CMainWndScenarioHost>(*this)),
      scenarioInput_(std::make_unique<CMainWndScenarioInput>(*this)),
      regionChoices_(std::make_unique<CMainWndRegionChoices>(*this)),
      sheetHost_(std::make_unique<CMainWndSheetHost>(*this)),
      quickSaves_(std::make_unique<CMainWndQuickSaves>(*this)),
      popupSettings(std::make_unique<PopupSettings>()),
      popupChoice(std::make_unique<CPopupSelectWnd>(popupSettings->choice)),
      popupHistory(std::make_unique<CPopupBackLogWnd>()),
      popupText{std::make_unique<CPopupMessageWnd>(popupSettings->text[0], popupHistory.get()),
                std::make_unique<CPopupMessageWnd>(popupSettings->text[1], popupHistory.get()),
                std::make_unique<CPopupMessageWnd>(popupSettings->text[2], popupHistory.get()),
                std::make_unique<CPopupMessageWnd>(popupSettings->text[3], popupHistory.get()),
                std::make_unique<CPopupMessageWnd>(popupSettings->text[4], popupHistory.get())},
      audioHost_(std::make_unique<CMainWndAudioHost>(*this)),
      stageHost_(std::make_unique<CMainWndStageHost>(*this)) {
  popupHistory->textWindow = popupText[0].get();
  // Hosts for sysscreen/.
  systemScreenHost_ = std::make_unique<CMainWndSystemScreenHost>(*this);
  // Hosts for screen/.
  screenHost_ = std::make_unique<CMainWndScreenHost>(*this);
  textHost_ = std::make_unique<CMainWndTextHost>(*this);
}

IScreenHost* CMainWnd::ScreenHost() const { return screenHost_.get(); }
ITextHost* CMainWnd::TextHost() const { return textHost_.get(); }

// The engine objects go in the window's fixed order, each reset here rather than left to the
// members' destructors: an object that goes later (the screen manager's screens stop their
// sounds as they go) then finds one that went before it null, never freed. The colour-fade
// worker is joined first, since it draws through the stage.
CMainWnd::~CMainWnd() {
  colourFadeWorker.Join();
  engine.reset();
  stage.reset();
  pictureArchive.reset();
  soundSystem.reset();
  midiArchive.reset();
  oggMusicArchive.reset();
  effectArchive.reset();
  voiceArchive.reset();
  dataArchive.reset();
  moviePlayer.reset();
  cursorManager.reset();
  cdPlayer.reset();
  mixer.reset();
  screenManager.reset();
  saveFile.reset();
}

int CMainWnd::CreateGameWindow() {
  CGameApp* app = App();
  plat::IWindow* w = Window();
  if (!w || !w->Create(app->title, app->fullScreen != 0, app->windowX, app->windowY)) {
    refusal = "the game window cannot be opened";
    return 0;
  }
  w->SetIcon(app->appIcon);  // the icon of the window class
  hasWindow_ = true;
  if (OnCreate() != 0) {
    w->Destroy();
    hasWindow_ = false;
    return 0;
  }
  w->Show();
  // The popup windows are constructed here with the main window as their owner.
  InvalidateAndUpdate(kScreenRect);
  return 1;
}

int CMainWnd::OnCreate() {
  created = 1;
  // The engine objects in their fixed order: movie player, CD player, mixer, sound system (with
  // its warnings), the stage with pages 0 and 1 and the work surface, the picture archive (its
  // absence refuses the window), the MIDI, Ogg music, effect, voice and data archive sets, the
  // Ogg music probe, the save file, the scenario engine, the cursor manager, the popup menu and
  // the screen manager. Those of later subsystems take their places below as they come to exist.
  moviePlayer = std::make_unique<CMoviePlayer>(audioHost_.get());
  cdPlayer = std::make_unique<CCdAudio>(audioHost_.get(), App()->cdDriveIndex, 2, 17);
  mixer = std::make_unique<CMixerControl>();
  // The sound system, and the player's answer when part of it is missing.
  soundSystem = std::make_unique<CSoundSystem>(audioHost_.get());
  int32_t soundCode = 0;
  const SoundInitResult sound = soundSystem->Init(&soundCode);
  const char* warning = nullptr;
  if ((sound & 0xF) == 1) {
    warning = "There will be no voice or sound effects because the system does not support ADPCM files. Do you wish "
              "to continue?";
  } else if ((sound & 0xF) == 2) {
    App()->voiceOn = 0;
    App()->effectOn = 0;
    App()->musicOn = 1;
    warning = "There will be no voice or sound effects because the system does not support DirectSound.\nDo you "
              "wish to continue?";
  }
  if (warning) {
    char text[512];
    std::snprintf(text, sizeof text, "%s ( CODE = %d:%x )", warning, sound >> 4,
                  static_cast<unsigned>(soundCode) & 0xFFFF);
    // Going on without the sounds changes nothing; a box nobody sees answers that.
    if (ShowMessageBoxCaption(text, "Warning", plat::mb::YesNo | plat::mb::SafeFirst) == plat::IdNo) {
      refusal = "the player chose not to play without sound";
      return -1;
    }
  }
  if (soundSystem->manager) soundSystem->manager->MuteEffects(App()->effectOn == 0);
  mixer->SetLevel(0, 255);
  CGameApp* app = App();
  stage = std::make_unique<CStage>(stageHost_.get());
  if (!stage->Init()) {
    refusal = "the screen's pages cannot be made";
    return -1;
  }
  pictureArchive = std::make_unique<CPictureArchive>();
  pictureArchive->Open(app->dataFolder, app->pictureArchiveName, "QGP");
  if (pictureArchive->volumeCount == 0) {
    char text[400];
    std::snprintf(text, sizeof(text), "Can\u2019t use the connected file %s.", app->pictureArchiveName.c_str());
    ShowMessageBox(text, plat::mb::IconStop);
    refusal = "the picture archive " + app->pictureArchiveName + " cannot be used";
    return -1;
  }
  // The other archives may be missing: their lookups fail where they are used.
  const struct {
    std::unique_ptr<CArchiveSet>* set;
    const std::string* folder;
    const std::string* name;
    const char* extension;
  } sets[] = {
      {&midiArchive, &app->musicFolder, &app->midiArchiveName, "MID"},
      {&oggMusicArchive, &app->musicFolder, &app->oggMusicArchiveName, "ogg"},
      {&effectArchive, &app->dataFolder, &app->effectArchiveName, "ogg"},
      {&voiceArchive, &app->voiceFolder, &app->voiceArchiveName, "ogg"},
      {&dataArchive, &app->dataFolder, &app->dataArchiveName, ""},
  };
  for (const auto& s : sets) {
    *s.set = std::make_unique<CArchiveSet>();
    (*s.set)->Open(*s.folder, *s.name, s.extension);
  }
  App()->HasOggMusicArchive();
  if (App()->fullScreen) Window()->Show();
  // The system save file; the game goes on without it when it cannot be opened.
  saveFile = std::make_unique<CSystemSaveFile>();
  saveFile->Open(GetSaveFilePath());
  engine = std::make_unique<CScenarioEngine>(ScenarioHost(), ScenarioInput(), RegionChoices());
  if (!engine->IsValid()) {
    refusal = engine->StopCause().empty() ? std::string("the scenario engine cannot start") : engine->StopCause();
    return -1;
  }
  // Fades that end, and fade-outs of silent channels, clear the engine's channel states.
  if (soundSystem->manager)
    soundSystem->manager->setEngineChannelState = [](int channel, uint8_t state) {
      if (g_mainWnd && g_mainWnd->engine) g_mainWnd->engine->SetChannelState(channel, state);
    };
  // The archive commands replace the data archive: the manager asks for it at each load.
  cursorManager = std::make_unique<CCursorManager>([this] { return dataArchive.get(); });
  cursorManager->SetDefaultCursor(-2);  // the arrow
  // --- the popup windows reach the main window through their hooks ---------------------------
  auto wirePopup = [this](CPopupSelectWnd& w) {
    w.windowHooks.key = [this](int key, bool down) { down ? OnKeyDown(key, 1) : OnKeyUp(key, 1); };
    w.windowHooks.wheel = [this](unsigned flags, int delta) { OnMouseWheel(flags, delta, plat::Point{}); };
    w.hooks.clickThrough = [this] { InterruptOnClick(); };
  };
  wirePopup(*popupChoice);
  for (const std::unique_ptr<CPopupMessageWnd>& window : popupText) {
    CPopupMessageWnd& text = *window;
    wirePopup(text);
    text.textHooks.clickHook = [this](unsigned flags, int x, int y) { ClickHook(flags, x, y); };
    text.textHooks.endCursorOverride = [this] {
      if (cursorManager) cursorManager->EndOverride();
    };
    text.textHooks.voiceBusy = [this] {
      return soundSystem && soundSystem->manager && soundSystem->manager->IsChannelPlaying(SoundChannel::kVoice);
    };
  }
  // --- end of the popup windows' hooks --------------------------------------------------------
  // The popup menu takes its place here.
  // The system screens; the game goes on whatever their start-up says.
  screenManager = std::make_unique<CScreenManager>(systemScreenHost_.get());
  screenManager->Init();
  return 0;
}

void CMainWnd::DestroyWindow() {
  if (!hasWindow_ || destroying_) return;
  destroying_ = true;
  OnDestroy();
  Window()->Destroy();
  hasWindow_ = false;
  destroying_ = false;
  if (App()) App()->PostQuit();
}

bool CMainWnd::IsWindowShown() const {
  plat::IWindow* w = Window();
  return hasWindow_ && w && w->IsVisible() && !w->IsMinimized();
}

void CMainWnd::HandleEvent(const plat::Event& e) {
  using plat::EventType;
  if (!hasWindow_ && e.type != EventType::Task) return;
  switch (e.type) {
    case EventType::KeyDown:
      // Accelerators come first: F1 asks for help (Alt+Return arrives as a system key).
      if (e.key == plat::vk::Fn(1)) {
        OnCommand(kCmdHelp);
        break;
      }
      OnKeyDown(e.key, e.repeat);
      break;
    case EventType::SysKeyDown:
      if (e.key == plat::vk::Return) OnCommand(kCmdWindowMode);
      else OnSysKeyDown(e.key);
      break;
    case EventType::KeyUp: OnKeyUp(e.key); break;
    case EventType::ButtonDown:
    case EventType::DoubleClick: OnButtonDown(e.button, e.pos); break;
    case EventType::ButtonUp: OnButtonUp(e.button, e.pos); break;
    case EventType::MouseMove: OnMouseMove(e.pos); break;
    case EventType::Wheel: OnMouseWheel(0, e.delta, e.pos); break;
    case EventType::ActivateApp: OnActivateApp(e.flag); break;
    case EventType::Activate: OnActivate(e.flag); break;
    case EventType::Minimized: OnSize(true); break;
    case EventType::Restored: OnSize(false); break;
    case EventType::Moved: OnMove(e.pos); break;
    case EventType::Expose: OnPaint(kScreenRect); break;
    case EventType::Close: OnClose(); break;
    case EventType::Terminate:
      // A signal ends the program as a confirmed quit does.
      quitting = 1;
      DestroyWindow();
      break;
    case EventType::RaiseRequest: Window()->Raise(); break;
    case EventType::Message: OnMessage(e.message, e.wparam, e.lparam); break;
    case EventType::Task:
      if (e.task) e.task();
      break;
    case EventType::CdNotify: OnMciNotify(e.wparam, e.lparam); break;
    case EventType::MovieNotify: OnMovieNotify(); break;
    case EventType::Text: break;         // typed characters only matter to dialogs
  }
}

// --- frame loop ------------------------------------------------------------------------

void CMainWnd::ClearReleasedSkips() {
  // The key state as the messages left it: the key-state object's down set is wiped while the
  // pointer is outside the window, which must not end a skip whose key is still held.
  if (!engine) return;
  if (!messageKeys.Test(plat::vk::Control)) engine->ctrlSkip = 0;
  if (!messageKeys.Test(plat::vk::Shift)) engine->SetShiftSkip(0);
}

void CMainWnd::TickAnimations(uint32_t frames, uint32_t now) {
  if (!IsWindowShown()) return;
  const plat::Point p = Window()->CursorPos();
  if (!kScreenRect.Contains(p)) {
    leftLatch = rightLatch = middleLatch = 0;
    if (g_keyState) {
      g_keyState->downSet.ClearAll();
      g_keyState->upSet.ClearAll();
    }
  }
  if (stage) stage->TickAnimations(frames, now);
}

void CMainWnd::UpdateFrame(uint32_t now) {
  if (!IsWindowShown()) return;
  if (stage) stage->TickViewAndShake(now);
  // The playing movie's pictures that are due; the time of the next one is kept for the loop.
  movieNextPictureDue_ = moviePlayer && moviePlayer->UpdateVideo(now, &movieNextPicture_);
  if (cdPlayer) cdPlayer->FadeTick(now);
  CSoundManager* manager = soundSystem ? soundSystem->manager.get() : nullptr;
  if (manager) {
    manager->FadeTick(now);
    // Channel-end bookkeeping: what has stopped ends the engine's waits for it.
    bool cursorMayChange = false;
    if (engine) {
      if (!manager->IsChannelPlaying(SoundChannel::kMusic)) engine->SetChannelState(SoundChannel::kMusic, 0);
      const int awaited = engine->GetAwaitedEffect();
      for (int c = 0; c <= SoundChannel::kLastEffect; ++c) {
        if (manager->IsChannelPlaying(c)) continue;
        if (engine->GetChannelState(c) == 4) {
          engine->SetChannelState(c, 0);
          cursorMayChange = true;
          manager->StopChannel(c, false);
        }
        if (c == awaited) {
          engine->SetAwaitedEffect(-1);
          ContinueScenario();
        }
      }
      if (engine->GetVoiceState() != 0) {
        if (CheckVoiceEnded()) UpdateCursorShape();
      } else if (cursorMayChange) {
        UpdateCursorShape();
      }
    }
  }
  // The colour fade with music ends once its thread is done and the music has stopped.
  if (musicStopWait == 1 && colourFadeBusy.load() == 0) {
    const uint8_t source = engine ? engine->GetMusicSource() : 0;
    if (source == CScenarioEngine::kMusicStream && manager && manager->IsChannelPlaying(SoundChannel::kMusic)) {
      manager->StopChannel(SoundChannel::kMusic, false);
    } else if (source == CScenarioEngine::kMusicCd && cdPlayer && cdPlayer->IsOpen()) {
      cdPlayer->Stop();
    } else {
      ContinueScenario();
      musicStopWait = 0;
      inputEnabled = savedInputEnabled;
    }
  }
  if (appActive) {
    if (screenMouseReset == 0) screenMouseReset = 1;
    // The top system screen, then the message windows.
    if (screenManager) screenManager->Update(App()->GameClock());
    if (stage) stage->UpdateMessageWindows();
  }
}

int CMainWnd::StepScenario(uint32_t now) {
  if (!engine) return 1;
  if (engine->StepWait(now) && !engine->Step()) return 0;
  return 1;
}

bool CMainWnd::NextPassTime(uint32_t now, uint32_t* when) {
  if (!IsWindowShown()) return false;
  bool due = false;
  auto at = [&](uint32_t t) {
    if (!due || static_cast<int32_t>(t - *when) < 0) *when = t;
    due = true;
  };
  uint32_t t = 0;
  // The scroll view and the shake: their next step, from the first one of a view or shake
  // that a command started in this very pass.
  if (stage && stage->NextTickTime(now, &t)) at(t);
  // The overlay animations: the frame in which a playing layer next changes its picture.
  if (stage)
    if (const uint32_t frames = stage->animations.FramesToNextChange())
      at(App()->frameTick + std::max<uint32_t>(kFrameMs * frames, kFrameMs + 1));
  if (movieNextPictureDue_ && moviePlayer && moviePlayer->IsPlaying()) at(movieNextPicture_);
  if (cdPlayer && cdPlayer->IsFading()) at(now + kFrameMs);
  if (CSoundManager* manager = soundSystem ? soundSystem->manager.get() : nullptr) {
    // A running fade moves its level every few milliseconds.
    for (int c = 0; c < SoundChannel::kCount; ++c)
      if (manager->IsFadingOut(c) || manager->IsFadingIn(c)) {
        at(now + 1);
        break;
      }
    // The end of a sound is no event: the sounds whose end ends a wait or changes the cursor
    // (the awaited effect, one-shot effects, the voice) name it from their length and play
    // position; one that has stopped already is booked in the next pass.
    if (engine) {
      auto soundEnd = [&](int channel) {
        uint32_t left = 0;
        if (!manager->IsChannelPlaying(channel)) at(now);
        else if (manager->TimeToEnd(channel, &left)) at(now + left);
        else at(now + kFrameMs);
      };
      const int awaited = engine->GetAwaitedEffect();
      for (int c = 0; c <= SoundChannel::kLastEffect; ++c)
        if (c == awaited || engine->GetChannelState(c) == 4) soundEnd(c);
      if (engine->GetVoiceState() != 0) soundEnd(SoundChannel::kVoice);
    }
  }
  // The colour fade with music: its worker thread posts nothing when it ends.
  if (musicStopWait == 1) at(now + 1);
  if (appActive) {
    if (screenManager) {
      const uint32_t game = App()->GameClock();
      if (screenManager->NextUpdateAt(game, &t)) at(now + (t - game));
    }
    // Printing, slides, the wait icon.
    uint32_t in = 0;
    if (stage && stage->MessageWindowsNextUpdateIn(&in)) at(now + in);
  }
  // The scenario: a command to fetch, the end of a timed wait, what a click wait's poll finds
  // without input.
  if (engine && engine->NextStepTime(now, &t)) at(t);
  return due;
}

bool CMainWnd::CheckVoiceEnded() {
  CSoundManager* manager = soundSystem ? soundSystem->manager.get() : nullptr;
  if (!manager || !engine || manager->IsChannelPlaying(SoundChannel::kVoice)) return false;
  engine->SetChannelState(SoundChannel::kVoice, 1);
  if (engine->GetVoiceState() == 2) ContinueScenario();
  engine->SetVoiceState(0);
  return true;
}

bool CMainWnd::StopVoice() {
  CSoundManager* manager = soundSystem ? soundSystem->manager.get() : nullptr;
  if (!manager || !engine || !manager->IsChannelPlaying(SoundChannel::kVoice)) return false;
  engine->SetChannelState(SoundChannel::kVoice, 1);
  manager->StopChannel(SoundChannel::kVoice, false);
  if (engine->GetVoiceState() == 2) ContinueScenario();
  engine->SetVoiceState(0);
  return true;
}

void CMainWnd::UpdateCursorShape() {
  if (!cursorManager) return;
  // While a message window waits for a click the cursor shows shape 0 over the default.
  if (stage && stage->IsAnyMessageWindowWaiting()) cursorManager->SetOverrideCursor(0);
  else cursorManager->EndOverride();
}

uint32_t CMainWnd::GetSlotRecordSize(bool all60) const {
  if (!engine) return 0;
  return engine->SlotRecordSize() * (all60 ? 60u : 1u);
}

void CMainWnd::ContinueScenario() {
  if (engine) engine->EndCommand();
}

void CMainWnd::OnPaint(const plat::Rect& updateRect) {
  // Under an open system screen the window shows the frame the screens draw into.
  if (screenManager && IsSystemScreenActive()) {
    screenManager->Paint(Window(), &updateRect);
    return;
  }
  if (stage) {
    stage->Paint(&updateRect);
    return;
  }
  // Without a stage (a failed creation) the screen is black.
  PaintBlank(updateRect);
}

void CMainWnd::PaintBlank(const plat::Rect& rect) {
  static const std::vector<uint8_t> black(static_cast<size_t>(plat::kScreenWidth) * plat::kScreenHeight * 4, 0);
  Window()->Present(rect, black.data(), plat::kScreenWidth * 4);
}

void CMainWnd::OnClose() {
  // Without a confirmation screen to ask, closing is a confirmed quit.
  quitting = 1;
  DestroyWindow();
}

void CMainWnd::OnDestroy() {
  ChangeDisplayMode(false, false);
  OnMessage(0x411, 0, 0);
  if (engine) engine->WriteSystemData();
  cursorClip = nullptr;
  Window()->ClipCursor(nullptr);
  if (soundSystem && soundSystem->manager) soundSystem->manager->StopChannel(SoundChannel::kMusic, false);
  // A movie that does not play is stopped; a playing one ends with the player.
  if (moviePlayer && !moviePlayer->IsPlaying()) {
    displaySwitchArmed = 0;
    moviePlayer->Stop();
  }
  // The mixer lines get the user's levels back.
  if (mixer) {
    mixer->ApplyStored(0, false);
    mixer->ApplyStored(1, false);
    mixer->ApplyStored(2, true);
  }
  // Wait for the colour-fade worker, running what it hands to this thread so that a repaint it
  // waits for cannot block both sides.
  while (colourFadeBusy.load()) {
    plat::Sys().clock->Sleep(100);
    RunPostedTasks();
  }
  colourFadeWorker.Join();
}

void CMainWnd::RunPostedTasks() {
  plat::IEvents* events = plat::Sys().events;
  std::vector<plat::Event> others;
  plat::Event e;
  while (events->Poll(e)) {
    if (e.type == plat::EventType::Task) {
      if (e.task) e.task();
    } else {
      others.push_back(std::move(e));
    }
  }
  for (plat::Event& o : others) events->Post(std::move(o));
}

// --- input -------------------------------------------------------------------------------

void CMainWnd::OnCommand(int id) {
  switch (id) {
    case kCmdWindowMode:
      if (!quitting && !App()->ProgramEnded()) {
        SetFullScreen(!App()->fullScreen, false);
        ClearAdvanceKeyEdges();
      }
      break;
    default:
      if (!OnDialogCommand(id)) OnInputCommand(id);
      break;
  }
}

// The key, button and mouse handlers are in MainWndInput.cpp.

void CMainWnd::OnMessage(uint32_t message, intptr_t wparam, intptr_t /*lparam*/) {
  switch (message) {
    case WM_CD_FADE_DONE:
      if (cdPlayer) cdPlayer->Stop();
      break;
    case 0x441:
      // Stop the streamed music.
      if (soundSystem && soundSystem->manager) soundSystem->manager->StopChannel(SoundChannel::kMusic, false);
      if (engine) engine->SetChannelState(SoundChannel::kMusic, 0);
      break;
    case kThreadPriorityMessage: SetThreadPriorityIndex(wparam); break;
    case kScreenShotMessage: OnScreenShotRequest(wparam); break;
    default:
      break;
  }
}

void CMainWnd::SetThreadPriorityIndex(intptr_t index) {
  using plat::ThreadPriority;
  static constexpr ThreadPriority kByIndex[] = {ThreadPriority::Lowest, ThreadPriority::BelowNormal,
                                                ThreadPriority::Normal, ThreadPriority::AboveNormal,
                                                ThreadPriority::Highest};
  const ThreadPriority priority = index >= 0 && index < 5 ? kByIndex[index] : ThreadPriority::Normal;
  // A priority the system refuses leaves the thread as it was.
  if (plat::IProcess* process = plat::Sys().process) process->SetThreadPriority(priority);
}

void CMainWnd::OnMciNotify(intptr_t code, intptr_t device) {
  // Only the notice of the device now open counts: one that was on its way when the CD moved
  // to another play belongs to the play before.
  if (code == plat::cd_notify::kSuccessful && cdPlayer && cdPlayer->IsOpen() &&
      static_cast<intptr_t>(cdPlayer->deviceId) == device)
    cdPlayer->OnPlayNotify();
}

// --- services ----------------------------------------------------------------------------

void CMainWnd::InvalidateAndUpdate(const plat::Rect& rect, bool erase) {
  (void)erase;
  if (rect.IsEmpty() || !hasWindow_) return;
  OnPaint(rect);
}

int CMainWnd::ShowMessageBox(const std::string& text, unsigned flags) {
  return ShowMessageBoxCaption(text, App() ? App()->title : std::string(), flags);
}

int WindowMessageBox(const std::string& text, unsigned flags) {
  return g_mainWnd ? g_mainWnd->ShowMessageBox(text, flags) : FrameworkMessageBox(text, flags);
}

int CMainWnd::ShowMessageBoxCaption(const std::string& text, const std::string& caption, unsigned flags) {
  const uint8_t savedInput = inputEnabled;
  modalActive = 1;
  inputEnabled = 0;
  ModalStateHook(0);
  const int answer = plat::Sys().messageBox->Show(text, caption, flags);
  ModalStateHook(1);
  inputEnabled = savedInput;
  modalActive = 0;
  return answer;
}

void CMainWnd::ClearAdvanceKeyEdges() {
  if (g_keyState) g_keyState->ClearAdvanceKeyEdges();
}

void CMainWnd::ClearPressedBit(int key) {
  if (g_keyState) g_keyState->pressedEdges.Clear(key);
}

void CMainWnd::ClearReleasedBit(int key) {
  if (g_keyState) g_keyState->releasedEdges.Clear(key);
}

std::string CMainWnd::SoundEntryName(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  const size_t sep = name.find_last_of("\\/");
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return name;
  if (plat::EqualFolded(std::string_view(name).substr(dot), ".WAV")) return name.substr(0, dot) + ".OGG";
  return name;
}

namespace {
CArchiveFile* OpenSoundEntry(CArchiveSet* archive, const std::string& name, bool silent) {
  return archive ? archive->OpenEntry(CMainWnd::SoundEntryName(name), silent) : nullptr;
}
}  // namespace

CArchiveFile* CMainWnd::OpenSoundEffectEntry(const std::string& name, bool silent) {
  return OpenSoundEntry(effectArchive.get(), name, silent);
}

CArchiveFile* CMainWnd::OpenVoiceEntry(const std::string& name, bool silent) {
  return OpenSoundEntry(voiceArchive.get(), name, silent);
}

CArchiveFile* CMainWnd::OpenMusicEntry(const std::string& name, bool silent) {
  return OpenSoundEntry(oggMusicArchive.get(), name, silent);
}

std::unique_ptr<CArchiveFile> CMainWnd::FindMusicEntry(const std::string& name) {
  return oggMusicArchive ? oggMusicArchive->OpenEntryHandle(SoundEntryName(name)) : nullptr;
}
