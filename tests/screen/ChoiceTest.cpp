// Choices in a message window: the arrow keys' nearest item with its ties and wrap-around,
// the shuffle's single cycle, the result modes, and whole choices taken with the mouse and with
// the keys as a story runs them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/Keys.h"
#include "platform/Random.h"
#include "screen/StoryFixture.h"
#include "support/ProgramParts.h"

namespace {
using screentest::kOpenWindow;
using screentest::MessageFixture;
using screentest::Story;

// Writes the items straight into the window instead of running AddChoice, so a test controls the
// exact rectangles and the count.
class ChoiceTest : public MessageFixture {
 protected:
  // Present items at these top-left corners (20 x 10 each), items 0..n-1 taking part.
  void Place(const std::vector<plat::Point>& corners) {
    // Every slot is reset first, because the tests place several layouts in the same window and a
    // shorter one would otherwise leave old items present.
    for (auto& c : window->choices) c = ChoiceItem{};
    for (size_t i = 0; i < corners.size(); ++i) {
      ChoiceItem& c = window->choices[i];
      c.present = 1;
      c.text = "item" + std::to_string(i);
      c.rect = plat::Rect{corners[i].x, corners[i].y, corners[i].x + 20, corners[i].y + 10};
    }
    // Sets the count as well, overriding what OpenChoice() gave. A test that wants a different
    // count must change it after Place().
    window->choiceCount = static_cast<uint8_t>(corners.size());
  }
};

// In these cases the offset across the arrow's direction weighs more than the distance along it.
// For Right from (100, 50), the item at (300, 50) beats the one at (200, 90), which is 100 nearer
// in x but 40 off the row. With (200, 40) and (200, 60) both offsets are 10 and both lefts are
// equal, so the later item wins.
TEST_F(ChoiceTest, ArrowKeysFindTheNearestItemWithTiesToTheLaterAndWrapAround) {
  StartWithWindow();
  using namespace plat::vk;
  const std::vector<plat::Point> row{{100, 50}, {200, 50}, {300, 50}};
  const std::vector<plat::Point> column{{100, 20}, {100, 60}, {100, 100}};
  // A current index of -1 means that nothing is highlighted yet. The search then takes the
  // smallest top and, among equal tops, the smallest left: of (100, 50), (50, 50) and (200, 80) it
  // gives item 1.
  struct Case {
    const char* what;
    std::vector<plat::Point> items;
    int current, key, expected;
  } cases[] = {
      {"right to the next in the row", row, 0, Right, 1},
      {"left to the previous in the row", row, 1, Left, 0},
      {"right from the rightmost wraps to the leftmost", row, 2, Right, 0},
      {"left from the leftmost wraps to the rightmost", row, 0, Left, 2},
      {"down to the next in the column", column, 0, Down, 1},
      {"up from the top wraps to the bottom", column, 0, Up, 2},
      {"down from the bottom wraps to the top", column, 2, Down, 0},
      {"equal lefts and equal distances: the later item", {{100, 50}, {200, 40}, {200, 60}}, 0, Right, 2},
      {"a later item nearer but off the row loses", {{100, 50}, {300, 50}, {200, 90}}, 0, Right, 1},
      {"a later item at the same distance in the row wins", {{100, 50}, {300, 50}, {200, 50}}, 0, Right, 2},
      {"no other item: the current one stays", {{100, 50}}, 0, Right, 0},
      {"an item on the same column is neither ahead nor behind", {{100, 50}, {100, 90}}, 0, Left, 0},
      {"from none: the top-most, then left-most", {{100, 50}, {50, 50}, {200, 80}}, -1, Down, 1},
      {"from none: a tie goes to the later item", {{100, 50}, {100, 50}}, -1, Up, 1},
      {"from none: an item at the very top does not count", {{100, 0}}, -1, Left, -1},
      {"a current index that is not an item gives 0", row, 5, Right, 0},
  };
  for (const Case& c : cases) {
    Place(c.items);
    EXPECT_EQ(window->NearestChoice(c.current, c.key), c.expected) << c.what;
  }
  // Items at or above the count take no part.
  Place(row);
  // Lowered after Place() had set it to 3. Item 2 is still present at x 300, but Right from item 1
  // must now wrap to item 0.
  window->choiceCount = 2;
  EXPECT_EQ(window->NearestChoice(1, Right), 0) << "item 2 lies beyond the count";
}

// A single cycle leaves no item in its old place, which an ordinary shuffle may do. Two items must
// therefore swap, and with three each one has to move on to another's place. One item has nowhere
// to go and stays at 10.
TEST_F(ChoiceTest, ShufflingMovesEveryItemInOneCycleAndKeepsTheTexts) {
  StartWithWindow();
  for (int n : {1, 2, 3, 7}) {
    for (uint32_t seed : {1u, 2u, 99u, 12345u}) {
      // A fixed seed makes each run repeatable, and a failure message names the count and seed to
      // try again.
      plat::SeedRandom(seed);
      std::vector<plat::Point> corners;
      // Steps of 30 give each place its own left edge (10, 40, 70, ...), so the left edge alone
      // tells where an item went.
      for (int i = 0; i < n; ++i) corners.push_back({10 + 30 * i, 20});
      Place(corners);
      // A cleared item in the middle keeps its place: only present items trade.
      window->choices[20].rect = plat::Rect{1, 2, 3, 4};
      window->ShuffleChoices();
      // Two items sharing a place would add the same left edge twice and make the set smaller than
      // n.
      std::set<int> lefts;
      for (int i = 0; i < n; ++i) {
        const ChoiceItem& c = window->choices[static_cast<size_t>(i)];
        lefts.insert(c.rect.left);
        // Only the rectangles trade places. The text stays with its index, so a story can still
        // tell the answers apart by item number.
        EXPECT_EQ(c.text, "item" + std::to_string(i));
        if (n >= 2) {
          EXPECT_NE(c.rect.left, corners[static_cast<size_t>(i)].x) << "n " << n << " seed " << seed;
        }
      }
      EXPECT_EQ(lefts.size(), static_cast<size_t>(n)) << "every place is still taken once";
      if (n == 1) {
        EXPECT_EQ(window->choices[0].rect.left, 10);
      }
      EXPECT_EQ(window->choices[20].rect.left, 1);
    }
  }
}

TEST_F(ChoiceTest, TheResultModeGivesTheChosenItemTheCancelOrNothing) {
  StartWithWindow();
  // The choice is opened first and the items placed afterwards, so the rectangles and the count of
  // 3 are the ones that Place() wrote.
  window->OpenChoice(3, 2);
  Place({{16, 16}, {16, 46}, {16, 76}});
  // Mode 3 stores the current result in variable 7 and can be asked repeatedly while the choice is
  // open: -2 for nothing chosen, -1 for a cancel, otherwise the item's index.
  auto result = [&] {
    window->SetChoiceMode(7, 3);
    return StoryVariable(7);
  };
  window->SetChoiceMode(5, 1);  // keys only: nothing chosen yet
  EXPECT_EQ(result(), -2);
  // The right button held over the window while a choice runs is a cancel.
  h.platform.window.cursor = plat::Point{100, 400};
  // The held key counts only together with the pointer. The window covers x 20..620 and y
  // 340..460, so (100, 400) is over it and (100, 100) is above it.
  h.platform.events.SetKeyDown(plat::vk::RButton, true);
  EXPECT_EQ(result(), -1);
  h.platform.window.cursor = plat::Point{100, 100};
  EXPECT_EQ(result(), -2) << "the pointer is not over the window";
  h.platform.events.SetKeyDown(plat::vk::RButton, false);
  window->chosenItem = 1;
  EXPECT_EQ(result(), 1);
  // With a count of 3 the valid items are 0 to 2, so 3 is the first index that must read as
  // nothing chosen.
  window->chosenItem = 3;
  EXPECT_EQ(result(), -2) << "an item beyond the count is none";
  // Mode 2 ends the choice: the activity drops to 0 and the chosen item goes back to -2.
  window->SetChoiceMode(5, 2);
  EXPECT_EQ(window->choiceActivity, 0);
  EXPECT_EQ(window->chosenItem, -2);
}

TEST_F(ChoiceTest, AClosedChoiceHasNoItemsLeftToGive) {
  StartWithWindow();
  // The window's mode combines 1 for text and 2 for a choice, and each close removes only its own
  // bit. When the text stays open the activity remains 1 but the count is 0, so the taken item 1
  // lies beyond it and reads as -2. When the choice stays, its count of 3 and its result of 1
  // survive.
  struct {
    const char* what;
    bool text, choice;  // the modes open
    bool closeChoice;   // else CloseText
    uint8_t modeAfter, countAfter;
    int32_t activityAfter, result;
  } cases[] = {
      {"the choice closes the window", false, true, true, 0, 0, 0, -2},
      {"the choice closes, the text stays", true, true, true, 1, 0, 1, -2},
      {"the text closes the window", true, false, false, 0, 0, 0, -2},
      {"the text closes, the choice stays", true, true, false, 2, 3, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.text) window->OpenText();
    if (c.choice) window->OpenChoice(3, 2);
    // Items and a mouse choice, with item 1 taken.
    Place({{16, 16}, {16, 46}, {16, 76}});
    // Starts the mouse choice before item 1 is marked as taken, so each row closes a running
    // choice with a result in hand.
    window->SetChoiceMode(5, 0);
    window->chosenItem = 1;
    if (c.closeChoice) window->CloseChoice();
    else window->CloseText();
    EXPECT_EQ(window->mode, c.modeAfter);
    EXPECT_EQ(window->choiceCount, c.countAfter);
    EXPECT_EQ(window->choiceActivity, c.activityAfter);
    window->SetChoiceMode(7, 3);
    EXPECT_EQ(StoryVariable(7), c.result);
    // Closes whatever the row left open. The next row opens its own modes and needs to start from
    // mode 0, which the last check confirms.
    window->CloseChoice();
    window->CloseText();
    ASSERT_EQ(window->mode, 0);
  }
}

TEST_F(ChoiceTest, TheHoverHighlightsTheItemUnderThePointerAndAPressOnAClearedItemStillHits) {
  StartWithWindow();
  window->OpenChoice(2, 2);
  Place({{16, 16}, {16, 46}});
  window->SetChoiceMode(5, 0);
  // Item 1 covers client (36..56, 386..396).
  window->HandleMouseMove(0, 40, 390);
  EXPECT_EQ(window->choices[1].highlighted, 1);
  EXPECT_EQ(window->choices[0].highlighted, 0);
  EXPECT_EQ(window->mouseCaptured, 1) << "a highlighted item holds the pointer";
  // Client (40, 360) lies in item 0, which covers (36..56, 356..366). Moving there must also
  // remove the highlight from item 1, so the two are not lit together.
  window->HandleMouseMove(0, 40, 360);
  EXPECT_EQ(window->choices[0].highlighted, 1);
  EXPECT_EQ(window->choices[1].highlighted, 0);
  // Clearing removes the items but not their rectangles, and the press looks for a hit by
  // rectangle, so the old place of item 1 still answers.
  window->ClearChoices();
  window->ChoicePress(40, 390);
  EXPECT_EQ(window->pressedItem, 1) << "cleared items keep their rectangles";
}

// Three answers in message window 0 (frame at (20, 340), text area from (16, 16)): item 1
// covers client (36..236, 386..406).
std::string ChoiceStory(int mode) {
  // Variable 1 shows that the story got past the choice command, variable 5 receives the pick in a
  // waiting mode, and variable 6 receives what the result mode reads. That read must come before
  // CloseChoice, after which it would give -2. The 600 ms timer leaves time for a pick in modes
  // that do not hold the story.
  return std::string(kOpenWindow) +
         "SetChoiceColors 0, #FFFFFF, #000000, #202020, #FFFF00, #000000, #404040\n"
         "AddChoice 0, 0, 0, 0, 200, 20, \"North\"\n"
         "AddChoice 0, 1, 0, 30, 200, 20, \"East\"\n"
         "AddChoice 0, 2, 0, 60, 200, 20, \"West\"\n"
         "OpenChoice 0, 3, 2\n"
         "SetChoiceMode 0, 5, " + std::to_string(mode) + "\n"
         "SetVariable 1, 1\n"
         "SetTimer 600\nWaitTimer\n"
         "SetChoiceMode 0, 6, 3\n"
         "CloseChoice 0\n"
         "Halt\n";
}

TEST(ChoiceStoryTest, AClickOnAnItemStoresItAndEndsTheWait) {
  Story s(ChoiceStory(0));
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntilState(24));
  s.RunFor(100);
  EXPECT_EQ(s.Var(1), 0) << "the story waits for the pick";
  // The window's top is at 340, so a click at y 250 misses it and must leave the story waiting.
  s.Click(s.Now() + 10, 300, 250);  // outside the window: no item
  s.RunFor(100);
  EXPECT_EQ(s.Var(1), 0);
  // y 396 is the middle of item 1, which spans 386..406.
  s.Click(s.Now() + 10, 100, 396);
  ASSERT_TRUE(s.RunUntilState(255));
  EXPECT_EQ(s.Var(5), 1);
  EXPECT_EQ(s.Var(6), 1) << "the result mode reads the pick back";
}

TEST(ChoiceStoryTest, ArrowKeysAndReturnTakeAnItem) {
  Story s(ChoiceStory(0));
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntilState(24));
  // The three keys are spaced from one starting time, so the highlight can move to item 0, then to
  // item 1, before Return takes it. Item 0 has its top at 16, so the rule that skips an item at
  // the very top does not apply.
  const uint32_t t = s.Now();
  s.Key(t + 10, plat::vk::Down);    // nothing highlighted: the top item
  s.Key(t + 100, plat::vk::Down);   // the next one down
  s.Key(t + 200, plat::vk::Return);
  ASSERT_TRUE(s.RunUntilState(255));
  EXPECT_EQ(s.Var(5), 1);
}

TEST(ChoiceStoryTest, TheResultModeAfterAClosedChoiceGivesNothingChosen) {
  std::string story = ChoiceStory(0);
  // "Halt\n" is five characters long and appears once in the story, at its end. The new read
  // therefore runs after CloseChoice, while the one into variable 6 still runs before it.
  story.replace(story.find("Halt\n"), 5, "SetChoiceMode 0, 8, 3\nHalt\n");
  Story s(story);
  ASSERT_TRUE(s.Start());
  ASSERT_TRUE(s.RunUntilState(24));
  s.Click(s.Now() + 10, 100, 396);
  ASSERT_TRUE(s.RunUntilState(255));
  EXPECT_EQ(s.Var(6), 1) << "read while the choice was open";
  EXPECT_EQ(s.Var(8), -2) << "read after it closed";
}

TEST(ChoiceStoryTest, AKeyboardOnlyChoiceIsReadBackWithTheResultMode) {
  // Mode 1 lets the story run on into its timer, and the click at 500 ms falls inside that wait.
  // Item 2 starts at 340 + 16 + 60 = 416, so the click is on its first row. The pick stays on the
  // window until mode 3 reads it into variable 6, and variable 5 remains 0.
  Story s(ChoiceStory(1));
  ASSERT_TRUE(s.Start());
  // The window slides in for 200 ms; the choice opens and the story waits 600 ms on its timer.
  s.Click(500, 100, 416);  // item 2: chosen, but not stored
  ASSERT_TRUE(s.RunUntilState(255));
  EXPECT_EQ(s.Var(1), 1) << "mode 1 does not wait";
  EXPECT_EQ(s.Var(5), 0);
  EXPECT_EQ(s.Var(6), 2);
}

}  // namespace
