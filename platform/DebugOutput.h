// The debugger's output: notes on what the system does that change nothing. They reach the
// error stream only when the environment variable VELTHARN_DEBUG_OUTPUT is set.
#pragma once
#include <string>

namespace plat {

void DebugOutput(const std::string& text);

}  // namespace plat
