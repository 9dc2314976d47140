/*
 * Names the log, makes its folder and opens the file, in that order, stopping at the first
 * failure.
 */
#include "app/session_log.h"

#include "config/data_folder.h"

namespace orv {

Status OpenSessionLog(const std::tm& localStart, std::ofstream& out, std::string& path) {
  if (Status named = SessionLogPath(localStart, path); !named.ok()) return named;
  if (Status made = MakePrivateFolder(path.substr(0, path.rfind('/'))); !made.ok()) return made;
  // Append mode keeps what a file of the same name already holds.
  out.open(path, std::ios::out | std::ios::app);
  if (!out) return Status::Error("cannot write the session log " + path);
  return Status::Ok();
}

}  // namespace orv
