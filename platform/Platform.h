// The services the system reaches the operating system through. A back end (SDL for the real
// program, the recording test back end for tests) fills them in at start-up.
#pragma once
#include "platform/Clock.h"
#include "platform/Cursors.h"
#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Window.h"

namespace plat {

class ISoundDevice;   // platform/SoundDevice.h
class IMixerDevice;   // platform/MixerDevice.h
class ICdDrive;       // platform/CdDrive.h
class IFontService;   // platform/Font.h
class ITimerService;  // platform/Timer.h
class IMidiOutput;    // platform/MidiOut.h
class IMovieService;  // platform/Movie.h
class IJoystick;      // platform/Joystick.h
class IDialogHost;   // platform/Dialog.h

struct Services {
  IClock* clock = nullptr;
  IWindow* window = nullptr;
  IEvents* events = nullptr;
  IMessageBox* messageBox = nullptr;
  IProcess* process = nullptr;
  ISoundDevice* sound = nullptr;  // null when no sound output could be opened
  IMixerDevice* mixer = nullptr;  // the system mixer; null without one
  ICdDrive* cdDrive = nullptr;    // the CD drive; null without one
  ICursors* cursors = nullptr;
  IFontService* fonts = nullptr;
  // Timer events and MIDI output (null without a General MIDI sound font).
  ITimerService* timers = nullptr;
  IMidiOutput* midiOut = nullptr;
  IMovieService* movies = nullptr;  // null: no movie can be played
  IJoystick* joystick = nullptr;    // null: no joystick service
  IDialogHost* dialogs = nullptr;   // null: no dialog can be shown
  // Folder for the single-instance lock files ("" = the user's runtime folder).
  std::string lockFolder;
};

// The installed services. Back ends call Install; everything else only reads.
Services& Sys();
void Install(const Services& services);

}  // namespace plat
