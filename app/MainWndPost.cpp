// Work posted to the main window, run when the event loop reaches it.
#include "app/MainWndPost.h"

#include <utility>

#include "app/MainWnd.h"
#include "platform/Events.h"
#include "platform/Platform.h"

void PostToMainWindow(std::function<void(CMainWnd&)> task) {
  plat::IEvents* events = plat::Sys().events;
  if (!events) return;
  plat::Event e;
  e.type = plat::EventType::Task;
  e.task = [task = std::move(task)] {
    if (g_mainWnd && g_mainWnd->HasWindow()) task(*g_mainWnd);
  };
  events->Post(std::move(e));
}

void PostRepaint(const plat::Rect& rect) {
  PostToMainWindow([rect](CMainWnd& w) {
    if (!w.quitting) w.InvalidateAndUpdate(rect);
  });
}
