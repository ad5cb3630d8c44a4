// The confirmation screen: the question's picture with yes and no over the screen, or the
// quick-save notice; the answer reaches the caller after the screen has put everything back.
#include "sysscreen/ConfirmScreen.h"

#include <cstring>

#include "core/GameSettings.h"
#include "platform/Platform.h"
#include "screen/ScreenSounds.h"
#include "sysscreen/SystemScreenHost.h"

namespace {
constexpr int kBackdropSlot = 0;
constexpr int kQuestionSlot = 1;
constexpr int kButtonSlot = 2;
constexpr int kComposeSlot = 5;
constexpr int kBeforeSlot = 6;  // the screen as it was before the question
constexpr int kStripSlot = 9;
constexpr uint32_t kQuitWaitMs = 300;

// The pictures of each kind: the question, the buttons (none for the notice) and the hit mask.
struct KindPictures {
  const char* question;
  const char* buttons;
  const char* mask;
};
// Indexed directly by the screen's kind, so the rows must stay in the order of the kind values.
// The count below follows the table's length.
constexpr KindPictures kPictures[] = {
    {"end_k.qgp", "kakunin.qgp", "kak_mask.QGD"},  // quit
    {"end_k.qgp", "kakunin.qgp", "kak_mask.QGD"},  // quit on closing the window
    {"tit_k.qgp", "kakunin.qgp", "kak_mask.QGD"},  // return to the title
    {"q_save.qgp", nullptr, nullptr},              // quick-save notice
    {"q_load.qgp", "kakunin.qgp", "kak_mask.QGD"},  // quick load
};
constexpr int kKindCount = static_cast<int>(sizeof kPictures / sizeof kPictures[0]);
}  // namespace

CConfirmScreen::CConfirmScreen(ISystemScreenHost* host) : host_(host) {}
CConfirmScreen::~CConfirmScreen() = default;

// Loads what the kind needs, then stores the question and the caller's callback. Any failure
// resets the screen and returns false before the callback is stored, so the caller must not wait
// for an answer in that case.
bool CConfirmScreen::Open(const char* question, ConfirmCallback answer, uintptr_t value) {
  CScreenBase::Load();
  const int32_t kind = Kind();
  // The range check must come before the table is indexed.
  bool ok = kind >= 0 && kind < kKindCount;
  if (ok) {
    const KindPictures& p = kPictures[kind];
    ok = AttachSystemSurface(kBackdropSlot, slot_kind::kBackdrop) && LoadPicture(kQuestionSlot, p.question);
    if (ok && p.buttons) ok = LoadPicture(kButtonSlot, p.buttons);
    ok = ok && CreateSurface(kBeforeSlot, plat::kScreenWidth, plat::kScreenHeight) &&
         CreateSurface(kComposeSlot, plat::kScreenWidth, plat::kScreenHeight) && CreateSurface(kStripSlot, 384, 64);
    if (ok && p.mask) {
      ok = LoadHitMask(p.mask);
      // With two buttons, every direction leads from one to the other.
      SetNavLinks(kYes, kNo, kNo, kNo, kNo, kNo, kNo, kNo, kNo);
      SetNavLinks(kNo, kYes, kYes, kYes, kYes, kYes, kYes, kYes, kYes);
      SetDefaultItem(kYes);
      buttons[kYes] = ScreenButton{};
      buttons[kNo] = ScreenButton{};
      const int yes[4][3] = {{kQuestionSlot, kButtonSlot, 1}, {kQuestionSlot, kButtonSlot, 2},
                             {kQuestionSlot, kButtonSlot, 3}, {-1, -1, -1}};
      const int no[4][3] = {{kQuestionSlot, kButtonSlot, 4}, {kQuestionSlot, kButtonSlot, 5},
                            {kQuestionSlot, kButtonSlot, 6}, {-1, -1, -1}};
      SetButtonPartsEach(&buttons[kYes], yes);
      SetButtonPartsEach(&buttons[kNo], no);
    } else if (ok) {
      // The notice has no buttons, so it keeps no hit areas either.
      ClearHitMask();
    }
  }
  if (!ok) {
    Reset();
    return false;
  }
  const size_t length = question ? std::strlen(question) : 0;
  std::memset(text, 0, sizeof text);
  // The strict comparison leaves room for the final zero. A question that is too long is not cut
  // but dropped, and text stays empty.
  if (question && length < static_cast<size_t>(kTextBytes)) std::memcpy(text, question, length);
  // -1 means that no answer has been given yet; OnItemSelected sets 1 for yes or 0 for no.
  result = -1;
  callback = answer;
  userValue = value;
  return true;
}

// Puts the question together off screen and copies it to the backdrop in one go, without a fade.
void CConfirmScreen::OnOpening() {
  const int32_t kind = Kind();
  if (kind != confirm_kind::kQuickSaveNotice) {
    BuildButtonImages(kStripSlot, &buttons[kYes]);
    BuildButtonImages(kStripSlot, &buttons[kNo]);
  }
  Blit(0, kBackdropSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, kComposeSlot, 0, 0);
  // This copy must be taken before the composed question is written to the backdrop below, since
  // OnClosing restores the screen from it.
  Blit(0, kBackdropSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, kBeforeSlot, 0, 0);
  BlitCell(kComposeSlot, 1, kQuestionSlot, 1);
  if (kind != confirm_kind::kQuickSaveNotice) {
    // Yes starts in the hover look to match the focus it receives below.
    DrawSprite(kComposeSlot, buttons[kYes].looks[1]);
    DrawSprite(kComposeSlot, buttons[kNo].looks[0]);
  }
  Blit(0, kComposeSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, kBackdropSlot, 0, 0);
  Flush();
  CScreenBase::OnOpening();
  idle = 0;
  focusItem = kYes;
  // The notice answers yes by itself once its time on the screen is over.
  noticeEnd = now + kNoticeMs;
  state = screen_state::kRunning;
}

void CConfirmScreen::OnRunning() {
  // Checked frame by frame on the user-interface thread: no timer thread calls into the screen.
  if (Kind() == confirm_kind::kQuickSaveNotice && static_cast<int32_t>(now - noticeEnd) >= 0) {
    OnItemSelected(kYes);
    lastItem = kYes;
  }
}

// The notice ignores clicks and keys alike and ends by its timer.
void CConfirmScreen::OnLButtonDown(unsigned flags, const plat::Point* point) {
  if (Kind() == confirm_kind::kQuickSaveNotice) return;
  CScreenBase::OnLButtonDown(flags, point);
}

void CConfirmScreen::OnEnterPressed(int vk, int repeat, unsigned flags) {
  if (Kind() == confirm_kind::kQuickSaveNotice) return;
  CScreenBase::OnEnterPressed(vk, repeat, flags);
}

// The right button answers no wherever the pointer is. The pressed look is drawn before the answer
// and flushed at the end, so it is seen before the screen closes.
void CConfirmScreen::OnRButtonDown(unsigned flags, const plat::Point* point) {
  if (Kind() == confirm_kind::kQuickSaveNotice || !InputAccepted()) return;
  CScreenBase::OnRButtonDown(flags, point);
  DrawItemPressed(kNo, true);
  OnItemSelected(kNo);
  lastItem = kNo;
  Flush();
}

void CConfirmScreen::OnEscPressed(int vk, int repeat, unsigned flags) {
  if (Kind() == confirm_kind::kQuickSaveNotice || !InputAccepted()) return;
  // Set before the base handler runs, so that the key press is tied to no. Unlike the right
  // button, this method does not select the item itself.
  keyItem = kNo;
  CScreenBase::OnEscPressed(vk, repeat, flags);
}

// Records the answer and asks for closing. The caller hears nothing yet: OnClosing makes the call.
void CConfirmScreen::OnItemSelected(int32_t item) {
  if (item != kYes && item != kNo) return;
  result = item == kYes ? 1 : 0;
  PlaySystemSound(screenHost_, item == kYes ? "TITLE01" : "TITLE02", true, -1);
  state = screen_state::kClosing;
}

void CConfirmScreen::DrawButton(int32_t item, int look, bool userAction) {
  if (Kind() == confirm_kind::kQuickSaveNotice || (item != kYes && item != kNo)) return;
  if (!buttons[item].parts[look].defined) return;
  // Draws straight into the backdrop and does not flush; that is left to the caller.
  DrawSprite(kBackdropSlot, buttons[item].looks[look]);
  if (look == 1 && userAction) PlaySystemSound(screenHost_, "TITLE03", true, -1);
}

void CConfirmScreen::DrawItemNormal(int32_t item, bool userAction) { DrawButton(item, 0, userAction); }
void CConfirmScreen::DrawItemHover(int32_t item, bool userAction) { DrawButton(item, 1, userAction); }
void CConfirmScreen::DrawItemPressed(int32_t item, bool userAction) { DrawButton(item, 2, userAction); }

// Restores the picture, cursor and input state first, closes the base screen next and calls the
// caller last. The callback therefore runs with the question already gone.
void CConfirmScreen::OnClosing() {
  const int32_t kind = Kind();
  const bool yes = result == 1;
  // This wait blocks the thread for 300 ms, and only when the window's closing was confirmed and
  // there is a sound manager.
  if (kind == confirm_kind::kQuitOnClose && yes && SoundManagerOf(host_)) plat::Sys().clock->Sleep(kQuitWaitMs);
  if (kind == confirm_kind::kQuickLoad && yes && host_) {
    // Quick save and quick load are both switched off before the callback hears the yes; nothing
    // in this class switches them on again.
    host_->SetQuickSaveAllowed(0);
    host_->SetQuickLoadAllowed(0);
  }
  Blit(0, kBeforeSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, kBackdropSlot, 0, 0);
  Flush();
  idle = 1;
  SetCursorShape(savedCursor);
  SetInputEnabled(savedInputEnabled);
  // Callback, value and result are copied before the base class closes, so the call below does not
  // depend on what closing or the title's reset does to the members.
  const ConfirmCallback answer = callback;
  const uintptr_t value = userValue;
  const int32_t given = result;
  CScreenBase::OnClosing();
  // A yes drops a title screen under the question in this same pass.
  CScreenManager* screens = host_ ? host_->Screens() : nullptr;
  if (yes && screens) screens->ResetScreen(system_screen::kTitle);
  // A screen closed without a choice passes on -1, so the callback must expect three values.
  if (answer) answer(given, value);
}
