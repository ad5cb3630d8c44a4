// The started program's parts, read through the one main window.
#include "support/ProgramParts.h"

#include "app/MainWnd.h"
#include "audio/SoundSystem.h"
#include "scenario/ScenarioEngine.h"

CStage* TheStage() { return g_mainWnd ? g_mainWnd->stage.get() : nullptr; }
CScenarioEngine* TheEngine() { return g_mainWnd ? g_mainWnd->engine.get() : nullptr; }
CMessageWindowSet* MessageWindows() { return g_mainWnd ? g_mainWnd->MessageWindowSet() : nullptr; }
CSystemSaveFile* TheSaveFile() { return g_mainWnd ? g_mainWnd->saveFile.get() : nullptr; }
CSoundManager* TheSoundManager() {
  return g_mainWnd && g_mainWnd->soundSystem ? g_mainWnd->soundSystem->manager.get() : nullptr;
}
int32_t StoryVariable(int32_t index) { return g_mainWnd->engine->Variables().GetAt(index); }
int32_t StoryWaitState() { return g_mainWnd->engine->GetWaitState(); }
int MessageWindowState() { return g_mainWnd->GetMessageWindowState(); }
