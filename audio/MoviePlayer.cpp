// The movie player over the platform's movie service.
#include "audio/MoviePlayer.h"

#include <cstdio>

#include "audio/AudioHost.h"
#include "audio/VolumeTable.h"
#include "platform/DebugOutput.h"
#include "platform/Platform.h"

namespace {

// Paths longer than this cannot be handed to the movie service.
constexpr size_t kMaxPathChars = 260;

// Stop and release may be reached again from what they set off; the flags are shared by
// every player.
bool g_stopping = false;
// Guards ReleaseGraph while the movie object is being destroyed, as g_stopping guards Stop.
bool g_releasing = false;

struct EventName {
  int32_t code;
  const char* name;
};
constexpr EventName kEventNames[] = {
    {1, "EC_COMPLETE"},
    {2, "EC_USERABORT"},
    {3, "EC_ERRORABORT"},
    {4, "EC_TIME"},
    {5, "EC_REPAINT"},
    {6, "EC_STREAM_ERROR_STOPPED"},
    {7, "EC_STREAM_ERROR_STILLPLAYING"},
    {8, "EC_ERROR_STILLPLAYING"},
    {9, "EC_PALETTE_CHANGED"},
    {10, "EC_VIDEO_SIZE_CHANGED"},
    {11, "EC_QUALITY_CHANGE"},
    {12, "EC_SHUTTING_DOWN"},
    {13, "EC_CLOCK_CHANGED"},
    {16, "EC_OPENING_FILE"},
    {17, "EC_BUFFERING_DATA"},
    {18, "EC_FULLSCREEN_LOST"},
    {19, "EC_ACTIVATE"},
    {20, "EC_NEED_RESTART"},
    {21, "EC_WINDOW_DESTROYED"},
    {22, "EC_DISPLAY_CHANGED"},
    {23, "EC_STARVATION"},
    {24, "EC_OLE_EVENT"},
    {25, "EC_NOTIFY_WINDOW"},
    {26, "EC_STREAM_CONTROL_STOPPED"},
    {27, "EC_STREAM_CONTROL_STARTED"},
    {28, "EC_END_OF_SEGMENT"},
};

// Writes the event's name to the debug output; a code without an entry is printed in hexadecimal,
// so 32 gives "default : 20".
void NameEvent(int32_t code) {
  for (const EventName& e : kEventNames)
    if (e.code == code) {
      plat::DebugOutput(std::string(e.name) + "\n");
      return;
    }
  char text[40];
  std::snprintf(text, sizeof text, "default : %x\n", static_cast<unsigned>(code));
  plat::DebugOutput(text);
}

}  // namespace

// The video rectangle starts as the full kScreenWidth by kScreenHeight area, whatever owner is
// passed, and stays so until SetRect.
CMoviePlayer::CMoviePlayer(IAudioHost* ownerWindow)
    : owner(ownerWindow), videoRect{0, 0, plat::kScreenWidth, plat::kScreenHeight} {}

CMoviePlayer::~CMoviePlayer() { ReleaseGraph(); }

void CMoviePlayer::SetRect(int x, int y, int width, int height) {
  // The rectangle holds edges, not sizes: x 10 with width 300 gives right 310. Without a graph it
  // is only stored, and Play hands it over.
  videoRect = plat::Rect{x, y, x + width, y + height};
  if (graph) graph->SetRect(videoRect);
}

bool CMoviePlayer::CreateGraph(const std::string& path) {
  plat::IMovieService* movies = plat::Sys().movies;
  if (!movies) {
    plat::DebugOutput("no movie service\n");
    return false;
  }
  graph = movies->Open(path);
  return graph != nullptr;
}

bool CMoviePlayer::Open(const std::string& path) {
  // The old movie goes before the new path is checked, so every failure below leaves no graph and
  // the state kNoGraph.
  ReleaseGraph();
  if (path.size() > kMaxPathChars) return false;
  if (!CreateGraph(path)) {
    plat::DebugOutput("the movie cannot be rendered: " + path + "\n");
    return false;
  }
  state = movie_state::kOpened;
  return true;
}

bool CMoviePlayer::Play(IAudioHost* newOwner) {
  if (!graph) return false;
  const CVolumeTable volumes;
  // Stop releases the graph, so after this the movie has to be opened again before it can play.
  if (state == movie_state::kRunning) {
    Stop();
    return false;
  }
  if (newOwner) owner = newOwner;
  // The owner comes to the front for the movie.
  if (plat::IWindow* w = plat::Sys().window) w->Raise();
  // Notices, volume and rectangle are set before Run so that they already hold when the movie
  // starts. If Run fails, the state does not change and the graph stays open.
  graph->SetNotify(true);
  graph->SetVolume(volumes.Lookup(volumeLevel));
  graph->SetRect(videoRect);
  if (owner) owner->InvalidateAndUpdate(videoRect);
  if (!graph->Run()) return false;
  state = movie_state::kRunning;
  return true;
}

bool CMoviePlayer::Pause() {
  if (state != movie_state::kRunning || !graph || !graph->Pause()) return false;
  state = movie_state::kPaused;
  return true;
}

bool CMoviePlayer::Resume() {
  if (state != movie_state::kPaused || !graph || !graph->Run()) return false;
  state = movie_state::kRunning;
  return true;
}

bool CMoviePlayer::Stop() {
  // A nested call reports success and leaves the work to the outer one.
  if (g_stopping) return true;
  if (state != movie_state::kRunning && state != movie_state::kPaused) return false;
  g_stopping = true;
  // Notices are switched off before the release, while there is still a graph to tell.
  if (graph) graph->SetNotify(false);
  ReleaseGraph();
  // This has to follow ReleaseGraph, which sets kNoGraph. kOpened therefore does not prove that a
  // graph exists, which is why Play tests the pointer itself.
  state = movie_state::kOpened;
  g_stopping = false;
  return true;
}

void CMoviePlayer::ReleaseGraph() {
  if (g_releasing) return;
  g_releasing = true;
  graph.reset();
  state = movie_state::kNoGraph;
  g_releasing = false;
}

int CMoviePlayer::HandleEvents() {
  if (!graph) return 0;
  // The service queues a burst of events before its notice: what is queued is the burst.
  int32_t code = 0;
  if (!graph->GetEvent(&code)) return 0;
  bool clockChanged = false;
  for (;;) {
    // Completion wins over a clock change read earlier in the same burst, and it returns at once,
    // leaving any later events in the queue.
    if (code == plat::movie_event::kComplete) return 2;
    if (code == plat::movie_event::kClockChanged) clockChanged = true;
    NameEvent(code);
    if (!graph->GetEvent(&code)) return clockChanged ? 1 : 0;
  }
}

bool CMoviePlayer::UpdateVideo(uint32_t now, uint32_t* next) {
  // When this returns false, `next` has not been written.
  if (state != movie_state::kRunning || !graph) return false;
  return graph->Present(now, next);
}
