// Names inside the game folder: "\" or "/" separate path elements, each element matches
// case-insensitively, and no name may leave the folder it is resolved in.
#pragma once
#include <optional>
#include <string>

namespace plat {

// Resolves `name` below `folder` (an existing directory). Returns the real path of the entry
// when every element exists, matching case-insensitively; none when it does not exist, is
// absolute, or would leave `folder` ("..", a drive prefix).
std::optional<std::string> ResolveExisting(const std::string& folder, const std::string& name);

// As ResolveExisting, for a file that may not exist yet: the folders must exist, the last
// element keeps its spelling unless an entry of that name exists in another case.
std::optional<std::string> ResolveForWriting(const std::string& folder, const std::string& name);

// True when `name` stays inside the folder it is resolved in: it is relative, carries no drive
// prefix and no ".." element (an empty name stays in the folder).
bool IsContainedName(const std::string& name);

// True when `name` names an existing file or folder below `folder`.
bool EntryExists(const std::string& folder, const std::string& name);

// The folder part of a path, ending with "/" ("" when there is none).
std::string FolderOf(const std::string& path);

// Absolute folder of the running executable, ending with "/"; "" when it cannot be read.
std::string ExecutableFolder();

// `folder` made absolute, ending with "/".
std::string AbsoluteFolder(const std::string& folder);

// Makes `folder` the process's current directory.
bool SetCurrentFolder(const std::string& folder);

}  // namespace plat
