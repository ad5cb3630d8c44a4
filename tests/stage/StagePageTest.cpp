// Pages, painting and the page operations of the stage.
#include "StageFixture.h"

namespace {

using namespace stagetest;

// Init is run by the fixture's SetUp, so this test sees the stage just as Init leaves it, before a
// ShowPage.
TEST_F(StageTest, InitGivesTwoBlackPagesAndTheScreenStaysBlackUntilShown) {
  ASSERT_NE(stage->GetPage(0), nullptr);
  ASSERT_NE(stage->GetPage(1), nullptr);
  EXPECT_EQ(stage->GetPage(2), nullptr);
  EXPECT_EQ(stage->GetPage(0)->Width(), 640);
  EXPECT_EQ(stage->displayOn, 0u);
  // The helper writes the pixels straight into page 0 without telling the stage, so the repaint
  // must be asked for. With the page no longer black, a black window can only come from the
  // display being off.
  Paint(*stage->GetPage(0), [](int, int) { return 0x123456u; });
  stage->Paint(nullptr);
  EXPECT_EQ(platform.window.PixelAt(10, 10), 0u) << "before any ShowPage the window shows black";
}

TEST_F(StageTest, PageNumbersReduceOrAreRefused) {
  MakePage(2, 64, 32, OldColour);
  EXPECT_EQ(stage->GetPage(130), stage->GetPage(2));
  EXPECT_EQ(stage->GetPage(-1), nullptr);
  // Keeping just the low seven bits would turn -126 into 2, which exists here. Null therefore
  // shows that a negative number is refused and not wrapped round.
  EXPECT_EQ(stage->GetPage(-126), nullptr);
  // The strict operations ignore 128 and above.
  EXPECT_FALSE(stage->CreatePage(130, 10, 10));
  // Had 130 been reduced to 2, the 10 x 10 page would have replaced this one; the width of 64
  // shows that the refused call left page 2 in place.
  EXPECT_EQ(stage->GetPage(2)->Width(), 64);
  EXPECT_FALSE(stage->CreatePage(-1, 10, 10));
  stage->FillPage(130, 255, 0, 0);
  EXPECT_EQ(PixelOf(*stage->GetPage(2), 3, 3), OldColour(3, 3));
  // The others take 130 as page 2.
  stage->FillRect(130, 0, 0, 255, 0, 0, 4, 4, false);
  EXPECT_EQ(PixelOf(*stage->GetPage(2), 3, 3), 0x0000FFu);
  // FillRect has no result to check, so a second colour is used: red would replace the blue of the
  // fill before if -2 reached page 2.
  stage->FillRect(-2, 255, 0, 0, 0, 0, 4, 4, false);
  EXPECT_EQ(PixelOf(*stage->GetPage(2), 3, 3), 0x0000FFu);
  // Creating with a zero side frees the page and succeeds.
  EXPECT_TRUE(stage->CreatePage(2, 0, 100));
  EXPECT_EQ(stage->GetPage(2), nullptr);
}

TEST_F(StageTest, ShowPageRefusesEmptyAndEightBitPagesAndRepaintsOncePerChange) {
  MakePage(3, 640, 480, OldColour);
  // An 8-bit page is put into the page table by hand, since CreatePage makes 32-bit surfaces. The
  // stage owns it after the move.
  auto eight = std::make_unique<CSurface>();
  uint8_t palette[1024] = {};
  ASSERT_TRUE(eight->Create8(16, 16, palette));
  stage->pages[4] = std::move(eight);
  // Page 5 is empty and page 4 is the 8-bit one. Both are tried while the display is off, so
  // neither may switch it on or present anything.
  stage->ShowPage(5, 0, 0);
  stage->ShowPage(4, 0, 0);
  EXPECT_EQ(stage->displayOn, 0u);
  EXPECT_EQ(platform.window.PresentCount(), 0u);
  stage->ShowPage(3, 0, 0);
  stage->ShowPage(3, 0, 0);
  EXPECT_EQ(platform.window.PresentCount(), 1u) << "the same page at the same offset repaints once";
  EXPECT_EQ(platform.window.PixelAt(100, 7), OldColour(100, 7));
  // A refused page must also leave the current display alone, so page 3 stays the displayed one.
  stage->ShowPage(4, 0, 0);
  EXPECT_EQ(stage->displayedPage, 3);
  stage->HidePage();
  EXPECT_EQ(platform.window.PixelAt(100, 7), 0u);
  const size_t n = platform.window.PresentCount();
  stage->HidePage();
  EXPECT_EQ(platform.window.PresentCount(), n);
}

TEST_F(StageTest, PaintComposesThePageAtItsOffset) {
  MakePage(3, 1280, 960, OldColour);
  stage->ShowPage(3, 0, 0);
  const auto first = platform.window.Presents().back();
  EXPECT_EQ(first.rect.left, 0);
  EXPECT_EQ(first.rect.right, 640);
  EXPECT_EQ(first.rect.bottom, 480);
  // Window (0, 0) now shows page (300, 200), and (639, 479) shows (939, 679), still inside the
  // 1280 x 960 page. The pattern repeats every 256 pixels, so an offset that is a multiple of 256
  // would go unnoticed; 300 and 200 are not.
  stage->ShowPage(3, 300, 200);
  for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {17, 300}})
    EXPECT_EQ(platform.window.PixelAt(x, y), OldColour(x + 300, y + 200)) << x << "," << y;
  platform.window.ClearPresents();
  // The update rectangle is in window coordinates and the present covers just that part. Its first
  // pixel, window (10, 20), comes from page (310, 220).
  const plat::Rect update{10, 20, 30, 40};
  stage->Paint(&update);
  ASSERT_EQ(platform.window.PresentCount(), 1u);
  const auto p = platform.window.Presents()[0];
  EXPECT_EQ(p.rect.left, 10);
  EXPECT_EQ(p.rect.bottom, 40);
  EXPECT_EQ(PresentPixel(p, 10, 20), OldColour(310, 220));
  // A page smaller than the screen leaves black beyond its edge.
  MakePage(5, 100, 100, OldColour);
  stage->ShowPage(5, 0, 0);
  EXPECT_EQ(platform.window.PixelAt(99, 99), OldColour(99, 99));
  EXPECT_EQ(platform.window.PixelAt(100, 50), 0u);
}

TEST_F(StageTest, OperationsOnHiddenPagesDoNotRepaint) {
  MakePage(0, 640, 480, OldColour);
  MakePage(2, 640, 480, NewColour);
  stage->ShowPage(0, 0, 0);
  // Drops the present made by ShowPage, so the count at the end belongs to the operations alone.
  // Page 0, the displayed one, is only read as a source; page 2 is the target of each call.
  platform.window.ClearPresents();
  stage->FillPage(2, 1, 2, 3);
  stage->FillRect(2, 1, 2, 3, 0, 0, 10, 10, false);
  stage->CopyRect(0, 0, 0, 50, 50, 2, 0, 0);
  stage->CopyRectTransparent(0, 0, 0, 50, 50, 2, 0, 0);
  stage->BlendCopy(0, 0, 0, 50, 50, 2, 0, 0, 100);
  EXPECT_TRUE(stage->StretchCopyRect(0, 0, {0, 0, 10, 10}, 2, {0, 0, 20, 20}));
  EXPECT_EQ(platform.window.PresentCount(), 0u);
}

TEST_F(StageTest, CopyToTheDisplayedPageRepaintsOnlyTheClippedPart) {
  MakePage(0, 640, 480, OldColour);
  MakePage(2, 640, 480, NewColour);
  stage->ShowPage(0, 0, 0);
  platform.window.ClearPresents();
  // The 100 x 100 copy starts at (600, 450), so only 40 x 30 pixels fit on the 640 x 480 page. The
  // last one, (639, 479), comes from source (39, 29).
  stage->CopyRect(2, 0, 0, 100, 100, 0, 600, 450);
  ASSERT_EQ(platform.window.PresentCount(), 1u);
  const auto p = platform.window.Presents()[0];
  EXPECT_EQ(p.rect.left, 600);
  EXPECT_EQ(p.rect.top, 450);
  EXPECT_EQ(p.rect.right, 640);
  EXPECT_EQ(p.rect.bottom, 480);
  EXPECT_EQ(platform.window.PixelAt(639, 479), NewColour(39, 29));
  // At a display offset the repaint moves into window coordinates.
  stage->pages[0].reset();
  MakePage(0, 1000, 800, OldColour);
  stage->ShowPage(0, 100, 50);
  platform.window.ClearPresents();
  // Page position (300, 300) less the display offset (100, 50) gives window position (200, 250).
  stage->CopyRect(2, 0, 0, 20, 20, 0, 300, 300);
  ASSERT_EQ(platform.window.PresentCount(), 1u);
  EXPECT_EQ(platform.window.Presents()[0].rect.left, 200);
  EXPECT_EQ(platform.window.Presents()[0].rect.top, 250);
  EXPECT_EQ(platform.window.PixelAt(200, 250), NewColour(0, 0));
}

TEST_F(StageTest, InvertingFillTwiceRestoresThePage) {
  MakePage(2, 200, 100, NewColour);
  stage->FillRect(2, 255, 255, 255, 150, 80, -60, -50, true);  // normalised to (90, 30)-(150, 80)
  // Inverting with white is an exclusive or with 0xFFFFFF: the pattern's 0xE4DCEE at (100, 40)
  // becomes 0x1B2311. The same operation again gives the first value back.
  EXPECT_EQ(PixelOf(*stage->GetPage(2), 100, 40), NewColour(100, 40) ^ 0xFFFFFFu);
  EXPECT_EQ(PixelOf(*stage->GetPage(2), 89, 40), NewColour(89, 40));
  stage->FillRect(2, 255, 255, 255, 150, 80, -60, -50, true);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(PixelOf(*stage->GetPage(2), x, y), NewColour(x, y));
}

TEST_F(StageTest, FreeingTheDisplayedPageShowsBlackAndEffectsStaySafe) {
  SetUpOldAndNew();
  // A zero-sized page frees the old one. The stage must repaint by itself here, as the window is
  // read next without a call to Paint.
  EXPECT_TRUE(stage->CreatePage(0, 0, 0));
  EXPECT_EQ(platform.window.PixelAt(5, 5), 0u);
  EXPECT_EQ(stage->displayOn, 1u) << "the display stays switched on";
  // Every operation that works on the displayed page finds it empty and does nothing.
  for (int effect = 0; effect < 28; ++effect) stage->Transition(2, 0, 0, 640, 480, 0, 0, 100, 0, 0, 0, 0, effect);
  stage->FadeThroughColor(100, -1, 255, 0, 0);
  stage->FadeThroughColor(100, 2, 255, 0, 0);
  stage->MaskTransition(0, 2, 100, 0, 0, "RULE.BMP");
  stage->BlendCopy(2, 0, 0, 10, 10, 0, 0, 0, 100);
  // Page 2 still holds its pattern, which is not black at (5, 5), so an effect that drew to the
  // window without a displayed page would show up here.
  EXPECT_EQ(platform.window.PixelAt(5, 5), 0u);
}

TEST_F(StageTest, StretchModes) {
  // Left half red, right half black. Scaled from 4 to 8 pixels, the black columns 2 and 3 cover
  // columns 4 to 7 of page 3.
  MakePage(2, 4, 4, [](int x, int) { return x < 2 ? 0xFF0000u : 0x000000u; });
  MakePage(3, 8, 8, [](int, int) { return 0x00FF00u; });
  EXPECT_FALSE(stage->StretchCopyRect(2, 2, {0, 0, 4, 4}, 3, {0, 0, 8, 8}));
  EXPECT_FALSE(stage->StretchCopyRect(0, 9, {0, 0, 4, 4}, 3, {0, 0, 8, 8}));
  // Mode 1: the black (transparent) half of the scaled picture keeps the destination.
  EXPECT_TRUE(stage->StretchCopyRect(1, 2, {0, 0, 4, 4}, 3, {0, 0, 8, 8}));
  EXPECT_EQ(PixelOf(*stage->GetPage(3), 0, 0), 0xFF0000u);
  EXPECT_EQ(PixelOf(*stage->GetPage(3), 7, 7), 0x00FF00u);
  // Mode 0 copies black like any other colour. It has to come after mode 1, because it overwrites
  // the green that the mode 1 check relies on.
  EXPECT_TRUE(stage->StretchCopyRect(0, 2, {0, 0, 4, 4}, 3, {0, 0, 8, 8}));
  EXPECT_EQ(PixelOf(*stage->GetPage(3), 7, 7), 0x000000u);
}

TEST_F(StageTest, StopEffectsClearsTheModes) {
  // The two flags are the state expected after the call. Kind 1 leaves both set, 2 clears the
  // view, 3 the shaking and 255 both; 7 is not a known kind and must change nothing.
  struct Case {
    uint8_t kind;
    bool view, shake;
  } cases[] = {{1, true, true}, {2, false, true}, {3, true, false}, {255, false, false}, {7, true, true}};
  for (const Case& c : cases) {
    // One stage serves all the cases, so everything is switched on again before each call. The
    // tick mode goes to 0 for the known kinds, even for kind 1, which clears neither flag.
    stage->tickMode = 3;
    stage->viewActive = 1;
    stage->shaking = 1;
    stage->StopEffects(c.kind);
    EXPECT_EQ(stage->viewActive != 0, c.view) << int(c.kind);
    EXPECT_EQ(stage->shaking != 0, c.shake) << int(c.kind);
    EXPECT_EQ(stage->tickMode, c.kind == 7 ? 3 : 0) << int(c.kind);
  }
}

TEST(StageTiming, DurationScaling) {
  // The results fit ms x (100 - speed) / 100 with the fraction dropped: 999 at speed 1 is 98901 /
  // 100, so 989, where taking the truncated hundredth off 999 would give 990. Negative times give
  // 0, and INT32_MAX at speed 0 must come back whole although 100 times it does not fit in 32
  // bits.
  struct Case {
    int ms, speed;
    bool skip;
    int expected;
  } cases[] = {{1000, 0, false, 1000}, {33, 50, false, 16}, {1000, 100, false, 0}, {1000, 0, true, 0},
               {-500, 0, false, 0},   {-33, 50, false, 0}, {999, 1, false, 989}, {INT32_MAX, 0, false, INT32_MAX}};
  for (const Case& c : cases)
    EXPECT_EQ(CStage::ScaleDuration(c.ms, c.speed, c.skip), c.expected) << c.ms << " at speed " << c.speed;
}

}  // namespace

namespace {

using namespace stagetest;

TEST_F(StageTest, PaintRectCopiesThePictureWithoutMessageWindows) {
  auto target = std::make_unique<CSurface>();
  ASSERT_TRUE(target->Create32(100, 100, 0));
  // Display off: black.
  Paint(*target, [](int, int) { return 0x777777u; });
  stage->PaintRect(plat::Rect{0, 0, 50, 50}, target.get(), 10, 10);
  // The 50 x 50 rectangle lands at (10, 10) in the target, so (20, 20) is overwritten with black
  // while (5, 5) keeps its grey. Black is really drawn, not just left out.
  EXPECT_EQ(PixelOf(*target, 20, 20), 0u);
  EXPECT_EQ(PixelOf(*target, 5, 5), 0x777777u);
  // A page at an offset: the window rectangle is taken in page coordinates.
  MakePage(3, 1000, 800, OldColour);
  stage->ShowPage(3, 100, 50);
  // Window (30, 40) plus the display offset (100, 50) is page (130, 90), which lands at target (0,
  // 0).
  stage->PaintRect(plat::Rect{30, 40, 80, 90}, target.get(), 0, 0);
  for (auto [x, y] : {std::pair{0, 0}, {49, 49}, {17, 3}})
    EXPECT_EQ(PixelOf(*target, x, y), OldColour(x + 130, y + 90)) << x << "," << y;
}

}  // namespace

namespace {

using namespace stagetest;

// Values from script variables can be any 32-bit number: nothing overflows or draws outside.
TEST_F(StageTest, ExtremeValuesNeitherOverflowNorDraw) {
  SetUpOldAndNew();
  constexpr int kMax = INT32_MAX, kMin = INT32_MIN;
  // A right edge computed as x + width would be INT32_MAX + INT32_MAX here, beyond a 32-bit int;
  // the next call does the same at the negative end, where the sides also need normalising.
  stage->FillRect(0, 1, 2, 3, kMax, kMax, kMax, kMax, false);
  stage->FillRect(0, 1, 2, 3, kMin, kMin, kMin, kMin, true);
  stage->CopyRect(2, kMax, kMin, kMax, kMax, 0, kMin, kMax);
  stage->CopyRectTransparent(2, kMin, kMin, kMax, kMax, 0, kMax, kMin);
  stage->BlendCopy(2, kMax, kMax, kMax, kMax, 0, kMin, kMin, 100);
  stage->BlendCopyTransparent(2, kMin, kMax, kMin, kMax, 0, kMax, kMax, 100);
  for (int effect : {0, 5, 9, 13, 17, 26})
    stage->Transition(2, kMax, kMax, kMax, kMax, kMin, kMin, 100, kMax, kMax, kMax, kMax, effect);
  stage->StretchCopyRect(0, 2, CStage::CommandRect(kMax, kMax, kMax, kMax), 0, CStage::CommandRect(kMin, kMin, kMax, kMax));
  // The width of this rectangle, INT32_MAX - INT32_MIN, does not fit in an int either.
  const plat::Rect huge{kMin, kMin, kMax, kMax};
  stage->Paint(&huge);
  EXPECT_EQ(PixelOf(*stage->GetPage(0), 320, 240), OldColour(320, 240));
  stage->ShowPage(2, kMax, kMin);
  stage->Paint(nullptr);
  // Page 2 is displayed, so this copy also has to work out a repaint in window coordinates.
  // Subtracting the vertical offset gives 0 - INT32_MIN, one more than an int can hold.
  stage->CopyRect(0, 0, 0, 10, 10, 2, 0, 0);
  EXPECT_EQ(platform.window.PixelAt(0, 0), 0u) << "an offset beyond the page shows black";
}

}  // namespace
