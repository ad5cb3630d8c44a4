// The cursor manager's slots, default and override shapes on the recording cursor service,
// cursor files from the data archive it is given, the cursor file reader on files the tool
// writes, and animated cursors stepping on the clock.
#include <gtest/gtest.h>

#include <climits>

#include "platform/test/TestPlatform.h"
#include "resource/ArchiveSet.h"
#include "resource/CursorFile.h"
#include "resource/CursorManager.h"
#include "support/TempFolder.h"
#include "tools/lib/CursorWriter.h"

namespace {

// A w x h picture: transparent left column, opaque red elsewhere, blue at (1, 0) unless it
// is to have two colours only.
tool::Image Picture(int w, int h, bool blue = true) {
  tool::Image im;
  im.width = w;
  im.height = h;
  // The bytes are appended, so the loops have to run row by row from the top. Pixel (x, y) then
  // starts at byte (y * w + x) * 4, the place other tests rely on when they patch one pixel's
  // alpha.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (x == 0) im.rgba.insert(im.rgba.end(), {0, 0, 0, 0});
      else if (x == 1 && y == 0 && blue) im.rgba.insert(im.rgba.end(), {0, 0, 255, 255});
      else im.rgba.insert(im.rgba.end(), {255, 0, 0, 255});
    }
  return im;
}

// A cursor file with a single picture. At 1 bit the blue pixel is left out, because black and red
// already use up both colours.
std::vector<uint8_t> Still(int bits, int w = 8, int h = 4, int hotX = 3, int hotY = 2) {
  return tool::WriteCursor({{Picture(w, h, bits != 1), bits, hotX, hotY}});
}

// Packs a pixel as 0xRRGGBBAA, so opaque red reads 0xFF0000FF and `& 0xFF` leaves the alpha. The
// bytes are widened to uint32_t before the shift because 255 << 24 does not fit a signed int.
uint32_t Rgba(const plat::CursorImage& im, int x, int y) {
  const uint8_t* p = &im.rgba[(static_cast<size_t>(y) * im.width + x) * 4];
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// From -14 up the slot is (id + 14) modulo 46: 92 gives 106 - 2 * 46 = 14. Lower ids give -1, not
// a wrapped slot. INT_MAX is there because adding 14 to it overflows an int; its remainder is 5,
// so the slot is 19.
TEST(CursorSlotTest, IdsAddressSlotsModulo46) {
  const struct {
    int id, slot;
  } cases[] = {{-14, 0},  {-13, 1},  {-2, 12},  {-1, 13},      {0, 14},       {31, 45},     {32, 0},
               {45, 13},  {46, 14},  {92, 14},  {-15, -1},     {-1000, -1},   {INT_MIN, -1}, {INT_MAX, 19}};
  for (const auto& c : cases) EXPECT_EQ(CCursorManager::SlotOf(c.id), c.slot) << c.id;
}

class CursorManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { platform.Install(); }
  // Puts empty services back, so that no pointer to this fixture's platform stays installed once
  // it is destroyed. Managers are locals of the test bodies and are gone by now, which lets them
  // release their cursors while the services are still there.
  void TearDown() override { plat::Install(plat::Services{}); }
  plat::test::TestCursors& Cursors() { return platform.cursors; }
  plat::test::TestPlatform platform;
};

TEST_F(CursorManagerTest, SystemShapesDefaultAndOverride) {
  CCursorManager m;
  // The constructor fills slots 0 to 13, ids -14 to -1, with system shapes. The recording
  // service's handles count from 1, hence made[handle - 1] below.
  ASSERT_EQ(Cursors().made.size(), 14u);
  EXPECT_EQ(Cursors().made[m.cursors[0] - 1].shape, plat::SystemCursor::Wait);
  EXPECT_EQ(Cursors().made[m.cursors[1] - 1].shape, plat::SystemCursor::UpArrow);
  EXPECT_EQ(Cursors().made[m.cursors[12] - 1].shape, plat::SystemCursor::Arrow);
  EXPECT_EQ(Cursors().made[m.cursors[13] - 1].shape, plat::SystemCursor::AppStarting);
  for (int slot = 14; slot < 46; ++slot) EXPECT_EQ(m.cursors[slot], plat::kNoCursor);

  m.SetDefaultCursor(-2);
  EXPECT_EQ(Cursors().shown, m.cursors[12]);
  const int sets = Cursors().setCount;
  m.SetDefaultCursor(-2);
  EXPECT_EQ(Cursors().setCount, sets) << "the shape on screen is not set again";
  m.ShowCursorShape(-2);
  EXPECT_EQ(Cursors().setCount, sets + 1) << "unless it is asked for";
  // -15 is below the lowest id, while 5 and 31 are valid ids whose slots, 19 and 45, are still
  // empty. Both kinds have to be refused by all three calls.
  for (int refused : {-15, 5, 31}) {
    m.SetDefaultCursor(refused);
    m.SetOverrideCursor(refused);
    m.ShowCursorShape(refused);
  }
  EXPECT_EQ(m.defaultSlot, 12) << "ids below -14 and empty slots change nothing";
  EXPECT_EQ(m.overrideSlot, -1);
  EXPECT_EQ(Cursors().setCount, sets + 1);

  m.SetOverrideCursor(32);  // slot 0, the wait shape
  EXPECT_EQ(m.overrideSlot, 0);
  EXPECT_EQ(Cursors().shown, m.cursors[0]);
  // Id -5 is slot 9. Only shownSlot moves; the override stays at slot 0, which sets up the next
  // step, where an override ends while another shape is on screen.
  m.ShowCursorShape(-5);   // shown without changing default or override
  EXPECT_EQ(m.shownSlot, 9);
  m.EndOverride();
  EXPECT_EQ(Cursors().shown, m.cursors[9]) << "the override was not on screen: nothing visible changes";
  // With the override ended, the current cursor is the default again, slot 12.
  m.ShowCurrentCursor();
  EXPECT_EQ(Cursors().shown, m.cursors[12]);
  m.SetOverrideCursor(-14);
  m.EndOverride();
  EXPECT_EQ(Cursors().shown, m.cursors[12]) << "the override on screen gives way to the default";
  m.SetOverrideCursor(-14);
  // Here the override is active and on screen, so the new default must both clear it and replace
  // the shape shown.
  m.SetDefaultCursor(-5);
  EXPECT_EQ(m.overrideSlot, -1) << "a new default ends the override";
  EXPECT_EQ(Cursors().shown, m.cursors[9]);
}

TEST_F(CursorManagerTest, LoadingReplacesAndReleasesCursors) {
  {
    // The inner block ends the manager's life before the live cursors are counted.
    CCursorManager m;
    const std::vector<uint8_t> file = Still(32);
    ASSERT_TRUE(m.LoadCursorBytes(0, file.data(), file.size()));
    m.SetDefaultCursor(0);
    EXPECT_EQ(m.defaultSlot, 14);
    // Kept because the slot will hold another handle after the next load, and the released one has
    // to be looked up by its old value.
    const plat::CursorHandle first = m.cursors[14];
    EXPECT_EQ(Cursors().shown, first);
    // 46 + 14 = 60, and 60 modulo 46 is 14, the slot that id 0 uses.
    ASSERT_TRUE(m.LoadCursorBytes(46, file.data(), file.size()));  // the same slot
    EXPECT_TRUE(Cursors().made[first - 1].released) << "the slot's old cursor is released";
    EXPECT_EQ(m.defaultSlot, 1) << "loading over the default makes the up arrow the default";
    // The shape on screen was the one just released, so no slot counts as shown until
    // ShowCurrentCursor puts up the new default.
    EXPECT_EQ(m.shownSlot, -1);
    m.ShowCurrentCursor();
    EXPECT_EQ(Cursors().shown, m.cursors[1]);
    // 30 bytes hold the 6-byte header, the 16-byte directory entry and only 8 bytes of the 40-byte
    // bitmap header.
    const std::vector<uint8_t> broken(file.begin(), file.begin() + 30);
    EXPECT_FALSE(m.LoadCursorBytes(1, broken.data(), broken.size()));
    EXPECT_FALSE(m.LoadCursorBytes(-15, file.data(), file.size()));
    EXPECT_EQ(m.cursors[15], plat::kNoCursor);
    // File and id are both good from here on, so the failure can come only from the cursor
    // service.
    Cursors().refuse = true;
    EXPECT_FALSE(m.LoadCursorBytes(2, file.data(), file.size())) << "the platform cannot make it";
  }
  EXPECT_EQ(Cursors().Live(), 0u) << "every cursor is released with the manager";
}

TEST_F(CursorManagerTest, CursorFilesComeFromTheArchiveTheGetterGivesAtEachLoad) {
  TempFolder dir;
  // The two files share a name and differ in width, so the width of the loaded picture tells which
  // archive it came from.
  const std::vector<uint8_t> narrow = Still(32, 8), wide = Still(32, 16);
  dir.MakeFolder("ONE");
  dir.Write("ONE/HAND.CUR", std::string(narrow.begin(), narrow.end()));
  dir.MakeFolder("TWO");
  dir.Write("TWO/HAND.CUR", std::string(wide.begin(), wide.end()));
  CArchiveSet one, two;
  ASSERT_TRUE(one.Open(dir.Path(), "ONE", ""));
  ASSERT_TRUE(two.Open(dir.Path(), "TWO", ""));
  CArchiveSet* current = nullptr;
  int asked = 0;
  // The getter captures `current` by reference, so assigning that variable switches archives
  // without telling the manager. A manager that kept the first pointer would fail the second load
  // below.
  CCursorManager m([&] {
    ++asked;
    return current;
  });
  EXPECT_EQ(asked, 0) << "the archive is asked for only when a file loads";
  EXPECT_FALSE(m.LoadCursorFile(0, "HAND.CUR")) << "no archive yet";
  current = &one;
  ASSERT_TRUE(m.LoadCursorFile(0, "HAND.CUR"));
  EXPECT_EQ(Cursors().made[m.cursors[14] - 1].pictures.images[0].width, 8);
  // The archive replaced while the manager lives: the next load reads the new one.
  current = &two;
  // The lower-case name must find HAND.CUR as well.
  ASSERT_TRUE(m.LoadCursorFile(1, "hand.cur"));
  EXPECT_EQ(Cursors().made[m.cursors[15] - 1].pictures.images[0].width, 16);
  const int before = asked;
  EXPECT_FALSE(m.LoadCursorFile(-15, "HAND.CUR")) << "a refused id";
  EXPECT_EQ(asked, before) << "a refused id asks for no archive";
  EXPECT_FALSE(m.LoadCursorFile(2, "NONE.CUR"));
  // Exactly one box also shows that the earlier failures, the null archive and the refused id,
  // reported nothing.
  ASSERT_EQ(platform.messageBox.calls.size(), 1u);
  EXPECT_EQ(platform.messageBox.calls[0].text, "Fail to open NONE.CUR") << "the archive reports a missing file";
  EXPECT_EQ(m.cursors[16], plat::kNoCursor);

  CCursorManager without;
  EXPECT_FALSE(without.LoadCursorFile(0, "HAND.CUR")) << "a manager without an archive loads no file";
}

TEST(CursorReaderTest, PicturesOfEveryDepth) {
  for (int bits : {1, 4, 8, 24, 32, 0}) {
    // In 1 bit the picture has two colours: black (under the mask) and red.
    const std::vector<uint8_t> file = Still(bits);
    plat::CursorPictures out;
    std::string reason;
    ASSERT_TRUE(ReadCursorFile(file.data(), file.size(), &out, &reason)) << bits << ": " << reason;
    ASSERT_EQ(out.images.size(), 1u);
    EXPECT_TRUE(out.steps.empty());
    const plat::CursorImage& im = out.images[0];
    EXPECT_EQ(im.width, 8) << bits;
    EXPECT_EQ(im.height, 4) << bits;
    EXPECT_EQ(im.hotX, 3) << bits;
    EXPECT_EQ(im.hotY, 2) << bits;
    // Only the alpha is compared; the colour stored under the mask does not matter here.
    EXPECT_EQ(Rgba(im, 0, 1) & 0xFF, 0u) << bits << ": transparent column";
    EXPECT_EQ(Rgba(im, 5, 3), 0xFF0000FFu) << bits << ": red, opaque, the bottom row read from the file's first";
    EXPECT_EQ(Rgba(im, 1, 0), bits == 1 ? 0xFF0000FFu : 0x0000FFFFu) << bits << ": blue at the top";
  }
}

TEST(CursorReaderTest, MaskedPixelsAndTheChosenPicture) {
  // A monochrome picture whose masked pixel has colour inverts the screen: shown black.
  tool::Image im = Picture(8, 2);
  im.rgba[4 * 4 + 3] = 0;  // (4, 0) masked; the writer stores black under the mask
  std::vector<uint8_t> file = tool::WriteCursor({{im, 24, 0, 0}});
  // Red put back under the mask of (4, 0): rows are bottom first, 24 bytes each.
  const size_t pixels = 6 + 16 + 40;
  // At 24 bits there is no palette, so pixels start at 62. The top row is the second one stored,
  // pixel 4 is 12 bytes into it, and red is the last of its blue, green, red bytes: 62 + 24 + 12 +
  // 2 = 100.
  file[pixels + 24 + 4 * 3 + 2] = 0xFF;
  plat::CursorPictures out;
  std::string reason;
  ASSERT_TRUE(ReadCursorFile(file.data(), file.size(), &out, &reason)) << reason;
  EXPECT_EQ(Rgba(out.images[0], 4, 0), 0x000000FFu) << "an inverting pixel is opaque black";
  // Also masked, but black in the file, so it stays transparent: the colour under the mask makes
  // the difference.
  EXPECT_EQ(Rgba(out.images[0], 0, 0) & 0xFF, 0u);

  // Of 16, 48 and 30 pixel pictures the 30 pixel one is nearest to 32; hot spots beyond the
  // picture are held inside it.
  file = tool::WriteCursor({{Picture(16, 16), 8, 1, 1}, {Picture(48, 48), 32, 2, 2}, {Picture(30, 30), 4, 40, 5}});
  // The widths are 16, 16 and 2 away from 32. The hot spot's x of 40 is cut to 30 - 1 = 29, while
  // y = 5 already lies inside.
  ASSERT_TRUE(ReadCursorFile(file.data(), file.size(), &out, &reason)) << reason;
  EXPECT_EQ(out.images[0].width, 30);
  EXPECT_EQ(out.images[0].hotX, 29);
  EXPECT_EQ(out.images[0].hotY, 5);
}

TEST(CursorReaderTest, AnimatedCursors) {
  tool::AnimatedCursor a;
  a.frames = {Still(32, 8, 4), Still(8, 16, 16), tool::WriteCursor({{Picture(4, 4), 32, 0, 0}}, 1)};
  // Rates belong to steps, not frames: four rates go with the four sequence entries, though there
  // are only three frames. A rate of 1 lasts 1000 / 60 = 16 ms, rounded down.
  a.rates = {6, 12, 0, 3};
  a.sequence = {0, 1, 2, 1};
  const std::vector<uint8_t> file = tool::WriteAnimatedCursor(a);
  plat::CursorPictures out;
  std::string reason;
  ASSERT_TRUE(ReadCursorFile(file.data(), file.size(), &out, &reason)) << reason;
  ASSERT_EQ(out.images.size(), 3u);
  EXPECT_EQ(out.images[1].width, 16);
  EXPECT_EQ(out.images[2].hotX, 0) << "an icon frame's hot spot is its corner";
  ASSERT_EQ(out.steps.size(), 4u);
  const uint32_t images[] = {0, 1, 2, 1}, ms[] = {100, 200, 16, 50};  // 1/60 s each, 0 taken as 1
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out.steps[i].image, images[i]) << i;
    EXPECT_EQ(out.steps[i].ms, ms[i]) << i;
  }
  // Without rates and sequence: every frame once, at the header's rate.
  a.rates.clear();
  a.sequence.clear();
  const std::vector<uint8_t> plain = tool::WriteAnimatedCursor(a);
  ASSERT_TRUE(ReadCursorFile(plain.data(), plain.size(), &out, &reason)) << reason;
  ASSERT_EQ(out.steps.size(), 3u);
  EXPECT_EQ(out.steps[2].image, 2u);
  EXPECT_EQ(out.steps[2].ms, 100u);
}

TEST(CursorReaderTest, DamagedFilesAreRefused) {
  const std::vector<uint8_t> still = Still(8);
  tool::AnimatedCursor a;
  a.frames = {Still(32), Still(32)};
  a.sequence = {0, 1, 1};
  const std::vector<uint8_t> animated = tool::WriteAnimatedCursor(a);
  // Takes the file by value, so every case damages a fresh copy in one place and cannot be refused
  // because of another case's edit.
  auto edit = [](std::vector<uint8_t> v, size_t at, uint8_t value) {
    v[at] = value;
    return v;
  };
  auto cut = [](const std::vector<uint8_t>& v, size_t n) { return std::vector<uint8_t>(v.begin(), v.begin() + n); };
  // The animated file: RIFF header 12, "anih" 8 + 36, "seq " 8 + 12.
  const size_t seq = 12 + 44 + 8;
  // `seq` is 64, the first byte of the sequence data. Entries take 4 bytes, so seq + 8 is the low
  // byte of the third; setting it to 2 names a frame beyond the two present, 0 and 1.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"a type that is no cursor", edit(still, 2, 3)},
      {"no pictures", edit(still, 4, 0)},
      {"directory cut short", cut(still, 12)},
      {"picture outside the file", edit(still, 6 + 15, 0x40)},
      {"pixels cut short", cut(still, still.size() - 1)},
      {"bit depth 16", edit(still, 6 + 16 + 14, 16)},
      {"compressed", edit(still, 6 + 16 + 16, 1)},
      {"width 0", edit(still, 6 + 16 + 4, 0)},
      {"odd double height", edit(still, 6 + 16 + 8, 7)},
      {"a RIFF of another kind", edit(animated, 8, 'X')},
      {"RIFF size past the end", edit(animated, 7, 0x10)},
      {"sequence naming frame 2", edit(animated, seq + 8, 2)},
      {"three frames named, two there", edit(animated, 12 + 8 + 4, 3)},
      {"frames not cursors", edit(animated, 12 + 8 + 32, 2)},
      {"animated file cut short", cut(animated, animated.size() - 5)},
  };
  for (const auto& c : cases) {
    plat::CursorPictures out;
    std::string reason;
    EXPECT_FALSE(ReadCursorFile(c.bytes.data(), c.bytes.size(), &out, &reason)) << c.what;
    // A refusal must also leave a reason for the caller to report.
    EXPECT_FALSE(reason.empty()) << c.what;
  }
}

TEST(CursorStepTest, AnimatedCursorsStepOnTheClock) {
  // The step of 0 ms counts as 1 ms, which makes the cycle 100 + 50 + 1 = 151 ms. Hence 150 is
  // still step 2, and 151, 302 and 453 are all back at step 0 with 100 ms to go.
  const std::vector<plat::CursorStep> steps = {{0, 100}, {1, 50}, {2, 0}};
  const struct {
    uint32_t elapsed;
    size_t step;
    uint32_t untilNext;
  } cases[] = {{0, 0, 100}, {99, 0, 1}, {100, 1, 50}, {149, 1, 1}, {150, 2, 1}, {151, 0, 100}, {302, 0, 100}, {453, 0, 100}};
  for (const auto& c : cases) {
    uint32_t next = 0;
    EXPECT_EQ(plat::CursorStepAt(steps, c.elapsed, &next), c.step) << c.elapsed;
    EXPECT_EQ(next, c.untilNext) << c.elapsed;
  }
  // An empty list gives step 0 without dividing by a zero cycle length, and the output pointer may
  // be null.
  EXPECT_EQ(plat::CursorStepAt({}, 500, nullptr), 0u);

  // Shown by the recording service: the image follows the virtual clock.
  plat::test::TestPlatform platform;
  platform.Install();
  {
    CCursorManager m;
    tool::AnimatedCursor a;
    a.frames = {Still(32), Still(24)};
    a.rates = {6, 3};  // 100 ms, 50 ms
    const std::vector<uint8_t> file = tool::WriteAnimatedCursor(a);
    ASSERT_TRUE(m.LoadCursorBytes(3, file.data(), file.size()));
    m.SetDefaultCursor(3);
    // The advances add up to 0, 99, 100, 149, 150, 260 and 300 ms. With a cycle of 150 ms, 260
    // falls at 110, in the second image, and 300 is the start again.
    for (auto [advance, image] : {std::pair{0, 0}, {99, 0}, {1, 1}, {49, 1}, {1, 0}, {110, 1}, {40, 0}}) {
      platform.clock.Advance(static_cast<uint32_t>(advance));
      EXPECT_EQ(platform.cursors.ShownImage(), image) << "at " << platform.clock.Now();
    }
  }
  // Comes after the block, so the manager releases its cursors through the installed service, and
  // before `platform` itself goes out of scope.
  plat::Install(plat::Services{});
}

}  // namespace
