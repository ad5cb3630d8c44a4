// Starting an external program from the story: the game steps aside (hidden in window mode,
// input suspended in full screen), the program runs with the game's settings on its command
// line, and the game comes back when it ends.
#pragma once
#include <string>
#include <vector>

class IScenarioHost;

// The arguments handed to a program started without arguments of its own: "/PARA", the window
// position, full screen, effects on and level, music on and level, and the window handle.
std::vector<std::string> SettingsArguments();

// Runs `path` and waits for it, the game's window, sound and mixer reached through `host`
// (null: none). `arguments` (separated by spaces) replace the settings arguments when not
// empty. Returns the program's exit code, 0 when it could not be started
// (after the message "Unable to start %s").
int RunExternalProgram(IScenarioHost* host, const std::string& path, const std::string& arguments);
