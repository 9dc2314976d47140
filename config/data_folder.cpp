/*
 * Works out where the program keeps its data and session logs, creates folders and moves the
 * process into the data folder. One lookup serves both places, given a different variable and path
 * under the home folder. EnterDataFolder picks the folder, creates it with its parents, then
 * changes to it, stopping at the first failure. Asking for a log path only builds the name and
 * creates nothing.
 */
#include "config/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace orv {
namespace {

constexpr const char* kProgramFolder = "orvane10f";

std::string ErrnoText(int error) { return std::system_category().message(error); }

// The XDG rules ignore a relative path in the variable, as they ignore an empty one.
Status XdgFolder(const char* variable, const std::string& underHome, std::string& folder) {
  const char* set = std::getenv(variable);
  // An empty value fails this test too, since its first character is the terminator.
  if (set != nullptr && set[0] == '/') {
    folder = std::string(set) + "/" + kProgramFolder;
    return Status::Ok();
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    return Status::Error(std::string("cannot find the user's folders: neither ") + variable +
                         " nor HOME is an absolute path");
  }
  folder = std::string(home) + "/" + underHome + "/" + kProgramFolder;
  return Status::Ok();
}

Status MakeOneFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0) return Status::Ok();
  // Saved at once, because the stat below may overwrite errno and the message must give mkdir's
  // reason.
  const int error = errno;
  struct stat info {};
  if (error == EEXIST && ::stat(folder.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return Status::Ok();
    return Status::Error("cannot create the folder " + folder + ": something that is not a folder is there");
  }
  return Status::Error("cannot create the folder " + folder + ": " + ErrnoText(error));
}

}  // namespace

Status UserDataFolder(std::string& folder) { return XdgFolder("XDG_DATA_HOME", ".local/share", folder); }

Status SessionLogPath(const std::tm& localStart, std::string& path) {
  std::string folder;
  Status found = XdgFolder("XDG_STATE_HOME", ".local/state", folder);
  if (!found.ok()) return found;
  char name[64];
  std::strftime(name, sizeof name, "session-%Y%m%d-%H%M%S.log", &localStart);
  path = folder + "/" + name;
  return Status::Ok();
}

Status MakePrivateFolder(const std::string& folder) {
  // The search starts at 1 so that an absolute path's leading slash does not yield an empty name:
  // /a/b/c makes /a, then /a/b, and the full path comes after the loop.
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    Status made = MakeOneFolder(folder.substr(0, slash));
    if (!made.ok()) return made;
  }
  return MakeOneFolder(folder);
}

Status EnterDataFolder(const std::string& folder) {
  std::string chosen = folder;
  if (chosen.empty()) {
    Status found = UserDataFolder(chosen);
    if (!found.ok()) return found;
  }
  Status made = MakePrivateFolder(chosen);
  if (!made.ok()) return made;
  if (::chdir(chosen.c_str()) != 0)
    return Status::Error("cannot work in the folder " + chosen + ": " + ErrnoText(errno));
  return Status::Ok();
}

}  // namespace orv
