// The archive, movie and screenshot commands: 240 replaces an archive set, 243 plays a movie,
// 253 asks for a screenshot.
// Every name from a script that becomes a file name stays inside the game folder.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/MainWnd.h"
#include "audio/MoviePlayer.h"
#include "core/GameSettings.h"
#include "platform/Events.h"
#include "platform/GameFiles.h"
#include "platform/Platform.h"
#include "resource/ArchiveVolume.h"
#include "resource/PictureArchive.h"
#include "scenario/EngineSeam.h"
#include "scenario/ScenarioEngine.h"

namespace {

// The archive sets command 240 replaces, by kind (6 and above: the data archive).
struct ArchiveKind {
  std::string GameSettings::*folder;
  const char* extension;
  const char* failure;  // shown with the name
};
constexpr ArchiveKind kArchiveKinds[] = {
    {&GameSettings::scenarioFolder, "ISF", "Scenario file %s can not be used."},
    {&GameSettings::dataFolder, "QGD", "Graphic file %s can not be used."},
    {&GameSettings::dataFolder, "ogg", "Sound effects file %s can not be used."},
    {&GameSettings::musicFolder, "MID", "Music file %s can not be used."},
    {&GameSettings::voiceFolder, "ogg", "Voice file %s can not be used."},
    {&GameSettings::musicFolder, "ogg", "Music file %s can not be used."},
    {&GameSettings::dataFolder, "", "Data file %s can not be used."},
};
constexpr uint8_t kPictureKind = 1;
constexpr uint8_t kOggMusicKind = 5;
constexpr size_t kDataKind = 6;

// The file part of a name has an extension.
bool HasAnyExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  const size_t sep = name.find_last_of("\\/:");
  return dot != std::string::npos && (sep == std::string::npos || dot > sep);
}

}  // namespace

int CScenarioEngine::CmdOpenArchive() {
  const uint8_t kind = ReadByte();
  char name[14];
  ReadName(name);
  EndCommand();
  if (operandFault) return 1;
  GameSettings* app = Settings();
  const ArchiveKind& k = kArchiveKinds[std::min<size_t>(kind, kDataKind)];
  const std::string folder = app ? app->*k.folder : std::string();
  if (kind == kOggMusicKind) CloseMusicEntry();

  // The old set goes first; the new one stays in its place whether or not it opened.
  std::unique_ptr<CArchiveSet> set;
  std::unique_ptr<CPictureArchive> pictures;
  CArchiveSet* opened = nullptr;
  if (kind == kPictureKind) {
    if (g_mainWnd) g_mainWnd->pictureArchive.reset();
    pictures = std::make_unique<CPictureArchive>();
    opened = pictures.get();
  } else {
    if (kind == 0) scenarioArchive.reset();
    set = std::make_unique<CArchiveSet>();
    opened = set.get();
  }
  // A name that would leave its folder is refused as a missing archive is.
  const bool contained = plat::IsContainedName(name);
  if (contained) opened->Open(folder, name, k.extension);
  const bool checked = !(kind == kOggMusicKind && app && !app->HasOggMusicArchive());
  const bool ok = contained && (!checked || opened->volumeCount > 0);
  switch (std::min<size_t>(kind, kDataKind)) {
    case 0: scenarioArchive = std::move(set); break;
    case kPictureKind:
      if (g_mainWnd) g_mainWnd->pictureArchive = std::move(pictures);
      break;
    case 2:
      if (g_mainWnd) g_mainWnd->effectArchive = std::move(set);
      break;
    case 3:
      if (g_mainWnd) g_mainWnd->midiArchive = std::move(set);
      break;
    case 4:
      if (g_mainWnd) g_mainWnd->voiceArchive = std::move(set);
      break;
    case kOggMusicKind:
      if (g_mainWnd) g_mainWnd->oggMusicArchive = std::move(set);
      break;
    default:
      if (g_mainWnd) g_mainWnd->dataArchive = std::move(set);
      break;
  }
  if (!ok) {
    char text[160];
    std::snprintf(text, sizeof text, k.failure, name);
    Fail(text);
  }
  return 1;
}

int CScenarioEngine::CmdPlayMovie() {
  int32_t v[4];
  for (int32_t& value : v) value = ReadValue();
  char name[14];
  ReadName(name);
  if (operandFault) {
    EndCommand();
    return 1;
  }
  GameSettings* app = Settings();
  std::string file = name;
  if (!HasAnyExtension(file)) file += ".AVI";
  const std::string folder = app ? app->dataFolder : std::string();
  const std::string path = folder + file;
  if (!app || !app->moviesOn) {
    EndCommand();
    return 1;
  }
  CMoviePlayer* player = g_mainWnd ? g_mainWnd->moviePlayer.get() : nullptr;
  bool plays = false;
  if (player) {
    player->SetRect(v[0], v[1], v[2], v[3]);
    // The movie's name stays inside the data folder; it is matched there without case.
    const std::string real = plat::IsContainedName(file) ? ResolveGamePath(folder, file) : std::string();
    if (!real.empty() && player->Open(real)) {
      player->volumeLevel = app->musicOn ? app->musicLevel : 0;
      plays = player->Play(g_mainWnd ? g_mainWnd->AudioHost() : nullptr);
      if (plays) engine_seam::ShowCursorShape(-2);
    } else {
      ShowMessage("Formatting movie has failed.", 0);
    }
  }
  if (!plays) {
    char text[300];
    std::snprintf(text, sizeof text, "Playing %s has failed.", path.c_str());
    ShowMessage(text, 0);
    EndCommand();
  }
  // Otherwise the command stays in progress until the movie ends.
  return 1;
}

int CScenarioEngine::CmdRequestScreenshot() {
  const int32_t page = ReadValue();
  char prefix[14], logo[14], mask[14];
  ReadName(prefix);
  const uint8_t digits = ReadByte();
  const uint8_t hex = ReadByte();
  ReadName(logo);
  ReadName(mask);
  EndCommand();
  if (operandFault) return 1;
  screenshotRequest = ScreenShotRequest{};
  screenshotRequest.page = page;
  std::strncpy(screenshotRequest.prefix, prefix, sizeof screenshotRequest.prefix - 1);
  screenshotRequest.digits = digits;
  screenshotRequest.hex = hex != 0 ? 1 : 0;
  std::strncpy(screenshotRequest.logoName, logo, sizeof screenshotRequest.logoName - 1);
  std::strncpy(screenshotRequest.maskName, mask, sizeof screenshotRequest.maskName - 1);
  // The prefix becomes part of the files' names: one that would leave the picture folder asks
  // for nothing.
  if (!plat::IsContainedName(prefix) || !plat::Sys().events) return 1;
  plat::Event e;
  e.type = plat::EventType::Message;
  e.message = CMainWnd::kScreenShotMessage;
  e.wparam = 1;  // the request is the engine's screenshotRequest
  e.lparam = page;
  plat::Sys().events->Post(std::move(e));
  return 1;
}
