// The window's message-window set: made for the stage, and reached as the set itself by the
// tools and tests that look inside the windows.
#include "app/MainWnd.h"
#include "screen/MessageWindowSet.h"
#include "stage/Stage.h"

std::unique_ptr<IMessageWindowLayer> CMainWnd::MakeMessageWindows() {
  return MakeMessageWindowSet(ScreenHost(), TextHost());
}

CMessageWindowSet* CMainWnd::MessageWindowSet() const {
  // The stage's layer is the set this window made; any other layer is not one.
  return stage ? dynamic_cast<CMessageWindowSet*>(stage->messageWindows.get()) : nullptr;
}
