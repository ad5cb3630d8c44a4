// The CD player over the platform's CD drive, and its volume fades on the mixer's CD group.
#include "audio/CdAudio.h"

#include <algorithm>
#include <cstdio>

#include "audio/AudioHost.h"
#include "audio/MixerControl.h"
#include "platform/CdDrive.h"
#include "platform/Events.h"
#include "platform/Platform.h"

namespace {
// Opens a CD device for a play, runs one track's range on it and moves the mixer's CD group for
// fades. Play opens the device, while Stop or a failed start closes it. OnPlayNotify restarts the
// range or stops. SetUpFade prepares a fade and FadeTick advances it, so it needs regular calls
// with the current time. The end of a fade-out is only posted as a message, which leaves the
// stopping to its receiver.
plat::ICdDrive* Drive() { return plat::Sys().cdDrive; }
constexpr int kCdGroup = 2;
}  // namespace

CCdAudio::CCdAudio(IAudioHost* ownerWindow, int32_t drive, int32_t a, int32_t b)
    : owner(ownerWindow), paramA(a), paramB(b), driveIndex(drive) {
  // Index 2 gives "C:"; -1 leaves the name empty.
  if (driveIndex != -1) {
    driveName.push_back(static_cast<char>('A' + driveIndex));
    driveName.push_back(':');
  }
}

CCdAudio::~CCdAudio() {
  if (playing) Stop();
}

void CCdAudio::SetParams(int32_t a, int32_t b) {
  paramA = a;
  paramB = b;
}

void CCdAudio::SetTrack(int32_t trackNumber, bool repeatOn) {
  // A playing track is not touched: the new number counts from the next Play, repeat or resume.
  track = trackNumber;
  repeat = repeatOn ? 1 : 0;
}

void CCdAudio::ClearFade() {
  fading = fadingOut = fadingIn = fadeFinished = fadeStarted = 0;
  fadeOutEnded_ = false;
}

bool CCdAudio::OpenDevice() {
  // Each opening has an alias of its own.
  char text[32];
  std::snprintf(text, sizeof text, "CD%lu:", static_cast<unsigned long>(plat::Sys().clock ? plat::Sys().clock->Now() : 0));
  alias = text;
  plat::ICdDrive* drive = Drive();
  if (!drive) return false;
  const uint32_t id = drive->Open(alias, driveName);
  if (id == 0) return false;
  if (!drive->MediaPresent(id)) {
    // Closed by id here, because CloseDevice works on deviceId, which is set only once a disc is
    // found.
    drive->Close(id);
    return false;
  }
  deviceId = id;
  return true;
}

void CCdAudio::CloseDevice() {
  if (Drive() && deviceId) Drive()->Close(deviceId);
  deviceId = 0;
}

bool CCdAudio::GetTrackEnd(uint32_t* from, uint32_t* to, int32_t trackNumber) {
  *from = *to = 0;
  plat::ICdDrive* drive = Drive();
  // A disc has tracks 1-99: other numbers would not fit the position's track byte.
  if (!drive || trackNumber < 1 || trackNumber > 99) return false;
  drive->SetTimeFormat(deviceId, plat::CdTimeFormat::Tmsf);
  uint32_t minutes = 0, seconds = 0, frames = 0;
  if (!drive->TrackLength(deviceId, trackNumber, &minutes, &seconds, &frames)) return false;
  // Two seconds come off the end; a track shorter than that in its first minute keeps its length.
  if (seconds >= 2) {
    seconds -= 2;
  } else if (minutes > 0) {
    // Borrows a minute: 3:01 becomes 2:59, as 1 + 58 = 59 seconds.
    minutes -= 1;
    seconds += 58;
  }
  const auto t = static_cast<uint32_t>(trackNumber);
  *to = plat::PackTmsf(t, minutes, seconds, frames);
  *from = plat::PackTmsf(t, 0, 0, 0);
  return true;
}

void CCdAudio::Play() {
  if (track <= 0) return;
  if (playing) Stop();
  if (!OpenDevice()) return;
  uint32_t from = 0, to = 0;
  plat::ICdDrive* drive = Drive();
  if (!GetTrackEnd(&from, &to, track) || !drive->Play(deviceId, &from, &to, true)) {
    // A track that cannot start is forgotten, so Play and Pause do nothing until SetTrack names
    // one again. A device that does not open keeps the track for another try.
    CloseDevice();
    track = 0;
    return;
  }
  paused = 0;
  playing = 1;
  // A fade-in set up before the play goes on; only the steps of an earlier fade are cleared.
  fadeFinished = fadeStarted = 0;
  fadeOutEnded_ = false;
  lastLevel = 0;
  drive->SetTimeFormat(deviceId, plat::CdTimeFormat::Milliseconds);
  uint32_t position = 0;
  // This is a position on the disc, which GetPosition subtracts to get the time within the track.
  if (drive->Position(deviceId, &position)) {
    startKnown = 1;
    startPosition = position;
  }
  drive->SetTimeFormat(deviceId, plat::CdTimeFormat::Tmsf);
}

void CCdAudio::Stop() {
  if (!playing) return;
  plat::ICdDrive* drive = Drive();
  if (!drive || !drive->Stop(deviceId) || !drive->Close(deviceId)) return;
  if (fadeFinished && fadeOutEnded_ && plat::Sys().clock) {
    // The end of a fade-out: the stop waits a second.
    plat::Sys().clock->Sleep(1000);
  }
  deviceId = 0;
  playing = paused = 0;
  // Must come after the wait above, whose condition reads two flags that this clears.
  ClearFade();
  startKnown = 0;
  startPosition = 0;
}

void CCdAudio::Pause(bool pause) {
  if (track <= 0) return;
  plat::ICdDrive* drive = Drive();
  if (!drive) return;
  drive->SetTimeFormat(deviceId, plat::CdTimeFormat::Tmsf);
  if (pause) {
    // With playing at 0, OnPlayNotify ignores a notice that arrives during the pause. The device
    // stays open for the resume.
    playing = 0;
    paused = 1;
    drive->Pause(deviceId);
    return;
  }
  int current = 0;
  if (!drive->CurrentTrack(deviceId, &current)) {
    CloseDevice();
    playing = 0;
    return;
  }
  uint32_t from = 0, to = 0;
  const bool haveEnd = GetTrackEnd(&from, &to, track);
  // From where the disc stands, unless it stands on another track.
  const bool fromStart = haveEnd && current != track;
  // With the disc on track 3 and `track` set to 5, play begins at the start of 5; with the disc
  // still on 5 it goes on from where it stands.
  drive->Play(deviceId, fromStart ? &from : nullptr, haveEnd ? &to : nullptr, true);
  playing = 1;
  paused = 0;
}

void CCdAudio::OnPlayNotify() {
  if (track <= 0 || !playing) return;
  uint32_t from = 0, to = 0;
  plat::ICdDrive* drive = Drive();
  // The restart uses the open device and does not pass through Stop, so a running fade goes on
  // across the repeat.
  if (repeat && drive && GetTrackEnd(&from, &to, track)) {
    drive->SetTimeFormat(deviceId, plat::CdTimeFormat::Tmsf);
    if (!drive->Play(deviceId, &from, &to, true)) {
      CloseDevice();
      playing = 0;
    }
    return;
  }
  Stop();
}

bool CCdAudio::GetPosition(int mode, uint32_t* ms, uint32_t* out1, uint32_t* out2, uint32_t* out3, uint32_t* out4) {
  // Cleared before any check, so a caller that gets false finds zeros.
  for (uint32_t* out : {ms, out1, out2, out3, out4})
    if (out) *out = 0;
  plat::ICdDrive* drive = Drive();
  if (!playing || !drive || mode < 0 || mode > 2) return false;
  const plat::CdTimeFormat formats[] = {plat::CdTimeFormat::Milliseconds, plat::CdTimeFormat::Msf,
                                        plat::CdTimeFormat::Tmsf};
  drive->SetTimeFormat(deviceId, formats[mode]);
  uint32_t position = 0;
  const bool ok = drive->Position(deviceId, &position);
  if (ok) {
    if (mode == 0) {
      // A position before the start (the disc moved back to an earlier track) counts as 0.
      if (ms && startKnown) *ms = position > startPosition ? position - startPosition : 0;
    } else {
      uint32_t* outs[] = {out1, out2, out3, out4};
      // Lowest byte first: in mode 2 a position of 0x0A1E0203 gives track 3, minute 2, second 30,
      // frame 10.
      for (int i = 0; i < 4; ++i)
        if (outs[i]) *outs[i] = position >> (8 * i) & 0xFF;
    }
  }
  drive->SetTimeFormat(deviceId, plat::CdTimeFormat::Tmsf);
  return ok;
}

bool CCdAudio::SetUpFade(uint32_t ms, bool out) {
  CMixerControl* mixer = owner ? owner->Mixer() : nullptr;
  if (!mixer || !mixer->HasControl(kCdGroup)) return false;
  // The current level is the fade's upper end: a fade-out falls from it to 0, a fade-in rises from
  // 0 to it.
  fadeLevel = mixer->GetLevel(kCdGroup);
  fadeDuration = ms;
  fadeOutEnded_ = false;
  fading = 1;
  fadingOut = out ? 1 : 0;
  fadingIn = out ? 0 : 1;
  fadeFinished = fadeStarted = 0;
  lastLevel = -1;
  return true;
}

bool CCdAudio::FadeOut(uint32_t ms) {
  if (!playing) return false;
  // Without a CD volume control the CD stops at once.
  if (!SetUpFade(ms, true)) Stop();
  return true;
}

bool CCdAudio::FadeIn(uint32_t ms) {
  // Stop has to precede SetUpFade, since its ClearFade would wipe the new fade. With the track
  // already stopped, the following Play skips its own Stop and the fade survives.
  if (playing) Stop();
  return SetUpFade(ms, false);
}

void CCdAudio::FadeTick(uint32_t now) {
  if (!fading) return;
  CMixerControl* mixer = owner ? owner->Mixer() : nullptr;
  if (!fadeStarted) {
    // Time counts from the first tick, not from the setup, so a delay between the two shortens
    // nothing.
    fadeStart = now;
    fadeStarted = 1;
  }
  if (!fadeFinished) {
    // Unsigned subtraction stays right when the millisecond counter wraps past zero.
    uint32_t elapsed = now - fadeStart;
    if (elapsed >= fadeDuration) {
      elapsed = fadeDuration;
      fadeFinished = 1;
    }
    int64_t level = 0;
    if (fadeDuration > 0) {
      // With level 200 and 1000 ms, 250 ms in, a fade-out gives 750 * 200 / 1000 = 150 and a
      // fade-in 200 * 250 / 1000 = 50. The 64-bit product cannot overflow for long fades.
      level = fadingOut ? int64_t{fadeDuration - elapsed} * fadeLevel / fadeDuration
                        : int64_t{fadeLevel} * elapsed / fadeDuration;
    }
    level = std::clamp<int64_t>(level, 0, 255);
    if (fadingIn) level = std::min<int64_t>(level, fadeLevel);
    if (level != lastLevel) {
      if (mixer) mixer->SetLevel(kCdGroup, static_cast<uint8_t>(level));
      lastLevel = static_cast<int32_t>(level);
    }
  }
  if (fadeFinished) {
    // Kept apart because fadingOut is cleared below, while Stop still has to know which kind of
    // fade ended.
    fadeOutEnded_ = fadingOut != 0;
    if (fadingOut) {
      if (owner && plat::Sys().events) {
        plat::Event e;
        e.type = plat::EventType::Message;
        e.message = WM_CD_FADE_DONE;
        plat::Sys().events->Post(std::move(e));
      }
    } else if (mixer) {
      // Sets the exact target, also for a duration of 0, where the level computed above is 0.
      mixer->SetLevel(kCdGroup, static_cast<uint8_t>(std::clamp(fadeLevel, 0, 255)));
    }
    fading = fadingOut = fadingIn = 0;
  }
}
