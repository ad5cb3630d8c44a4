// Movies: a movie file opened and played in a rectangle of the game window, its pictures laid
// over the game's picture on the window's video layer and its sound played on a voice of the
// sound mixer, the pictures timed by the sound's clock. Each movie demuxes and decodes on a
// worker thread of its own into bounded queues; its pictures reach the window on the
// user-interface thread (IMovie::Present).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

namespace plat {

// Event codes a movie reports, numbered as media graphs number them.
namespace movie_event {
constexpr int32_t kComplete = 1;       // the movie has played to its end
constexpr int32_t kClockChanged = 13;  // the movie's reference clock changed
}  // namespace movie_event

// Movies outside these bounds are refused when they are opened: a picture side of 0 or less or
// above kMovieMaxSide pixels, a frame rate of 0 or less or above kMovieMaxFrameRate.
constexpr int kMovieMaxSide = 4096;
constexpr double kMovieMaxFrameRate = 240.0;

class IMovie {
 public:
  // Stops the movie: its picture leaves the window and its sound stops.
  virtual ~IMovie() = default;

  // The rectangle of the 640x480 client area the pictures are scaled into, of any size: only
  // its part inside the client area is made and shown, so a rectangle larger than the screen
  // costs no more than the screen. An empty one shows no picture. Frames decoded from now on
  // take it.
  virtual void SetRect(const Rect& rect) = 0;
  // The sound's volume in hundredths of a decibel: 0 full, -10000 silence.
  virtual void SetVolume(int32_t millibel) = 0;
  // Starts playing, or goes on after Pause, and wakes the event queue so that the pictures are
  // presented; false when it cannot.
  virtual bool Run() = 0;
  // Holds the picture and the sound where they are; false when not running.
  virtual bool Pause() = 0;

  // On the user-interface thread: shows the newest picture whose time has come (at platform
  // clock time `now`) and queues the completion event once the movie has played out. True
  // with `next` set to the clock time at which to call again; false when only an event can
  // change anything (paused, or waiting for the decoder, which then wakes the event queue).
  virtual bool Present(uint32_t now, uint32_t* next) = 0;

  // Takes the next event waiting (its code); false when none waits.
  virtual bool GetEvent(int32_t* code) = 0;
  // While on, every event queued is followed by an EventType::MovieNotify in the event queue.
  virtual void SetNotify(bool on) = 0;
};

class IMovieService {
 public:
  virtual ~IMovieService() = default;
  // Opens a movie file and decodes the start of it: null when the file cannot be read, holds
  // no stream that can be played, is damaged at its start, or its picture size or frame rate
  // lies outside the bounds above.
  virtual std::unique_ptr<IMovie> Open(const std::string& path) = 0;
};

}  // namespace plat
