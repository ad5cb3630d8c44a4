// The dialog host on Dear ImGui, driven by the test back end's script: clicks reach the control
// under the label, keys and typed text reach the focused field, the keyboard works the dialog as
// on a desktop (Return and Space on their release), and the frame is drawn.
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
  // Each frame declares the controls again and passes in the current members, so the dialog itself
  // holds all the state. The order of the calls is also the order of the Tab stops.
  void Frame(plat::IDialogControls& ui) override {
    ui.GroupBox("Choice", {5, 5, 170, 40});
    // Only Second can be disabled; First stays available in every case.
    for (int i = 0; i < 2; ++i)
      if (ui.RadioButton(i == 0 ? "First" : "Second", {10 + 80 * i, 20, 60, 10}, radio == i, i == 0 || secondEnabled))
        radio = i;
    ui.CheckBox("Tick", {10, 50, 60, 10}, ticked, true);
    // The limit of 8 counts the text already there: "ab" leaves room for six more bytes.
    const plat::EditResult r = ui.Edit("name", {10, 65, 120, 14}, text, 8, false);
    // The flags add 0 or 1, so these members count the frames that reported a change or a loss of
    // focus.
    edits += r.changed;
    lostFocus += r.lostFocus;
    ui.Slider("level", {10, 85, 150, 14}, level, 0, 4, true);
    ui.List("items", {135, 50, 40, 30}, {"a", "b", "c"}, item);
    ui.Tabs("tabs", {"One", "Two"}, tab);
    // The last argument marks the default button: OK is the one Return presses when no push button
    // has the focus.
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
  // -1 is no selection; the first Down then selects item 0.
  int item = -1;
  int tab = 0;
};

struct DialogHostTest : ::testing::Test {
  plat::test::TestPlatform platform;
  void SetUp() override { platform.Install(); }
  plat::test::TestDialogHost& host() { return platform.dialogs; }
  // Runs without a backdrop and returns only when the dialog has closed, so a test queues its
  // script first.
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeDialog d;
    d.secondEnabled = c.secondEnabled;
    // The clicks are only queued here; they are played while the dialog runs.
    for (const std::string& label : c.clicks) host().Click(label);
    EXPECT_EQ(Run(d), c.result);
    // Closing through Cancel or Escape rolls nothing back: the last case ends with IdCancel and
    // its tick still set.
    EXPECT_EQ(d.radio, c.radio);
    EXPECT_EQ(d.ticked, c.ticked);
    EXPECT_TRUE(host().missing.empty());
  }
}

TEST_F(DialogHostTest, KeysTextAndTheFieldsFocus) {
  ProbeDialog d;
  host().Click("name");
  // Puts the caret behind "ab", so that the typed letters are appended wherever the click had set
  // it.
  host().Key(plat::vk::End);
  host().Type("cdefghijk");  // only 8 bytes are kept
  host().Click("Tick");      // the field loses the focus
  // The focus is on the check box, which is no push button, so Return goes to the default button
  // OK.
  host().Key(plat::vk::Return);
  EXPECT_EQ(Run(d), plat::IdOk);
  EXPECT_EQ(d.text, "abcdefgh");
  EXPECT_GT(d.edits, 0);
  EXPECT_EQ(d.lostFocus, 1);
  EXPECT_EQ(platform.dialogs.titles, std::vector<std::string>{"Probe"});
}

// A script of keys: a letter per step. R: Return pressed, r: Return released, p: Return's
// auto-repeat; S, s and q the same for Space; T: Tab; B: Shift+Tab; arrows <, >, ^, v.
void KeyScript(plat::test::TestDialogHost& host, const std::string& keys) {
  for (char k : keys) {
    switch (k) {
      case 'R': host.KeyDown(plat::vk::Return); break;
      case 'r': host.KeyUp(plat::vk::Return); break;
      case 'p': host.KeyDown(plat::vk::Return, true); break;
      case 'S': host.KeyDown(plat::vk::Space); break;
      case 's': host.KeyUp(plat::vk::Space); break;
      case 'q': host.KeyDown(plat::vk::Space, true); break;
      case 'T': host.Key(plat::vk::Tab); break;
      // Shift is let go again within the step; otherwise later Tabs in the script would go
      // backwards too.
      case 'B':
        host.KeyDown(plat::vk::Shift);
        host.Key(plat::vk::Tab);
        host.KeyUp(plat::vk::Shift);
        break;
      case '<': host.Key(plat::vk::Left); break;
      case '>': host.Key(plat::vk::Right); break;
      case '^': host.Key(plat::vk::Up); break;
      case 'v': host.Key(plat::vk::Down); break;
      // An unknown letter fails the test, but the rest of the script is still queued.
      default: ADD_FAILURE() << "no key " << k;
    }
  }
}

// Runs the probe dialog on a script of keys; whether the keys closed it (else Escape does).
bool ClosedByKeys(plat::test::TestDialogHost& host, ProbeDialog& d, const std::string& keys, int* result) {
  KeyScript(host, keys);
  // Stays false if the dialog closes before the script reaches the inspection, which then counts
  // as closed by the keys.
  bool open = false;
  // Queued between the keys and Escape, so it sees the dialog before Escape can close it. It holds
  // a reference to a local, so a step left over must not outlive this call.
  host.Inspect([&](const plat::imgui::CImGuiDialogRunner& r) { open = !r.Closed(); });
  host.Key(plat::vk::Escape);
  *result = plat::Sys().dialogs->RunModal(d, nullptr, 0);
  // What the dialog did not take is not for the next one.
  host.ForgetScript();
  return !open;
}

TEST_F(DialogHostTest, ReturnActsOnItsReleaseForAPressTheDialogSaw) {
  struct Case {
    const char* name;
    const char* keys;
    bool closes;
  } cases[] = {
      {"pressed and released", "Rr", true},
      {"pressed: nothing until it is released", "R", false},
      {"held when the dialog opened: its repeats and its release", "pppr", false},
      {"held when it opened, then pressed anew", "pprRr", true},
      {"the auto-repeat of a press presses nothing before its release", "Rppp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeDialog d;
    int result = 0;
    EXPECT_EQ(ClosedByKeys(host(), d, c.keys, &result), c.closes);
    // A dialog the keys left open is ended by the Escape that follows the script, hence IdCancel.
    EXPECT_EQ(result, c.closes ? plat::IdOk : plat::IdCancel);
  }
}

TEST_F(DialogHostTest, TheKeyboardWorksTheDialogAsOnADesktop) {
  // The stops in order: the radio group (First, Second), Tick, name, level, items, OK, Cancel.
  struct Case {
    const char* name;
    const char* keys;
    bool secondEnabled;
    // Needed beside the result, because IdCancel comes both from keys that press Cancel and from
    // the closing Escape.
    bool closes;
    int result;
    int radio;
    bool ticked;
    int level;
    int item;
  } cases[] = {
      {"arrows move within the radio group", ">", true, false, plat::IdCancel, 1, false, 0, -1},
      {"round the group's end", "<", true, false, plat::IdCancel, 1, false, 0, -1},
      {"down and back up", "v^", true, false, plat::IdCancel, 0, false, 0, -1},
      {"a disabled button is no stop", ">", false, false, plat::IdCancel, 0, false, 0, -1},
      {"a group is entered at its selected button", ">BT>", true, false, plat::IdCancel, 0, false, 0, -1},
      {"Tab to the check box, Space ticks it", "TSs", true, false, plat::IdCancel, 0, true, 0, -1},
      {"and unticks it", "TSsSs", true, false, plat::IdCancel, 0, false, 0, -1},
      {"the arrows move the focused slider", "TTT>>><", true, false, plat::IdCancel, 0, false, 2, -1},
      {"and the focused list's selection", "TTTTvvv^", true, false, plat::IdCancel, 0, false, 0, 1},
      {"Space presses the focused push button", "TTTTTSs", true, true, plat::IdOk, 0, false, 0, -1},
      {"the auto-repeat of Space presses nothing", "TTTTTqqs", true, false, plat::IdCancel, 0, false, 0, -1},
      {"Return presses the focused push button", "TTTTTTRr", true, true, plat::IdCancel, 0, false, 0, -1},
      {"Shift+Tab goes back round to it", "BRr", true, true, plat::IdCancel, 0, false, 0, -1},
      {"Return elsewhere presses the default button", "TRr", true, true, plat::IdOk, 0, false, 0, -1},
      {"Tab goes round past the last stop", "TTTTTTTBBTRr", true, true, plat::IdCancel, 0, false, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeDialog d;
    d.secondEnabled = c.secondEnabled;
    int result = 0;
    // The focus starts on the radio group. In the last case seven Tabs pass all seven stops and
    // return there, two Shift+Tabs go back to Cancel and then OK, and one Tab reaches Cancel,
    // which Return presses. In ">BT>" the group is entered again at Second, so the arrow wraps to
    // First; entering at First would have ended on Second.
    EXPECT_EQ(ClosedByKeys(host(), d, c.keys, &result), c.closes);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(d.radio, c.radio);
    EXPECT_EQ(d.ticked, c.ticked);
    // ">>><" moves the slider 0, 1, 2, 3 and back to 2.
    EXPECT_EQ(d.level, c.level);
    // "vvv^" takes the list from -1 through 0, 1 and 2 back to 1.
    EXPECT_EQ(d.item, c.item);
  }
}

TEST_F(DialogHostTest, SliderTabsAndRecordedState) {
  ProbeDialog d;
  d.tab = 1;  // the dialog chooses the shown tab
  // Runs inside the dialog before the drag and the click, so it sees the tab the dialog asked for.
  host().Inspect([](const plat::imgui::CImGuiDialogRunner& r) {
    ASSERT_NE(r.Find("Two"), nullptr);
    EXPECT_FALSE(r.Find("One")->on);
  });
  // 1.0 is the far end of the slider, so level goes to its maximum of 4.
  host().Drag("level", 1.0);
  host().Click("One");
  host().Inspect([](const plat::imgui::CImGuiDialogRunner& r) {
    // Find answers null for a label that is not there, so this check comes before the results are
    // dereferenced.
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
  // The bytes of a pixel run blue, green, red, so offset 2 is the red that reads back as 0xFF0000.
  for (size_t i = 0; i < backdrop.size(); i += 4) backdrop[i + 2] = 0xFF;  // red
  ProbeDialog d;
  host().Click("OK");
  // The last argument is the length of a backdrop row in bytes: 640 pixels of 4 bytes.
  plat::Sys().dialogs->RunModal(d, backdrop.data(), 640 * 4);
  // The corner keeps the backdrop; the dialog's middle does not.
  EXPECT_EQ(platform.window.PixelAt(2, 2) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NE(platform.window.PixelAt(320, 240) & 0xFFFFFF, 0xFF0000u);
  const plat::imgui::DialogControlInfo* ok = nullptr;
  for (const auto& c : host().controls)
    if (c.label == "OK") ok = &c;
  ASSERT_NE(ok, nullptr);
  // The button was declared 40 dialog units wide; a larger recorded width shows that units are
  // scaled up to pixels.
  EXPECT_GT(ok->rect.Width(), 40);
}

}  // namespace
