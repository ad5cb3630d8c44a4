// The engine's skip and auto-forward modes, which the message windows, the transitions, the
// sound commands and the main window consult.
#include "audio/SoundChannel.h"
#include "core/GameSettings.h"
#include "scenario/ScenarioEngine.h"

namespace {
// Three switches (message, Ctrl, Shift) and the bits of skipFlags are kept apart; the setters drop
// modes that exclude each other, and the queries combine what is left. Shift never sets the
// read-skip bit: it is merged in when asked for, and Ctrl overrides it.
constexpr uint8_t kReadBit = 1;
constexpr uint8_t kReadSkipBit = 2;
}  // namespace

void CScenarioEngine::SetMessageSkip(uint8_t on) {
  if (on == 1) skipFlags &= static_cast<uint8_t>(~kReadSkipBit);
  messageSkip = on;
}

void CScenarioEngine::SetCtrlSkip(uint8_t on) {
  ctrlSkip = on;
  if (on == 1) skipFlags &= static_cast<uint8_t>(~kReadSkipBit);
  else messageSkip = 0;
}

void CScenarioEngine::SetShiftSkip(uint8_t on) {
  // A repeated call must change nothing, or it would cut the voice again.
  if (on == shiftSkip) return;
  shiftSkip = on;
  if (on == 1) {
    messageSkip = 0;
    StopSoundChannel(SoundChannel::kVoice, false);
  } else {
    skipFlags &= static_cast<uint8_t>(~kReadSkipBit);
  }
}

uint8_t CScenarioEngine::GetSkipFlags() const {
  // With skipFlags 1, Shift held and Ctrl up, this gives 3.
  return static_cast<uint8_t>(skipFlags | (shiftSkip && !ctrlSkip ? kReadSkipBit : 0));
}

void CScenarioEngine::SetSkipFlags(uint8_t flags) {
  if (flags & kReadSkipBit) messageSkip = 0;
  skipFlags = flags;
}

void CScenarioEngine::SetReadSkipMode(uint8_t on) {
  if (on) skipFlags |= kReadSkipBit;
  else skipFlags &= static_cast<uint8_t>(~kReadSkipBit);
}

bool CScenarioEngine::IsReadSkipActive(int strict) const {
  // Both bits are needed, and no others; a strict caller is not given Shift's share.
  if (skipFlags == (kReadBit | kReadSkipBit)) return true;
  return !strict && shiftSkip && !ctrlSkip && (skipFlags & kReadBit);
}

void CScenarioEngine::CancelSkipIfOption() {
  GameSettings* app = Settings();
  if (!app || !app->clickCancelsSkip) return;
  messageSkip = 0;
  skipFlags &= static_cast<uint8_t>(~kReadSkipBit);
}
