// The movie player: one movie file at a time, opened, played in a rectangle of the main window,
// paused and resumed with the window's activation, and stopped; the main window drains its
// events when the movie's notice arrives and ends the movie command on completion.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Movie.h"
#include "platform/Types.h"

class IAudioHost;

// CMoviePlayer::state.
namespace movie_state {
constexpr int32_t kOpened = 0;
constexpr int32_t kRunning = 1;
constexpr int32_t kPaused = 2;
constexpr int32_t kNoGraph = 255;
}  // namespace movie_state

class CMoviePlayer {
 public:
  // The owner's client rectangle becomes the video rectangle.
  explicit CMoviePlayer(IAudioHost* owner);
  virtual ~CMoviePlayer();  // releases the graph
  CMoviePlayer(const CMoviePlayer&) = delete;
  CMoviePlayer& operator=(const CMoviePlayer&) = delete;

  // Stores the rectangle (right = x + width, bottom = y + height) and moves a playing movie's
  // picture there.
  void SetRect(int x, int y, int width, int height);
  // Releases any graph and opens the file; false when it cannot be played (state 255).
  bool Open(const std::string& path);
  // Plays the opened movie in the video rectangle at the volume byte; a non-null owner
  // replaces the stored one. False without a graph, and after stopping a movie that was
  // already running.
  bool Play(IAudioHost* owner);
  bool Pause();   // only while running
  bool Resume();  // only while paused
  // Releases the graph of a running or paused movie (state 0); false in other states.
  bool Stop();
  // Drains the graph's events: 2 when the movie has completed, 1 when its clock changed, 0
  // otherwise.
  int HandleEvents();
  void ReleaseGraph();

  // The movie's pictures that are due go to the window (the frame update calls this); true
  // with `next` the clock time at which to call again.
  bool UpdateVideo(uint32_t now, uint32_t* next);
  bool IsPlaying() const { return state == movie_state::kRunning; }

  IAudioHost* owner;
  plat::Rect videoRect;
  std::unique_ptr<plat::IMovie> graph;  // the opened movie; null when none
  uint8_t volumeLevel = 127;
  int32_t state = movie_state::kNoGraph;

 private:
  // The movie of `path` from the platform's movie service; false when it cannot be had.
  bool CreateGraph(const std::string& path);
};
