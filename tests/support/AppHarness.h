// Runs the real start-up of the program on the test back end against a generated game folder.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "platform/test/TestPlatform.h"
#include "support/TempFolder.h"

class CScreenBase;

class AppHarness {
 public:
  AppHarness();
  ~AppHarness();

  // Fills the game folder with a copy of the game folder `game` (the built demo), in place of
  // the harness's own placeholder archives; a save file left there by another run is not taken.
  void CopyGame(const std::string& game);
  // Writes PELIDRAV.SUF into the game folder.
  void WriteSetup(const std::string& contents);
  // Assembles a scenario into the scenario archive folder ISF (START is a story that halts).
  void WriteScenario(const std::string& name, const std::string& source);
  // InitInstance on the game folder; the result of InitInstance.
  bool Start();
  // Runs message-loop passes until the loop ends or `maxPasses` have run; true when it ended.
  // After each pass the test sound device mixes the output of the time that passed.
  bool RunUntilEnd(int maxPasses = 100000);
  // Runs `passes` message-loop passes.
  void Pump(int passes);
  // Queues a left-button press at (x, y) at `at` ms of the clock and its release `hold` ms
  // later, with the pointer there.
  void QueueClick(uint32_t at, int x, int y, uint32_t hold = 40);
  // Queues the player's leaving the game at `from` ms of the clock and coming back at `to`.
  void AwayBetween(uint32_t from, uint32_t to);
  // Runs passes until `done` holds (true) or the loop ends or `maxPasses` have run (false). The
  // clock stops with the pass after which `done` holds: the loop's sleep after it does not run.
  bool RunUntil(const std::function<bool()>& done, int maxPasses = 100000);
  int Exit();
  // Ends this run and makes a new application object on the same game folder, for a second
  // start of the program.
  void Restart();
  // Hands the started window's screen host to a screen the test made itself.
  static void AttachHosts(CScreenBase& screen);

  TempFolder folder;
  plat::test::TestPlatform platform;
  std::unique_ptr<CGameApp> app;
  TempFolder lockFolder;

 private:
  bool PumpAndMix();
  bool exited_ = false;
};
