// The main window's archives: the picture archive is required, the other sets are opened in
// their folders, and sound lookups rewrite ".WAV" to ".OGG".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/MainWnd.h"
#include "resource/ArchiveSet.h"
#include "resource/PictureArchive.h"
#include "support/AppHarness.h"
#include "tools/lib/ArchivePacker.h"

namespace {

// A VH2 archive with one entry, enough to see whether a set was opened from its file.
std::string Pack(const std::string& name, const std::string& data) {
  const auto bytes = tool::PackArchive({{name, std::vector<uint8_t>(data.begin(), data.end())}}, tool::ArchiveKind::Vh2);
  return std::string(bytes.begin(), bytes.end());
}

TEST(MainWndArchiveTest, MissingPictureArchiveRefusesTheWindow) {
  AppHarness h;
  // The harness has already put a picture archive in its folder, so it must go before `Start`
  // looks for it.
  std::filesystem::remove_all(h.folder.Path() + "QGD");
  EXPECT_FALSE(h.Start());
  ASSERT_EQ(h.platform.messageBox.calls.size(), 1u);
  EXPECT_EQ(h.platform.messageBox.calls[0].text, "Can\u2019t use the connected file QGD.");
  EXPECT_NE(h.platform.messageBox.calls[0].flags & plat::mb::IconStop, 0u);
}

TEST(MainWndArchiveTest, ArchivesOpenAndSoundNamesBecomeOgg) {
  AppHarness h;
  // The volumes must be on disk before `Start`, which scans for them.
  h.folder.Write("SE", Pack("DOOR.OGG", "door"));
  h.folder.MakeFolder("VOICE");
  h.folder.Write("VOICE/V001.OGG", "voice");
  h.folder.Write("WMSC", Pack("BGM01.OGG", "music"));
  h.folder.Write("DATA", Pack("CURSOR.ANI", "cursor"));
  ASSERT_TRUE(h.Start());
  ASSERT_NE(g_mainWnd, nullptr);
  ASSERT_NE(g_mainWnd->pictureArchive, nullptr);
  EXPECT_EQ(g_mainWnd->pictureArchive->volumeCount, 1);
  EXPECT_EQ(g_mainWnd->dataArchive->volumeCount, 1);
  // No MIDI volume was written. The set object exists all the same, with no volumes, and the start
  // does not fail.
  EXPECT_EQ(g_mainWnd->midiArchive->volumeCount, 0);

  // The ".WAV" ending is replaced in either case, and a name without an extension is found by its
  // stem. "DOOR.MP3" is looked up as it stands and misses.
  const struct {
    const char* request;
    bool found;
  } effects[] = {{"door.wav", true}, {"DOOR.WAV", true}, {"door", true}, {"DOOR.OGG", true}, {"DOOR.MP3", false}};
  for (const auto& c : effects) {
    CArchiveFile* f = g_mainWnd->OpenSoundEffectEntry(c.request, true);
    EXPECT_EQ(f != nullptr, c.found) << c.request;
    // This runs after the failed request too, when there is no open entry to close.
    g_mainWnd->effectArchive->CloseEntry();
  }
  CArchiveFile* v = g_mainWnd->OpenVoiceEntry("v001.wav", true);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(g_mainWnd->voiceArchive->GetEntrySize(), 5);
  g_mainWnd->voiceArchive->CloseEntry();
  EXPECT_NE(g_mainWnd->OpenMusicEntry("BGM01.WAV", true), nullptr);
  g_mainWnd->oggMusicArchive->CloseEntry();
  // The handle belongs to the caller, so no `CloseEntry` follows; the set just keeps the found
  // size, 5 for "music".
  auto handle = g_mainWnd->FindMusicEntry("bgm01.wav");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(g_mainWnd->oggMusicArchive->GetFoundEntrySize(), 5);
  EXPECT_EQ(g_mainWnd->FindMusicEntry("NONE.WAV"), nullptr);
  EXPECT_TRUE(h.platform.messageBox.calls.empty());
}

}  // namespace
