// The slots of one save/load page.
#include "save/PPSaveLoadImg.h"

#include <cstdio>
#include <cstring>

#include "core/GameSettings.h"
#include "resource/Surface.h"
#include "save/SheetHost.h"
#include "savefile/SaveFileLayout.h"
#include "savefile/SlotDirectory.h"
#include "scenario/SlotRecords.h"

// Shows one page of save slots as radio buttons with a preview, date and title for the chosen one,
// and loads or saves that slot on OK. The selection counts within the page, while captions,
// thumbnails and the file use pageIndex * kSlots + k. The thumbnail surface is only borrowed: it
// may be null, and must otherwise stay alive while Frame runs.
CPPSaveLoadImg::CPPSaveLoadImg(ISheetHost* host, CScenarioEngine& engine, uint8_t modeIn, int page,
                               const CSurface* thumbnails)
    : CSaveLoadSlotPage(host, engine, modeIn, page, save_file::kRecordInfo), thumbnails_(thumbnails) {}

// Does not ask whether the slot is used; Frame does that by disabling the button.
void CPPSaveLoadImg::SelectSlot(int k) {
  if (k < 0 || k >= kSlots || k == selected) return;
  selected = k;
}

// Accepts -1 for no selection, so Frame can pass `selected` unchecked.
std::string CPPSaveLoadImg::ShowSlotInfo(int k) const {
  if (k < 0 || k >= kSlots || !used[k]) return " --- No Data --- ";
  if (!infos[k].title[0]) return " *** No Info *** ";
  // The length is bounded because a title may fill its array with no terminating zero.
  return " " + std::string(infos[k].title, strnlen(infos[k].title, sizeof infos[k].title)) + " ";
}

void CPPSaveLoadImg::Frame(plat::IDialogControls& ui, int top) {
  for (int k = 0; k < kSlots; ++k) {
    char caption[16];
    std::snprintf(caption, sizeof caption, "Data%02d", pageIndex * kSlots + k + 1);
    // Saving may target an empty slot; otherwise only used ones can be picked.
    const bool enabled = mode == kSave || used[k];
    if (ui.RadioButton(caption, {10, top + 8 + 16 * k, 50, 12}, selected == k, enabled) && selected != k) {
      SelectSlot(k);
      modified = true;
    }
  }
  // The preview keeps 4:3 inside its frame.
  const plat::DuRect frame{70, top + 8, 158, 124};
  ui.GroupBox("", frame);
  const plat::DuRect preview{frame.x + 2, frame.y + 5, 154, 116};
  const int slot = pageIndex * kSlots + selected;
  // The selection is tested before it indexes `used`. Thumbnails are stacked top to bottom, so
  // slot 2 needs a surface at least three pictures high.
  if (selected >= 0 && used[selected] && thumbnails_ && thumbnails_->Height() >= (slot + 1) * kThumbnailHeight &&
      thumbnails_->Width() >= kThumbnailWidth) {
    ui.Picture(preview, thumbnails_->ColourRow(slot * kThumbnailHeight), kThumbnailWidth, kThumbnailHeight, thumbnails_->Stride());
    const plat::SystemTime& t = times[selected];
    char when[40];
    std::snprintf(when, sizeof when, "%04d/%02d/%02d %02d:%02d ", t.year, t.month, t.day, t.hour, t.minute);
    // Lies within the preview's lower edge, so it is drawn after the picture.
    ui.Label(when, {preview.x, preview.y + preview.h - 12, preview.w - 2, 10}, plat::TextAlign::Right);
  } else {
    ui.Label("No saved data", {preview.x, preview.y + preview.h / 2 - 5, preview.w, 10}, plat::TextAlign::Centre);
  }
  ui.Label(ShowSlotInfo(selected), {70, top + 140, 158, 10}, plat::TextAlign::Centre);
}

bool CPPSaveLoadImg::OnOK() {
  if (selected < 0) return false;
  const int slot = pageIndex * kSlots + selected;
  // The result is kept until the end so that the thumbnail and directory are renewed even when the
  // operation fails.
  const bool done =
      LoadOrSave(slot, [](CScenarioEngine& engine, int32_t s) { return WriteSlotOfPage(engine, s, -1); });
  // The preview shows the slot as the file now holds it.
  if (host_) host_->LoadSlotThumbnail(slot);
  ReadSlotDirectory();
  return done;
}
