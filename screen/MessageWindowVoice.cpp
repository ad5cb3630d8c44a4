// Voices per speaker: each speaker has a list of voice-file name prefixes; a voice belongs to
// the speaker whose prefix it starts with, and plays when that speaker's switch (the player's
// setting in the save file) is on.
#include <cstring>

#include "core/GameSettings.h"
#include "savefile/OptionBytes.h"
#include "screen/MessageWindow.h"

namespace {
constexpr uint8_t kVoiceOnBit = 2;

bool SpeakerHeard(const CSystemSaveFile* file, int speaker) {
  return (SpeakerVoiceOption(file, speaker) & kVoiceOnBit) != 0;
}

// Calls found(speaker) for each speaker, in order, that has a prefix matching the name, until
// it returns true. A speaker's list is tried in the order it was made and ends at the first
// empty prefix or the first one longer than the name.
template <typename Found>
void ForEachMatch(const std::array<std::vector<std::string>, CMessageWindow::kSpeakers>& lists, const char* name,
                  Found found) {
  const size_t length = std::strlen(name);
  for (int speaker = 0; speaker < CMessageWindow::kSpeakers; ++speaker) {
    for (const std::string& prefix : lists[static_cast<size_t>(speaker)]) {
      if (prefix.empty() || prefix.size() > length) break;
      if (std::memcmp(prefix.data(), name, prefix.size()) == 0 && found(speaker)) return;
    }
  }
}
}  // namespace

void CMessageWindow::AddVoicePrefix(int speaker, const char* prefix) {
  if (!prefix || speaker < 0 || speaker >= kSpeakers) return;
  voicePrefixes[static_cast<size_t>(speaker)].emplace_back(prefix);
}

void CMessageWindow::ClearVoicePrefixes(int speaker) {
  if (speaker < 0 || speaker >= kSpeakers) return;
  voicePrefixes[static_cast<size_t>(speaker)].clear();
}

bool CMessageWindow::ShouldPlayVoice(const char* name) const {
  if (!name || IsSkipping() || (Settings() && Settings()->messageMode == 2)) return false;
  bool matched = false, heard = false;
  // A speaker whose voice is off does not end the search: a later speaker may claim the name.
  ForEachMatch(voicePrefixes, name, [&](int speaker) {
    matched = true;
    heard = SpeakerHeard(SaveFile(), speaker);
    return heard;
  });
  if (matched) return heard;
  return SpeakerHeard(SaveFile(), defaultSpeaker);
}

uint8_t CMessageWindow::VoiceSpeakerOf(const char* name) const {
  uint8_t speaker = defaultSpeaker;
  if (!name) return speaker;
  ForEachMatch(voicePrefixes, name, [&](int s) {
    speaker = static_cast<uint8_t>(s);
    return true;
  });
  return speaker;
}
