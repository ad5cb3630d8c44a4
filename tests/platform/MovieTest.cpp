// The movie service on the test back end: tiny generated AVI files played on the virtual
// clock, their pictures timed by the sound mixed so far, the sound on its own mixer voice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Movie.h"
#include "platform/Platform.h"
#include "platform/test/TestPlatform.h"
#include "support/TempFolder.h"
#include "tools/lib/movie/MovieWriter.h"

namespace {

using tool::movie::FrameColour;
using tool::movie::MovieSpec;

// Writes a 32-bit little-endian value at the offset `delta` bytes after the first `tag` (after
// `after`, when given) of a movie file.
void Patch(std::string& bytes, const std::string& after, const std::string& tag, size_t delta, uint32_t value) {
  size_t at = after.empty() ? 0 : bytes.find(after);
  ASSERT_NE(at, std::string::npos) << after;
  at = bytes.find(tag, at);
  ASSERT_NE(at, std::string::npos) << tag;
  for (int i = 0; i < 4; ++i) bytes[at + delta + i] = static_cast<char>(value >> (8 * i));
}

// 0xRRGGBB of a recorded picture's pixel.
uint32_t PixelOf(const plat::test::PresentRecord& r, int x, int y) {
  const uint8_t* p = &r.pixels[(static_cast<size_t>(y) * r.rect.Width() + x) * 4];
  return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

class MovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.Install();
    platform.sound.Open();
  }
  void TearDown() override { plat::Install(plat::Services{}); }

  std::string Make(const MovieSpec& spec, const std::string& name = "M.AVI") {
    std::string error;
    const std::string path = folder.Path() + name;
    EXPECT_TRUE(tool::movie::WriteAvi(path, spec, &error)) << error;
    return path;
  }

  // Runs `ms` milliseconds in 10 ms steps: the pictures due are presented, then the clock
  // moves on with the sound mixed. Returns the events the movie queued, in order.
  std::vector<int32_t> Play(plat::IMovie& movie, uint32_t ms) {
    std::vector<int32_t> events;
    for (uint32_t t = 0; t < ms; t += 10) {
      uint32_t next = 0;
      movie.Present(platform.clock.Now(), &next);
      for (int32_t code = 0; movie.GetEvent(&code);) events.push_back(code);
      platform.sound.RunMs(10, 10);
    }
    return events;
  }

  plat::test::TestPlatform platform;
  TempFolder folder;
};

TEST_F(MovieTest, PicturesFollowTheSoundClockAndTheMovieCompletesAtItsEnd) {
  MovieSpec spec;  // 10 frames at 10 fps, each one plain colour, with a 22050 Hz tone
  const std::string path = Make(spec);
  auto movie = plat::Sys().movies->Open(path);
  ASSERT_TRUE(movie);
  movie->SetRect({100, 50, 164, 98});
  ASSERT_TRUE(movie->Run());
  const uint32_t start = platform.clock.Now();
  const std::vector<int32_t> events = Play(*movie, 1200);
  EXPECT_EQ(events, (std::vector<int32_t>{plat::movie_event::kComplete}));

  const auto frames = platform.window.VideoFrames();
  ASSERT_EQ(frames.size(), 10u);
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    // Frame k is due at 100k ms of sound: it is shown by the first step that has mixed that much.
    EXPECT_EQ(frames[k].time - start, static_cast<uint32_t>(100 * k));
    EXPECT_EQ(frames[k].rect.left, 100);
    EXPECT_EQ(frames[k].rect.Width(), 64);
    EXPECT_EQ(frames[k].rect.Height(), 48);
    EXPECT_EQ(PixelOf(frames[k], 0, 0), FrameColour(k));
    EXPECT_EQ(PixelOf(frames[k], 63, 47), FrameColour(k));
  }
  // The tone reached the mixer unchanged (same rate, full volume): compare with the sine.
  const std::vector<int16_t>& out = platform.sound.output;
  ASSERT_GE(out.size(), 2u * 22050);
  for (int i : {0, 1, 100, 5000, 22049}) {
    const double want = std::lround(8000 * std::sin(2 * M_PI * 440 * i / 22050.0));
    EXPECT_EQ(out[2 * i], want) << "sample " << i;
    EXPECT_EQ(out[2 * i + 1], want) << "sample " << i;
  }
}

TEST_F(MovieTest, AMovieThatCannotPlayIsRefusedWhenOpened) {
  const std::string good = folder.Read(Make(MovieSpec{}).substr(folder.Path().size()));
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"garbage", std::string(4000, 'x')},
      {"only the start of the header", good.substr(0, 120)},
      {"the header without any frame", good.substr(0, good.find("movi") + 4)},
  };
  // Absurd pictures and frame rates, as the file's header states them.
  const struct {
    const char* what;
    const char* tag;
    size_t delta;
    uint32_t value;
  } patches[] = {
      {"zero width", "strf", 12, 0},
      {"a width far beyond the screen", "strf", 12, 100000},
      {"a negative width", "strf", 12, 0xFFFFFF00u},
      {"zero frame rate", "strh", 32, 0},
      {"100000 frames a second", "strh", 32, 100000},
  };
  for (const auto& p : patches) {
    std::string bytes = good;
    Patch(bytes, "", p.tag, p.delta, p.value);
    if (std::strcmp(p.tag, "strf") == 0) Patch(bytes, "", "avih", 40, p.value);
    cases.push_back({p.what, bytes});
  }
  EXPECT_FALSE(plat::Sys().movies->Open(folder.Path() + "NONE.AVI")) << "a missing file";
  for (const Case& c : cases) {
    folder.Write("BAD.AVI", c.bytes);
    EXPECT_FALSE(plat::Sys().movies->Open(folder.Path() + "BAD.AVI")) << c.what;
  }
}

TEST_F(MovieTest, TheSoundClockHoldsThePicturesWhileNoSoundIsMixedOrTheMovieIsPaused) {
  auto movie = plat::Sys().movies->Open(Make(MovieSpec{}));
  ASSERT_TRUE(movie);
  movie->SetRect({0, 0, 64, 48});
  ASSERT_TRUE(movie->Run());
  Play(*movie, 250);  // frames 0, 1 and 2
  // The platform clock goes on, but no sound is mixed: the pictures wait.
  platform.clock.Advance(500);
  uint32_t next = 0;
  movie->Present(platform.clock.Now(), &next);
  EXPECT_EQ(platform.window.VideoFrames().size(), 3u);
  ASSERT_TRUE(movie->Pause());
  EXPECT_FALSE(movie->Present(platform.clock.Now(), &next)) << "a paused movie asks for no call";
  const size_t mixed = platform.sound.output.size();
  Play(*movie, 300);
  EXPECT_EQ(platform.window.VideoFrames().size(), 3u);
  for (size_t i = mixed; i < platform.sound.output.size(); ++i) ASSERT_EQ(platform.sound.output[i], 0) << i;
  // Resumed, it goes on where it stood: frame 3 after 50 more ms of sound.
  ASSERT_TRUE(movie->Run());
  Play(*movie, 60);
  ASSERT_EQ(platform.window.VideoFrames().size(), 4u);
  EXPECT_EQ(PixelOf(platform.window.VideoFrames()[3], 5, 5), FrameColour(3));
}

TEST_F(MovieTest, WithoutSoundThePlatformClockTimesThePictures) {
  struct Case {
    const char* what;
    bool soundDevice;
    int sampleRate;
  } cases[] = {{"no sound device", false, 22050}, {"a movie without sound", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::Sys().sound = c.soundDevice ? &platform.sound : nullptr;
    platform.window.ClearPresents();
    MovieSpec spec;
    spec.sampleRate = c.sampleRate;
    spec.fpsNum = 20;
    auto movie = plat::Sys().movies->Open(Make(spec, std::string(c.what) + ".AVI"));
    ASSERT_TRUE(movie);
  movie->SetRect({0, 0, 64, 48});
  ASSERT_TRUE(movie->Run());
    const size_t before = platform.window.VideoFrames().size();
    const uint32_t start = platform.clock.Now();
    std::vector<uint32_t> times;
    bool completed = false;
    // The loop jumps from one asked-for time to the next, as the frame loop does.
    for (int pass = 0; pass < 40 && !completed; ++pass) {
      uint32_t next = 0;
      const bool due = movie->Present(platform.clock.Now(), &next);
      int32_t code = 0;
      completed = movie->GetEvent(&code) && code == plat::movie_event::kComplete;
      if (due) platform.clock.Set(next);
    }
    EXPECT_TRUE(completed);
    const auto frames = platform.window.VideoFrames();
    ASSERT_EQ(frames.size() - before, 10u);
    for (size_t k = 0; k < 10; ++k) EXPECT_EQ(frames[before + k].time - start, 50 * k) << k;
    EXPECT_EQ(platform.clock.Now() - start, 500u) << "complete once the last frame has had its 50 ms";
  }
}

TEST_F(MovieTest, PicturesAreScaledIntoTheRectangleAndCutAtTheScreensEdge) {
  MovieSpec spec;
  spec.frames = 1;
  spec.sampleRate = 0;
  // Left half red (green in the lower half), right half blue: the boundaries move with the
  // scale.
  spec.draw = [](int, uint8_t* p, int pitch) {
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x) {
        uint8_t* q = p + y * pitch + x * 4;
        q[0] = x < 32 ? 0 : 255;
        q[1] = x < 32 && y >= 24 ? 255 : 0;
        q[2] = x < 32 && y < 24 ? 255 : 0;
        q[3] = 0;
      }
  };
  const std::string path = Make(spec);
  struct Case {
    const char* what;
    plat::Rect rect;
    plat::Rect shown;
    struct Probe {
      int x, y;  // window coordinates
      uint32_t colour;
    };
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      // 256 x 96 from (540, 400): the right 156 and the lower 16 pixels lie off the screen;
      // the 100 pixels shown are in the left half, the upper half down to y = 448.
      {"reaching past the edges", {540, 400, 796, 496}, {540, 400, 640, 480},
       {{540, 400, 0xFF0000u}, {600, 440, 0xFF0000u}, {639, 479, 0x00FF00u}}},
      // 40 times the width and 100 times the height, much larger than the screen: the left
      // half ends at x = -1000 + 1280, the upper half at y = -2000 + 2400.
      {"far larger than the screen", {-1000, -2000, 1560, 2800}, {0, 0, 640, 480},
       {{0, 0, 0xFF0000u}, {250, 300, 0xFF0000u}, {250, 470, 0x00FF00u}, {310, 100, 0x0000FFu}, {639, 479, 0x0000FFu}}},
      // Wholly off the screen: nothing to show.
      {"beside the screen", {700, 0, 3000, 480}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = platform.window.VideoFrames().size();
    auto movie = plat::Sys().movies->Open(path);
    ASSERT_TRUE(movie);
    movie->SetRect(c.rect);
    ASSERT_TRUE(movie->Run());
    uint32_t next = 0;
    movie->Present(platform.clock.Now(), &next);
    const auto all = platform.window.VideoFrames();
    const std::vector<plat::test::PresentRecord> frames(all.begin() + static_cast<ptrdiff_t>(before), all.end());
    if (c.shown.IsEmpty()) {
      EXPECT_TRUE(frames.empty());
      continue;
    }
    ASSERT_EQ(frames.size(), 1u);
    const plat::Rect r = frames[0].rect;
    EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
              std::vector<int>({c.shown.left, c.shown.top, c.shown.right, c.shown.bottom}));
    for (const auto& p : c.probes)
      EXPECT_EQ(PixelOf(frames[0], p.x - r.left, p.y - r.top), p.colour) << p.x << ", " << p.y;
    movie.reset();
    EXPECT_FALSE(platform.window.VideoLayerShown()) << "the picture leaves with the movie";
  }
}

TEST_F(MovieTest, AMovieCutShortPlaysWhatItHoldsAndEnds) {
  MovieSpec spec;
  spec.frames = 20;
  std::string bytes = folder.Read(Make(spec).substr(folder.Path().size()));
  folder.Write("CUT.AVI", bytes.substr(0, bytes.size() / 2));
  auto movie = plat::Sys().movies->Open(folder.Path() + "CUT.AVI");
  ASSERT_TRUE(movie);
  movie->SetRect({0, 0, 64, 48});
  ASSERT_TRUE(movie->Run());
  movie->SetNotify(true);
  const std::vector<int32_t> events = Play(*movie, 2500);
  EXPECT_EQ(events, (std::vector<int32_t>{plat::movie_event::kComplete}));
  const size_t shown = platform.window.VideoFrames().size();
  EXPECT_GT(shown, 3u);
  EXPECT_LT(shown, 20u);
  // The completion was announced in the event queue.
  bool notified = false;
  for (plat::Event e; platform.events.Poll(e);) notified |= e.type == plat::EventType::MovieNotify;
  EXPECT_TRUE(notified);
}

TEST_F(MovieTest, TheVolumeScalesTheMoviesVoice) {
  auto movie = plat::Sys().movies->Open(Make(MovieSpec{}));
  ASSERT_TRUE(movie && movie->Run());
  movie->SetVolume(-2000);  // a tenth
  Play(*movie, 100);
  const std::vector<int16_t>& out = platform.sound.output;
  for (int i : {1, 7, 13}) {
    const double full = 8000 * std::sin(2 * M_PI * 440 * i / 22050.0);
    EXPECT_NEAR(out[2 * i], full / 10, 1.0) << i;
  }
}

}  // namespace
