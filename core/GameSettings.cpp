// The settings record, its registration, the font slots and the framework's message box.
#include "core/GameSettings.h"

#include <cstring>

#include "platform/Font.h"
#include "platform/GameFiles.h"
#include "platform/Platform.h"

// Keeps one global pointer to the settings record, set by the constructor and cleared on
// destruction, through which the message box and font helpers find the title and font slot. Both
// helpers cope with a null pointer.
uint32_t languageIndex = 1;
uint32_t fixedPitchText = 0;

namespace {
GameSettings* g_settings = nullptr;
}  // namespace

GameSettings* Settings() { return g_settings; }

int FrameworkMessageBox(const std::string& text, unsigned flags) {
  plat::IMessageBox* box = plat::Sys().messageBox;
  if (!box) return plat::IdOk;
  return box->Show(text, g_settings ? g_settings->title : std::string(), flags);
}

std::unique_ptr<plat::IFont> MakeCurrentSlotFont(int height, int weight, bool italic) {
  const GameSettings* settings = Settings();
  const FontSlot* slot = settings ? settings->GetCurrentFontSlot() : nullptr;
  if (!slot) return nullptr;
  plat::FontSpec spec;
  // strnlen stops at the field's 30 bytes, so a name that fills it without a terminator is not
  // overrun.
  spec.faceName = std::string(slot->faceName, strnlen(slot->faceName, sizeof slot->faceName));
  spec.charSet = slot->charSet;
  spec.height = height;
  spec.weight = weight;
  spec.italic = italic;
  return plat::MakeFont(spec);
}

uint32_t SetFixedPitchText(uint32_t value) {
  const uint32_t old = fixedPitchText;
  fixedPitchText = value;
  return old;
}

GameSettings::GameSettings() { g_settings = this; }

GameSettings::~GameSettings() { UnregisterSettings(); }

void GameSettings::UnregisterSettings() {
  // A record constructed later may have taken over; ending the older one must leave it registered.
  if (g_settings == this) g_settings = nullptr;
}

const FontSlot* GameSettings::GetFontSlot(int slot) const {
  if (slot < 0 || slot > 3) return nullptr;
  return &fontSlots[slot];
}

bool GameSettings::HasVoiceArchive() const {
  return plat::EntryExists(programFolder, dataFolder + voiceArchiveName);
}

bool GameSettings::HasOggMusicArchive() {
  if (!oggMusicChecked) {
    // The first answer is kept, found or not, until oggMusicChecked returns to 0.
    oggMusicFound = plat::EntryExists(programFolder, dataFolder + oggMusicArchiveName);
    oggMusicChecked = 1;
  }
  return oggMusicFound != 0;
}

// With lastIdleTime 5000 and inactiveTime 1200 the clock reads 3800.
uint32_t GameSettings::GameClock() const { return lastIdleTime - inactiveTime; }
