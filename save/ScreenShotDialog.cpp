// The screenshot dialog's controls and steps, and the BMP writer.
#include "save/ScreenShotDialog.h"

#include <cstring>
#include <vector>

#include "platform/Files.h"
#include "platform/GameFiles.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/Wallpaper.h"
#include "platform/Window.h"
#include "resource/PictureArchive.h"
#include "resource/Surface.h"
#include "save/FolderDialog.h"
#include "save/ScreenShotFiles.h"

namespace {

// Proposes a file name for the chosen destination, lets the player change it, and on OK stamps the
// logo on a copy of the captured page and writes that as a BMP. Frame turns each control into a
// call of one step. The steps share two strings: editText is what the field shows and OK uses,
// while path remembers the last full name, so that the folder chosen by the player can be found
// again after a visit to another destination.
constexpr size_t kPathLimit = 520;     // what the dialog keeps of a path
constexpr size_t kConfirmLimit = 260;  // what OK takes of the edit field

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

CScreenShotDialog::CScreenShotDialog(const std::string& folderIn, const CSurface* page,
                                     const ScreenShotRequest& request, CPictureArchive* pictures)
    : folder(WithSlash(folderIn)), captured_(DuplicateSurface(page)), pictures_(pictures), request_(request) {
  // Needs folder and request_ already set, since it proposes the first name from them.
  OnInitDialog();
}

CScreenShotDialog::~CScreenShotDialog() = default;

int CScreenShotDialog::DoModal(const uint8_t* backdrop, int pitch) {
  plat::IDialogHost* host = plat::Sys().dialogs;
  return host ? host->RunModal(*this, backdrop, pitch) : plat::IdCancel;
}

std::string CScreenShotDialog::NameIn(const std::string& folderPath) const {
  // The buffer holds a name of up to 520 bytes and its terminator. A longer name is not copied by
  // ChooseScreenShotName, so the zeroed buffer then gives "", the same as when no name was found.
  std::vector<char> name(kPathLimit + 1, 0);
  if (!ChooseScreenShotName(name.data(), name.size(), folderPath, request_)) return "";
  return name.data();
}

void CScreenShotDialog::OnInitDialog() {
  destination = kGameFolder;
  corner = kLowerLeft;
  referenceEnabled = false;
  folder = WithSlash(folder);
  editText = NameIn(folder);
  pathReadOnly = true;
  path = editText;
}

void CScreenShotDialog::OnDestination(int id) {
  destination = id;
  switch (id) {
    case kWallpaper: {
      referenceEnabled = false;
      // Without a wallpaper folder (no home folder, or one that cannot be made) no name is
      // proposed, rather than one in the file system's root.
      const std::string wallpapers = plat::WallpaperFolder();
      // path is left alone here and for the game folder, as kChooseFolder starts from it.
      editText = wallpapers.empty() ? std::string() : NameIn(WithSlash(wallpapers));
      pathReadOnly = true;
      break;
    }
    case kGameFolder:
      referenceEnabled = false;
      editText = NameIn(folder);
      pathReadOnly = true;
      break;
    case kChooseFolder:
      referenceEnabled = true;
      // Only the folder of the remembered path is kept; the file name is chosen anew, so it
      // carries the first free number there.
      editText = NameIn(WithSlash(plat::FolderOf(path)));
      pathReadOnly = false;
      path = editText.substr(0, kPathLimit);
      break;
    default:
      break;
  }
}

void CScreenShotDialog::OnReference() {
  std::string chosen = WithSlash(editText);
  // The chooser shows over the picture being saved when it fills the screen.
  const CSurface* behind = captured_ && captured_->Width() == plat::kScreenWidth &&
                                   captured_->Height() == plat::kScreenHeight
                               ? captured_.get()
                               : nullptr;
  CFolderDialog chooser;
  // Anything but OK leaves editText and path as they were, because the chooser worked on a local
  // string.
  if (chooser.DoModalFolder(chosen, behind ? behind->ColourBits() : nullptr, behind ? behind->Stride() : 0) !=
      plat::IdOk)
    return;
  editText = NameIn(WithSlash(chosen));
  path = editText.substr(0, kPathLimit);
}

void CScreenShotDialog::OnPathKillFocus() { path = editText.substr(0, kPathLimit); }

void CScreenShotDialog::OnOK() {
  const int where = corner == kLowerRight ? 1 : 0;
  const std::string target = editText.substr(0, kConfirmLimit);
  // No name was found: there is nothing to write or to set.
  if (target.empty()) return;
  bool write = true;
  if (FileExists(target)) {
    const std::string text = target + "\n\r file already exists. Do you want to overwrite it?";
    plat::IMessageBox* box = plat::Sys().messageBox;
    // Nobody to ask: nothing is overwritten.
    const int answer = box ? box->Show(text, "Overwrite confirmed", plat::mb::YesNo | plat::mb::IconExclamation)
                           : plat::IdNo;
    write = answer == plat::IdYes;
  }
  // strnlen stops after 260 bytes, so a name that fills its field without a terminator is not read
  // beyond that.
  if (write)
    SaveWithLogo(target, captured_.get(), where, std::string(request_.logoName, strnlen(request_.logoName, 260)),
                 std::string(request_.maskName, strnlen(request_.maskName, 260)));
  // This does not depend on write: when the player declines to overwrite, the file already there
  // becomes the wallpaper.
  if (destination == kWallpaper) SetDesktopWallpaper(target);
}

bool CScreenShotDialog::SaveWithLogo(const std::string& target, const CSurface* picture, int where,
                                     const std::string& logoName, const std::string& maskName) {
  std::unique_ptr<CSurface> logo, mask;
  if (pictures_ && !logoName.empty()) logo = pictures_->LoadPicture(logoName, true);
  if (pictures_ && !maskName.empty()) mask = pictures_->LoadPicture(maskName, true);
  // The logo goes onto a second copy, so captured_ stays unmarked and can be saved again with
  // another corner.
  std::unique_ptr<CSurface> copy = DuplicateSurface(picture);
  if (!copy) return false;
  // Without a mask, OverlayLogo skips logo pixels whose four bytes are all zero. For an 800x600
  // picture and a 100x40 logo, the lower right corner gives the offset (700, 560).
  if (logo) OverlayLogo(*copy, *logo, mask.get(), LogoOffset(copy.get(), logo.get(), where));
  return WriteBmp(target, copy.get());
}

bool CScreenShotDialog::WriteBmp(const std::string& target, const CSurface* surface) {
  if (!surface || surface->bitDepth != 32 || !surface->ColourInfo()) return false;
  const int w = surface->Width(), h = surface->Height();
  if (w <= 0 || h <= 0) return false;
  // BMP rows take a multiple of 4 bytes. Width 5 has 15 colour bytes and needs 4 - 3 = 1 more;
  // width 4 has 12, where the outer remainder turns 4 - 0 into no padding.
  const size_t pad = (4 - (3 * static_cast<size_t>(w)) % 4) % 4;
  const size_t row = 3 * static_cast<size_t>(w) + pad;
  const size_t imageSize = row * static_cast<size_t>(h);
  // The file size is stored in a 32-bit field, so a larger picture is refused before memory is
  // taken for it.
  if (imageSize + 54 > 0xFFFFFFFFu) return false;
  // Starting from zeros also settles what is not set below: the reserved fields, the compression
  // field (0 is uncompressed) and the row padding.
  std::vector<uint8_t> file(54 + imageSize, 0);
  // File header.
  PutLE16(&file[0], 0x4D42);
  PutLE32(&file[2], static_cast<uint32_t>(imageSize + 54));
  PutLE32(&file[10], 54);
  // Info header: the surface's own, made bottom-up 24-bit and uncompressed.
  const SurfaceBitmapInfo* info = surface->ColourInfo();
  PutLE32(&file[14], 40);
  PutLE32(&file[18], static_cast<uint32_t>(info->width));
  // A positive height marks the rows as bottom-up, which the copying loop below has to match.
  PutLE32(&file[22], static_cast<uint32_t>(h));
  PutLE16(&file[26], 1);
  PutLE16(&file[28], 24);
  PutLE32(&file[34], static_cast<uint32_t>(imageSize));
  // Rows bottom first, blue, green, red, each padded to 4 bytes.
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = surface->ColourRow(h - 1 - y);
    uint8_t* dst = &file[54 + static_cast<size_t>(y) * row];
    // Surface pixels take 4 bytes and file pixels 3; the fourth byte is dropped.
    for (int x = 0; x < w; ++x) std::memcpy(dst + 3 * x, src + 4 * x, 3);
  }
  CreateFolderForPath(target);
  // Written beside the final name and moved there once complete, so that a failed write leaves
  // no partial picture (nor destroys the one it would have replaced).
  const std::string partial = target + ".part";
  // The file object lives only in the inner block, so it is gone before the file is renamed or
  // removed.
  bool ok = false;
  {
    std::unique_ptr<plat::CFile> f = plat::CFile::Open(partial, plat::CFile::Mode::Create);
    if (!f) return false;
    // The 14-byte file header, the 40-byte info header and the rows must each be written in full,
    // and the flush must succeed, before the rename is tried.
    ok = f->Write(file.data(), 14) == 14 && f->Write(&file[14], 40) == 40 &&
         f->Write(&file[54], imageSize) == imageSize && f->Flush();
  }
  if (ok) ok = plat::RenameFile(partial, target);
  if (!ok) plat::RemoveFile(partial);
  return ok;
}

void CScreenShotDialog::Frame(plat::IDialogControls& ui) {
  ui.GroupBox("How to save", {5, 5, 175, 80});
  const struct {
    int id;
    const char* text;
    int y;
  } destinations[] = {
      {kWallpaper, "Save as wallpaper", 20},
      {kGameFolder, "Save in game folder", 35},
      {kChooseFolder, "Choose save designation", 50},
  };
  // Runs before the edit field is drawn, so a new destination's name and read-only state show in
  // the same frame.
  for (const auto& d : destinations)
    if (ui.RadioButton(d.text, {10, d.y, 160, 10}, destination == d.id, true)) OnDestination(d.id);
  const plat::EditResult edit = ui.Edit("path", {10, 65, 125, 14}, editText, kPathLimit, pathReadOnly);
  if (edit.lostFocus) OnPathKillFocus();
  if (ui.Button("Reference", {135, 65, 40, 14}, referenceEnabled, false)) OnReference();
  ui.GroupBox("Logo position", {5, 90, 175, 35});
  if (ui.RadioButton("Lower left", {10, 105, 80, 10}, corner == kLowerLeft, true)) corner = kLowerLeft;
  if (ui.RadioButton("Lower right", {100, 105, 75, 10}, corner == kLowerRight, true)) corner = kLowerRight;
  if (ui.Button("OK", {65, 135, 50, 14}, true, true)) {
    // OnOK gives no result, so the dialog closes with IdOk even when nothing was written.
    OnOK();
    ui.Close(plat::IdOk);
  }
  if (ui.Button("Cancel", {127, 135, 50, 14}, true, false)) ui.Close(plat::IdCancel);
}
