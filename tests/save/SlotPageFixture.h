// A save/load page's surroundings: an engine of 32 flags and 4 variables on the test back end,
// and the main window holding a save file in memory (the engine's slot records go there).
#pragma once
#include <memory>
#include <vector>

#include "SaveFixtures.h"
#include "app/MainWnd.h"
#include "core/KeyState.h"
#include "scenario/EngineFixture.h"

class SlotPageFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    g_keyState = &keys;
    g_mainWnd = &wnd;
    AttachWindowHosts(wnd);
    disk = std::make_shared<std::vector<uint8_t>>();
    // Thursday, 1 January 1970, 09:07 local time.
    platform.clock.localDays = 0;
    Put("START", "End");
    wnd.saveFile = save_test::OpenOnDisk(disk);
    Engine().Flags().SetSize(32);
    Engine().Variables().SetSize(4);
  }
  void TearDown() override {
    engine.reset();
    wnd.saveFile.reset();
    g_mainWnd = nullptr;
    g_keyState = nullptr;
    EngineFixture::TearDown();
  }

  CKeyState keys;
  CMainWnd wnd;
  std::shared_ptr<std::vector<uint8_t>> disk;
};
