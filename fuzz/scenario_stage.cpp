// Fuzz target: the input is the start scenario of a small game folder (pictures, rule images,
// an effect, music), played by the whole program on the test back end for a bounded number of
// frames, so that page, picture, fade and transition commands reach a real stage.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "platform/Keys.h"
#include "platform/test/TestPlatform.h"
#include "resource/Surface.h"
#include "stage/Stage.h"
#include "tools/lib/ResourceSeeds.h"

namespace {

// The virtual clock, moving on about a frame's time at each look, running faster the longer one
// command has been waiting, and holding the advance input after a while: stories may ask for
// effects and waits of days, rule transitions move on by at most 200 ms a frame, and
// full-screen frames cost milliseconds each here. Past a budget for the whole story the advance
// input stays held.
class HurryingClock : public plat::IClock {
 public:
  explicit HurryingClock(plat::test::TestPlatform& platform) : platform_(platform) {}
  uint32_t Now() override { return platform_.clock.Now(); }
  void Relax() override {
    const uint32_t calls = ++calls_;
    if (++total_ == kStoryPatience || calls == kCommandPatience) platform_.events.SetKeyDown(plat::vk::Control, true);
    // At most 2^28 ms a look, so that every wait of up to 2^31 ms is still met before the
    // clock wraps round.
    const uint32_t hurry = calls < kCommandPatience ? 0 : std::min<uint32_t>((calls - kCommandPatience) / 32 + 1, 24);
    platform_.clock.Advance(16u << hurry);
  }
  void Sleep(uint32_t ms) override { platform_.clock.Advance(ms); }
  // Between two frames of the program: the next command starts without hurry.
  void NextPass() {
    calls_ = 0;
    if (total_ < kStoryPatience) platform_.events.SetKeyDown(plat::vk::Control, false);
  }

 private:
  static constexpr uint32_t kCommandPatience = 200;
  static constexpr uint32_t kStoryPatience = 1500;
  plat::test::TestPlatform& platform_;
  std::atomic<uint32_t> calls_{0};
  std::atomic<uint32_t> total_{0};
};

// Pages other than the displayed one are dropped when they would make the pages large: a
// story may fill all 128 of them with the largest surfaces.
void KeepPagesSmall(CStage& stage) {
  int64_t pixels = 0;
  for (int i = 0; i < 128; ++i) {
    CSurface* page = stage.pages[i].get();
    if (!page || i == stage.displayedPage) continue;
    const int64_t n = int64_t{page->Width()} * page->Height();
    if (n > (int64_t{1} << 21) || pixels + n > (int64_t{1} << 23)) stage.pages[i].reset();
    else pixels += n;
  }
}

const std::string& GameFolder() {
  static const std::string folder = [] {
    const std::string dir = fuzz::FreshFolder("game");
    if (!tool::WriteStageGameFolder(dir)) __builtin_trap();
    return dir;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = GameFolder();
  fuzz::WriteBytes(folder + "ISF/START.ISF", data, size);
  plat::test::TestPlatform platform;
  platform.lockFolder = fuzz::FreshFolder("lock");
  platform.window.keepPresentPixels = false;
  platform.Install();
  HurryingClock clock(platform);
  plat::Sys().clock = &clock;
  {
    CGameApp app;
    app.SetProgramFolderOverride(folder);
    if (app.InitInstance()) {
      for (int pass = 0; pass < 300 && app.PumpOnce(); ++pass) {
        clock.NextPass();
        if (g_mainWnd && g_mainWnd->stage) KeepPagesSmall(*g_mainWnd->stage);
        // Sounds end as they would on a sound card.
        platform.sound.MixFrames(400);
        platform.sound.output.clear();
        platform.window.ClearPresents();
      }
    }
    app.ExitInstance();
  }
  plat::Install(plat::Services{});
  return 0;
}
