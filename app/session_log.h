#pragma once
// The session log: the message log with its times, kept in a file of its own under the
// user's state folder, one file a session.

#include <ctime>
#include <fstream>
#include <string>

#include "core/status_result.h"

namespace orv {

// Opens `out` on a new session log named for `localStart`, in a folder readable by the
// user alone; `path` is where it is.
Status OpenSessionLog(const std::tm& localStart, std::ofstream& out, std::string& path);

}  // namespace orv
