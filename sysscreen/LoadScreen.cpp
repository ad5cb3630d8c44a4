// The load screen: a used slot of 0-59 is loaded after the question whether to; the story then
// goes on from that slot.
#include "sysscreen/LoadScreen.h"

#include "core/GameSettings.h"
#include "scenario/ScenarioEngine.h"
#include "screen/ScreenSounds.h"
#include "sysscreen/SystemScreenHost.h"

namespace {
using namespace save_load_item;
}  // namespace

CLoadScreen::CLoadScreen(ISystemScreenHost* host) : CSaveLoadScreen(host, kPages, kSlots, kSlots) {}

bool CLoadScreen::Load() {
  const bool loaded = LoadCommon();
  gameLoaded = 0;
  return loaded;
}

void CLoadScreen::OnOpening() { OpenCommon(); }

int32_t CLoadScreen::FilterItem(int32_t item) {
  if (subMode != kGrid) return CSaveLoadScreen::FilterItem(item);
  if (IsSlotItem(item)) return slotUsed[static_cast<size_t>(page * 10 + item)] ? item : kNoItem;
  if (PageOfTab(item) >= 0) return PageOfTab(item) == page ? kNoItem : item;
  return item == kBack ? item : kNoItem;
}

void CLoadScreen::OnItemSelected(int32_t item) {
  if (IsSlotItem(item)) {
    const int32_t slot = page * 10 + item;
    if (!slotUsed[static_cast<size_t>(slot)]) return;
    PlaySystemSound(screenHost_, "TITLE01", true, -1);
    OpenPanel(item, kPanelSlot, slot, &thumbnails[static_cast<size_t>(slot)]);
    return;
  }
  if (item == kYes) {
    PlaySystemSound(screenHost_, "TITLE01", true, -1);
    // The screen closes with the panel on it: the loaded story draws the game anew.
    if (CScenarioEngine* engine = host_ ? host_->Engine() : nullptr) {
      engine->LoadSlotAndResume(selectedSlot);
      host_->ApplyScreenSettings();
    }
    gameLoaded = 1;
    state = screen_state::kClosing;
  } else {
    SelectSharedItem(item);
  }
}

void CLoadScreen::OnClosing() {
  idle = 1;
  if (!gameLoaded) {
    Transition(kCleanSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, 0, 0, 400, 0);
    SetInputEnabled(savedInputEnabled);
    SetCursorShape(savedCursor);
  } else {
    // The loaded game's input and cursor stay as it set them.
    Blit(0, kBackdropSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, kPageSlot, 0, 0);
  }
  CScreenBase::OnClosing();
}
