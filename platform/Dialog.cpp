// The dialogs' default reaction to Escape.
#include "platform/Dialog.h"

#include "platform/MessageBox.h"

namespace plat {

void IDialog::OnEscape(IDialogControls& ui) { ui.Close(IdCancel); }

}  // namespace plat
