// Reading, setting and restoring the mixer lines' volume controls.
#include "audio/MixerControl.h"

#include <algorithm>

#include "core/GameSettings.h"
#include "platform/MixerDevice.h"
#include "platform/Platform.h"

namespace {
// The order matches the line numbers: entry i is the component type the constructor looks for when
// it fills lines[i].
constexpr uint32_t kComponentTypes[CMixerControl::kLineCount] = {
    plat::mixer_line::kWaveOut, plat::mixer_line::kSynthesizer, plat::mixer_line::kCompactDisc,
    plat::mixer_line::kAuxiliary, plat::mixer_line::kDigital};
}  // namespace

// A line that fails a step keeps kNone in controlId or stored, and the other methods test those
// marks. `mixer` is set only after the device has opened, so a non-null pointer also means there
// is a mixer to close.
CMixerControl::CMixerControl() {
  plat::IMixerDevice* device = plat::Sys().mixer;
  if (device && device->OpenMixer()) {
    mixer = device;
    for (int i = 0; i < kLineCount; ++i) {
      // The wave line needs a wave output with a volume setting, the synthesizer line a MIDI
      // output with one.
      if (i == 0 && !mixer->WaveOutputHasVolume()) continue;
      if (i == 1 && !mixer->MidiOutputHasVolume()) continue;
      plat::MixerControlInfo info;
      if (!mixer->FindControl(kComponentTypes[i], plat::mixer_line::kVolumeControl, &info)) continue;
      Line& l = lines[i];
      l.controlId = info.id;
      l.items = info.items;
      l.minimum = info.minimum;
      l.maximum = info.maximum;
      uint32_t value = 0;
      // A control that cannot be read keeps its id but gets no stored value, so Known is false for
      // it and the destructor leaves it alone.
      if (mixer->GetControlValue(info.id, &value)) l.stored = value;
    }
  }
  cdMute = synthMute = 0;
  lastCdLevel = lastSynthLevel = 0;
}

CMixerControl::~CMixerControl() {
  if (!mixer) return;
  for (int i = 0; i < kLineCount; ++i)
    if (Known(i)) Write(i, lines[i].stored);
  mixer->CloseMixer();
}

// With a range of 0 to 65535, the value 32896 gives 32896 * 255 / 65535 = 128. An empty range
// gives level 0 instead of dividing by zero.
int CMixerControl::ToLevel(int line, uint32_t value) const {
  const Line& l = lines[line];
  if (l.maximum <= l.minimum) return 0;
  // The minimum is not taken off the value, so a control whose range does not start at 0
  // could give more than 255: levels stop there.
  return static_cast<int>(std::min<uint64_t>(uint64_t{value} * 255 / (l.maximum - l.minimum), 255));
}

// The reverse of ToLevel for a level of 0-255: level 128 in a range of 0 to 65535 gives 65535 *
// 128 / 255 = 32896.
uint32_t CMixerControl::ToValue(int line, int level) const {
  const Line& l = lines[line];
  if (l.maximum <= l.minimum) return l.minimum;
  return static_cast<uint32_t>(uint64_t{l.maximum - l.minimum} * static_cast<uint64_t>(level) / 255 + l.minimum);
}

bool CMixerControl::Write(int line, uint32_t value) {
  return mixer && lines[line].controlId != kNone && mixer->SetControlValue(lines[line].controlId, value);
}

bool CMixerControl::Read(int line, uint32_t* value) {
  return mixer && lines[line].controlId != kNone && mixer->GetControlValue(lines[line].controlId, value);
}

bool CMixerControl::HasControl(int line) const {
  if (!IsLine(line)) return false;
  for (int l = line; l <= LastOf(line); ++l)
    if (Known(l)) return true;
  return false;
}

int CMixerControl::GetStoredLevel(int line) const {
  if (!mixer || !IsLine(line)) return 0;
  for (int l = line; l <= LastOf(line); ++l) {
    if (lines[l].stored == kNone) continue;
    const int level = ToLevel(l, lines[l].stored);
    if (level != 0) return level;
  }
  return 0;
}

int CMixerControl::GetLevel(int line) {
  if (!mixer || !IsLine(line)) return 0;
  for (int l = line; l <= LastOf(line); ++l) {
    uint32_t value = 0;
    if (!Read(l, &value)) continue;
    const int level = ToLevel(l, value);
    if (level != 0) return level;
  }
  return 0;
}

bool CMixerControl::SetLevel(int line, uint8_t level) {
  if (!IsLine(line)) return false;
  if (line == 0) return true;
  int scaled = level;
  if (line == 1) {
    // The level is remembered before scaling, muting and the mixer test, so it is the one asked
    // for even when nothing is written.
    lastSynthLevel = level;
    if (synthMute) scaled = 0;
  } else if (line == 2) {
    lastCdLevel = level;
    if (cdMute) scaled = 0;
  }
  const GameSettings* app = Settings();
  // Level 200 at 50 percent becomes 100; the cap at 255 keeps a percentage above 100 inside the
  // range ToValue expects.
  scaled = std::min(scaled * (app ? app->musicPercent : 100) / 100, 255);
  if (!mixer) return false;
  bool ok = false;
  // One successful write is enough for true. A line of the CD group is written only when it has a
  // stored value to go back to.
  for (int l = line; l <= LastOf(line); ++l)
    if ((line != 2 || Known(l)) && Write(l, ToValue(l, scaled))) ok = true;
  if (plat::Sys().clock) plat::Sys().clock->Sleep(20);
  return ok;
}

bool CMixerControl::ApplyStored(int line, bool wholeGroup) {
  if (!mixer || !IsLine(line)) return false;
  const int last = wholeGroup ? LastOf(line) : line;
  bool ok = false;
  for (int l = line; l <= last; ++l)
    if (Known(l) && Write(l, lines[l].stored)) ok = true;
  return ok;
}

bool CMixerControl::SetStoredLevel(int line, uint8_t level) {
  if (!mixer || !IsLine(line)) return false;
  bool ok = false;
  for (int l = line; l <= LastOf(line); ++l) {
    // Only the control is required here, so a line whose first reading failed gains a stored value
    // once this write succeeds.
    if (lines[l].controlId == kNone) continue;
    const uint32_t old = lines[l].stored;
    lines[l].stored = ToValue(l, level);
    if (Write(l, lines[l].stored)) ok = true;
    else lines[l].stored = old;
  }
  return ok;
}

int CMixerControl::ReadCurrent(int line) {
  if (!mixer || !IsLine(line)) return 0;
  int level = 0;
  for (int l = line; l <= LastOf(line); ++l) {
    // The old value is dropped first, so a failed read leaves the line without one. The loop ends
    // at the first level above 0, and later lines of the group keep what they had.
    lines[l].stored = kNone;
    uint32_t value = 0;
    if (!Read(l, &value)) continue;
    lines[l].stored = value;
    level = ToLevel(l, value);
    if (level != 0) break;
  }
  return level;
}

void CMixerControl::SetCdMute(bool on) {
  const uint8_t value = on ? 1 : 0;
  if (value == cdMute) return;
  cdMute = value;
  // SetLevel writes 0 while muted yet stores lastCdLevel again, so the same call brings the level
  // back when the mute ends.
  SetLevel(2, lastCdLevel);
}
