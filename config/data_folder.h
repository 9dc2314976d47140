#pragma once
// The program's own folders under the user's home, as the XDG base directory rules place
// them. Started from a desktop menu the working folder is the home folder; the data folder
// gives Param10f.txt and satpath.txt a fixed home of their own instead.

#include <ctime>
#include <string>

#include "core/status_result.h"

namespace orv {

// $XDG_DATA_HOME/orvane10f, or ~/.local/share/orvane10f when that is unset or not absolute.
Status UserDataFolder(std::string& folder);

// $XDG_STATE_HOME/orvane10f/session-YYYYMMDD-HHMMSS.log (or under ~/.local/state), named
// for the session's start in the operator's local time.
Status SessionLogPath(const std::tm& localStart, std::string& path);

// Creates `folder` and any missing parents, readable by the user alone; a folder that is
// already there is left as it is.
Status MakePrivateFolder(const std::string& folder);

// Makes `folder` the working folder, creating it first; an empty `folder` means the
// user's data folder.
Status EnterDataFolder(const std::string& folder);

}  // namespace orv
