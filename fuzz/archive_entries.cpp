// Fuzz target: the input is an archive file whose directory leads to the readers of whole
// entries: each entry is loaded as a scenario by the scenario engine (and run a little) and as
// a sound effect into a channel, with the sizes the directory claims.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/GameApp.h"
#include "audio/SoundSystem.h"
#include "platform/test/TestPlatform.h"
#include "resource/ArchiveSet.h"
#include "scenario/ScenarioEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  plat::test::TestPlatform* platform = &fuzz::InstalledPlatform();
  CSoundSystem* sound = &fuzz::StartedSoundSystem();
  const std::string folder = fuzz::Folder() + "entries/";
  fuzz::WriteBytes(folder + "ARC", data, size);

  CArchiveSet set;
  set.Open(folder, "ARC", "");
  std::vector<std::string> names;
  for (const auto& volume : set.volumes)
    if (volume)
      for (size_t i = 0; i < std::min<size_t>(volume->entries.size(), 16); ++i)
        names.emplace_back(volume->entries[i].name, strnlen(volume->entries[i].name, 12));

  // Sound effects, loaded with the size the directory gives.
  for (size_t i = 0; i < names.size() && sound->manager; ++i) {
    if (names[i].empty()) continue;
    CArchiveFile* file = set.OpenEntry(names[i], true);
    if (file && sound->LoadSound(file, static_cast<uint32_t>(set.GetEntrySize()), static_cast<int>(i % 32))) {
      sound->manager->PlayChannel(static_cast<int>(i % 32), false, false);
      platform->sound.MixFrames(64);
    }
    set.CloseEntry();
  }
  if (sound->manager) sound->manager->StopAllChannels(true);
  platform->sound.output.clear();

  // Scenarios: the same archive as the scenario archive.
  CGameApp app;
  app.programFolder = folder;
  app.scenarioFolder = folder;
  app.scenarioArchiveName = "ARC";
  CScenarioEngine engine;
  for (const std::string& name : names) {
    if (name.empty() || !engine.LoadScenario(name.c_str())) continue;
    for (int step = 0; step < 20 && engine.Step(); ++step) {
    }
  }
  return 0;
}
