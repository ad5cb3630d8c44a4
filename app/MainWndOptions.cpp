// The main window's services for the system option commands.
#include "app/MainWnd.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "platform/Platform.h"
#include "resource/CursorManager.h"
#include "scenario/ScenarioEngine.h"
#include "stage/Stage.h"

void CMainWnd::ShowMessageWindowsAndActivate(int mode) {
  if (stage) stage->HideAllMessageWindows(mode == 2 ? 1 : 0);
  if (plat::IWindow* window = plat::Sys().window; window && HasWindow()) window->Raise();
}

void CMainWnd::ReturnToTitle() {
  if (engine) engine->ClearWaitComplete();
  OnMessage(0x411, 0, 0);
  // The overlay animations and a playing movie are stopped here once they run in this window.
  if (CSoundManager* manager = soundSystem ? soundSystem->manager.get() : nullptr)
    for (int channel = 0; channel < SoundChannel::kVoice; ++channel) manager->StopChannel(channel, false);
  if (cursorManager) cursorManager->EndOverride();
  choiceActive = 0;
  if (stage) {
    stage->CloseAllTexts();
    stage->CloseAllChoices();
  }
  if (engine) engine->Restart("TITLE");
}
