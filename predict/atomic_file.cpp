/*
 * Replaces a file's content by filling a temporary file beside it, flushing that to disk and
 * renaming it over the target. Each step runs only if those before it succeeded, and the first
 * error is the one reported. Once the temporary file exists, a failure removes it and leaves the
 * target as it was.
 */
#include "predict/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace orv::predict {

namespace {
std::string ErrnoText(int error) { return std::system_category().message(error); }

Status WriteAll(int fd, std::string_view content) {
  // A write may take fewer bytes than asked, so the rest goes round again: 10 bytes of which 6 are
  // taken leave 4. EINTR means nothing was written, and the same bytes are tried once more.
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Status::Error(ErrnoText(errno));
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return Status::Ok();
}
}  // namespace

Status WriteFileAtomically(const std::string& path, std::string_view content) {
  std::string pattern = path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Status::Error("cannot create a temporary file beside " + path + ": " + ErrnoText(errno));
  const std::string temporary(name.data());
  // mkostemp makes the file private; a path file is as readable as any file the user makes.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  Status result = Status::Ok();
  // A mask of 022 gives 0644.
  if (::fchmod(fd, 0666 & ~mask) != 0) {
    result = Status::Error("cannot set the permissions of " + temporary + ": " + ErrnoText(errno));
  } else if (Status written = WriteAll(fd, content); !written.ok()) {
    result = Status::Error("cannot write " + temporary + ": " + written.message());
  } else if (::fsync(fd) != 0) {
    result = Status::Error("cannot write " + temporary + ": " + ErrnoText(errno));
  }
  // The descriptor is closed after a failure too, but an earlier error is kept over one from
  // close.
  if (::close(fd) != 0 && result.ok())
    result = Status::Error("cannot write " + temporary + ": " + ErrnoText(errno));
  if (result.ok() && ::rename(temporary.c_str(), path.c_str()) != 0) {
    result = Status::Error("cannot replace " + path + ": " + ErrnoText(errno));
  }
  if (!result.ok()) ::unlink(temporary.c_str());
  return result;
}

}  // namespace orv::predict
