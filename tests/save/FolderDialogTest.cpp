// The folder chooser driven by scripted clicks on the test back end: where it starts, the walk
// through its lists, the folder OK ends with; and the screenshot dialog's "Reference" button
// taking the chosen folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/MessageBox.h"
#include "platform/test/TestPlatform.h"
#include "resource/Surface.h"
#include "save/FolderDialog.h"
#include "save/ScreenShotDialog.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Host = plat::test::TestDialogHost;

struct FolderDialogTest : ::testing::Test {
  plat::test::TestPlatform platform;
  TempFolder dir;
  std::optional<std::string> savedHome;
  Host& host() { return platform.dialogs; }
  // root/ holds the folders "a" (with "x" inside), "B" and "c", and a file "d.txt".
  std::string root;
  void SetUp() override {
    platform.Install();
    if (const char* h = std::getenv("HOME")) savedHome = h;
    root = dir.Path() + "root/";
    dir.MakeFolder("root/a/x");
    dir.MakeFolder("root/B");
    dir.MakeFolder("root/c");
    dir.Write("root/d.txt", "d");
    dir.MakeFolder("home");
    setenv("HOME", (dir.Path() + "home").c_str(), 1);
  }
  void TearDown() override {
    if (savedHome) setenv("HOME", savedHome->c_str(), 1);
    else unsetenv("HOME");
    plat::Install(plat::Services{});
  }
};

TEST_F(FolderDialogTest, WalksTheFoldersAndEndsWhereThePlayerIs) {
  struct {
    const char* name;
    std::string start;
    std::function<void(Host&)> script;
    int result;
    std::string folder;  // after the run
  } cases[] = {
      {"OK at once", root + "a", [](Host& h) { h.Click("OK"); }, plat::IdOk, root + "a"},
      {"a file's name starts in its folder", root + "a/x/SS000.bmp/", [](Host& h) { h.Click("OK"); }, plat::IdOk,
       root + "a/x"},
      {"a folder not made yet starts above it", root + "none/deeper/", [](Host& h) { h.Click("OK"); }, plat::IdOk,
       root.substr(0, root.size() - 1)},
      {"double clicks go in and up", root,
       [](Host& h) {
         h.DoubleClick("a##folders");
         h.DoubleClick("x##folders");
         h.DoubleClick("..##folders");
         h.Click("OK");
       },
       plat::IdOk, root + "a"},
      {"a chosen folder is entered by OK", root,
       [](Host& h) {
         h.Click("B##folders");
         h.Click("OK");
       },
       plat::IdOk, root + "B"},
      {"the root from the drive list", root + "a",
       [](Host& h) {
         h.Click("/##drives");
         h.Click("OK");
       },
       plat::IdOk, "/"},
      {"Cancel keeps the folder", root,
       [](Host& h) {
         h.DoubleClick("a##folders");
         h.Click("Cancel");
       },
       plat::IdCancel, root},
      {"Escape keeps the folder", root, [](Host&) {}, plat::IdCancel, root},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host().missing.clear();
    c.script(host());
    std::string folder = c.start;
    CFolderDialog d;
    EXPECT_EQ(d.DoModalFolder(folder), c.result);
    EXPECT_EQ(folder, c.folder);
    EXPECT_TRUE(host().missing.empty()) << host().missing[0];
    EXPECT_EQ(host().titles.back(), "Folder reference");
  }
}

TEST_F(FolderDialogTest, ListsTheFoldersAndThePlacesToStartFrom) {
  CFolderDialog d;
  d.Start(root + "a");
  EXPECT_EQ(d.current, root + "a/");
  EXPECT_EQ(d.folders, (std::vector<std::string>{"..", "x"}));
  d.Enter(0);
  EXPECT_EQ(d.current, root);
  // Folders only, in the order of their names without regard to case.
  EXPECT_EQ(d.folders, (std::vector<std::string>{"..", "a", "B", "c"}));
  EXPECT_EQ(d.drives, (std::vector<std::string>{"/", dir.Path() + "home/"}));
  EXPECT_EQ(d.driveSelection, 0);
  d.ChooseDrive(1);
  EXPECT_EQ(d.current, dir.Path() + "home/");
  EXPECT_EQ(d.driveSelection, 1);
  // The root has nothing above it.
  d.ChooseDrive(0);
  EXPECT_EQ(d.current, "/");
  ASSERT_FALSE(d.folders.empty());
  EXPECT_NE(d.folders[0], "..");
  // A folder removed behind the list leaves the player where they are.
  d.Start(root);
  fs::remove(root + "c");
  d.Enter(3);
  EXPECT_EQ(d.current, root);
  EXPECT_EQ(d.folders, (std::vector<std::string>{"..", "a", "B"}));

  // What the dialog shows: the labels, the folder it is in, the lists' items.
  d.Start(root);
  host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) {
    for (const char* label : {"Folder", "Drive", "OK", "Cancel", "folders", "drives", "..##folders", "a##folders",
                              "B##folders", "/##drives"})
      EXPECT_NE(r.Find(label), nullptr) << label;
    EXPECT_NE(r.Find(root), nullptr) << "the current folder";
    EXPECT_EQ(r.Find("d.txt##folders"), nullptr) << "a file";
    EXPECT_TRUE(r.Find("/##drives")->on);
  });
  host().Click("Cancel");
  std::string folder = root;
  d.DoModalFolder(folder);
}

// "Reference" opens the chooser on the edit field's folder; OK there puts a numbered name in
// the chosen folder into the field, and OK writes the picture there.
TEST_F(FolderDialogTest, ReferenceChoosesTheScreenshotsFolder) {
  CSurface page;
  ASSERT_TRUE(page.Create32(4, 2, 0));
  ScreenShotRequest request;
  std::strcpy(request.prefix, "PIC");
  request.digits = 1;
  CScreenShotDialog d(root + "a/x", &page, request, nullptr);
  host().Click("Choose save designation");
  host().Click("Reference");
  host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) { EXPECT_NE(r.Find(root + "a/x/"), nullptr); });
  host().DoubleClick("..##folders");
  host().DoubleClick("..##folders");
  host().Click("B##folders");
  host().Click("OK");  // the chooser's
  host().Inspect([&](const plat::imgui::CImGuiDialogRunner& r) {
    ASSERT_NE(r.Find("path"), nullptr);
    EXPECT_EQ(r.Find("path")->text, root + "B/PIC0.bmp");
  });
  host().Click("OK");  // the screenshot dialog's
  EXPECT_EQ(d.DoModal(nullptr, 0), plat::IdOk);
  EXPECT_EQ(host().titles, (std::vector<std::string>{"Screen save", "Folder reference"}));
  EXPECT_EQ(d.path, root + "B/PIC0.bmp");
  EXPECT_EQ(fs::file_size(root + "B/PIC0.bmp"), 54u + 2 * 12);

  // Cancel in the chooser leaves the field as it was.
  CScreenShotDialog again(root + "a/x", &page, request, nullptr);
  host().Click("Choose save designation");
  host().Click("Reference");
  host().DoubleClick("..##folders");
  host().Click("Cancel");
  host().Click("Cancel");
  EXPECT_EQ(again.DoModal(nullptr, 0), plat::IdCancel);
  EXPECT_EQ(again.editText, root + "a/x/PIC0.bmp");
}

}  // namespace
