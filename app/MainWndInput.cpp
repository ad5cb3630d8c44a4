// The main window's input routing: the skip and auto-forward commands and hiding the
// message windows.
#include "app/GameApp.h"
#include "app/KeyState.h"
#include "app/MainWnd.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

namespace {
constexpr int kCmdClearWindow = 2002;
constexpr int kCmdMessageSkip = 32802;
constexpr int kCmdAutoForward = 32803;
constexpr int kCmdReadSkip = 32811;
constexpr int kCmdBacklog = 32812;
constexpr int kVoiceChannel = SoundChannel::kVoice;
constexpr uint8_t kReadSkipBit = 2;

// A playing voice stops, its buffers kept.
void StopPlayingVoice(CMainWnd& w) {
  CSoundManager* m = w.soundSystem ? w.soundSystem->manager.get() : nullptr;
  if (m && m->IsChannelPlaying(kVoiceChannel)) m->StopChannel(kVoiceChannel, false);
}
}  // namespace

int CMainWnd::GetMessageWindowState() const { return stage ? stage->GetMessageWindowsVisibility() : 0; }

bool CMainWnd::OnInputCommand(int id) {
  const bool running = !quitting && engine && !engine->HasScenarioEnded();
  switch (id) {
    case kCmdClearWindow: OnClearWindow(); return true;
    case kCmdMessageSkip: SetSkipMode(0); return true;
    case kCmdReadSkip:
      if (running) {
        const bool turningOn = (engine->skipFlags & kReadSkipBit) == 0;
        engine->SetSkipFlags(static_cast<uint8_t>(engine->skipFlags ^ kReadSkipBit));
        if (turningOn) {
          engine->SetMessageSkip(0);
          StopPlayingVoice(*this);
        }
        if (GetMessageWindowState() != 1) OnClearWindow();
      }
      return true;
    case kCmdAutoForward:
      if (running) engine->SetAutoForward(engine->IsAutoForward() ? 0 : 1);
      return true;
    case kCmdBacklog:
      // The message history opens with the system screens.
      return true;
    default: return false;
  }
}

void CMainWnd::OnClearWindow() {
  if (!quitting && engine && !engine->HasScenarioEnded() && CanClearWindow() && stage)
    stage->HideAllMessageWindows(GetMessageWindowState() == 1 ? 1 : 0);
  ClearAdvanceKeyEdges();
}

void CMainWnd::SetSkipMode(int mode) {
  if (!engine || quitting || engine->HasScenarioEnded()) return;
  const bool turningOn = !engine->IsMessageSkip(1);
  if (GetMessageWindowState() != 1) {
    if (mode < 0) {
      engine->SetCtrlSkip(0);
      return;
    }
    if (turningOn) OnClearWindow();
  }
  if (mode == 0) {
    engine->SetMessageSkip(turningOn ? 1 : 0);
    if (turningOn) StopPlayingVoice(*this);
  } else if (mode > 0) {
    engine->SetCtrlSkip(1);
    StopPlayingVoice(*this);
  } else {
    engine->SetCtrlSkip(0);
  }
  // The skip buttons follow the modes on their own, frame by frame.
}
