// The settings sheet opened by the main window's command: its system page and the pages built
// from the script-defined option model, driven by scripted clicks and drags.
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "app/MainWnd.h"
#include "save/OptionPageDef.h"
#include "scenario/ScenarioEngine.h"
#include "support/AppHarness.h"

namespace {

struct SettingsSheetTest : ::testing::Test {
  AppHarness h;
  CScenarioEngine* engine = nullptr;
  void SetUp() override {
    ASSERT_TRUE(h.Start());
    engine = g_mainWnd->engine.get();
  }
  plat::test::TestDialogHost& host() { return h.platform.dialogs; }
  int32_t Var(int i) { return engine->Variables().GetAt(i); }
  COptionPageDef& Page(int k, const char* title) {
    engine->GetOptionPages()[k] = std::make_unique<COptionPageDef>(title);
    return *engine->GetOptionPages()[k];
  }
  void Open() { g_mainWnd->OnCommand(32775); }
};

TEST_F(SettingsSheetTest, OnlyTheSystemPageWithoutOptionPages) {
  host().Inspect([](const plat::imgui::CImGuiDialogRunner& r) {
    int tabs = 0;
    for (const auto& c : r.Controls()) tabs += c.kind == "tab";
    EXPECT_EQ(tabs, 1);
    for (const char* text : {"System set up", "Message Mode", "Text", "Text + Voice", "Message Speed", "MIN", "MAX",
                             "Sound Setting", "Voice", "Sound effects", "BGM", "OK", "Cancel", "Apply"})
      EXPECT_NE(r.Find(text), nullptr) << text;
  });
  host().Click("Cancel");
  Open();
  EXPECT_EQ(host().titles, std::vector<std::string>{"Properties"});
}

TEST_F(SettingsSheetTest, SystemPageKeepsItsChangesOnOkOnly) {
  CGameApp& app = *App();
  app.voiceOn = 1;
  app.textOn = 1;
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    host().Click("Text");
    host().Inspect([](const plat::imgui::CImGuiDialogRunner& r) {
      EXPECT_TRUE(r.Find("Text")->on);
      EXPECT_FALSE(r.Find("Voice")->on);
      EXPECT_TRUE(r.Find("Apply")->enabled);
    });
    host().Drag("speed", 0.0);
    host().Click(ok ? "OK" : "Cancel");
    Open();
    EXPECT_EQ(app.voiceOn, ok ? 0u : 1u);
    EXPECT_EQ(app.textSpeed, ok ? 3 : 64);
  }
}

TEST_F(SettingsSheetTest, RadioSelectionFollowsTheVariableAndSkipsDisabledButtons) {
  struct {
    const char* name;
    int32_t variable;
    bool secondEnabled;
    const char* selected;
  } cases[] = {{"variable 1", 1, true, "B"}, {"variable 1, B disabled", 1, false, "C"}, {"variable 0", 0, true, "A"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    COptionPageDef& page = Page(0, "Game");
    page.SetGroup(0, "Route");
    engine->SetVariable(100, c.variable);
    for (int slot = 0; slot < 3; ++slot) {
      const char* titles[] = {"A", "B", "C"};
      ASSERT_TRUE(engine->AddOptionItem(0, 0, slot, std::make_unique<COptionRadioDef>(titles[slot], slot, 100)));
    }
    // The saved values follow the variable as it was when the buttons were made.
    engine->SetVariable(100, c.variable);
    page.Group(0)->Item(1)->enabled = c.secondEnabled ? 1 : 0;
    host().Click("Game");
    host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) {
      for (const char* t : {"A", "B", "C"}) EXPECT_EQ(r.Find(t)->on, std::string(t) == c.selected) << t;
    });
    host().Click("A");
    host().Click("OK");
    Open();
    EXPECT_EQ(Var(100), 0);
    EXPECT_EQ(*engine->OptionValue(0, 0, 0), 0);
    EXPECT_EQ(*engine->OptionValue(0, 0, 2), -1);
  }
}

TEST_F(SettingsSheetTest, CheckBoxesAndSlidersStoreTheirValues) {
  struct {
    const char* name;
    double drag;
    bool box;
    int32_t value, saved;
  } cases[] = {{"start", 0.0, false, 0, 0},
               {"middle", 0.5, false, 50, 50},
               {"end", 1.0, false, 100, 100},
               {"box ticked at 50", 0.5, true, 50, (1 << 16) | 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    COptionPageDef& page = Page(1, "Sound");
    page.SetGroup(0, "Extras");
    engine->SetVariable(200, 0);
    engine->SetVariable(201, 0);
    engine->SetVariable(202, 0);
    // No values saved by the case before.
    *engine->OptionValue(1, 0, 0) = -1;
    *engine->OptionValue(1, 0, 1) = -1;
    ASSERT_TRUE(engine->AddOptionItem(1, 0, 0, std::make_unique<COptionCheckDef>("Hints", 0, 200)));
    ASSERT_TRUE(engine->AddOptionItem(
        1, 0, 1,
        std::make_unique<COptionSliderDef>("Level", "High", "Low", 1, 4, 100, 0, 25, 0, 201, 202, c.box ? 1 : 0)));
    host().Click("Sound");
    host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) {
      for (const char* t : {"Extras", "Low", "High"}) EXPECT_NE(r.Find(t), nullptr) << t;
      // A slider with a check box that is not ticked is disabled.
      EXPECT_EQ(r.Find("slider")->enabled, !c.box);
    });
    host().Click("Hints");
    if (c.box) host().Click("Level");
    host().Drag("slider", c.drag);
    host().Click("OK");
    Open();
    EXPECT_EQ(Var(200), 1);
    EXPECT_EQ(*engine->OptionValue(1, 0, 0), 1);
    EXPECT_EQ(Var(202), c.value);
    EXPECT_EQ(Var(201), c.box ? 1 : 0);
    EXPECT_EQ(*engine->OptionValue(1, 0, 1), c.saved);
    EXPECT_TRUE(host().missing.empty());
  }
}

}  // namespace
