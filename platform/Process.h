// Starting programs and opening documents (always an argv, never a shell command line), and
// the scheduling priority of the calling thread.
#pragma once
#include <string>
#include <vector>

namespace plat {

// Scheduling priorities of a thread, from the lowest to the highest.
enum class ThreadPriority { Lowest, BelowNormal, Normal, AboveNormal, Highest };

class IProcess {
 public:
  virtual ~IProcess() = default;
  // Starts argv[0] with the arguments. When `wait`, blocks until it ends and stores its exit
  // code. False when it could not be started.
  virtual bool Run(const std::vector<std::string>& argv, bool wait, int* exitCode) = 0;
  // Opens a document or link with the desktop's handler (xdg-open).
  virtual bool OpenDocument(const std::string& target) = 0;
  // The calling thread's priority; false when the system refuses it (a raise needs a right
  // the user may not have), the thread then keeps the one it had.
  virtual bool SetThreadPriority(ThreadPriority priority) = 0;
};

// The real implementation (posix_spawn), shared by the back ends that really start programs.
class CPosixProcess : public IProcess {
 public:
  bool Run(const std::vector<std::string>& argv, bool wait, int* exitCode) override;
  bool OpenDocument(const std::string& target) override;
  bool SetThreadPriority(ThreadPriority priority) override;
};

}  // namespace plat
