// The screen picture turned into stored images and back: the thumbnail a save slot carries,
// a slot's thumbnail drawn into a page, and the full capture of what the player sees.
#include <algorithm>
#include <cstring>
#include <vector>

#include "resource/Surface.h"
#include "savefile/SaveFileLayout.h"
#include "savefile/SlotDirectory.h"
#include "savefile/SystemSaveFile.h"
#include "stage/Stage.h"

void CStage::MakeThumbnail(uint8_t* out, int page) {
  if (!out) return;
  std::memset(out, 0, save_file::kThumbnailBytes);
  if (!displayOn || page < -1) return;
  const CSurface* source = page == -1 ? GetCurrentPageSurface() : GetPage(page);
  if (!source) return;
  CSurface small;
  if (!small.Create32(kThumbnailWidth, kThumbnailHeight, 0)) return;
  // The screen's rectangle of the page onto the whole thumbnail, each pixel the average of
  // the page pixels it covers.
  small.StretchCopy(source, 0, 0, plat::kScreenWidth, plat::kScreenHeight, 0, 0, kThumbnailWidth, kThumbnailHeight);
  for (int y = 0; y < kThumbnailHeight; ++y) {
    const uint8_t* row = small.ColourRow(y);
    uint8_t* q = out + static_cast<size_t>(y) * kThumbnailWidth * 3;
    for (int x = 0; x < kThumbnailWidth; ++x, q += 3) {
      q[0] = row[4 * x];
      q[1] = row[4 * x + 1];
      q[2] = row[4 * x + 2];
    }
  }
}

bool CStage::DrawSaveThumbnail(int slot, int page, int x, int y) {
  if (!IsStrictPage(page) || !pages[static_cast<size_t>(page)]) return false;
  // An empty slot has no thumbnail: nothing else in the file is read as one.
  const CSystemSaveFile* file = host_ ? host_->SaveFile() : nullptr;
  if (!file || !IsSlotUsed(file, slot)) return false;
  CSurface small;
  if (!small.Create32(kThumbnailWidth, kThumbnailHeight, 0)) return false;
  std::vector<uint8_t> pixels(save_file::kThumbnailBytes, 0);
  if (file->ReadPiece(slot, save_file::kRecordPixels, pixels.data(), pixels.size()) < 0) return false;
  PutThumbnailRows(pixels.data(), small, 0);
  small.UpdateMaskFromColour(plat::Rect{0, 0, kThumbnailWidth, kThumbnailHeight});
  plat::Point at{x, y};
  plat::Rect all{0, 0, kThumbnailWidth, kThumbnailHeight};
  pages[static_cast<size_t>(page)]->Blt(at, &small, all);
  return true;
}

// The displayed page with the message windows over it, on a surface at least as large as the
// screen. While the scroll view runs it is the view's part alone, at its place on the screen.
std::unique_ptr<CSurface> CStage::CaptureScreen() {
  CSurface* page = displayOn ? GetCurrentPageSurface() : nullptr;
  const int w = page ? page->Width() : 0, h = page ? page->Height() : 0;
  auto capture = std::make_unique<CSurface>();
  if (!capture->Create32(std::max(plat::kScreenWidth, w), std::max(plat::kScreenHeight, h), 0)) return nullptr;
  capture->Fill(0, 0, 0);
  if (viewActive) {
    if (const CSurface* viewSource = pages[viewPage].get()) {
      plat::Point origin{viewScreenRect.left + offsetX, viewScreenRect.top + offsetY};
      plat::Rect r = viewSourceRect;
      capture->Blt(origin, viewSource, r);
    }
  } else if (page) {
    plat::Point origin{0, 0};
    plat::Rect r{0, 0, w, h};
    capture->Blt(origin, page, r);
  }
  if (messageWindows) messageWindows->DrawAll(capture.get(), plat::Point{0, 0}, plat::Rect{0, 0, w, h});
  return capture;
}
