// The "Folder reference" dialog: the player walks the folders from a starting one, through the
// folder list (".." goes up, a double click enters) and the list of places to start from (the
// root and the home folder), and OK ends with the folder they are in. It keeps its own current
// folder; the process's current directory is never changed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Dialog.h"

class CFolderDialog : public plat::IDialog {
 public:
  // Runs the dialog modally over `backdrop` (see plat::IDialogHost; null: a plain one),
  // starting in `folder`, or in the nearest folder above it that exists when it names none.
  // After OK `folder` is the folder the player ended in ("/" ends only the root); otherwise it
  // stays. Returns the dialog's result (IdCancel without a dialog host).
  int DoModalFolder(std::string& folder, const uint8_t* backdrop = nullptr, int pitch = 0);

  std::string Title() const override { return "Folder reference"; }
  plat::DuRect Size() const override { return {0, 0, 200, 156}; }
  void Frame(plat::IDialogControls& ui) override;

  // The steps of the dialog, as its controls run them.
  void Start(const std::string& folder);
  void Enter(int item);      // goes into the folder list's item (".." goes up)
  void ChooseDrive(int item);
  void OnOK();               // enters the chosen item, if any, and ends in the folder reached

  // State, readable by the tests.
  std::string current;               // the folder the player is in, ending with "/"
  std::vector<std::string> folders;  // the folder list: ".." (except at the root), then the folders in it
  std::vector<std::string> drives;   // the places to start from: "/" and the home folder
  int folderSelection = -1;
  int driveSelection = 0;

 private:
  void Show(const std::string& folder);
};
