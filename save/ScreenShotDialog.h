// The "Screen save" dialog: where the picture of a page goes (the game's picture folder, a
// folder the player chooses, or the wallpaper folder as the desktop wallpaper), in which lower
// corner the logo is stamped, and the BMP file written on OK.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Dialog.h"
#include "scenario/ScreenShotRequest.h"

class CSurface;
class CPictureArchive;

class CScreenShotDialog : public plat::IDialog {
 public:
  // Control ids of the dialog's template.
  enum : int {
    kWallpaper = 1071,
    kGameFolder = 1072,
    kChooseFolder = 1073,
    kPathEdit = 1068,
    kLowerLeft = 1069,
    kLowerRight = 1070,
    kReference = 4,
  };

  // `folder` is the game's picture folder ("/" is added when missing); the page is copied now,
  // so the game may change behind the dialog (none when the page is empty).
  CScreenShotDialog(const std::string& folder, const CSurface* page, const ScreenShotRequest& request,
                    CPictureArchive* pictures);
  ~CScreenShotDialog() override;

  // Runs the dialog modally over the game's picture (see plat::IDialogHost); IdCancel without a
  // dialog host.
  int DoModal(const uint8_t* backdrop, int pitch);

  std::string Title() const override { return "Screen save"; }
  plat::DuRect Size() const override { return {0, 0, 187, 159}; }
  void Frame(plat::IDialogControls& ui) override;

  // The steps of the dialog, as its controls run them.
  void OnInitDialog();
  void OnDestination(int id);
  void OnReference();
  void OnPathKillFocus();
  void OnOK();

  // Writes the picture of the page with the logo in the corner (0 lower left, 1 lower right).
  bool SaveWithLogo(const std::string& path, const CSurface* picture, int corner, const std::string& logoName,
                    const std::string& maskName);
  // The BMP writer: a 24-bit bottom-up file of the 32-bit surface; false when nothing was
  // written. The file appears under its name only when it was written whole.
  static bool WriteBmp(const std::string& path, const CSurface* surface);

  // State, readable by the tests.
  int destination = kGameFolder;
  int corner = kLowerLeft;
  bool referenceEnabled = false;
  bool pathReadOnly = true;
  std::string editText;  // the edit field
  std::string path;      // the full file name last shown in the field (at most 520 bytes)
  std::string folder;

 private:
  std::string NameIn(const std::string& folderPath) const;

  std::unique_ptr<CSurface> captured_;
  CPictureArchive* pictures_;
  ScreenShotRequest request_;
};
