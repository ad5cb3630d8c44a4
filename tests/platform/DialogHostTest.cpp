// The dialog host on Dear ImGui, driven by the test back end's script: clicks reach the control
// under the label, keys and typed text reach the focused field, and the frame is drawn.
#include <gtest/gtest.h>

#include "platform/Dialog.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "platform/imgui/ImGuiDialogRunner.h"
#include "platform/test/TestPlatform.h"

namespace {

using plat::DuRect;

// A dialog with one of each control; it records what the player did.
class ProbeDialog : public plat::IDialog {
 public:
  std::string Title() const override { return "Probe"; }
  DuRect Size() const override { return {0, 0, 180, 140}; }
  // Frame runs again for each drawn frame. The controls keep no values of their own here: they
  // show the fields below and change them or report a click.
  void Frame(plat::IDialogControls& ui) override {
    ui.GroupBox("Choice", {5, 5, 170, 40});
    // A click only reports back and the dialog moves the choice itself. The second button can be
    // disabled, and a click on it must then leave `radio` alone.
    for (int i = 0; i < 2; ++i)
      if (ui.RadioButton(i == 0 ? "First" : "Second", {10 + 80 * i, 20, 60, 10}, radio == i, i == 0 || secondEnabled))
        radio = i;
    ui.CheckBox("Tick", {10, 50, 60, 10}, ticked, true);
    const plat::EditResult r = ui.Edit("name", {10, 65, 120, 14}, text, 8, false);
    // Both flags hold for one frame, so adding them up counts the frames with a change and the
    // times the focus was lost.
    edits += r.changed;
    lostFocus += r.lostFocus;
    ui.Slider("level", {10, 85, 150, 14}, level, 0, 4, true);
    ui.Tabs("tabs", {"One", "Two"}, tab);
    // OK is the default button, which is why Return closes the dialog with IdOk in the key test.
    if (ui.Button("OK", {40, 110, 40, 14}, true, true)) ui.Close(plat::IdOk);
    if (ui.Button("Cancel", {100, 110, 40, 14}, true, false)) ui.Close(plat::IdCancel);
  }
  int radio = 0;
  bool secondEnabled = true;
  bool ticked = false;
  std::string text = "ab";
  int edits = 0;
  int lostFocus = 0;
  int level = 0;
  int tab = 0;
};

struct DialogHostTest : ::testing::Test {
  plat::test::TestPlatform platform;
  void SetUp() override { platform.Install(); }
  plat::test::TestDialogHost& host() { return platform.dialogs; }
  // The runner is reached through the installed services, as the game does it, so SetUp must have
  // run. There is no backdrop here.
  int Run(ProbeDialog& d) { return plat::Sys().dialogs->RunModal(d, nullptr, 0); }
};

TEST_F(DialogHostTest, ClicksReachTheControlsAndTheButtonsClose) {
  struct Case {
    const char* name;
    std::vector<std::string> clicks;
    bool secondEnabled;
    int result, radio;
    bool ticked;
  } cases[] = {
      {"OK closes", {"OK"}, true, plat::IdOk, 0, false},
      {"Cancel closes", {"Cancel"}, true, plat::IdCancel, 0, false},
      {"radio then OK", {"Second", "Tick", "OK"}, true, plat::IdOk, 1, true},
      {"disabled radio ignored", {"Second", "OK"}, false, plat::IdOk, 0, false},
      {"tick twice", {"Tick", "Tick", "OK"}, true, plat::IdOk, 0, false},
      {"script runs out: Escape", {"Tick"}, true, plat::IdCancel, 0, true},
  };
  // RunModal returns only when the dialog closes, so the whole script has to be queued before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeDialog d;
    d.secondEnabled = c.secondEnabled;
    for (const std::string& label : c.clicks) host().Click(label);
    EXPECT_EQ(Run(d), c.result);
    EXPECT_EQ(d.radio, c.radio);
    EXPECT_EQ(d.ticked, c.ticked);
    // `missing` gathers labels the script could not find. It stays empty in the disabled case too:
    // the control is there but takes no click.
    EXPECT_TRUE(host().missing.empty());
  }
}

TEST_F(DialogHostTest, KeysTextAndTheFieldsFocus) {
  ProbeDialog d;
  host().Click("name");
  // End puts the cursor behind "ab", so the typed text is appended: six more bytes fit the limit
  // of 8, and "ijk" is dropped.
  host().Key(plat::vk::End);
  host().Type("cdefghijk");  // only 8 bytes are kept
  host().Click("Tick");      // the field loses the focus
  host().Key(plat::vk::Return);
  EXPECT_EQ(Run(d), plat::IdOk);
  EXPECT_EQ(d.text, "abcdefgh");
  // How many frames the typing takes is left open, but the loss of focus must be reported exactly
  // once.
  EXPECT_GT(d.edits, 0);
  EXPECT_EQ(d.lostFocus, 1);
  EXPECT_EQ(platform.dialogs.titles, std::vector<std::string>{"Probe"});
}

TEST_F(DialogHostTest, SliderTabsAndRecordedState) {
  ProbeDialog d;
  d.tab = 1;  // the dialog chooses the shown tab
  // Inspections wait in the script like clicks, so this one sees the state before the drag and the
  // next one the state after it.
  host().Inspect([](const plat::imgui::CImGuiDialogRunner& r) {
    ASSERT_NE(r.Find("Two"), nullptr);
    EXPECT_FALSE(r.Find("One")->on);
  });
  // The drag goes to a fraction of the range: 1.0 is the far end, which is 4 on this slider.
  host().Drag("level", 1.0);
  host().Click("One");
  host().Inspect([](const plat::imgui::CImGuiDialogRunner& r) {
    ASSERT_NE(r.Find("Second"), nullptr);
    EXPECT_EQ(r.Find("level")->value, 4);
    EXPECT_TRUE(r.Find("One")->on);
  });
  host().Key(plat::vk::Escape);
  EXPECT_EQ(Run(d), plat::IdCancel);
  EXPECT_EQ(d.level, 4);
  EXPECT_EQ(d.tab, 0);
  EXPECT_TRUE(host().missing.empty());
}

TEST_F(DialogHostTest, TheFrameShowsTheDialogOverTheBackdrop) {
  std::vector<uint8_t> backdrop(640 * 480 * 4, 0);
  // Pixels are stored blue, green, red, so byte 2 is red and reads back as 0xFF0000 once the mask
  // drops the top byte.
  for (size_t i = 0; i < backdrop.size(); i += 4) backdrop[i + 2] = 0xFF;  // red
  ProbeDialog d;
  host().Click("OK");
  plat::Sys().dialogs->RunModal(d, backdrop.data(), 640 * 4);
  // The corner keeps the backdrop; the dialog's middle does not.
  EXPECT_EQ(platform.window.PixelAt(2, 2) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NE(platform.window.PixelAt(320, 240) & 0xFFFFFF, 0xFF0000u);
  const plat::imgui::DialogControlInfo* ok = nullptr;
  for (const auto& c : host().controls)
    if (c.label == "OK") ok = &c;
  ASSERT_NE(ok, nullptr);
  // The button is 40 dialog units wide, and on the screen it must come out larger than 40 pixels.
  EXPECT_GT(ok->rect.Width(), 40);
}

}  // namespace
