// Starting programs and opening documents: always an argv, never a shell command line.
#pragma once
#include <string>
#include <vector>

namespace plat {

class IProcess {
 public:
  virtual ~IProcess() = default;
  // Starts argv[0] with the arguments. When `wait`, blocks until it ends and stores its exit
  // code. False when it could not be started.
  virtual bool Run(const std::vector<std::string>& argv, bool wait, int* exitCode) = 0;
  // Opens a document or link with the desktop's handler (xdg-open).
  virtual bool OpenDocument(const std::string& target) = 0;
};

// The real implementation (posix_spawn), shared by the back ends that really start programs.
class CPosixProcess : public IProcess {
 public:
  bool Run(const std::vector<std::string>& argv, bool wait, int* exitCode) override;
  bool OpenDocument(const std::string& target) override;
};

}  // namespace plat
