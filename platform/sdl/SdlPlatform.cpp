// The SDL2 back end: installs the real services (clock, window, events, message boxes, sound,
// cursors, fonts, movies, joystick, dialogs) and shuts them down.
#include "platform/sdl/SdlPlatform.h"

#include <SDL2/SDL.h>

#include <cstdio>

#include "platform/CdDrive.h"
#include "platform/Font.h"
#include "platform/InstanceLock.h"
#include "platform/Platform.h"
#include "platform/TimerThread.h"
#include "platform/ffmpeg/FfmpegMovies.h"
#include "platform/fluidsynth/FluidSynthOutput.h"
#include "platform/freetype/FreeTypeFonts.h"
#include "platform/imgui/ImGuiDialogHost.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlClock.h"
#include "platform/sdl/SdlCursors.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlJoystick.h"
#include "platform/sdl/SdlMessageBox.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/TerminationSignal.h"

namespace plat::sdl {
namespace {

// These objects are owned here, while the installed Services only point to them.
// InstallSdlPlatform creates them and ShutdownSdlPlatform deletes them in an order that respects
// who uses whom.
SdlClock* g_clock = nullptr;
SdlWindow* g_window = nullptr;
SdlEvents* g_events = nullptr;
SdlMessageBox* g_box = nullptr;
CPosixProcess* g_process = nullptr;
CVirtualCdDrive* g_cdDrive = nullptr;
IFontService* g_fonts = nullptr;
CTimerThread* g_timers = nullptr;
IMidiOutput* g_midiOut = nullptr;
IMovieService* g_movies = nullptr;
SdlJoystick* g_joystick = nullptr;
imgui::CImGuiDialogHost* g_dialogs = nullptr;

}  // namespace

void PumpFromBusyLoop() {
  // Before the events exist, and after shutdown, Relax only pauses.
  if (g_events) g_events->Pump();
}

bool InstallSdlPlatform() {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Closing the window is the game's own question; signals are handled by the program.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window mode's framebuffer is the window system's own, not one more texture drawn
  // through a renderer (which, on a desktop without a graphics card, costs a full software
  // render for every wait icon step).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
    return false;
  }
  g_clock = new SdlClock;
  g_window = new SdlWindow;
  g_events = new SdlEvents(g_window);
  g_box = new SdlMessageBox;
  g_process = new CPosixProcess;
  Services s;
  s.clock = g_clock;
  s.window = g_window;
  s.events = g_events;
  s.messageBox = g_box;
  s.process = g_process;
  CSoundMixer* mixer = OpenSdlAudio();  // null when no sound output opens
  s.sound = mixer;
  s.mixer = mixer;
  // The CD drive plays the track files of the current folder, which is the game folder.
  if (mixer) g_cdDrive = new CVirtualCdDrive(mixer, g_events);
  s.cdDrive = g_cdDrive;
  s.cursors = OpenSdlCursors();
  // MIDI plays through the mixer's synthesizer line; without a sound font there is none.
  g_timers = new CTimerThread(g_clock);
  s.timers = g_timers;
  if (mixer) g_midiOut = fluid::CreateFluidSynthOutput(mixer).release();
  s.midiOut = g_midiOut;
  g_fonts = freetype::CreateFreeTypeFontService().release();
  s.fonts = g_fonts;  // null when FreeType cannot start: text then draws nothing
  g_movies = new ffmpeg::CFfmpegMovieService(false);
  s.movies = g_movies;
  // Without the joystick subsystem there is simply no joystick.
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
    g_joystick = new SdlJoystick;
    s.joystick = g_joystick;
  }
  g_dialogs = new imgui::CImGuiDialogHost(g_window, g_events, g_clock, IsHeadlessDriver());
  s.dialogs = g_dialogs;
  Install(s);
  CInstanceLock::InstallRaiseHandler();
  return true;
}

void ShutdownSdlPlatform() {
  if (g_window) g_window->Destroy();
  // The services are emptied before anything is deleted, so code that looks one up during shutdown
  // does not get a dead object.
  Install(Services{});
  // The timer thread goes first among the objects, while the clock it was given still exists.
  delete g_timers;
  g_timers = nullptr;
  // The MIDI output and the CD drive were built over the mixer, so both go before CloseSdlAudio
  // deletes it.
  delete g_midiOut;
  g_midiOut = nullptr;
  delete g_cdDrive;
  g_cdDrive = nullptr;
  CloseSdlAudio();
  CloseSdlCursors();
  delete g_fonts;
  g_fonts = nullptr;
  delete g_movies;
  g_movies = nullptr;
  delete g_joystick;
  g_joystick = nullptr;
  // The dialog host was given the window, the events and the clock, so it goes before them.
  delete g_dialogs;
  g_dialogs = nullptr;
  delete g_process;
  delete g_box;
  // The events hold a pointer to the window and go before it.
  delete g_events;
  delete g_window;
  delete g_clock;
  g_process = nullptr;
  g_box = nullptr;
  g_events = nullptr;
  g_window = nullptr;
  g_clock = nullptr;
  // Last, because the cursors, the joystick and the audio device above are released through SDL
  // calls.
  SDL_Quit();
}

void InstallTerminationHandlers() { CTerminationSignal::Install(); }

}  // namespace plat::sdl
