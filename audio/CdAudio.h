// Background music from the tracks of an audio CD: a track plays from its start to two seconds
// before its end with a completion notice to the main window, which replays it when repeat is
// on; volume fades move the CD line group of the mixer, stepped once per frame.
#pragma once
#include <cstdint>
#include <string>

class IAudioHost;

// Posted to the main window when a CD fade-out has ended; its handler stops the CD.
constexpr uint32_t WM_CD_FADE_DONE = 0x510;

class CCdAudio {
 public:
  // `driveIndex` -1 is the default drive, else the drive letter "A" + index. The two numbers
  // are kept for SetParams; nothing reads them.
  CCdAudio(IAudioHost* owner, int32_t driveIndex, int32_t a, int32_t b);
  ~CCdAudio();
  CCdAudio(const CCdAudio&) = delete;
  CCdAudio& operator=(const CCdAudio&) = delete;

  void SetParams(int32_t a, int32_t b);
  // The track to play (0 or less: none) and whether it repeats.
  void SetTrack(int32_t track, bool repeat);
  void Play();
  void Stop();
  void Pause(bool pause);
  // The completion notice of a play: replays a repeating track, else stops.
  void OnPlayNotify();
  // mode 0: `ms` since the track started; 1: minutes, seconds, frames, 0 in out1-out4;
  // 2: track, minutes, seconds, frames. False while not playing or for another mode.
  bool GetPosition(int mode, uint32_t* ms, uint32_t* out1, uint32_t* out2, uint32_t* out3, uint32_t* out4);
  bool IsOpen() const { return playing != 0; }
  bool IsFading() const { return fading != 0; }
  bool FadeOut(uint32_t ms);
  // Set up before Play. A track that still plays is stopped first: the fade belongs to the
  // next one. False without a CD volume control.
  bool FadeIn(uint32_t ms);
  void FadeTick(uint32_t now);

  // --- fields ------------------------------------------------------------------------------
  IAudioHost* owner;
  uint32_t deviceId = 0;  // 0 while closed
  uint8_t repeat = 0;
  int32_t paramA = 0;
  int32_t paramB = 0;
  int32_t track = 0;
  uint8_t playing = 0;
  uint8_t startKnown = 0;
  uint32_t startPosition = 0;  // ms on the disc where the play began
  uint8_t paused = 0;
  int32_t fadeLevel = 0;     // the CD group's level when the fade was set up
  uint32_t fadeStart = 0;    // set at the first fade step
  uint32_t fadeDuration = 0;
  uint8_t fading = 0;
  uint8_t fadingOut = 0;
  uint8_t fadingIn = 0;
  uint8_t fadeFinished = 0;
  uint8_t fadeStarted = 0;
  int32_t lastLevel = -1;
  std::string driveName;  // "X:" or empty
  int32_t driveIndex;
  std::string alias;

 private:
  bool OpenDevice();
  // The play range of a track: its start, and two seconds before its end (TMSF).
  bool GetTrackEnd(uint32_t* from, uint32_t* to, int32_t trackNumber);
  void CloseDevice();
  void ClearFade();
  // The fade's start from the CD group's current level; false without a CD volume control.
  bool SetUpFade(uint32_t ms, bool out);
  bool fadeOutEnded_ = false;  // the finished fade was a fade-out
};
