// The worker thread over the C++ runtime's threads.
#include "platform/Thread.h"

#include <cassert>
#include <system_error>

namespace plat {

ThreadId CurrentThreadId() { return std::this_thread::get_id(); }

bool CThread::Start(std::function<void()> body) {
  Join();
  try {
    thread_ = std::thread(std::move(body));
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CThread::Join() {
  if (!thread_.joinable()) return;
  assert(thread_.get_id() != std::this_thread::get_id());
  thread_.join();
}

}  // namespace plat
