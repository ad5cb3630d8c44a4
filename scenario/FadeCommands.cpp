// The fade and transition commands: colour fades (the one with music on a worker thread),
// copies and timed transitions between page rectangles, blends and rule-image transitions.
#include <algorithm>

#include "app/MainWnd.h"
#include "audio/CdAudio.h"
#include "audio/SoundChannel.h"
#include "core/GameSettings.h"
#include "platform/Platform.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScenarioText.h"
#include "stage/Stage.h"

namespace {
CStage* Stage() { return g_mainWnd ? g_mainWnd->stage.get() : nullptr; }

// Extra values of the copy and transition commands by mode.
int ExtraValueCount(uint8_t mode, bool withAlpha) {
  if (mode >= 15 && mode <= 18) return 2;
  if (mode == 28 || mode == 29) return 4;
  if (withAlpha && (mode == 20 || mode == 21)) return 1;
  return 0;
}

struct ColorFadeParams {
  uint32_t duration;
  uint8_t red, green, blue;
};

void ColorFadeThreadProc(ColorFadeParams params) {
  if (g_mainWnd && g_mainWnd->stage)
    g_mainWnd->stage->FadeScreenThroughColor(params.duration, -1, params.red, params.green, params.blue);
  // The window repaints on its own thread once the fade is over.
  if (g_mainWnd && !g_mainWnd->quitting) {
    plat::Event e;
    e.type = plat::EventType::Task;
    e.task = [] {
      if (g_mainWnd && g_mainWnd->HasWindow() && !g_mainWnd->quitting) g_mainWnd->InvalidateAndUpdate(ScreenRect);
    };
    if (plat::Sys().events) plat::Sys().events->Post(std::move(e));
  }
  if (g_mainWnd) g_mainWnd->colourFadeBusy = 0;
}

// Starts the colour fade of command 85 on its own thread; the frame update ends the command
// once the thread is done and the music has stopped.
// Without a thread to be had, the fade runs here and the frame update ends the command as well.
void StartColorFadeThread(uint32_t duration, uint8_t red, uint8_t green, uint8_t blue) {
  const ColorFadeParams params{duration, red, green, blue};
  g_mainWnd->colourFadeBusy = 1;
  if (!g_mainWnd->colourFadeWorker.Start([params] { ColorFadeThreadProc(params); })) ColorFadeThreadProc(params);
}
}  // namespace

int32_t CScenarioEngine::ScaledDuration(int32_t ms) {
  CStage* stage = Stage();
  return CStage::ScaleDuration(ms, CStage::CurrentEffectSpeed(), stage && stage->CurrentMessageSkip());
}

void CScenarioEngine::ReadExtraValues(int32_t* out, int count) {
  for (int i = 0; i < count; ++i) {
    // Values the command does not carry count as 0.
    if (ip > commandEnd || commandEnd - ip < 4) break;
    out[i] = ReadValue();
  }
}

CScenarioEngine::CopyOperands CScenarioEngine::ReadCopyOperands() {
  CopyOperands c;
  c.mode = ReadByte();
  c.page = ReadValue();
  c.x = ReadValue();
  c.y = ReadValue();
  c.w = ReadValue();
  c.h = ReadValue();
  c.sixth = ReadValue();
  c.dx = ReadValue();
  c.dy = ReadValue();
  return c;
}

int CScenarioEngine::CmdFadeColour() {
  const int32_t ms = ReadValue();
  const int32_t page = ReadValue();
  const uint8_t red = ReadByte();
  const uint8_t green = ReadByte();
  const uint8_t blue = ReadByte();
  if (operandFault || !Stage()) {
    EndCommand();
    return 1;
  }
  // An instant fade ends where the fade would: the visible screen in the colour (fade-out) or
  // the page's picture on the displayed page (fade-in). The fade ends the command.
  Stage()->FadeThroughColor(static_cast<uint32_t>(ScaledDuration(ms)), page, red, green, blue);
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdFadeColourMusic() {
  const int32_t ms = ReadValue();
  const uint8_t red = ReadByte();
  const uint8_t green = ReadByte();
  const uint8_t blue = ReadByte();
  const uint8_t withMusic = ReadByte();
  CStage* stage = Stage();
  if (operandFault || !stage) {
    EndCommand();
    return 1;
  }
  const int32_t d = ScaledDuration(ms);
  if (withMusic && Settings() && Settings()->musicOn) {
    if (d != 0 && !stage->CurrentMessageSkip() && !ctrlSkip) {
      g_mainWnd->savedInputEnabled = g_mainWnd->inputEnabled;
      g_mainWnd->inputEnabled = 0;
      // The music fades out over the same time as the colour.
      StopMusic(d);
      StartColorFadeThread(static_cast<uint32_t>(d), red, green, blue);
      g_mainWnd->musicStopWait = 1;
      return 1;  // in progress until the frame update sees the thread finished
    }
    stage->FillPage(stage->displayedPage, red, green, blue);
    // The music and the CD stop at once.
    StopMusicNow();
    PlayCdTrack(0);
    EndCommand();
    return 1;
  }
  if (d == 0) stage->FillPage(stage->displayedPage, red, green, blue);
  else stage->FadeThroughColor(static_cast<uint32_t>(d), -1, red, green, blue);
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdTransition() {
  const CopyOperands c = ReadCopyOperands();
  int32_t p[4] = {0, 0, 0, 0};
  ReadExtraValues(p, ExtraValueCount(c.mode, true));
  CStage* stage = Stage();
  if (operandFault || !stage) {
    EndCommand();
    return 1;
  }
  const uint8_t m = c.mode;
  if (m == 1) {
    stage->CopyRectTransparent(c.page, c.x, c.y, c.w, c.h, c.sixth, c.dx, c.dy);
  } else if ((m >= 2 && m <= 19) || (m >= 24 && m <= 29)) {
    // Values a mode does not carry stay 0.
    stage->Transition(c.page, c.x, c.y, c.w, c.h, c.dx, c.dy, c.sixth, p[0], p[1], p[2], p[3], m - 2);
  } else if (m == 20 || m == 21) {
    const int32_t a = p[0];
    if (a >= 255) {
      if (m == 20) stage->CopyRect(c.page, c.x, c.y, c.w, c.h, c.sixth, c.dx, c.dy);
      else stage->CopyRectTransparent(c.page, c.x, c.y, c.w, c.h, c.sixth, c.dx, c.dy);
    } else if (a > 0) {
      if (m == 20) stage->BlendCopy(c.page, c.x, c.y, c.w, c.h, c.sixth, c.dx, c.dy, a);
      else stage->BlendCopyTransparent(c.page, c.x, c.y, c.w, c.h, c.sixth, c.dx, c.dy, a);
    }
  } else {
    // 0, 22, 23 and 30-255.
    stage->CopyRect(c.page, c.x, c.y, c.w, c.h, c.sixth, c.dx, c.dy);
  }
  EndCommand();
  return 1;
}

int CScenarioEngine::TransitionWithMusicCommon(const CopyOperands& c, const int32_t* p, uint8_t fadeMode) {
  // The frame update (sound fades, channel ends, the CD fade) keeps running on this thread:
  // from every step of the blocking transition, then until the music fade is over.
  plat::IClock* clock = plat::Sys().clock;
  bool fading = true;
  bool stepped = false;
  uint32_t last = 0;
  auto step = [&] {
    const uint32_t t = clock->Now();
    if (!fading || (stepped && t == last)) return;
    stepped = true;
    last = t;
    fading = MusicFadeWaitStep(fadeMode, t);
  };
  // The transition applies the speed setting itself.
  if (CStage* stage = Stage()) {
    stage->stepHook = step;
    stage->Transition(c.page, c.x, c.y, c.w, c.h, c.dx, c.dy, c.sixth, p[0], p[1], p[2], p[3], c.mode - 2);
    stage->stepHook = nullptr;
  }
  if (fadeMode == 2 && musicPlayer) musicPlayer->Stop();
  step();
  while (fading) {
    clock->Relax();
    step();
  }
  if (g_mainWnd) g_mainWnd->InvalidateAndUpdate(ScreenRect);
  EndCommand();
  return 1;
}

int CScenarioEngine::CmdTransitionWithMusic() {
  const CopyOperands c = ReadCopyOperands();
  int32_t p[4] = {0, 0, 0, 0};
  // The music operands follow the extra values, so these are read by their count.
  for (int i = 0; i < ExtraValueCount(c.mode, false); ++i) p[i] = ReadValue();
  const int32_t noLoop = ReadValue();
  int32_t track = ReadValue();
  if (operandFault) {
    EndCommand();
    return 1;
  }
  // A track number makes the CD the music's back end; without an Ogg music archive the track
  // is the first number in the music's name.
  if (track >= 1) {
    musicSource = kMusicCd;
  } else if (!Settings() || !Settings()->HasOggMusicArchive()) {
    track = ParseFirstNumber(ChannelName(SoundChannel::kMusic)).number;
    if (track >= 1) musicSource = kMusicCd;
  }
  StartMusicFade(c.sixth, noLoop == 0, track);
  return TransitionWithMusicCommon(c, p, 1);
}

int CScenarioEngine::CmdTransitionMusicStop() {
  const CopyOperands c = ReadCopyOperands();
  int32_t p[4] = {0, 0, 0, 0};
  ReadExtraValues(p, ExtraValueCount(c.mode, false));
  if (operandFault) {
    EndCommand();
    return 1;
  }
  StopMusic(c.sixth);
  return TransitionWithMusicCommon(c, p, 2);
}

int CScenarioEngine::CmdMaskTransition() {
  const int32_t kind = ReadValue();
  const int32_t page = ReadValue();
  const int32_t ms1 = ReadValue();
  const int32_t reverse = ReadValue();
  const int32_t ms2 = ReadValue();
  char name[14] = {};
  ReadName(name);
  // The times keep their sign: the threshold kind takes the absolute value of its time, and
  // the transition runs the other negative times as 0 itself.
  const int speed = CStage::CurrentEffectSpeed();
  const bool skip = Stage() && Stage()->CurrentMessageSkip();
  if (!operandFault && Stage())
    Stage()->MaskTransition(kind, page, CStage::ScaleSignedDuration(ms1, speed, skip), reverse,
                            CStage::ScaleSignedDuration(ms2, speed, skip), name);
  EndCommand();
  return 1;
}
