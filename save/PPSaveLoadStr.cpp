// The slots of one text-only save/load page.
#include "save/PPSaveLoadStr.h"

#include <cstdio>
#include <cstring>

#include "savefile/SaveFileLayout.h"
#include "savefile/SlotDirectory.h"
#include "scenario/SlotRecords.h"

namespace {

// Draws a page's ten slots as radio buttons with caption and date, and loads or saves the selected
// one. The rows come from the arrays that the base class's ReadSlotDirectory fills, so that has to
// run before Frame; OnOK runs it again afterwards, whether or not the slot was done.
constexpr const char* kNoDate = "0000/00/00 00:00";

}  // namespace

CPPSaveLoadStr::CPPSaveLoadStr(ISheetHost* host, CScenarioEngine& engine, uint8_t modeIn, int page)
    : CSaveLoadSlotPage(host, engine, modeIn, page, save_file::kTextRecordInfo) {}

std::string CPPSaveLoadStr::CaptionLine(int k) const {
  if (k < 0 || k >= kSlots) return std::string();
  // A title may fill its whole array without a terminator, so the array's size bounds the length.
  return std::string(infos[k].title, strnlen(infos[k].title, sizeof infos[k].title));
}

std::string CPPSaveLoadStr::DateLine(int k) const {
  if (k < 0 || k >= kSlots || !infos[k].title[0]) return kNoDate;
  const plat::SystemTime& t = times[k];
  char year[8], month[8], day[8], hour[8], minute[8];
  // The remainders keep the fields to their column widths: year 2000, month 3, day 7, 9:05 gives
  // "2000/ 3/ 7 09:05".
  std::snprintf(year, sizeof year, "%4d", t.year % 10000);
  std::snprintf(month, sizeof month, "%2d", t.month % 100);
  std::snprintf(day, sizeof day, "%2d", t.day % 100);
  std::snprintf(hour, sizeof hour, "%02d", t.hour % 100);
  std::snprintf(minute, sizeof minute, "%02d", t.minute % 100);
  char line[40];
  std::snprintf(line, sizeof line, "%s/%s/%s %s:%s", year, month, day, hour, minute);
  return line;
}

void CPPSaveLoadStr::Frame(plat::IDialogControls& ui, int top) {
  for (int k = 0; k < kSlots; ++k) {
    char caption[16];
    // Numbers shown to the player start at 1 and run on across pages: page 2, k = 3 is slot 23,
    // shown as "Data24".
    std::snprintf(caption, sizeof caption, "Data%02d", pageIndex * kSlots + k + 1);
    const int y = top + 6 + 16 * k;
    // On a load page an unused slot cannot be picked.
    const bool enabled = mode == kSave || used[k];
    if (ui.RadioButton(caption, {10, y, 50, 12}, selected == k, enabled) && selected != k) {
      selected = k;
      modified = true;
    }
    ui.Label(CaptionLine(k), {64, y, 100, 12}, plat::TextAlign::Left);
    ui.Label(DateLine(k), {166, y, 66, 12}, plat::TextAlign::Right);
  }
}

bool CPPSaveLoadStr::OnOK() {
  if (selected < 0) return false;
  const int slot = pageIndex * kSlots + selected;
  const bool done = LoadOrSave(slot, [](CScenarioEngine& engine, int32_t s) { return WriteSlotRecord(engine, s, {}); });
  ReadSlotDirectory();
  return done;
}
