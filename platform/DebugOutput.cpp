// Debugger output on the error stream, when asked for.
#include "platform/DebugOutput.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

void DebugOutput(const std::string& text) {
  static const bool wanted = std::getenv("VELTHARN_DEBUG_OUTPUT") != nullptr;
  if (wanted) std::fputs(text.c_str(), stderr);
}

}  // namespace plat
