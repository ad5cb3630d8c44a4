// The screenshot: numbered names, the logo overlay, BMP files read back byte for byte, the
// wallpaper's style keys, and the dialog driven by scripted clicks on the test back end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "platform/test/TestPlatform.h"
#include "resource/PictureArchive.h"
#include "resource/Surface.h"
#include "save/ScreenShotDialog.h"
#include "save/ScreenShotFiles.h"
#include "support/TempFolder.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/PictureEncoders.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A prefix too long for its field is cut instead of running over it. The logo name keeps the
// struct's own default; the logo test fills it in afterwards.
ScreenShotRequest Request(const char* prefix, uint32_t digits, bool hex) {
  ScreenShotRequest r;
  std::strncpy(r.prefix, prefix, sizeof r.prefix - 1);
  r.digits = digits;
  r.hex = hex ? 1 : 0;
  return r;
}

// A 32-bit surface whose pixel (x, y) is B = x, G = y, R = seed.
std::unique_ptr<CSurface> Picture(int w, int h, uint8_t seed) {
  auto s = std::make_unique<CSurface>();
  EXPECT_TRUE(s->Create32(w, h, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = s->ColourRow(y) + x * 4;
      // Only the low byte is kept, so column 300 gives 44 and the pattern repeats after 256
      // pixels. Neighbouring pixels still differ, which shows up swapped rows or shifted columns
      // in a byte comparison.
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = seed;
      p[3] = 0;
    }
  return s;
}

// The colour arguments come in memory order, blue first. The same helper makes pictures, logos and
// masks, since a mask is a surface with one weight per colour byte.
std::unique_ptr<CSurface> Solid(int w, int h, uint8_t b, uint8_t g, uint8_t r) {
  auto s = std::make_unique<CSurface>();
  EXPECT_TRUE(s->Create32(w, h, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = s->ColourRow(y) + x * 4;
      p[0] = b, p[1] = g, p[2] = r, p[3] = 0;
    }
  return s;
}

// The result of the read is dropped, so callers judge by the bytes they get.
Bytes ReadAll(const std::string& path) {
  Bytes b;
  tool::ReadFile(path, &b);
  return b;
}

// Setting the time by hand makes the order of ages independent of how quickly the test creates its
// files.
void TouchAt(const std::string& path, int secondsAgo) {
  tool::WriteFile(path, {1});
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

struct ScreenShotTest : ::testing::Test {
  plat::test::TestPlatform platform;
  TempFolder dir;
  void SetUp() override {
    platform.Install();
    // Wallpapers are saved under this folder, in "backgrounds", so the variable keeps the tests
    // out of the user's own data and lets TempFolder hold the results.
    setenv("XDG_DATA_HOME", (dir.Path() + "data").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_DATA_HOME");
    // The installed services belong to the platform member, which dies with the fixture, so an
    // empty set replaces them first.
    plat::Install(plat::Services{});
  }
  // A result of 0 becomes an empty string. Otherwise the function returns the length with its
  // terminating zero, and a name longer than the 600 bytes would leave the buffer empty.
  std::string Choose(const ScreenShotRequest& r, const std::string& folder) {
    char out[600] = {};
    return ChooseScreenShotName(out, sizeof out, folder, r) ? out : "";
  }
};

TEST_F(ScreenShotTest, NumberedNames) {
  const std::string f = dir.Path();
  EXPECT_EQ(Choose(Request("SS", 3, false), f), f + "SS000.bmp");
  tool::WriteFile(f + "SS000.bmp", {1});
  tool::WriteFile(f + "SS001.bmp", {1});
  // The first free number is taken: 0 and 1 exist, so 2 is proposed.
  EXPECT_EQ(Choose(Request("SS", 3, false), f), f + "SS002.bmp");
  struct {
    uint32_t digits;
    bool hex;
    uint64_t n;
    const char* name;
  } names[] = {
      {2, true, 0, "P00.bmp"},   {2, true, 255, "Pff.bmp"}, {2, true, 256, "P00.bmp"},
      {2, true, 171, "Pab.bmp"}, {3, false, 7, "P007.bmp"}, {3, false, 1000, "P000.bmp"},
      {0, false, 0, "P0.bmp"},   {0, false, 5, "P0.bmp"},   {0, true, 9, "P0.bmp"},
  };
  // A number too large for its digits keeps the lowest ones: 256 is hex 100 and gives "00" with
  // two digits, and 1000 gives "000" with three. With no digits the name carries a single 0
  // whatever the number.
  for (const auto& c : names)
    EXPECT_EQ(ScreenShotName("d/", Request("P", c.digits, c.hex), c.n), std::string("d/") + c.name)
        << c.digits << (c.hex ? " hex " : " dec ") << c.n;
  // Two hex digits reach 16 * 16 - 1 = 255. Thirty decimal digits would pass 32 bits, so the
  // maximum stops at 0xFFFFFFFF.
  EXPECT_EQ(ScreenShotMaxNumber(Request("P", 2, true)), 255u);
  EXPECT_EQ(ScreenShotMaxNumber(Request("P", 30, false)), 0xFFFFFFFFu);
  // A name that does not fit is not copied, but its length is told.
  char small[4] = {'x', 0};
  // The returned size counts the terminating zero, so a caller can allocate exactly that much and
  // ask again.
  EXPECT_EQ(ChooseScreenShotName(small, sizeof small, f, Request("SS", 3, false)), (f + "SS002.bmp").size() + 1);
  EXPECT_EQ(small[0], 'x');
}

TEST_F(ScreenShotTest, EveryNumberTakenProposesTheOldestFile) {
  const std::string f = dir.Path();
  // One decimal digit gives ten names, all taken here. File 6 is 500 seconds old and the others
  // 100 to 109, so the answer is neither the first number nor the last one written.
  for (int n = 0; n < 10; ++n) TouchAt(f + "Q" + std::to_string(n) + ".bmp", n == 6 ? 500 : 100 + n);
  EXPECT_EQ(Choose(Request("Q", 1, false), f), f + "Q6.bmp");
  // Equal times: the lowest number.
  for (int n = 0; n < 10; ++n) TouchAt(f + "Q" + std::to_string(n) + ".bmp", n == 3 || n == 8 ? 900 : 10);
  EXPECT_EQ(Choose(Request("Q", 1, false), f), f + "Q3.bmp");
}

// The file as the layout says, built here byte by byte.
Bytes ExpectedBmp(const CSurface& s) {
  const int w = s.Width(), h = s.Height();
  // Rows are filled up to a multiple of 4 bytes: a width of 3 has 9 bytes and needs 3 more. The
  // outer remainder turns 4 into 0 when a row already fits, as with a width of 4.
  const int pad = (4 - (3 * w) % 4) % 4;
  const uint32_t image = static_cast<uint32_t>((3 * w + pad) * h);
  Bytes b;
  // Values go low byte first, and u32 builds on this by sending its low half before its high half.
  auto u16 = [&](uint32_t v) { b.push_back(v & 0xFF), b.push_back((v >> 8) & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  // The 14-byte file header: 0x4D42 comes out as the letters "BM", and the pixels start at 54,
  // after this header and the 40-byte one that follows.
  u16(0x4D42), u32(image + 54), u16(0), u16(0), u32(54);
  u32(40), u32(w), u32(h), u16(1), u16(24), u32(0), u32(image), u32(0), u32(0), u32(0), u32(0);
  // The height in the header is positive, which in a BMP means that the bottom row is stored
  // first.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) b.push_back(s.ColourRow(y)[x * 4 + k]);
    for (int k = 0; k < pad; ++k) b.push_back(0);
  }
  return b;
}

TEST_F(ScreenShotTest, BmpFilesReadBackByteForByte) {
  struct {
    int w, h;
    size_t size;
  } cases[] = {{1, 1, 58}, {2, 3, 54 + 8 * 3}, {3, 2, 54 + 12 * 2}, {4, 1, 54 + 12}, {641, 2, 54 + 1924 * 2},
               {640, 480, 921654}};
  // Widths 1 to 4 need 1, 2, 3 and 0 bytes of padding. All cases write to one path, so the later
  // ones also replace an existing file; 4x1 is shorter than the picture before it, and a leftover
  // tail would show in the size.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto pic = Picture(c.w, c.h, 0x5A);
    const std::string path = dir.Path() + "out/sub/p.bmp";  // folders made on the way
    ASSERT_TRUE(CScreenShotDialog::WriteBmp(path, pic.get()));
    const Bytes file = ReadAll(path);
    EXPECT_EQ(file.size(), c.size);
    EXPECT_TRUE(file == ExpectedBmp(*pic));
    EXPECT_FALSE(dir.Exists("out/sub/p.bmp.part"));
  }
}

TEST_F(ScreenShotTest, BmpWriterFailures) {
  auto pic = Picture(2, 2, 1);
  EXPECT_FALSE(CScreenShotDialog::WriteBmp(dir.Path() + "x.bmp", nullptr));
  // A folder that cannot be made (a file is in its way): nothing written, nothing left.
  tool::WriteFile(dir.Path() + "file", {1});
  // "file" is a plain file, so it cannot serve as the folder of x.bmp.
  EXPECT_FALSE(CScreenShotDialog::WriteBmp(dir.Path() + "file/x.bmp", pic.get()));
  // The name is a folder: the old entry stays and no partial file is left.
  dir.MakeFolder("taken.bmp");
  EXPECT_FALSE(CScreenShotDialog::WriteBmp(dir.Path() + "taken.bmp", pic.get()));
  EXPECT_FALSE(dir.Exists("taken.bmp.part"));
  EXPECT_TRUE(fs::is_directory(dir.Path() + "taken.bmp"));
}

TEST_F(ScreenShotTest, LogoOverlay) {
  // Offsets of the four corners on a 10x8 picture with a 3x2 logo.
  auto pic = Solid(10, 8, 0, 0, 0);
  auto logo = Solid(3, 2, 1, 1, 1);
  const std::pair<int, plat::Point> corners[] = {{0, {0, 6}}, {1, {7, 6}}, {2, {0, 0}}, {3, {7, 0}}};
  for (const auto& [corner, at] : corners) {
    const plat::Point p = LogoOffset(pic.get(), logo.get(), corner);
    EXPECT_EQ(p.x, at.x) << corner;
    EXPECT_EQ(p.y, at.y) << corner;
  }
  EXPECT_EQ(LogoOffset(pic.get(), nullptr, 1).x, 0);

  // Blending per colour byte: c + (t + 5) / 10 with t = (l - c) * m * 10 / 255, both divisions
  // cut toward zero, so a darker logo byte moves the picture one less far than a brighter one;
  // a full mask gives the logo's byte.
  struct {
    uint8_t c, l, m, out;
  } blends[] = {{100, 200, 255, 200}, {200, 100, 255, 100}, {100, 200, 0, 100}, {0, 255, 128, 128},
                {255, 0, 128, 128},   {10, 20, 51, 12},     {20, 10, 51, 19},   {0, 1, 127, 0},
                {200, 100, 50, 181},  {1, 0, 128, 1},       {0, 255, 254, 254}, {255, 0, 254, 2}};
  for (const auto& b : blends) {
    auto p = Solid(1, 1, b.c, b.c, b.c);
    auto l = Solid(1, 1, b.l, b.l, b.l);
    auto m = Solid(1, 1, b.m, 0, b.m);
    OverlayLogo(*p, *l, m.get(), {0, 0});
    EXPECT_EQ(p->ColourRow(0)[0], b.out) << int(b.c) << " " << int(b.l) << " " << int(b.m);
    EXPECT_EQ(p->ColourRow(0)[1], b.c) << "green under a mask byte of 0 stays";
  }

  // Without a mask the logo's pixels that are not 0 replace the picture's.
  auto p = Solid(4, 1, 9, 9, 9);
  auto l = Solid(3, 1, 7, 7, 7);
  std::memset(l->ColourRow(0) + 4, 0, 4);
  OverlayLogo(*p, *l, nullptr, {1, 0});
  const uint8_t blues[] = {9, 7, 9, 7};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(p->ColourRow(0)[x * 4], blues[x]) << x;

  // A logo larger than the picture and a small mask: only the overlap is touched.
  auto big = Solid(5, 5, 50, 50, 50);
  auto mask = Solid(2, 2, 255, 255, 255);
  auto tiny = Solid(2, 2, 0, 0, 0);
  // Lower left puts the logo's rows 3-4 on the picture, and the mask has only rows 0-1.
  OverlayLogo(*tiny, *big, mask.get(), LogoOffset(tiny.get(), big.get(), 0));
  EXPECT_EQ(tiny->ColourRow(1)[0], 0);
  OverlayLogo(*tiny, *big, mask.get(), LogoOffset(tiny.get(), big.get(), 2));
  EXPECT_EQ(tiny->ColourRow(1)[4], 50);
  OverlayLogo(*tiny, *big, nullptr, {-4, -4});
  OverlayLogo(*tiny, *big, nullptr, {5, 5});
}

TEST_F(ScreenShotTest, WallpaperStyleFromTheKeysHeld) {
  struct {
    const char* keys;
    const char* style;  // "" = unchanged
  } cases[] = {{"", ""}, {"C", "centered"}, {"N", "centered"}, {"T", "wallpaper"}, {"S", "stretched"},
               {"CT", ""}, {"TS", ""}, {"CNS", ""}, {"CN", "centered"}};
  // A style is set only when the held keys agree on one. C and N both mean centered, so "CN"
  // works, while "CT" names two styles and leaves the setting alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    platform.process.calls.clear();
    for (const char* k = c.keys; *k; ++k) platform.events.SetKeyDown(plat::vk::Letter(*k), true);
    EXPECT_TRUE(SetDesktopWallpaper("/pics/a b.bmp"));
    // Keys are released again, or they would count as held in the next case.
    for (const char* k = c.keys; *k; ++k) platform.events.SetKeyDown(plat::vk::Letter(*k), false);
    std::vector<std::vector<std::string>> expected;
    if (*c.style) expected.push_back({"gsettings", "set", "org.gnome.desktop.background", "picture-options", c.style});
    // The path becomes a URI: the space turns into %20 and the slashes stay. The style call, if
    // there is one, comes before both picture calls.
    expected.push_back({"gsettings", "set", "org.gnome.desktop.background", "picture-uri", "file:///pics/a%20b.bmp"});
    expected.push_back(
        {"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", "file:///pics/a%20b.bmp"});
    ASSERT_EQ(platform.process.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(platform.process.calls[i].argv, expected[i]);
  }
  // No desktop setting to reach: the failure is told.
  platform.process.succeed = false;
  EXPECT_FALSE(SetDesktopWallpaper("/pics/a.bmp"));
}

struct ScreenShotDialogTest : ScreenShotTest {
  // Dialogs get a plain pointer to this page, which the fixture owns for the whole test.
  std::unique_ptr<CSurface> page = Picture(640, 480, 0x33);
  plat::test::TestDialogHost& host() { return platform.dialogs; }
  std::string Folder() { return dir.Path() + "game/BMP"; }
};

TEST_F(ScreenShotDialogTest, OpensOnTheGameFolder) {
  CScreenShotDialog d(Folder(), page.get(), Request("SS", 3, false), nullptr);
  // Clicks and inspections are queued here and played while DoModal runs, so they must be scripted
  // before it, in the order a user would act. The ASSERT leaves only this lambda, but that is
  // enough to protect the reads after it.
  host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) {
    ASSERT_NE(r.Find("Save in game folder"), nullptr);
    EXPECT_TRUE(r.Find("Save in game folder")->on);
    EXPECT_FALSE(r.Find("Save as wallpaper")->on);
    EXPECT_TRUE(r.Find("Lower left")->on);
    EXPECT_FALSE(r.Find("Reference")->enabled);
    EXPECT_FALSE(r.Find("path")->enabled);  // read-only
    EXPECT_EQ(r.Find("path")->text, Folder() + "/SS000.bmp");
    for (const char* text : {"How to save", "Choose save designation", "Lower right", "OK", "Cancel"})
      EXPECT_NE(r.Find(text), nullptr) << text;
  });
  host().Click("Cancel");
  EXPECT_EQ(d.DoModal(nullptr, 0), plat::IdCancel);
  EXPECT_EQ(host().titles.back(), "Screen save");
  // Proposing a name does not create the folder; a cancelled dialog leaves the disk as it was.
  EXPECT_FALSE(fs::exists(Folder()));
}

TEST_F(ScreenShotDialogTest, AReturnHeldWhenItOpensWritesNothing) {
  // Return held to skip text: the dialog opens under its auto-repeat, then the key is let go.
  CScreenShotDialog d(Folder(), page.get(), Request("SS", 3, false), nullptr);
  for (int i = 0; i < 3; ++i) host().KeyDown(plat::vk::Return, true);
  host().KeyUp(plat::vk::Return);
  bool open = false;
  host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) { open = !r.Closed(); });
  host().Key(plat::vk::Escape);
  EXPECT_EQ(d.DoModal(nullptr, 0), plat::IdCancel);
  EXPECT_TRUE(open) << "the held Return confirmed nothing";
  EXPECT_FALSE(fs::exists(Folder())) << "no picture the player did not choose";
}

TEST_F(ScreenShotDialogTest, TheFileFieldShowsTheFileNameOfALongPath) {
  const std::string folder = dir.Path() + std::string(60, 'd') + "/" + std::string(60, 'e') + "/BMP";
  CScreenShotDialog d(folder, page.get(), Request("SS", 3, false), nullptr);
  for (const char* destination : {"Save in game folder", "Choose save designation"}) {
    host().Click(destination);
    // Run later, when the dialog has come to this point of the script.
    host().Inspect([folder, destination](const plat::imgui::CImGuiDialogRunner& r) {
      const plat::imgui::DialogControlInfo* field = r.Find("path");
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->text, folder + "/SS000.bmp") << destination;
      // The shown part is the end of the path: the file name and as much of its folder as fits.
      EXPECT_LT(field->shown.size(), field->text.size()) << destination << ": the path is longer than the field";
      EXPECT_GT(field->shown.size(), std::string("SS000.bmp").size()) << destination;
      EXPECT_EQ(field->text.substr(field->text.size() - field->shown.size()), field->shown) << destination;
    });
  }
  host().Click("Cancel");
  EXPECT_EQ(d.DoModal(nullptr, 0), plat::IdCancel);
}

TEST_F(ScreenShotDialogTest, OkWritesTheNumberedFileWithTheLogo) {
  // The logo comes from the picture archive: 4x2 pixels of (R 200, G 100, B 50).
  tool::Image logo{4, 2, {}};
  // The encoder takes R, G, B, A, while a surface holds B, G, R, so the expected pixels further
  // down are written as 50, 100, 200.
  for (int i = 0; i < 8; ++i) logo.rgba.insert(logo.rgba.end(), {200, 100, 50, 255});
  Bytes encoded;
  std::string error;
  ASSERT_TRUE(tool::EncodeFull(logo, &encoded, &error)) << error;
  dir.MakeFolder("QGD");
  tool::WriteFile(dir.Path() + "QGD/LOGO.X", encoded);
  CPictureArchive pictures;
  pictures.Open(dir.Path(), "QGD", "QGP");
  ScreenShotRequest r = Request("SS", 2, false);
  // The request names the logo without the extension that its file has in the archive folder.
  std::strcpy(r.logoName, "LOGO");
  CScreenShotDialog d(Folder(), page.get(), r, &pictures);
  host().Click("Lower right");
  host().Click("OK");
  EXPECT_EQ(d.DoModal(nullptr, 0), plat::IdOk);
  auto expected = Picture(640, 480, 0x33);
  // A 4x2 logo in the lower right of 640x480 covers columns 636 to 639 and rows 478 to 479; the
  // rest of the page must be unchanged.
  for (int y = 478; y < 480; ++y)
    for (int x = 636; x < 640; ++x) {
      uint8_t* p = expected->ColourRow(y) + x * 4;
      p[0] = 50, p[1] = 100, p[2] = 200;
    }
  EXPECT_TRUE(ReadAll(Folder() + "/SS00.bmp") == ExpectedBmp(*expected));
  EXPECT_TRUE(platform.process.calls.empty());
}

TEST_F(ScreenShotDialogTest, ChosenFolderAndTypedName) {
  CScreenShotDialog d(Folder(), page.get(), Request("SS", 3, false), nullptr);
  host().Click("Choose save designation");
  host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) {
    EXPECT_TRUE(r.Find("Reference")->enabled);
    EXPECT_TRUE(r.Find("path")->enabled);
  });
  host().Click("path");
  host().Key(plat::vk::End);
  // Nine steps back from the end remove exactly the proposed file name and leave the folder with
  // its slash, to which the typed name is added.
  for (int i = 0; i < 9; ++i) host().Key(plat::vk::Back);  // "SS000.bmp"
  host().Type("mine.bmp");
  host().Click("Lower left");  // the field gives up the focus
  host().Click("OK");
  EXPECT_EQ(d.DoModal(nullptr, 0), plat::IdOk);
  EXPECT_EQ(d.path, Folder() + "/mine.bmp");
  EXPECT_TRUE(ReadAll(Folder() + "/mine.bmp") == ExpectedBmp(*page));
}

TEST_F(ScreenShotDialogTest, OverwriteQuestionAndWallpaper) {
  struct {
    const char* name;
    bool wallpaper;
    bool exists;
    int answer;
    bool written;
  } cases[] = {
      {"new file in the game folder", false, false, 0, true},
      {"overwrite refused", false, true, plat::IdNo, false},
      {"overwrite accepted", false, true, plat::IdYes, true},
      {"wallpaper", true, false, 0, true},
      {"wallpaper, overwrite refused: the old file is set", true, true, plat::IdNo, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform.messageBox.calls.clear();
    platform.process.calls.clear();
    const std::string folder = c.wallpaper ? dir.Path() + "data/backgrounds" : Folder();
    // Digits 0: every name is "W0.bmp", so the one file is always proposed.
    const std::string file = folder + "/W0.bmp";
    // Cases share file names, so a picture left by an earlier one would raise a question that this
    // case does not expect.
    fs::remove(file);
    if (c.exists) {
      fs::create_directories(folder);
      // One byte is enough to stand for the old file: a size above 1 later proves that a picture
      // was written over it.
      tool::WriteFile(file, {7});
    }
    // An answer of 0 marks a case in which no question may appear, so nothing is queued.
    if (c.answer) platform.messageBox.answers.push_back(c.answer);
    CScreenShotDialog d(Folder(), page.get(), Request("W", 0, false), nullptr);
    if (c.wallpaper) host().Click("Save as wallpaper");
    host().Click("OK");
    // Refusing to overwrite still closes the dialog with OK; only the writing is skipped.
    EXPECT_EQ(d.DoModal(nullptr, 0), plat::IdOk);
    EXPECT_EQ(ReadAll(file).size() > 1, c.written);
    ASSERT_EQ(platform.messageBox.calls.size(), c.exists ? 1u : 0u);
    if (c.exists) {
      EXPECT_EQ(platform.messageBox.calls[0].text, file + "\n\r file already exists. Do you want to overwrite it?");
      EXPECT_EQ(platform.messageBox.calls[0].caption, "Overwrite confirmed");
      EXPECT_EQ(platform.messageBox.calls[0].flags, plat::mb::YesNo | plat::mb::IconExclamation);
    }
    ASSERT_EQ(platform.process.calls.empty(), !c.wallpaper);
    if (c.wallpaper) {
      // No style key is held, so the first call is the one that sets the picture, and it names the
      // file even when the overwrite was refused.
      EXPECT_EQ(platform.process.calls[0].argv.back(), "file://" + file);
    }
  }
}

// The wallpaper folder cannot be made (its data folder is a file): the wallpaper choice
// proposes no name, so nothing goes to the file system's root, and OK writes no file and sets
// no wallpaper.
TEST_F(ScreenShotDialogTest, WithoutAWallpaperFolderTheWallpaperChoiceProposesNothing) {
  tool::WriteFile(dir.Path() + "data", {1});
  CScreenShotDialog d(Folder(), page.get(), Request("W", 0, false), nullptr);
  host().Click("Save as wallpaper");
  host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) { EXPECT_EQ(r.Find("path")->text, ""); });
  host().Click("OK");
  EXPECT_EQ(d.DoModal(nullptr, 0), plat::IdOk);
  EXPECT_EQ(d.editText, "");
  EXPECT_TRUE(platform.process.calls.empty()) << "no wallpaper set";
  EXPECT_FALSE(fs::exists("/W0.bmp"));
  EXPECT_FALSE(fs::exists(".part")) << "no file begun in the current folder";
  EXPECT_FALSE(fs::exists(Folder())) << "nor in the game folder";
}

// With nobody to ask whether a file may be overwritten, it is not.
TEST_F(ScreenShotDialogTest, WithoutABoxAnExistingFileIsKept) {
  fs::create_directories(Folder());
  tool::WriteFile(Folder() + "/W0.bmp", {7});
  platform.Install();
  plat::Sys().messageBox = nullptr;
  CScreenShotDialog d(Folder(), page.get(), Request("W", 0, false), nullptr);
  host().Click("OK");
  EXPECT_EQ(d.DoModal(nullptr, 0), plat::IdOk);
  EXPECT_EQ(ReadAll(Folder() + "/W0.bmp"), Bytes{7});
}

TEST_F(ScreenShotDialogTest, EmptyPageWritesNothing) {
  CScreenShotDialog d(Folder(), nullptr, Request("E", 1, false), nullptr);
  host().Click("Save as wallpaper");
  host().Click("OK");
  // The missing page makes the writing fail, yet the dialog ends with OK as usual.
  EXPECT_EQ(d.DoModal(nullptr, 0), plat::IdOk);
  EXPECT_FALSE(fs::exists(dir.Path() + "data/backgrounds/E0.bmp"));
  // The wallpaper is still set to the named path.
  ASSERT_FALSE(platform.process.calls.empty());
  EXPECT_EQ(platform.process.calls[0].argv.back(), "file://" + dir.Path() + "data/backgrounds/E0.bmp");
}

}  // namespace
