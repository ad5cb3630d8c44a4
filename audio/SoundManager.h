// The 41 sound channels: each holds one loaded sound in up to four identical buffers played in
// rotation; channel 33 is the streamed music and forwards to the stream player. Levels 0-255 per
// channel, scaled by the class percentages and silenced by the class mutes; linear fades
// stepped once per frame.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audio/SilentBuffer.h"
#include "audio/SoundChannel.h"
#include "audio/StreamPlayer.h"
#include "platform/SoundDevice.h"

class IAudioHost;

class CSoundManager {
 public:
  // The host gives the music archive and the resume delay; without one there are neither.
  explicit CSoundManager(IAudioHost* host = nullptr);
  virtual ~CSoundManager();
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  // Start-up codes: 0 ready, 1 no device or no IMA ADPCM codec, 2 no cooperative level,
  // 3 no primary or keep-alive buffer. `detail` gets the last device result. Quality 1 runs
  // the output at 44100 Hz, anything else at 22050 Hz.
  int Init(int32_t* detail, uint8_t quality);
  // Releases everything; Init may run again on the same object.
  void Shutdown();

  // Channels are 0-40; none of these checks the range.
  bool CreateChannelBuffers(int channel, const plat::WaveFormat& format, const uint8_t* pcm, uint32_t bytes);
  uint32_t FillBuffer(plat::ISoundBuffer* buffer, const uint8_t* pcm, uint32_t bytes);
  // Plays the next buffer of the rotation: from 0, or looping from where that buffer stands.
  void PlayChannel(int channel, bool loop, bool wait);
  void StopChannel(int channel, bool release);
  void ReleaseChannel(int channel);
  void StopAllChannels(bool release);
  void SetChannelLevel(int channel, int level);
  bool IsChannelPlaying(int channel);
  bool AnyChannelPlaying();
  bool AnyWaitedSoundPlaying();
  uint32_t GetChannelPositionMs(int channel);
  // Milliseconds until a channel that plays once reaches the end of its sound, from the sound's
  // length and the play position (rounded up, at least 1); false for a channel that does not
  // play, loops, or is the streamed music, whose end no length tells.
  bool TimeToEnd(int channel, uint32_t* ms);
  bool IsLooping(int channel) const { return loopFlags[channel] != 0; }
  void SetLoopFlag(int channel, bool on) { loopFlags[channel] = on ? 1 : 0; }
  void StopLooping(int channel);
  // Plays a loop that StopLooping stopped again, from its stop point.
  void ReplayIfLooping(int channel);
  bool FadeOut(int channel, int ms);
  bool FadeIn(int channel, int ms);
  void StartFadeIn(int channel, int target, int ms);
  bool IsFadingOut(int channel) const { return fadingOut[channel] != 0; }
  bool IsFadingIn(int channel) const { return fadingIn[channel] != 0; }
  // Steps every running fade to the clock value `now`; once per frame.
  void FadeTick(uint32_t now);
  void MuteEffects(bool on);
  void MuteVoice(bool on);
  void MuteMusic(bool on);
  // Channel 33 opens the named music on the stream player; other channels load the RIFF WAVE
  // PCM image `data` of `size` bytes.
  bool LoadWave(const uint8_t* data, uint32_t size, int channel, const std::string& name);
  // Reads the format and the PCM of a RIFF WAVE image, looking at most `limit` bytes past its
  // 12-byte header.
  bool ParseRiffWave(const uint8_t* data, uint32_t size, uint32_t limit, plat::WaveFormat* format,
                     std::unique_ptr<uint8_t[]>* pcm, uint32_t* pcmSize);

  // The scenario engine's channel-state setter (channel, state); the main window connects it
  // once the engine exists. Fades that end and fade-outs of silent channels clear the state.
  std::function<void(int channel, uint8_t state)> setEngineChannelState;

  plat::ISoundDevice* directSound = nullptr;
  std::unique_ptr<plat::ISoundBuffer> primaryBuffer;
  std::array<uint8_t, SoundChannel::kCount> loopFlags{};
  std::array<uint8_t, SoundChannel::kCount> waitFlags{};
  std::array<uint8_t, SoundChannel::kCount> levels{};
  std::array<uint8_t, SoundChannel::kCount> fadeLevels{};
  std::array<int32_t, SoundChannel::kCount> currentBuffer{};
  std::unique_ptr<plat::ISoundBuffer> buffers[4][SoundChannel::kCount];
  std::array<uint32_t, SoundChannel::kCount> fadeStart{};
  std::array<int32_t, SoundChannel::kCount> fadeDuration{};
  std::array<uint8_t, SoundChannel::kCount> fadingOut{};
  std::array<uint8_t, SoundChannel::kCount> fadingIn{};
  uint32_t imaDriverId = 0;
  uint8_t quality = 0;
  uint8_t effectsMuted = 0;
  uint8_t musicMuted = 0;
  uint8_t voiceMuted = 0;
  std::unique_ptr<CStreamPlayer> streamPlayer;
  int32_t nextStreamFadeMs = 0;
  std::unique_ptr<CSilentBuffer> keepAlive;

 private:
  // PlayChannel; a looping play with `resumeAt` >= 0 starts its buffer at that byte.
  void PlayNextBuffer(int channel, bool loop, bool wait, int64_t resumeAt);
  void ClearEngineChannelState(int channel);
  // Once after a resume, the first voice or music level change waits 400 ms.
  void ResumeWait();
  uint8_t ClassDefaultLevel(int channel) const;
  bool deviceOpen_ = false;
  IAudioHost* host_ = nullptr;
};
