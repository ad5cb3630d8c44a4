// The stage's forwarders to the message-window set.
#include "stage/Stage.h"

CSurface* CStage::GetMessageWindowFrameSurface(int /*window*/) const { return nullptr; }
int CStage::GetMessageWindowsVisibility() const { return 0; }
void CStage::HideAllMessageWindows(int /*hide*/) {}
