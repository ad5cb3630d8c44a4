// Start-up, channels, levels, mutes and fades of the channel manager.
#include "audio/SoundManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "audio/AudioHost.h"
#include "audio/SoundTables.h"
#include "audio/WaveBytes.h"
#include "core/GameSettings.h"
#include "platform/Platform.h"
#include "platform/WaveConverter.h"
#include "resource/LittleEndian.h"

namespace {
using plat::snd::kOk;

// Differs from the wave flags below only by kGetCurrentPosition2. Both sets include kCtrlVolume,
// which SetChannelLevel relies on for its SetVolume calls.
constexpr uint32_t kChannelBufferFlags = plat::snd::kGetCurrentPosition2 | plat::snd::kCtrlVolume | plat::snd::kCtrlPan |
                                         plat::snd::kCtrlFrequency | plat::snd::kLocSoftware;  // 0x100E8
constexpr uint32_t kWaveBufferFlags =
    plat::snd::kCtrlVolume | plat::snd::kCtrlPan | plat::snd::kCtrlFrequency | plat::snd::kLocSoftware;  // 0xE8

bool IsEffect(int c) { return c >= SoundChannel::kFirstEffect && c <= SoundChannel::kLastEffect; }

// Busy-waits `ms` milliseconds of the platform clock.
void PollWait(uint32_t ms) {
  // The wait blocks the calling thread, and a platform clock must be present.
  plat::IClock* clock = plat::Sys().clock;
  const uint32_t start = clock->Now();
  while (plat::Elapsed(clock->Now(), start) < ms) clock->Relax();
}

}  // namespace

CSoundManager::CSoundManager(IAudioHost* host) : host_(host) {}

CSoundManager::~CSoundManager() { Shutdown(); }

// Returns 0 on success, else 1, 2 or 3. The device steps sit in a lambda so that a failure can
// leave them early while the codec search and the stream player set-up below still run. On a
// repeated call an already open device is kept.
int CSoundManager::Init(int32_t* detail, uint8_t q) {
  int code = 0;
  int32_t last = kOk;
  uint32_t rate = 22050;
  [&] {
    // The device (result 1 when it does not open).
    if (!directSound) {
      plat::ISoundDevice* device = plat::Sys().sound;
      last = device ? device->Open() : plat::snd::kErrNoDriver;
      if (last != kOk) {
        code = 1;
        return;
      }
      // directSound is set only after a successful open, and deviceOpen_ makes Shutdown close just
      // the device that was opened here.
      directSound = device;
      deviceOpen_ = true;
    }
    // The cooperative level: priority, else normal (result 2).
    last = directSound->SetCooperativeLevel(plat::snd::kCoopPriority);
    if (last != kOk) last = directSound->SetCooperativeLevel(plat::snd::kCoopNormal);
    if (last != kOk) {
      code = 2;
      Shutdown();
      return;
    }
    // The primary buffer (result 3).
    plat::SoundBufferDesc primary;
    primary.flags = plat::snd::kPrimaryBuffer;
    last = directSound->CreateBuffer(primary, &primaryBuffer);
    if (last != kOk || !primaryBuffer) {
      code = 3;
      Shutdown();
      return;
    }
    // The output format; its results do not matter.
    quality = q;
    // Only quality 1 selects 44100 Hz. When an earlier step fails, `rate` keeps its first value of
    // 22050 for the stream player.
    rate = quality == 1 ? 44100 : 22050;
    primaryBuffer->SetFormat(plat::PcmFormat(rate, 2, 16));
    primaryBuffer->Play(true);
    // The keep-alive buffer (result 3, after a shut-down).
    keepAlive = std::make_unique<CSilentBuffer>();
    // The buffer holds one second of silence. The code -3 keeps this failure apart from the
    // primary buffer's 3, because it ends Init before the codec search and without a stream
    // player.
    if (!keepAlive->Create(directSound, rate, 2, 16, 1000)) code = -3;
  }();
  if (code == -3) {
    Shutdown();
    return 3;
  }
  // The IMA ADPCM codec (result 1 when there is none).
  std::vector<plat::CodecDriver> drivers;
  const int32_t enumError = plat::EnumerateCodecDrivers(&drivers);
  bool found = false;
  for (const plat::CodecDriver& d : drivers) {
    if (!(d.support & plat::codec::kSupportCodec) || (d.support & plat::codec::kSupportDisabled)) continue;
    if (!d.detailsReadable) continue;
    // The first enabled codec driver with this pair of ids wins, and its id is kept in
    // imaDriverId.
    if (d.manufacturerId == 1 && d.productId == 34) {
      imaDriverId = d.id;
      found = true;
      break;
    }
  }
  // A missing codec does not undo the device set-up, but its 1 replaces a 2 or 3 from above, so
  // the result 1 can mean either the device or the codec.
  if (enumError != 0 || !found) code = 1;
  // The caller gets the last device result, whatever the codec search found.
  if (detail) *detail = last;
  // The stream player at the same rate; without a device it refuses.
  streamPlayer = std::make_unique<CStreamPlayer>();
  // The local copy lets the callback capture the host pointer alone and not this object.
  IAudioHost* host = host_;
  streamPlayer->Init(
      directSound, rate, 2, 16,
      [host](MusicSourceRecord* intro, MusicSourceRecord* loop) { return OpenMusicSources(host, intro, loop); },
      CloseMusicSources, 1);
  return code;
}

// Everything made from the device is released before the device closes. The stream player goes
// after the channel loop because stopping the music channel still uses it. Each pointer is tested
// first, so the destructor can run this again after a failed Init has done so.
void CSoundManager::Shutdown() {
  keepAlive.reset();
  for (int c = 0; c < SoundChannel::kCount; ++c) StopChannel(c, true);
  if (primaryBuffer) {
    primaryBuffer->Stop();
    primaryBuffer.reset();
  }
  // StopChannel releases a channel only when its first buffer exists; this loop clears whatever is
  // left in the other rows.
  for (auto& row : buffers)
    for (auto& b : row) b.reset();
  currentBuffer.fill(0);
  streamPlayer.reset();
  if (directSound && deviceOpen_) directSound->Close();
  deviceOpen_ = false;
  directSound = nullptr;
}

// --- channels ----------------------------------------------------------------------------

uint32_t CSoundManager::FillBuffer(plat::ISoundBuffer* buffer, const uint8_t* pcm, uint32_t bytes) {
  // Returns the number of bytes copied, with 0 standing for bad input or a failed lock. Lock may
  // hand out the region in two pieces, so the second copy goes on at pcm + n1, and Unlock gets the
  // same pointers and sizes back.
  if (!buffer || !pcm || bytes == 0) return 0;
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (buffer->Lock(0, bytes, &p1, &n1, &p2, &n2) != kOk) return 0;
  std::memcpy(p1, pcm, n1);
  if (p2 && n2) std::memcpy(p2, pcm + n1, n2);
  buffer->Unlock(p1, n1, p2, n2);
  return n1 + n2;
}

bool CSoundManager::CreateChannelBuffers(int channel, const plat::WaveFormat& format, const uint8_t* pcm,
                                         uint32_t bytes) {
  // The channel's old sound is dropped before anything can fail, so a false result leaves the
  // channel empty.
  for (auto& row : buffers) {
    if (row[channel]) row[channel]->Stop();
    row[channel].reset();
  }
  currentBuffer[channel] = 0;
  if (!directSound) return false;
  plat::SoundBufferDesc desc;
  desc.flags = kChannelBufferFlags;
  desc.bytes = bytes;
  desc.format = format;
  if (directSound->CreateBuffer(desc, &buffers[0][channel]) != kOk || !buffers[0][channel]) return false;
  if (FillBuffer(buffers[0][channel].get(), pcm, bytes) == 0) {
    buffers[0][channel].reset();
    return false;
  }
  // Row 0 is filled first and then duplicated, so the PCM is copied in only once. A duplicate that
  // fails stays null, and PlayNextBuffer skips it; the channel then has fewer sounds that can
  // overlap.
  for (int i = 1; i < 4; ++i)
    if (directSound->DuplicateBuffer(buffers[0][channel].get(), &buffers[i][channel]) != kOk) buffers[i][channel].reset();
  return true;
}

// The -1 means there is no stop point to resume from.
void CSoundManager::PlayChannel(int channel, bool loop, bool wait) { PlayNextBuffer(channel, loop, wait, -1); }

void CSoundManager::PlayNextBuffer(int channel, bool loop, bool wait, int64_t resumeAt) {
  if (channel == SoundChannel::kMusic) {
    // The fade time set by FadeIn serves one start only; it is cleared afterwards, and a negative
    // time counts as 0.
    if (streamPlayer) streamPlayer->Start(static_cast<uint32_t>(std::max(0, nextStreamFadeMs)), loop);
    nextStreamFadeMs = 0;
    return;
  }
  // Each start takes the next of the four buffers, so a repeated effect does not cut off the one
  // before it. From currentBuffer 0 the order is 1, 2, 3, 0; when only row 0 exists, the fourth
  // try reaches it.
  for (int tries = 0; tries < 4; ++tries) {
    currentBuffer[channel] = (currentBuffer[channel] + 1) % 4;
    plat::ISoundBuffer* b = buffers[currentBuffer[channel]][channel].get();
    if (!b) continue;
    loopFlags[channel] = loop ? 1 : 0;
    waitFlags[channel] = wait ? 1 : 0;
    // A looping buffer plays from where it stands, or from the stop point it resumes.
    if (!loop) b->SetCurrentPosition(0);
    else if (resumeAt >= 0) b->SetCurrentPosition(static_cast<uint32_t>(resumeAt));
    if (b->Play(loop) != kOk) {
      b->Stop();
    } else {
      plat::IClock* clock = plat::Sys().clock;
      // Waits up to a second for the buffer to report that it is playing, so that a caller asking
      // IsChannelPlaying right afterwards normally gets true.
      const uint32_t start = clock->Now();
      while (!IsChannelPlaying(channel) && plat::Elapsed(clock->Now(), start) < 1000) clock->Relax();
    }
    // One buffer is tried per call, even when its Play fails.
    break;
  }
  // A new start cancels a running fade; a fade-out left active would soon have FadeTick stop the
  // new sound.
  fadingOut[channel] = 0;
  fadingIn[channel] = 0;
}

// Without `release` the buffers stay loaded and the channel can be played again. levels becomes 0
// here while the buffers keep their volume, so a caller that wants a level afterwards has to set
// it again.
void CSoundManager::StopChannel(int channel, bool release) {
  loopFlags[channel] = 0;
  waitFlags[channel] = 0;
  levels[channel] = 0;
  if (channel == SoundChannel::kMusic) {
    if (streamPlayer) streamPlayer->Stop(static_cast<uint32_t>(std::max(0, nextStreamFadeMs)));
    nextStreamFadeMs = 0;
    return;
  }
  for (auto& row : buffers)
    if (row[channel]) row[channel]->Stop();
  if (buffers[0][channel] && release) ReleaseChannel(channel);
}

void CSoundManager::ReleaseChannel(int channel) {
  loopFlags[channel] = 0;
  waitFlags[channel] = 0;
  levels[channel] = 0;
  if (channel == SoundChannel::kMusic) {
    // The music stops without a fade here, and a pending nextStreamFadeMs is kept for the next
    // start, whereas StopChannel uses it up.
    if (streamPlayer) streamPlayer->Stop(0);
    return;
  }
  for (auto& row : buffers) {
    if (row[channel]) row[channel]->Stop();
    row[channel].reset();
  }
  currentBuffer[channel] = 0;
}

void CSoundManager::StopAllChannels(bool release) {
  for (int c = 0; c < SoundChannel::kCount; ++c) StopChannel(c, release);
}

void CSoundManager::ResumeWait() {
  // The host is told to clear the delay only after the full 400 ms have passed, and the caller is
  // blocked for that time.
  if (host_ && host_->ResumeDelayPending(true)) {
    PollWait(400);
    host_->ClearResumeDelay();
  }
}

// The class percentage changes only the volume sent; levels keeps the unscaled value. Level 200
// with effectPercent 50 takes table entry 100 but is stored as 200, so setting the stored level
// again never scales it twice.
void CSoundManager::SetChannelLevel(int channel, int level) {
  level = std::clamp(level, 0, 255);
  int32_t volume = kLevelToMillibel[static_cast<size_t>(level)];
  // Class percentages above 100 would index past the table: the scaled level stays within it.
  auto scaled = [level](uint8_t percent) { return kLevelToMillibel[std::min(level * percent / 100, 255)]; };
  const GameSettings* app = Settings();
  if (app) {
    if (IsEffect(channel)) volume = scaled(app->effectPercent);
    else if (channel == SoundChannel::kVoice) volume = scaled(app->voicePercent);
    else if (channel == SoundChannel::kMusic) volume = scaled(app->musicPercent);
  }
  // The stream player gets the volume before the mute test below replaces it, so it holds the real
  // volume even while the music is muted.
  if (channel == SoundChannel::kMusic && streamPlayer) {
    streamPlayer->volume = volume;
    if (!streamPlayer->muted) streamPlayer->SetDeckVolume(streamPlayer->currentDeck, volume);
  }
  if ((IsEffect(channel) && effectsMuted) || (channel == SoundChannel::kVoice && voiceMuted) ||
      (channel == SoundChannel::kMusic && musicMuted))
    volume = plat::snd::kVolumeMin;
  // The level is stored even when muted, which is what lets the mute methods restore it.
  levels[channel] = static_cast<uint8_t>(level);
  if (channel == SoundChannel::kVoice || channel == SoundChannel::kMusic) ResumeWait();
  // All four buffers get the volume, so the next one in the rotation is as loud as the current
  // one.
  for (auto& row : buffers)
    if (row[channel]) row[channel]->SetVolume(volume);
}

// Looks only at the buffer started last; an older one still sounding in the rotation does not
// count.
bool CSoundManager::IsChannelPlaying(int channel) {
  if (channel == SoundChannel::kMusic) return streamPlayer && streamPlayer->IsPlaying();
  plat::ISoundBuffer* b = buffers[currentBuffer[channel]][channel].get();
  uint32_t status = 0;
  return b && b->GetStatus(&status) == kOk && (status & plat::snd::kStatusPlaying);
}

bool CSoundManager::AnyChannelPlaying() {
  for (int c = 0; c < SoundChannel::kCount; ++c)
    if (IsChannelPlaying(c)) return true;
  return false;
}

bool CSoundManager::AnyWaitedSoundPlaying() {
  for (int c = 0; c < SoundChannel::kCount; ++c) {
    // Music and the settings test never hold up a wait. The voice always does while it plays, and
    // other channels only when started with `wait`.
    if (c == SoundChannel::kMusic || c == SoundChannel::kSettingsTest) continue;
    if (IsChannelPlaying(c) && (c == SoundChannel::kVoice || waitFlags[c])) return true;
  }
  return false;
}

uint32_t CSoundManager::GetChannelPositionMs(int channel) {
  if (channel == SoundChannel::kMusic) return streamPlayer ? streamPlayer->GetPositionMs() : 0;
  plat::ISoundBuffer* b = buffers[currentBuffer[channel]][channel].get();
  if (!b) return 0;
  plat::WaveFormat f{};
  uint32_t cursor = 0;
  b->GetFormat(&f);
  b->GetCurrentPosition(&cursor, nullptr);
  if (f.avgBytesPerSec == 0) return 0;
  // A cursor of 44100 at 88200 bytes a second gives 500 ms. The 64-bit product matters because
  // cursor * 1000 passes 32 bits from about 4.3 million bytes on.
  return static_cast<uint32_t>(static_cast<uint64_t>(cursor) * 1000 / f.avgBytesPerSec);
}

// False for music, for a looping sound and for one that is not playing, since none of them has an
// end to wait for here; `ms` is then left unwritten. Otherwise the time is rounded up and is at
// least 1: 100 bytes left at 88200 bytes a second give 2 ms, not 1.
bool CSoundManager::TimeToEnd(int channel, uint32_t* ms) {
  if (channel == SoundChannel::kMusic) return false;
  plat::ISoundBuffer* b = buffers[currentBuffer[channel]][channel].get();
  uint32_t status = 0, cursor = 0;
  plat::WaveFormat f{};
  if (!b || b->GetStatus(&status) != kOk || !(status & plat::snd::kStatusPlaying) ||
      (status & plat::snd::kStatusLooping) || b->GetCurrentPosition(&cursor, nullptr) != kOk ||
      b->GetFormat(&f) != kOk || f.avgBytesPerSec == 0)
    return false;
  // A cursor at or past the end counts as nothing left, which keeps the unsigned subtraction from
  // wrapping.
  const uint64_t left = b->Size() > cursor ? b->Size() - cursor : 0;
  *ms = static_cast<uint32_t>(std::max<uint64_t>((left * 1000 + f.avgBytesPerSec - 1) / f.avgBytesPerSec, 1));
  return true;
}

// loopFlags stays at 1, unlike in StopChannel, because ReplayIfLooping uses it to recognise the
// loops to start again.
void CSoundManager::StopLooping(int channel) {
  if (loopFlags[channel] != 1) return;
  for (auto& row : buffers)
    if (row[channel]) row[channel]->Stop();
}

void CSoundManager::ReplayIfLooping(int channel) {
  bool any = false;
  for (auto& row : buffers) any = any || row[channel] != nullptr;
  if (!any || loopFlags[channel] != 1) return;
  // Each buffer of the rotation has its own cursor: the loop that StopLooping stopped goes on
  // from where it stood in the next buffer, not from wherever that buffer was left.
  int64_t resumeAt = -1;
  plat::ISoundBuffer* stopped =
      channel == SoundChannel::kMusic ? nullptr : buffers[currentBuffer[channel]][channel].get();
  uint32_t status = 0, cursor = 0;
  // Only a buffer that has really stopped gives a resume point. In other cases resumeAt stays -1
  // and the next buffer plays from its own cursor.
  if (stopped && stopped->GetStatus(&status) == kOk && !(status & plat::snd::kStatusPlaying) &&
      stopped->GetCurrentPosition(&cursor, nullptr) == kOk)
    resumeAt = cursor;
  PlayNextBuffer(channel, true, false, resumeAt);
}

// --- fades -------------------------------------------------------------------------------

void CSoundManager::ClearEngineChannelState(int channel) {
  // The callback is optional; without one the fades work but nobody is told.
  if (setEngineChannelState) setEngineChannelState(channel, 0);
}

// Channels outside the effect, settings test, voice and music classes get 0, and so does every
// channel when there are no settings.
uint8_t CSoundManager::ClassDefaultLevel(int channel) const {
  const GameSettings* app = Settings();
  if (!app) return 0;
  if (IsEffect(channel) || channel == SoundChannel::kSettingsTest) return app->effectLevel;
  if (channel == SoundChannel::kVoice) return app->voiceLevel;
  if (channel == SoundChannel::kMusic) return app->musicLevel;
  return 0;
}

// Only records the fade; FadeTick lowers the level and stops the channel. The stream player fades
// the music itself. A silent channel has nothing to fade, so its engine state is cleared at once
// and the result is false.
bool CSoundManager::FadeOut(int channel, int ms) {
  if (channel == SoundChannel::kMusic) {
    if (streamPlayer) streamPlayer->Stop(static_cast<uint32_t>(std::max(0, ms)));
    return true;
  }
  if (!IsChannelPlaying(channel)) {
    ClearEngineChannelState(channel);
    return false;
  }
  fadeLevels[channel] = levels[channel];
  fadeDuration[channel] = ms;
  fadeStart[channel] = plat::Sys().clock->Now();
  fadingOut[channel] = 1;
  fadingIn[channel] = 0;
  return true;
}

bool CSoundManager::FadeIn(int channel, int ms) {
  if (channel == SoundChannel::kMusic) {
    // Nothing fades yet: the time is kept until the next start of the music.
    nextStreamFadeMs = ms;
    return true;
  }
  if (IsChannelPlaying(channel)) return false;
  StartFadeIn(channel, levels[channel], ms);
  return true;
}

void CSoundManager::StartFadeIn(int channel, int target, int ms) {
  // The target is kept in fadeLevels because the SetChannelLevel call below sets levels to 0.
  fadeLevels[channel] = static_cast<uint8_t>(std::clamp(target, 0, 255));
  fadeDuration[channel] = ms;
  fadeStart[channel] = plat::Sys().clock->Now();
  fadingOut[channel] = 0;
  fadingIn[channel] = 1;
  SetChannelLevel(channel, 0);
  if (host_ && host_->ResumeDelayPending(false)) {
    PollWait(400);
    host_->ClearResumeDelay();
  }
}

void CSoundManager::FadeTick(uint32_t now) {
  for (int c = 0; c < SoundChannel::kCount; ++c) {
    const int64_t duration = fadeDuration[c];
    if (fadingOut[c]) {
      // The signed 32-bit difference stays right when the clock wraps: a start at 0xFFFFFFFB and
      // now = 5 give 10 ms. For a fade from 200 over 1000 ms, 250 ms leave 750, so the level is
      // 200 * 750 / 1000 = 150.
      int64_t remaining = duration - static_cast<int64_t>(static_cast<int32_t>(now - fadeStart[c]));
      if (remaining < 0) remaining = 0;
      int64_t level = duration > 0 ? fadeLevels[c] * remaining / duration : 0;
      level = std::clamp<int64_t>(level, 0, 255);
      SetChannelLevel(c, static_cast<int>(level));
      // Whole-number division can reach 0 slightly early: in the same fade, 4 ms before the end
      // already give 0.
      if (level == 0) {
        fadingOut[c] = 0;
        StopChannel(c, false);
        // StopChannel has just set levels to 0, so the default level has to come after it; it
        // gives the kept buffers their volume for the next start.
        SetChannelLevel(c, ClassDefaultLevel(c));
        ClearEngineChannelState(c);
      }
    } else if (fadingIn[c]) {
      // The mirror of the fade-out: a target of 200 over 1000 ms stands at 50 after 250 ms. A
      // start later than `now` counts as no time passed.
      int64_t elapsed = static_cast<int32_t>(now - fadeStart[c]);
      if (elapsed < 0) elapsed = 0;
      // A fade-in of no time reaches its target at once.
      int64_t level = duration > 0 ? fadeLevels[c] * elapsed / duration : fadeLevels[c];
      level = std::clamp<int64_t>(level, 0, 255);
      SetChannelLevel(c, static_cast<int>(level));
      if (level >= fadeLevels[c]) {
        fadingIn[c] = 0;
        SetChannelLevel(c, ClassDefaultLevel(c));
      }
    }
  }
}

void CSoundManager::MuteEffects(bool on) {
  effectsMuted = on ? 1 : 0;
  // Setting each channel to its own stored level changes no level but sends the volume again under
  // the new mute flag.
  for (int c = SoundChannel::kFirstEffect; c <= SoundChannel::kLastEffect; ++c) SetChannelLevel(c, levels[c]);
}

void CSoundManager::MuteVoice(bool on) {
  voiceMuted = on ? 1 : 0;
  SetChannelLevel(SoundChannel::kVoice, levels[SoundChannel::kVoice]);
}

void CSoundManager::MuteMusic(bool on) {
  // The player's own mute is switched first because SetChannelLevel reads streamPlayer->muted to
  // decide whether to set the deck volume.
  if (streamPlayer) streamPlayer->SetMute(on);
  musicMuted = on ? 1 : 0;
  SetChannelLevel(SoundChannel::kMusic, levels[SoundChannel::kMusic]);
}

// --- loading -----------------------------------------------------------------------------

bool CSoundManager::LoadWave(const uint8_t* data, uint32_t size, int channel, const std::string& name) {
  // The release comes before any parsing, so a wave that is refused leaves the channel empty. For
  // music only `name` is used, and `data` and `size` are ignored.
  ReleaseChannel(channel);
  if (channel == SoundChannel::kMusic) return streamPlayer && streamPlayer->Open("", name);
  plat::WaveFormat format{};
  std::unique_ptr<uint8_t[]> pcm;
  uint32_t pcmSize = 0;
  if (!directSound || !ParseRiffWave(data, size, size, &format, &pcm, &pcmSize) || pcmSize == 0) return false;
  plat::SoundBufferDesc desc;
  desc.flags = kWaveBufferFlags;
  desc.bytes = pcmSize;
  desc.format = format;
  if (directSound->CreateBuffer(desc, &buffers[0][channel]) != kOk || !buffers[0][channel] ||
      FillBuffer(buffers[0][channel].get(), pcm.get(), pcmSize) == 0) {
    buffers[0][channel].reset();
    return false;
  }
  for (int i = 1; i < 4; ++i)
    if (directSound->DuplicateBuffer(buffers[0][channel].get(), &buffers[i][channel]) != kOk) buffers[i][channel].reset();
  return true;
}

// Each output pointer may be null. Format and size are zeroed first, so they hold no old values
// after a failure.
bool CSoundManager::ParseRiffWave(const uint8_t* data, uint32_t size, uint32_t limit, plat::WaveFormat* format,
                                  std::unique_ptr<uint8_t[]>* pcm, uint32_t* pcmSize) {
  if (format) *format = plat::WaveFormat{0, 0, 0, 0, 0, 0, 0};
  if (pcmSize) *pcmSize = 0;
  WaveChunks chunks;
  if (ReadWaveChunks(data, size, limit, &chunks) != 0 || !chunks.haveFormat || !chunks.haveData) return false;
  if (chunks.formatSize < 14) return false;
  if (format) {
    *format = LoadWaveFormat(chunks.format);
    format->extraSize = LoadU16(chunks.format + 16);
  }
  // A buffer the caller already holds is neither replaced nor filled. An empty data chunk still
  // allocates one byte, while the size reported is 0, which LoadWave refuses.
  if (pcm && !*pcm) {
    *pcm = std::make_unique<uint8_t[]>(chunks.dataSize ? chunks.dataSize : 1);
    std::memcpy(pcm->get(), data + chunks.dataOffset, chunks.dataSize);
  }
  if (pcmSize) *pcmSize = chunks.dataSize;
  return true;
}
