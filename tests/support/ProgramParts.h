// The parts of the started program (the one main window) a whole-program test reads, declared
// here so that a test that only reads a story variable or reaches the stage does not compile
// the main window's or the scenario engine's declarations. The pointers are null while there
// is no main window or it has not made that part (or has none, as the sound manager); the
// other reads need the started window.
#pragma once
#include <cstdint>

#include "platform/Types.h"

class CMainWnd;
class CMessageWindowSet;
class CScenarioEngine;
class CScreenManager;
class CSoundSystem;
class CSoundManager;
class CStage;
class CSystemSaveFile;

// The one main window (app/MainWnd.h), null before the program made it and after its end.
extern CMainWnd* g_mainWnd;

CStage* TheStage();
CScenarioEngine* TheEngine();
CMessageWindowSet* MessageWindows();
CSystemSaveFile* TheSaveFile();
CScreenManager* TheScreenManager();
CSoundSystem* TheSoundSystem();
CSoundManager* TheSoundManager();
// The story's variable `index` and its wait state; both need the started engine.
int32_t StoryVariable(int32_t index);
void SetStoryVariable(int32_t index, int32_t value);
int32_t StoryWaitState();
bool StoryStopped();
// The main window's message-window state (as its input routing reads it).
int MessageWindowState();
// Whether the system screen `id` is open, and whether any system screen is.
bool SystemScreenOpen(int id);
bool SystemScreenActive();
// Marks `rect` of the window changed and draws it at once.
void RepaintWindow(const plat::Rect& rect);
