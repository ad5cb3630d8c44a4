// The title menu: start, load, a second start, options and quit over the title picture, which
// the first opening reveals in four timed steps; the choice goes into a script variable.
#pragma once
#include <cstdint>

#include "screen/ScreenBase.h"

class ISystemScreenHost;

class CTitleScreen : public CScreenBase {
 public:
  static constexpr int kButtonCount = 5;
  static constexpr int32_t kFullReveal = 5;  // the mode word of the first opening

  // `host` may be null: the screen then works without the program's objects.
  explicit CTitleScreen(ISystemScreenHost* host = nullptr);
  ~CTitleScreen() override;

  // Opens the screen for `variable`, the script variable that receives the result.
  bool Open(int variable) override;
  void OnOpening() override;
  void OnBusy() override;
  void OnClosing() override;
  void OnF4Released(int vk, int repeat, unsigned flags) override;
  void OnItemSelected(int32_t item) override;
  void DrawItemNormal(int32_t item, bool userAction) override;
  void DrawItemHover(int32_t item, bool userAction) override;
  void DrawItemPressed(int32_t item, bool userAction) override;

  // The reveal's step time for `ms` at effect speed `speed` (0-100): at least 1 ms.
  static uint32_t StepTime(int speed, uint32_t ms) { return static_cast<uint32_t>((100 - speed) * ms / 100 + 1); }

  int32_t resultVariable = 0;
  ScreenButton buttons[kButtonCount];
  int32_t result = 0;  // 0 start, 2 the second start; kept across openings otherwise

 private:
  ISystemScreenHost* host_ = nullptr;
  // The four steps of the first opening; false when a picture is missing.
  bool Reveal();
  // Fades the slot's whole picture onto the screen.
  void FadeIn(int slot, int duration);
  void DrawButton(int32_t item, int look, bool userAction);
};
