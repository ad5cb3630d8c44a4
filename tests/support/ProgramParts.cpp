// The started program's parts, read through the one main window.
#include "support/ProgramParts.h"

#include "app/MainWnd.h"
#include "audio/SoundSystem.h"
#include "scenario/ScenarioEngine.h"

// Looks each part up through g_mainWnd at the call, so nothing is kept here that could outlive a
// window replaced between calls. The pointer functions test for the window first and lend their
// pointers; ownership stays with the window or its sound system. The value reads and the two
// actions dereference without a test.
CStage* TheStage() { return g_mainWnd ? g_mainWnd->stage.get() : nullptr; }
CScenarioEngine* TheEngine() { return g_mainWnd ? g_mainWnd->engine.get() : nullptr; }
CMessageWindowSet* MessageWindows() { return g_mainWnd ? g_mainWnd->MessageWindowSet() : nullptr; }
CSystemSaveFile* TheSaveFile() { return g_mainWnd ? g_mainWnd->saveFile.get() : nullptr; }
CScreenManager* TheScreenManager() { return g_mainWnd ? g_mainWnd->screenManager.get() : nullptr; }
CSoundSystem* TheSoundSystem() { return g_mainWnd ? g_mainWnd->soundSystem.get() : nullptr; }
// Two links can be null on the way: the window, then its sound system.
CSoundManager* TheSoundManager() {
  return g_mainWnd && g_mainWnd->soundSystem ? g_mainWnd->soundSystem->manager.get() : nullptr;
}
int32_t StoryVariable(int32_t index) { return g_mainWnd->engine->Variables().GetAt(index); }
void SetStoryVariable(int32_t index, int32_t value) { g_mainWnd->engine->SetVariable(index, value); }
int32_t StoryWaitState() { return g_mainWnd->engine->GetWaitState(); }
bool StoryStopped() { return g_mainWnd->engine->IsStopped(); }
int MessageWindowState() { return g_mainWnd->GetMessageWindowState(); }
bool SystemScreenOpen(int id) { return g_mainWnd->IsSystemScreenOpen(id); }
bool SystemScreenActive() { return g_mainWnd->IsSystemScreenActive(); }
void RepaintWindow(const plat::Rect& rect) { g_mainWnd->InvalidateAndUpdate(rect); }
