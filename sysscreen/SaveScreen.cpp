// The save screen: any of slots 0-49 can be saved into, a used one after the question whether
// to overwrite it.
#include "sysscreen/SaveScreen.h"

#include "core/GameSettings.h"
#include "savefile/SlotDirectory.h"
#include "scenario/ScenarioEngine.h"
#include "screen/ScreenSounds.h"
#include "sysscreen/SystemScreenHost.h"

namespace {
using namespace save_load_item;
}  // namespace

CSaveScreen::CSaveScreen(ISystemScreenHost* host) : CSaveLoadScreen(host, kPages, kSlots, kSlots + 1) {}

bool CSaveScreen::Load() {
  if (!LoadCommon()) return false;
  LoadPicture(kUsedPanelSlot, "uwa_k.qgp");
  return true;
}

void CSaveScreen::OnOpening() { OpenCommon(); }

void CSaveScreen::AfterLooksBuilt() {
  // The game as it stands, for the panel of an empty slot: stage page 0 at thumbnail size.
  const int y = buttonStripNextRow;
  StretchBlit(kPageSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, kStripSlot, 0, y, 96, 72);
  SetSpriteDesc(&thumbnails[kCurrentGame], 0, kStripSlot, 0, y, 96, 72, 179, 156);
}

int32_t CSaveScreen::FilterItem(int32_t item) {
  if (subMode != kGrid) return CSaveLoadScreen::FilterItem(item);
  // Every slot can be saved into, used or not; item 16 is known but does nothing.
  if (item < 0 || item > kQuickTab || item == TabOf(page)) return kNoItem;
  return item;
}

void CSaveScreen::OnItemSelected(int32_t item) {
  if (IsSlotItem(item)) {
    PlaySystemSound(screenHost_, "TITLE01", true, -1);
    const int32_t slot = page * 10 + item;
    if (slotUsed[static_cast<size_t>(slot)])
      OpenPanel(item, kUsedPanelSlot, slot, &thumbnails[static_cast<size_t>(slot)]);
    else
      OpenPanel(item, kPanelSlot, -1, &thumbnails[kCurrentGame]);
    return;
  }
  if (item == kYes) {
    SaveIntoSelectedSlot();
    ClosePanel("TITLE01");
  } else {
    SelectSharedItem(item);
  }
}

void CSaveScreen::SaveIntoSelectedSlot() {
  const int32_t slot = selectedSlot;
  if (slot < 0 || slot >= kSlots) return;
  CScenarioEngine* engine = host_ ? host_->Engine() : nullptr;
  const bool saved = engine && engine->SaveSlot(slot);
  if (!saved) {
    // The slot shows what the file holds: a failed save is not shown as the newest game.
    slotUsed[static_cast<size_t>(slot)] = IsSlotUsed(host_ ? host_->SaveFile() : nullptr, slot) ? 1 : 0;
    return;
  }
  host_->LoadSlotThumbnail(slot);
  slotUsed[static_cast<size_t>(slot)] = 1;
  const int32_t previous = newestSlot;
  newestSlot = slot;
  // The grid kept under the panel gets the new slot, and the old newest slot loses its marker.
  if (previous >= 0 && previous / 10 == page) {
    ComposeSlot(previous);
    DrawLook(previous % 10, 0, kGridKeptSlot);
  }
  ComposeSlot(slot);
  DrawLook(slot % 10, 0, kGridKeptSlot);
  Flush();
}

void CSaveScreen::OnClosing() {
  idle = 1;
  SetInputEnabled(savedInputEnabled);
  SetCursorShape(savedCursor);
  Transition(kCleanSlot, 0, 0, plat::kScreenWidth, plat::kScreenHeight, 0, 0, 400, 0);
  CScreenBase::OnClosing();
}
