// Threads of the system: a worker thread that its owner joins, and the identity of the
// calling thread.
#pragma once
#include <functional>
#include <thread>

namespace plat {

using ThreadId = std::thread::id;

// The thread running the caller.
ThreadId CurrentThreadId();

// One worker thread. The owner joins it (Join, or the destructor), so nothing the thread uses
// may go before the thread itself has ended.
class CThread {
 public:
  CThread() = default;
  ~CThread() { Join(); }
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // Runs `body` on a new thread, first waiting for a thread this object started before.
  // False when the system refuses a new thread (the body has not run then).
  bool Start(std::function<void()> body);
  // Waits until the thread has ended; nothing when none runs. Not from the thread itself.
  void Join();
  // A thread was started and not yet joined (it may have finished its body).
  bool Joinable() const { return thread_.joinable(); }

 private:
  std::thread thread_;
};

}  // namespace plat
