// A whole program with the options screen's pictures, mask and sounds drawn in code; the
// screen is opened over a halted story and driven with scripted mouse, keys and joystick.
#pragma once
#include <string>
#include <vector>

#include "screen/StoryFixture.h"
#include "sysscreen/OptionScreen.h"
#include "sysscreen/ScreenManager.h"

namespace screentest {

// Where the mask puts item i (the sliders excepted): a 16 x 16 box.
inline plat::Point OptionItemAt(int item) { return plat::Point{10 + (item % 10) * 24 + 8, 380 + (item / 10) * 24 + 8}; }
// The sliders' mask rows: the track's top - 6 to top + 14, x 40-610.
inline int OptionSliderY(int item) {
  switch (item) {
    case 26: return 356;
    case 27: return 296;
    case 28: return 112;
    case 29: return 168;
    default: return 224;
  }
}

inline void WriteOptionScreenFiles(AppHarness& h) {
  std::vector<tool::Cell> parts(140, tool::Cell{0, 0, 0, 0, 16, 16});
  for (int c = 0; c < 140; ++c)
    parts[c] = tool::Cell{static_cast<int16_t>(16 * (c % 40)), static_cast<int16_t>(16 * (c / 40)),
                          static_cast<int16_t>(16 * (c % 40)), static_cast<int16_t>(16 * (c / 40)), 16, 16};
  for (int c = 135; c < 139; ++c) parts[c] = tool::Cell{0, 0, static_cast<int16_t>(16 * (c - 135)), 200, 8, 8};
  tool::Image p = Solid(640, 480, 200, 40, 40);
  FillRect(p, 0, 200, 64, 8, 255, 255, 0);  // the knobs
  WritePicture(h, "op_p.qgp", p, parts);
  std::vector<tool::Cell> back(20, tool::Cell{0, 0, 0, 0, 16, 16});
  back[1] = tool::Cell{0, 0, 0, 0, 640, 480};
  back[12] = tool::Cell{300, 20, 300, 20, 200, 20};
  WritePicture(h, "op_h.qgp", Solid(640, 480, 30, 30, 90), back);
  std::vector<tool::Cell> captions(33, tool::Cell{300, 20, 0, 0, 200, 20});
  WritePicture(h, "set_txt.qgp", Solid(640, 40, 250, 250, 250), captions);
  tool::Image mask = Solid(640, 480, 255, 255, 255);
  for (int item = 0; item < COptionScreen::kItemCount; ++item) {
    if (item >= 26 && item <= 30) {
      FillRect(mask, 40, OptionSliderY(item) - 6, 570, 20, static_cast<uint8_t>(item), 0, 0);
    } else {
      const plat::Point at = OptionItemAt(item);
      FillRect(mask, at.x - 8, at.y - 8, 16, 16, static_cast<uint8_t>(item), 0, 0);
    }
  }
  WriteMask(h, "op_s.QGD", mask);
  for (const char* s : {"TITLE01", "TITLE02", "TITLE03", "SETEST"}) WriteSound(h, s);
  WriteSound(h, "VTEST", true);
}

class OptionStory : public Story {
 public:
  OptionStory() : Story("Halt\n") { WriteOptionScreenFiles(h); }
  COptionScreen* Screen() const;
  // Starts the program and opens the options screen; true once it runs.
  bool Open();
  bool Closed() const;
  void MoveTo(uint32_t at, plat::Point p) {
    At(at, [this, p] { h.platform.window.cursor = p; });
    plat::Event e;
    e.type = plat::EventType::MouseMove;
    e.pos = p;
    h.platform.events.PushAt(at, e);
  }
  // Runs until the screen has closed (or `ms` passed).
  bool RunUntilClosed(uint32_t ms = 3000) {
    const uint32_t end = Now() + ms;
    while (!Closed() && static_cast<int32_t>(Now() - end) < 0)
      if (!h.app->PumpOnce()) break;
    return Closed();
  }
};

}  // namespace screentest
