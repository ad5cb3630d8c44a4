// The script-defined option model: group and page heights with the page's drop rule, texts cut
// to their fields, items added with their option values reconciled, the values kept in the
// save file from run to run and applied to the variables after a load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainWnd.h"
#include "platform/test/MemoryRecordFile.h"
#include "scenario/OptionPageDef.h"
#include "savefile/SystemSaveFile.h"
#include "scenario/EngineFixture.h"

namespace {

using namespace option_kind;

// The helpers fix the texts so that a case states just what it varies. The index passed here is
// the item's own record of its slot; the tests pass the same number again as the slot to put it
// in.
std::unique_ptr<COptionItemDef> Radio(int16_t index, uint16_t variable) {
  return std::make_unique<COptionRadioDef>("radio", index, variable);
}
std::unique_ptr<COptionItemDef> Check(int16_t index, uint16_t variable) {
  return std::make_unique<COptionCheckDef>("check", index, variable);
}
// The constructor takes the maximum before the minimum, so this slider has 4 steps from 0 to 100,
// and the check box's variable comes before the slider's. The box flag decides whether a stored
// value is split between the two variables.
std::unique_ptr<COptionItemDef> Slider(int16_t index, uint16_t checkVariable, uint16_t sliderVariable, bool box,
                                       int16_t initial = 0) {
  return std::make_unique<COptionSliderDef>("slider", "max", "min", index, 4, 100, 0, 25, initial, checkVariable,
                                            sliderVariable, box ? 1 : 0);
}
// A kind other than radio or check gives a slider. The variables are arbitrary, as the callers
// look only at heights.
std::unique_ptr<COptionItemDef> OfKind(uint8_t kind, int16_t index) {
  if (kind == kRadio) return Radio(index, 1);
  if (kind == kCheck) return Check(index, 1);
  return Slider(index, 1, 2, false);
}

// The heights add up as 17 for the heading, 28 for a slider, 10 for the first row of a run of
// radios or checks and 10 more where the kind changes. A run grows by 15 at its fourth item, and a
// run of radios again at its sixth. Check, radio, slider: 17 + 10 + 10 + 10 + 10 + 28 = 85.
TEST(OptionGroupTest, HeightsFollowTheItemsInSlotOrder) {
  const struct {
    std::vector<uint8_t> kinds;
    int height;
  } cases[] = {
      {{}, 17},
      {{kRadio}, 27},
      {{kRadio, kRadio, kRadio}, 27},
      {{kRadio, kRadio, kRadio, kRadio}, 42},
      {{kRadio, kRadio, kRadio, kRadio, kRadio}, 42},
      {{kRadio, kRadio, kRadio, kRadio, kRadio, kRadio}, 57},
      {{kCheck, kRadio, kSlider}, 85},
      {{kSlider, kSlider}, 73},
      {{kCheck, kCheck, kCheck, kCheck, kSlider}, 17 + 10 + 15 + 10 + 28},
      {{kSlider, kCheck, kCheck}, 17 + 28 + 10 + 10},
  };
  for (const auto& c : cases) {
    std::string shown;
    // The kind indexes the string directly, so the trace letters are right only while radio, check
    // and slider are numbered 0, 1 and 2.
    for (uint8_t k : c.kinds) shown += "RCS"[k];
    SCOPED_TRACE(shown);
    // Every third slot: empty slots between items change nothing.
    COptionGroupDef group("g");
    for (size_t i = 0; i < c.kinds.size(); ++i)
      ASSERT_TRUE(group.PutItem(static_cast<int16_t>(3 * i), OfKind(c.kinds[i], static_cast<int16_t>(3 * i))));
    EXPECT_EQ(group.height, c.height);
  }
  COptionGroupDef group("g");
  group.PutItem(0, Check(0, 1));
  group.PutItem(1, Radio(1, 1));
  group.PutItem(2, Slider(2, 1, 2, false));
  // The check and the slider become neighbours, so one change of kind is left instead of two: 85
  // drops to 65.
  group.FreeItem(1);
  EXPECT_EQ(group.height, 17 + 10 + 10 + 28) << "freeing an item recomputes the height";
  // A group's slots run from 0 to 23. Outside them freeing does nothing, putting returns false and
  // looking up gives null.
  group.FreeItem(24);
  group.FreeItem(-1);
  EXPECT_FALSE(group.PutItem(24, Check(0, 1)));
  EXPECT_EQ(group.Item(24), nullptr);
  EXPECT_EQ(group.height, 65);
}

TEST(OptionPageTest, AGroupPastTheHeightLimitIsDroppedWithEveryLaterOne) {
  // Items put straight into a group do not refresh the page's height. It is stale until
  // UpdateHeight or the next SetGroup, which recomputes it and may drop groups.
  auto fill = [](COptionGroupDef& g, std::vector<uint8_t> kinds) {
    for (size_t i = 0; i < kinds.size(); ++i) g.PutItem(static_cast<int16_t>(i), OfKind(kinds[i], static_cast<int16_t>(i)));
  };
  COptionPageDef page("p");
  page.SetGroup(0, "first");
  fill(*page.Group(0), {kCheck, kRadio, kSlider});  // 85
  page.SetGroup(3, "small");
  page.UpdateHeight();
  EXPECT_EQ(page.height, 85 + 17);
  // Slot 2 is filled after slot 3 but counted before it, since the page adds up its groups in slot
  // order. The small group would fit alone (85 + 17 = 102), yet it goes because an earlier one did
  // not fit.
  page.SetGroup(2, "second");
  fill(*page.Group(2), {kCheck, kRadio, kSlider});
  page.UpdateHeight();  // 170 with the second: it goes, and the small one after it
  EXPECT_EQ(page.height, 85);
  EXPECT_NE(page.Group(0), nullptr);
  EXPECT_EQ(page.Group(2), nullptr);
  EXPECT_EQ(page.Group(3), nullptr);

  // Exactly 162 fits.
  COptionPageDef full("p");
  full.SetGroup(0, "a");
  fill(*full.Group(0), {kSlider, kSlider, kSlider, kSlider});  // 17 + 4 * 28 = 129
  full.SetGroup(1, "b");
  fill(*full.Group(1), {kRadio});  // 27: 156
  full.SetGroup(5, "c");           // 17: 173
  EXPECT_EQ(full.height, 156);
  EXPECT_EQ(full.Group(5), nullptr);
  full.FreeGroup(1);
  full.SetGroup(4, "d");  // 129 + 17 + nothing in slot 5
  full.SetGroup(5, "e");  // 163: too much
  EXPECT_EQ(full.height, 146);
  EXPECT_EQ(full.Group(5), nullptr);
  // Page slots run from 0 to 5; a group set outside them is ignored.
  full.SetGroup(6, "none");
  full.SetGroup(-1, "none");
  EXPECT_EQ(full.height, 146);
}

TEST(OptionPageTest, TextsLongerThanTheirFieldsAreCut) {
  const std::string longText(64, 'x');
  // 64 characters are more than each of these fields holds. The checks on height and index show
  // that the cut text did not run over into the members they read.
  COptionGroupDef group(longText.c_str());
  EXPECT_EQ(std::string(group.title), longText.substr(0, 55));
  EXPECT_EQ(group.height, 17) << "the field after the title is untouched";
  COptionPageDef page(longText.c_str());
  EXPECT_EQ(std::string(page.title), longText.substr(0, 33));
  EXPECT_EQ(page.height, 0);
  COptionSliderDef slider(longText.c_str(), longText.c_str(), longText.c_str(), 3, 4, 100, 0, 25, 0, 1, 2, 1);
  EXPECT_EQ(std::string(slider.title), longText.substr(0, 32));
  EXPECT_EQ(std::string(slider.leftLabel), longText.substr(0, 32));
  EXPECT_EQ(std::string(slider.rightLabel), longText.substr(0, 32));
  EXPECT_EQ(slider.index, 3);
  // A null title is accepted and gives an empty text.
  COptionPageDef empty(nullptr);
  EXPECT_EQ(std::string(empty.title), "");
}

// The step is the range divided by the steps in whole numbers: (20 - -10) / 3 = 10, while 9 / 10
// gives 0. No steps, a negative count or a maximum below the minimum also give 0 rather than a
// division by zero or a negative step.
TEST(OptionSliderTest, TheStepIsZeroWhereTheRecordGivesNone) {
  const struct {
    int16_t steps, minimum, maximum;
    int32_t step;
  } cases[] = {{4, 0, 100, 25}, {3, -10, 20, 10}, {1, 5, 5, 0}, {0, 0, 100, 0}, {-2, 0, 100, 0}, {10, 0, 9, 0}, {2, 10, 0, 0}};
  for (const auto& c : cases) {
    COptionSliderDef s("s", "r", "l", 0, c.steps, c.maximum, c.minimum, 1, 0, 1, 2, 0);
    EXPECT_EQ(s.Step(), c.step) << c.steps << " steps from " << c.minimum << " to " << c.maximum;
  }
}

// The engine with a save file on an in-memory disk that outlives runs.
class OptionModelTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    disk = std::make_shared<std::vector<uint8_t>>();
    g_mainWnd = &wnd;
    AttachWindowHosts(wnd);
    StartRun();
  }
  void TearDown() override {
    EndRun();
    g_mainWnd = nullptr;
    EngineFixture::TearDown();
  }
  // The engine goes first, while the save file it works with is still there.
  void EndRun() {
    engine.reset();
    wnd.saveFile.reset();  // writes the header
  }
  void StartRun() {
    // The old save file has to be destroyed, and so written, before a new one opens the same
    // bytes. This also lets a test call StartRun in mid-test as a restart.
    EndRun();
    wnd.saveFile = std::make_unique<CSystemSaveFile>();
    ASSERT_TRUE(wnd.saveFile->Open(std::make_unique<plat::test::CMemoryRecordFile>(disk), "memory"));
    Engine();
  }
  // A direct reference into the save block without range checks, unlike the engine's OptionValue,
  // which gives null outside the table. A value of -1 means not set.
  int32_t& Value(int p, int g, int i) { return wnd.saveFile->systemBlock.optionValues[p][g][i]; }
  // Page 1 with group 2 defined.
  void DefineGroup() {
    // A new page replaces the old one with all its groups and items, so each case of a loop starts
    // from an empty group. The stored values are not touched.
    Engine().GetOptionPages()[1] = std::make_unique<COptionPageDef>("Options");
    Engine().GetOptionPages()[1]->SetGroup(2, "Group");
  }

  CMainWnd wnd;
  std::shared_ptr<std::vector<uint8_t>> disk;
};

// A slider's value holds the slider in its low 16 bits and the check box in its high 16: 40 with
// the box at 1 is 0x10028, and 65586 = 65536 + 50 splits into 50 and 1. Without a check box a
// stored value goes whole into the slider's variable and the other is left alone, although an
// unset value is still packed from both.
TEST_F(OptionModelTest, AddingAnItemReconcilesItsValueWithItsVariables) {
  // Variables 10 (radio, check), 11 (slider), 12 (slider's check box) before the item comes.
  const struct {
    const char* what;
    uint8_t kind;
    bool box;
    int32_t stored;
    int32_t var10, var11, var12;
    int32_t valueAfter, var10After, var11After, var12After;
  } cases[] = {
      {"an unset radio takes the variable's low byte", kRadio, false, -1, 0x1203, 0, 0, 0x03, 0x1203, 0, 0},
      {"a set radio value goes into the variable", kRadio, false, 2, 7, 0, 0, 2, 2, 0, 0},
      {"an unset check box takes the variable's low byte", kCheck, false, -1, 0x101, 0, 0, 1, 0x101, 0, 0},
      {"a stored 1 wins over the script's 0", kCheck, false, 1, 0, 0, 0, 1, 1, 0, 0},
      // The slider variable first gets the initial value 40.
      {"an unset slider packs both variables", kSlider, true, -1, 0, 99, 1, 0x10028, 0, 40, 1},
      {"an unset slider with a negative check value", kSlider, false, -1, 0, 0, -1, -65536 | 40, 0, 40, -1},
      {"a set slider with a check box is split", kSlider, true, 65586, 0, 0, 0, 65586, 0, 50, 1},
      {"a set slider without one takes the whole value", kSlider, false, 65586, 0, 0, 0, 65586, 0, 65586, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DefineGroup();
    // The stored value and the variables must be in place before the item is added, because adding
    // is what compares them.
    Value(1, 2, 5) = c.stored;
    Engine().SetVariable(10, c.var10);
    Engine().SetVariable(11, c.var11);
    Engine().SetVariable(12, c.var12);
    std::unique_ptr<COptionItemDef> item = c.kind == kRadio   ? Radio(5, 10)
                                           : c.kind == kCheck ? Check(5, 10)
                                                              : Slider(5, 12, 11, c.box, 40);
    ASSERT_TRUE(Engine().AddOptionItem(1, 2, 5, std::move(item)));
    EXPECT_EQ(Value(1, 2, 5), c.valueAfter);
    EXPECT_EQ(Var(10), c.var10After);
    EXPECT_EQ(Var(11), c.var11After);
    EXPECT_EQ(Var(12), c.var12After);
    ASSERT_NE(Engine().FindOptionItem(1, 2, 5), nullptr);
    EXPECT_EQ(Engine().FindOptionItem(1, 2, 5)->kind, c.kind);
    EXPECT_EQ(Engine().FindOptionGroup(1, 2)->height, c.kind == kSlider ? 45 : 27);
  }
}

TEST_F(OptionModelTest, RadioButtonsShareTheirGroupsFirstVariableAndAReplacedItemGoes) {
  DefineGroup();
  // Slot 4 comes before slot 1 on purpose: the lowest slot decides, not the order of adding. Radio
  // 4 starts with variable 24 and ends with 21, the variable of slot 1.
  for (int i : {4, 1, 7}) ASSERT_TRUE(Engine().AddOptionItem(1, 2, i, Radio(static_cast<int16_t>(i), static_cast<uint16_t>(20 + i))));
  ASSERT_TRUE(Engine().AddOptionItem(1, 2, 3, Check(3, 30)));
  for (int i : {1, 4, 7})
    EXPECT_EQ(static_cast<COptionRadioDef*>(Engine().FindOptionItem(1, 2, i))->variable, 21) << "radio " << i;
  EXPECT_EQ(static_cast<COptionCheckDef*>(Engine().FindOptionItem(1, 2, 3))->variable, 30);
  // The same slot again: the new record takes the old one's place.
  ASSERT_TRUE(Engine().AddOptionItem(1, 2, 4, Check(4, 31)));
  EXPECT_EQ(Engine().FindOptionItem(1, 2, 4)->kind, kCheck);
  // Slots 1, 3, 4 and 7 now hold radio, check, check, radio: three rows of 10 and two changes of
  // kind on top of the heading's 17.
  EXPECT_EQ(Engine().FindOptionGroup(1, 2)->height, 17 + 10 + 10 + 10 + 10 + 10);
}

TEST_F(OptionModelTest, ItemsWithoutTheirPageOrGroupAreRefused) {
  EXPECT_FALSE(Engine().AddOptionItem(1, 2, 0, Check(0, 10))) << "no page";
  DefineGroup();
  // In order: a group not defined, item slots past both ends, pages past both ends, a group slot
  // past the end, and a page not defined.
  const struct {
    int page, group, item;
  } cases[] = {{1, 1, 0}, {1, 2, 24}, {1, 2, -1}, {5, 2, 0}, {-1, 2, 0}, {1, 6, 0}, {0, 2, 0}};
  for (const auto& c : cases) {
    EXPECT_FALSE(Engine().AddOptionItem(c.page, c.group, c.item, Check(0, 10))) << c.page << "/" << c.group << "/" << c.item;
    EXPECT_EQ(Engine().FindOptionItem(c.page, c.group, c.item), nullptr);
  }
  EXPECT_EQ(Engine().OptionValue(1, 2, 24), nullptr);
  EXPECT_EQ(Engine().OptionValue(5, 0, 0), nullptr);
  EXPECT_FALSE(Engine().AddOptionItem(1, 2, 0, nullptr));

  // An item that makes its page too high goes with its group; its value is left unset.
  COptionGroupDef* g = Engine().FindOptionGroup(1, 2);
  // Filling the group directly bypasses the engine, so no values are reconciled. Five sliders make
  // 17 + 5 * 28 = 157, and the check box would add 20, past the limit of 162. The pointer g must
  // not be used after that add, which drops the group.
  for (int i = 0; i < 5; ++i) g->PutItem(static_cast<int16_t>(i), Slider(static_cast<int16_t>(i), 1, 2, false));
  Engine().GetOptionPages()[1]->UpdateHeight();
  ASSERT_EQ(Engine().GetOptionPages()[1]->height, 157);
  // With the variable at 1, a value reconciled too early would show as 1 instead of -1 below.
  Engine().SetVariable(10, 1);
  EXPECT_FALSE(Engine().AddOptionItem(1, 2, 5, Check(5, 10)));
  EXPECT_EQ(Engine().FindOptionGroup(1, 2), nullptr);
  EXPECT_EQ(Value(1, 2, 5), -1);
}

TEST_F(OptionModelTest, ValuesLastFromRunToRunInTheSaveFile) {
  DefineGroup();
  Engine().SetVariable(10, 1);
  Engine().SetVariable(12, 1);
  ASSERT_TRUE(Engine().AddOptionItem(1, 2, 0, Check(0, 10)));
  ASSERT_TRUE(Engine().AddOptionItem(1, 2, 1, Slider(1, 12, 11, true, 75)));
  EXPECT_EQ(Value(1, 2, 0), 1);
  EXPECT_EQ(Value(1, 2, 1), 1 << 16 | 75);

  StartRun();  // a new run of the program on the same file; the script starts with zeros
  EXPECT_EQ(Value(1, 2, 0), 1);
  EXPECT_EQ(Value(1, 2, 1), 1 << 16 | 75);
  EXPECT_EQ(Value(0, 0, 0), -1) << "values never set stay unset";
  // Only the values last in the file. Pages, groups and items belong to the engine, so each run
  // has to define them again.
  DefineGroup();
  ASSERT_TRUE(Engine().AddOptionItem(1, 2, 0, Check(0, 10)));
  ASSERT_TRUE(Engine().AddOptionItem(1, 2, 1, Slider(1, 12, 11, true, 20)));
  EXPECT_EQ(Var(10), 1) << "the stored value wins over the script's";
  EXPECT_EQ(Var(11), 75);
  EXPECT_EQ(Var(12), 1);
}

TEST_F(OptionModelTest, LoadedGamesGetTheCurrentOptionValues) {
  DefineGroup();
  Engine().GetOptionPages()[4] = std::make_unique<COptionPageDef>("Other");
  Engine().GetOptionPages()[4]->SetGroup(0, "G");
  ASSERT_TRUE(Engine().AddOptionItem(1, 2, 0, Radio(0, 10)));
  ASSERT_TRUE(Engine().AddOptionItem(1, 2, 1, Radio(1, 10)));
  ASSERT_TRUE(Engine().AddOptionItem(1, 2, 2, Check(2, 11)));
  ASSERT_TRUE(Engine().AddOptionItem(1, 2, 3, Slider(3, 12, 13, true)));
  ASSERT_TRUE(Engine().AddOptionItem(4, 0, 23, Check(23, 14)));
  // These values are written after the items are added, since adding has already filled in the
  // unset ones.
  Value(1, 2, 0) = -1;  // the radio button that is not selected
  Value(1, 2, 1) = 1;
  Value(1, 2, 2) = -1;
  Value(1, 2, 3) = 65586;
  Value(4, 0, 23) = 1;
  Value(0, 0, 0) = 5;  // no item there: nothing happens
  // What a loaded game's variables held.
  for (int v = 10; v <= 14; ++v) Engine().SetVariable(v, 77);
  Engine().ApplyOptionValues();
  EXPECT_EQ(Var(10), 1) << "the selected radio button's index";
  EXPECT_EQ(Var(11), -1) << "a check box's value is always written";
  EXPECT_EQ(Var(13), 50);
  EXPECT_EQ(Var(12), 1);
  EXPECT_EQ(Var(14), 1);
  EXPECT_EQ(Var(0), 0);

  Value(1, 2, 1) = -1;
  // The two halves are read differently: the high one is signed and gives -1, the low one is
  // unsigned and gives 32768, not -32768.
  Value(1, 2, 3) = static_cast<int32_t>(0xFFFF8000u);  // a check value of -1, a slider value of 0x8000
  Engine().SetVariable(10, 77);
  Engine().ApplyOptionValues();
  EXPECT_EQ(Var(10), 77) << "no radio button's value set: the variable is left alone";
  EXPECT_EQ(Var(13), 0x8000);
  EXPECT_EQ(Var(12), -1);

  wnd.saveFile.reset();  // without a save file nothing is applied
  Engine().SetVariable(14, 3);
  Engine().ApplyOptionValues();
  EXPECT_EQ(Var(14), 3);
}

}  // namespace
