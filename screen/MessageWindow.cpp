// The message window's life: opening and closing, click waits, slides, the player's hiding and
// the mouse and keys of text mode. The text engine it owns prints into it (TextEngine.cpp).
#include "screen/MessageWindow.h"

#include <algorithm>
#include <cstdlib>

#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "core/GameSettings.h"
#include "core/KeyState.h"
#include "core/WaitState.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "resource/CursorManager.h"
#include "resource/Surface.h"
#include "savefile/OptionBytes.h"
#include "screen/ScreenHost.h"
#include "screen/ScreenSounds.h"
#include "screen/TextHost.h"
#include "stage/ScrollViewMode.h"

namespace {
// Drives a message window through its open, close and slide calls, the passes of Update and the
// player's mouse and keys. openModes holds which uses are open (1 text, 2 choice) and mode which
// one runs, so closing one falls back to the other. outputState selects the work of a pass:
// printing, waiting for a click or line streams. A slide goes before that work, and the story is
// kept from running from StartSlide until SlideStep reaches the end. NextUpdateIn mirrors the
// branches of Update and has to change with them.
constexpr int kScreenBottom = 480;

uint32_t GameClock() { return Settings() ? Settings()->GameClock() : 0; }

CCursorManager* Cursors(IScreenHost* host) { return host ? host->Cursors() : nullptr; }

void EndCursorOverride(IScreenHost* host) {
  if (CCursorManager* c = Cursors(host)) c->EndOverride();
}

bool VoicePlaying(IScreenHost* host) {
  CSoundManager* manager = SoundManagerOf(host);
  return manager && manager->IsChannelPlaying(SoundChannel::kVoice);
}
}  // namespace

CMessageWindow::CMessageWindow() : textEngine(*this) {}

CMessageWindow::~CMessageWindow() = default;

// --- history -----------------------------------------------------------------------------

void CMessageWindow::LogText(const char* text) {
  // The speaker the voice belongs to, by the voice prefixes.
  const uint8_t voiceSpeaker = VoiceSpeakerOf(textEngine.voiceName.data());
  if (logContinuation) {
    logContinuation = 0;
    // A continued line starts at its indent: spaces stand for it in the history.
    const unsigned char space[2] = {' ', 0};
    // The width is at least 1, since a width of 0 would keep the loop from ending. An indent of 25
    // with width 10 logs three spaces, at 0, 10 and 20.
    const int w = std::max(1, CharWidth(space));
    for (int covered = 0; covered < textEngine.lineStart - ClampedTextRect().left; covered += w)
      AppendText(" ", fontSize, italic, textEngine.speakerNumber, voiceSpeaker, textEngine.voiceName.data());
  }
  AppendText(text, fontSize, italic, textEngine.speakerNumber, voiceSpeaker, textEngine.voiceName.data());
}

void CMessageWindow::MarkLogPageStart() { MarkStart(); }

void CMessageWindow::SetLogContinuation(uint8_t on) { logContinuation = on; }

// --- the text area ---------------------------------------------------------------------------

plat::Rect CMessageWindow::ClampedTextRect() const {
  return plat::Rect{textRect.left, textRect.top, std::min(textRect.right, width), std::min(textRect.bottom, height)};
}

void CMessageWindow::SetTextRect(int left, int top, int right, int bottom) {
  textRect = plat::Rect{left, top, right, bottom};
  textEngine.lineRect = ClampedTextRect();
  textEngine.lineStart = left;
  textRectSet = 1;
}

void CMessageWindow::AddUpdate(const plat::Rect& r) { updateRegion = plat::Union(updateRegion, r); }

bool CMessageWindow::DrawFramePicture(int n, bool redraw) {
  if (!frame) return false;
  return DrawFrame(n, framePictureX, framePictureY, frame.get(), redraw);
}

// --- the window's life ---------------------------------------------------------------------

void CMessageWindow::BeginTextMode() {
  mode = 1;
  openModes |= 1;
  textEngine.Begin();
}

void CMessageWindow::OpenText() {
  if (!created || shown) return;
  BeginTextMode();
  // OnOpening draws from the sprites that Load fills in, so Load has to come first.
  CButtonPanel::Load();
  CButtonPanel::OnOpening();
  ClearPage();
  Show();
}

void CMessageWindow::CloseText() {
  if (openModes == 0) return;
  // Drops the text bit. From 3 this leaves 2, and the window stays open for the choice; from 1 it
  // leaves 0, and the window closes.
  openModes &= static_cast<uint8_t>(~1);
  if (openModes & 2) {
    mode = 2;
    RedrawChoices();
    return;
  }
  mode = 0;
  openModes = 0;
  // No choice runs in a closed window: a result asked now is "nothing chosen".
  choiceActivity = 0;
  choiceCount = 0;
  Hide();
  CButtonPanel::OnClosing();
  ClearPage();
  RedrawWindow();
  positionX = homeX;
  positionY = homeY;
  SetOrigin(positionX, positionY);
  textEngine.speakerNumber = -1;
}

void CMessageWindow::CloseChoice() {
  if (mode == 0) {
    openModes = 0;
    return;
  }
  openModes &= static_cast<uint8_t>(~2);
  if (openModes & 1) {
    choiceCount = 0;
    mode = 1;
    ClearPage();
    RedrawWindow();
    return;
  }
  // No text was open, so openModes is 0 by now and CloseText would return at once. Setting the
  // text bit lets it run the full close.
  openModes |= 1;
  CloseText();
}

void CMessageWindow::BeginClickWait() {
  outputState = output_state::kClickWait;
  ShowWaitCursor();
}

void CMessageWindow::ShowWaitCursor() {
  // The wait cursor, unless a sound the scenario waits on plays: its own cursor stays.
  CSoundManager* manager = SoundManagerOf(screenHost_);
  if (manager && manager->AnyWaitedSoundPlaying()) return;
  if (CCursorManager* c = Cursors(screenHost_)) c->SetOverrideCursor(0);
}

void CMessageWindow::ResumeOutput() {
  outputState = output_state::kPrinting;
  // The next line needs fontSize + 2 below the pen: with size 20 and a bottom of 400, a pen at 378
  // breaks the page and one at 377 does not.
  if (textEngine.penY + fontSize + 2 >= textEngine.lineRect.bottom) PageBreak();
}

void CMessageWindow::EndOutput() {
  if (ITextHost* e = Story()) e->EndCommand();
  if (g_keyState) g_keyState->ClearAdvanceKeyEdges();
  outputState = output_state::kIdle;
}

void CMessageWindow::StopOutput() {
  if (outputState == output_state::kIdle) return;
  // Unlike EndOutput, this does not tell the story that its command has ended.
  outputState = output_state::kIdle;
  textEngine.typewriter = 1;
  EndCursorOverride(screenHost_);
}

void CMessageWindow::ReleaseCapture() {
  if (!mouseCaptured) return;
  mouseCaptured = 0;
  if (plat::IWindow* w = plat::Sys().window) w->CaptureMouse(false);
}

void CMessageWindow::SetHidden(int hide) {
  if (hide) ReleaseCapture();
  CTextWindow::SetHidden(hide, false);
}

void CMessageWindow::StartSlide(int fromX, int fromY, int toX, int toY, uint32_t duration, bool closeAtEnd,
                                bool user) {
  slide.fromX = fromX;
  slide.fromY = fromY;
  slide.toX = toX;
  slide.toY = toY;
  slide.deltaX = toX - fromX;
  slide.deltaY = toY - fromY;
  slide.duration = duration;
  slide.start = GameClock();
  slide.sliding = 1;
  slide.closeAtEnd = closeAtEnd ? 1 : 0;
  slide.userSlide = user ? 1 : 0;
  if (ITextHost* e = Story()) e->SetRunEnabled(0);
}

void CMessageWindow::SlideIn(uint32_t duration) {
  if (!created || shown) return;
  BeginTextMode();
  if (frame && textLayer) {
    ClearPage();
    DrawFramePicture(0, false);
  }
  CButtonPanel::Load();
  CButtonPanel::OnOpening();
  shown = visible = 1;
  // The window's own place is where it slides to.
  const int targetY = positionY;
  positionY = kScreenBottom;
  StartSlide(positionX, kScreenBottom, positionX, targetY, duration, false, false);
}

void CMessageWindow::SlideOut(uint32_t duration) {
  if (mode == 0) return;
  // A window that is already hidden is closed at once, without a slide.
  if (shown && !visible) {
    CloseText();
    return;
  }
  StartSlide(positionX, positionY, positionX, kScreenBottom, duration, true, false);
}

void CMessageWindow::UserHide(int hide) {
  // A slide begun by SlideIn or SlideOut cannot be interrupted here, while the player's own slide
  // can be turned round halfway.
  if ((slide.sliding && !slide.userSlide) || !created || !shown) return;
  // Speed 0 gives 200 ms, 75 gives 50 and 100 gives 0. Larger values count as 100, which keeps the
  // unsigned subtraction from wrapping.
  const uint32_t duration = 2u * (100u - std::min<uint32_t>(EffectSpeedOption(SaveFile()), 100u));
  if (hide && visible) {
    ReleaseCapture();
    // The place to return to is stored only from rest: during a slide the window is somewhere on
    // the way, and that point would become its home.
    if (!slide.sliding) {
      slide.hideHomeX = positionX;
      slide.hideHomeY = positionY;
    }
    StartSlide(positionX, positionY, slide.hideHomeX, kScreenBottom, duration, false, true);
    SetHidden(1);
    return;
  }
  StartSlide(positionX, positionY, slide.hideHomeX, slide.hideHomeY, duration, false, true);
  SetHidden(hide);
}

void CMessageWindow::SlideStep() {
  // Taken before the move, so that the repaint also covers the strip the window leaves.
  const plat::Rect oldRect = WindowRect();
  const int32_t t = static_cast<int32_t>(GameClock() - slide.start);
  // A duration of 0 ends here too, before it could reach the division below. A clock that has gone
  // back also ends the slide.
  if (t < 0 || static_cast<uint32_t>(t) >= slide.duration) {
    positionY = slide.toY;
    slide.sliding = 0;
    RepaintScreen(plat::Union(oldRect, WindowRect()));
    if (slide.closeAtEnd) {
      // CloseText returns early while a choice is open, without moving the window home, so the
      // position is restored here.
      positionX = homeX;
      positionY = homeY;
      CloseText();
    }
    if (ITextHost* e = Story()) e->SetRunEnabled(1);
    return;
  }
  // From 480 to 300 in 200 ms, after 50 ms: 180 x 50 / 200 = 45, so y is 435. The product is taken
  // in 64 bits because distance times time may not fit in 32.
  const int64_t offset = int64_t{std::abs(slide.deltaY)} * t / slide.duration;
  positionY = slide.fromY + static_cast<int>(slide.deltaY < 0 ? -offset : offset);
  RepaintScreen(plat::Union(oldRect, WindowRect()));
}

void CMessageWindow::ClickWaitTick() {
  if (IsSkipping()) ResumeOutput();
}

void CMessageWindow::Update() {
  if (screenHost_ && screenHost_->IsSystemScreenActive()) return;
  // Tested before visibility, because UserHide marks the window hidden while it still has to slide
  // out.
  if (slide.sliding) {
    SlideStep();
    return;
  }
  if (shown && visible) {
    plat::IWindow* window = plat::Sys().window;
    const plat::Point cursor = window ? window->CursorPos() : plat::Point{-1, -1};
    CScreenBase::Update(GameClock(), &cursor);
  }
  // A hidden window holds its output: printing and click waits go on after it is shown again.
  if (shown && !visible) return;
  updateRegion = plat::Rect{};
  switch (outputState) {
    case output_state::kPrinting: OutputText(); break;
    case output_state::kClickWait: ClickWaitTick(); break;
    case output_state::kLineStreams: LineStreamPass(); break;
    default: break;
  }
  if (shown && !updateRegion.IsEmpty()) {
    // The region is collected in window coordinates and moved by the window's position for the
    // screen repaint.
    RepaintScreen(plat::Rect{updateRegion.left + positionX, updateRegion.top + positionY,
                             updateRegion.right + positionX, updateRegion.bottom + positionY});
  }
}

bool CMessageWindow::NextUpdateIn(uint32_t* ms) const {
  constexpr uint32_t kFrameMs = 17;
  // While a system screen is open the window's updates wait for it (Update returns at once), so
  // nothing of the window falls due.
  if (screenHost_ && screenHost_->IsSystemScreenActive()) return false;
  if (slide.sliding) {
    // With 200 ms left the answer is 17, with 5 left it is 5.
    const int32_t left = static_cast<int32_t>(slide.start + slide.duration - GameClock());
    *ms = left <= 0 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(left), kFrameMs);
    return true;
  }
  if (shown && !visible) return false;
  bool due = false;
  uint32_t soonest = 0;
  auto take = [&](uint32_t in) {
    soonest = due ? std::min(soonest, in) : in;
    due = true;
  };
  if (outputState == output_state::kPrinting || outputState == output_state::kLineStreams)
    take(textEngine.delay > 0 ? static_cast<uint32_t>(textEngine.delay) : 0);
  if (outputState == output_state::kClickWait && IsSkipping()) take(0);
  const ITextHost* e = Story();
  const bool skipping = e && (e->IsKeySkipping() || SkipShown(SkipReadOnlyOption(SaveFile())));
  if (shown && SlotSurface(kIconSlot) && ((e && e->GetWaitState() == wait_state::kClickWait) || skipping)) {
    // The icon steps once its time has passed.
    const int32_t left = static_cast<int32_t>(nextIconTime - GameClock()) + 1;
    // The wait is one more than the difference because OnRunning steps strictly after
    // nextIconTime: a time of 1100 at clock 1000 gives 101.
    take(left <= 0 ? 0 : static_cast<uint32_t>(left));
  }
  *ms = soonest;
  return due;
}

void CMessageWindow::OnButtonDown(unsigned flags, int x, int y) {
  const plat::Point p{x, y};
  if (shown && visible && !slide.sliding) CButtonPanel::OnLButtonDown(flags, &p);
  // In choice mode the press goes to the choice, ahead of the visibility test and the text
  // handling.
  if (mode == 2) {
    ChoicePress(x, y);
    return;
  }
  if (!shown || !visible) return;
  if (outputState == output_state::kPrinting || outputState == output_state::kLineStreams) {
    // A press during output clears typewriter; a captured click's release or StopOutput sets it
    // again.
    textEngine.typewriter = 0;
    if (VoicePlaying(screenHost_)) textEngine.clickWaitsEnabled = 0;
  } else if (outputState == output_state::kClickWait || outputState == output_state::kLineWait ||
             (outputState == output_state::kIdle && IsSkipping())) {
    // The press just captures the mouse here; waiting output goes on at the release, in
    // OnButtonUp.
    mouseCaptured = 1;
    if (plat::IWindow* w = plat::Sys().window) w->CaptureMouse(true);
  }
}

void CMessageWindow::OnButtonUp(unsigned flags, int x, int y) {
  const plat::Point p{x, y};
  if (shown && visible) CScreenBase::OnLButtonUp(flags, &p);
  if (mode == 2) {
    ChoiceRelease(x, y);
    return;
  }
  if (!mouseCaptured) return;
  const bool inside = x >= 0 && x < 640 && y >= 0 && y < 480;
  // A release outside the 640 x 480 area takes the click back, unless the host reports a keyboard
  // click.
  if (!inside && !(screenHost_ && screenHost_->KeyboardClick())) {
    ReleaseCapture();
    return;
  }
  if (shown && visible) {
    textEngine.typewriter = 1;
    if (outputState == output_state::kLineWait) ResumeLines();
    else if (outputState == output_state::kClickWait) ResumeOutput();
  }
  EndCursorOverride(screenHost_);
  if (screenHost_) screenHost_->InterruptOnClick();
  ReleaseCapture();
}

void CMessageWindow::HandleMouseMove(unsigned flags, int x, int y) {
  const plat::Point p{x, y};
  if (shown && visible) CScreenBase::OnMouseMove(flags, &p);
  if (mode == 2) {
    ChoiceHover(flags, x, y);
  } else if (!(flags & mouse_flags::kLeft)) {
    // Outside choice mode the cursor is left as it is while the left button is held.
    if (CCursorManager* c = Cursors(screenHost_)) c->ShowCurrentCursor();
  }
}

void CMessageWindow::OnKey(int vk) {
  CScreenBase::OnKeyUp(vk, 1, 0);
  // Return takes the highlighted item of a running choice.
  if (vk == plat::vk::Return && mode == 2 && choiceActivity != 0) {
    for (int i = 0; i < kChoiceItems; ++i)
      if (choices[static_cast<size_t>(i)].highlighted) {
        // The first highlighted item is taken; with none highlighted chosenItem keeps its value.
        chosenItem = i;
        break;
      }
  }
}
