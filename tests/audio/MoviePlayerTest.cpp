// The movie player's states, its volume rule and its event draining, over a scripted movie.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "audio/MoviePlayer.h"
#include "audio/SoundTables.h"
#include "platform/Platform.h"
#include "platform/test/TestPlatform.h"

namespace {

// A movie that records what the player asks of it and gives the events a test queues.
struct FakeMovie : plat::IMovie {
  void SetRect(const plat::Rect& r) override { rect = r; }
  void SetVolume(int32_t millibel) override { volume = millibel; }
  // The comma expression counts the call before the scripted result is returned, so a refused run
  // still shows in `runs`.
  bool Run() override { return ++runs, runSucceeds; }
  bool Pause() override { return ++pauses, true; }
  bool Present(uint32_t, uint32_t*) override { return false; }
  // Hands out the queued codes oldest first; on an empty queue it returns false and leaves `*code`
  // untouched, which is how a draining loop learns to end.
  bool GetEvent(int32_t* code) override {
    if (events.empty()) return false;
    *code = events.front();
    events.pop_front();
    return true;
  }
  void SetNotify(bool on) override { notify = on; }
  // Reports the destruction through a flag that the test owns, since the movie itself can no
  // longer be asked; the flag must outlive the movie.
  ~FakeMovie() override {
    if (released) *released = true;
  }

  plat::Rect rect;
  // Starts at 1, a value the tests never expect from the volume table, so a 0 set by the player
  // differs from no call at all.
  int32_t volume = 1;
  int runs = 0;
  int pauses = 0;
  bool notify = false;
  bool runSucceeds = true;
  std::deque<int32_t> events;
  bool* released = nullptr;
};

struct FakeService : plat::IMovieService {
  // The path is recorded before the outcome is decided, so a refused opening counts in `paths`
  // too.
  std::unique_ptr<plat::IMovie> Open(const std::string& path) override {
    paths.push_back(path);
    if (!opens) return nullptr;
    auto m = std::make_unique<FakeMovie>();
    last = m.get();
    return m;
  }
  bool opens = true;
  // Borrowed: the caller of Open() owns the movie, so this dangles once the player drops it.
  FakeMovie* last = nullptr;
  std::vector<std::string> paths;
};

class MoviePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Install();
    // Set after platform.Install(), so that the player finds this fake whatever Install() put
    // there.
    plat::Sys().movies = &service;
  }
  // The installed services point at members of this fixture; an empty set replaces them before
  // those members are destroyed.
  void TearDown() override { plat::Install(plat::Services{}); }

  plat::test::TestPlatform platform;
  FakeService service;
  CMoviePlayer player{nullptr};
};

TEST_F(MoviePlayerTest, StatesFromOpenThroughPauseAndResumeToStop) {
  EXPECT_EQ(player.state, movie_state::kNoGraph);
  EXPECT_FALSE(player.Play(nullptr)) << "nothing opened";
  EXPECT_FALSE(player.Stop()) << "nothing runs";
  player.SetRect(10, 20, 300, 200);
  // SetRect() takes a corner and a size, while the stored rectangle holds edges: 10 + 300 = 310
  // and 20 + 200 = 220.
  EXPECT_EQ(player.videoRect.right, 310);
  EXPECT_EQ(player.videoRect.bottom, 220);
  ASSERT_TRUE(player.Open("A.AVI"));
  EXPECT_EQ(player.state, movie_state::kOpened);
  EXPECT_FALSE(player.Pause()) << "only a running movie pauses";
  ASSERT_TRUE(player.Play(nullptr));
  FakeMovie* m = service.last;
  EXPECT_EQ(player.state, movie_state::kRunning);
  EXPECT_TRUE(m->notify);
  EXPECT_EQ(m->rect.left, 10);
  EXPECT_EQ(m->rect.bottom, 220);
  EXPECT_EQ(platform.window.raiseCount, 1) << "the owner comes to the front";
  EXPECT_FALSE(player.Resume()) << "only a paused movie resumes";
  ASSERT_TRUE(player.Pause());
  EXPECT_EQ(player.state, movie_state::kPaused);
  ASSERT_TRUE(player.Resume());
  EXPECT_EQ(player.state, movie_state::kRunning);
  // Play() and Resume() each run the movie once; the refused Resume() before the pause did not
  // reach it.
  EXPECT_EQ(m->runs, 2);
  bool released = false;
  // `m` must not be read after Stop(), which destroys the movie, so the release is watched through
  // a local flag.
  m->released = &released;
  ASSERT_TRUE(player.Stop());
  EXPECT_TRUE(released);
  EXPECT_EQ(player.state, movie_state::kOpened);
  EXPECT_FALSE(player.graph);
  EXPECT_FALSE(player.Stop());
}

TEST_F(MoviePlayerTest, FailuresLeaveNoGraph) {
  service.opens = false;
  EXPECT_FALSE(player.Open("MISSING.AVI"));
  EXPECT_EQ(player.state, movie_state::kNoGraph);
  EXPECT_FALSE(player.Open(std::string(261, 'A'))) << "a path longer than 260 characters";
  // Only MISSING.AVI reached the service; the overlong path was turned down before any movie was
  // asked for.
  EXPECT_EQ(service.paths.size(), 1u);
  service.opens = true;
  // Playing again while a movie runs stops it (its graph goes) and fails.
  ASSERT_TRUE(player.Open("A.AVI") && player.Play(nullptr));
  EXPECT_FALSE(player.Play(nullptr));
  EXPECT_FALSE(player.graph);
  EXPECT_EQ(player.state, movie_state::kOpened);
  // A rectangle larger than the screen plays (its part on the screen is shown); a movie that
  // does not run does not.
  ASSERT_TRUE(player.Open("A.AVI"));
  // The far edges are -100 + 4000 = 3900 and -50 + 3000 = 2950, and the movie gets them unclipped.
  player.SetRect(-100, -50, 4000, 3000);
  ASSERT_TRUE(player.Play(nullptr));
  EXPECT_EQ(service.last->rect.right, 3900);
  EXPECT_EQ(service.last->rect.bottom, 2950);
  ASSERT_TRUE(player.Stop());
  // After Stop() the state reads kOpened but the graph is gone, so the movie is opened again
  // before the next Play().
  ASSERT_TRUE(player.Open("A.AVI"));
  service.last->runSucceeds = false;
  EXPECT_FALSE(player.Play(nullptr));
  EXPECT_EQ(player.state, movie_state::kOpened);
}

TEST_F(MoviePlayerTest, TheVolumeByteGoesThroughTheVolumeTable) {
  for (int level : {0, 1, 127, 200, 255}) {
    ASSERT_TRUE(player.Open("A.AVI"));
    // Set between Open() and Play(): the level in force when the movie starts is the one that must
    // reach it.
    player.volumeLevel = static_cast<uint8_t>(level);
    ASSERT_TRUE(player.Play(nullptr));
    EXPECT_EQ(service.last->volume, kLevelToMillibel[static_cast<size_t>(level)]) << level;
    player.Stop();
  }
}

TEST_F(MoviePlayerTest, DrainingABurstOfEvents) {
  // Code 1 gives 2, code 13 gives 1 and the other codes here give 0. The highest result in the
  // burst is returned whatever the order, and repeats add nothing: {13, 5, 13} is still 1.
  const struct {
    std::vector<int32_t> burst;
    int result;
  } cases[] = {
      {{}, 0},
      {{13}, 1},
      {{5, 6, 22}, 0},
      {{13, 1}, 2},  // the completion wins over a clock change that came first
      {{1, 13}, 2},
      {{13, 5, 13}, 1},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(player.Open("A.AVI") && player.Play(nullptr));
    // Queued only after Play(), so the whole burst is left for HandleEvents().
    service.last->events.assign(c.burst.begin(), c.burst.end());
    EXPECT_EQ(player.HandleEvents(), c.result) << testing::PrintToString(c.burst);
    player.Stop();
  }
  EXPECT_EQ(player.HandleEvents(), 0) << "without a graph";
}

}  // namespace
