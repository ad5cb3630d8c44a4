// The folder chooser: its lists, the walk through the folders and the folder it ends in.
#include "save/FolderDialog.h"

#include <algorithm>

#include "platform/CaseFold.h"
#include "platform/Files.h"
#include "platform/GameFiles.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

namespace {

// The folder above one that ends with "/"; the root is its own.
std::string Parent(const std::string& folder) {
  if (folder.size() <= 1) return "/";
  const size_t cut = folder.rfind('/', folder.size() - 2);
  return cut == std::string::npos ? "/" : folder.substr(0, cut + 1);
}

}  // namespace

int CFolderDialog::DoModalFolder(std::string& folder, const uint8_t* backdrop, int pitch) {
  Start(folder);
  plat::IDialogHost* host = plat::Sys().dialogs;
  if (!host) return plat::IdCancel;
  const int result = host->RunModal(*this, backdrop, pitch);
  if (result == plat::IdOk) folder = current.size() > 1 ? current.substr(0, current.size() - 1) : current;
  return result;
}

void CFolderDialog::Start(const std::string& folder) {
  drives = {"/"};
  const std::string home = plat::HomeFolder();
  if (!home.empty() && home != "/") drives.push_back(home);
  // The given text may name a file, or a folder not made yet: the walk starts in the nearest
  // folder that exists above it.
  std::string at = folder.empty() ? (home.empty() ? "/" : home) : plat::AbsoluteFolder(folder);
  while (at != "/" && !plat::IsFolder(at)) at = Parent(at);
  Show(at);
}

void CFolderDialog::Show(const std::string& folder) {
  current = folder;
  folders.clear();
  for (const plat::FolderEntry& e : plat::ListFolder(current))
    if (!e.isFile && e.name != "." && e.name != ".." && plat::IsFolder(current + e.name)) folders.push_back(e.name);
  std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    const int folded = plat::CompareFolded(a, b);
    return folded != 0 ? folded < 0 : a < b;
  });
  if (current != "/") folders.insert(folders.begin(), "..");
  folderSelection = -1;
  // The place the folder lies under: the home folder inside it, the root otherwise.
  driveSelection = 0;
  for (size_t i = 1; i < drives.size(); ++i)
    if (current.compare(0, drives[i].size(), drives[i]) == 0) driveSelection = static_cast<int>(i);
}

void CFolderDialog::Enter(int item) {
  if (item < 0 || item >= static_cast<int>(folders.size())) return;
  const std::string next = folders[item] == ".." ? Parent(current) : current + folders[item] + "/";
  // A folder gone since the list was made leaves the player where they are, the list renewed.
  Show(plat::IsFolder(next) ? next : current);
}

void CFolderDialog::ChooseDrive(int item) {
  if (item < 0 || item >= static_cast<int>(drives.size())) return;
  if (plat::IsFolder(drives[item])) Show(drives[item]);
  else Show(current);
}

void CFolderDialog::OnOK() { Enter(folderSelection); }

void CFolderDialog::Frame(plat::IDialogControls& ui) {
  ui.Label("Folder", {7, 6, 60, 9}, plat::TextAlign::Left);
  ui.Label(current, {7, 16, 186, 9}, plat::TextAlign::Left);
  if (ui.List("folders", {7, 28, 130, 84}, folders, folderSelection).activated) Enter(folderSelection);
  ui.Label("Drive", {7, 117, 60, 9}, plat::TextAlign::Left);
  if (ui.List("drives", {7, 127, 130, 24}, drives, driveSelection).selected) ChooseDrive(driveSelection);
  if (ui.Button("OK", {145, 28, 48, 14}, true, true)) {
    OnOK();
    ui.Close(plat::IdOk);
  }
  if (ui.Button("Cancel", {145, 46, 48, 14}, true, false)) ui.Close(plat::IdCancel);
}
