#include "config/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace orv {
namespace {

std::string ErrnoText(int error) { return std::system_category().message(error); }

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, so that a failure to close (a full disk on some file systems) is seen.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

Status WriteAll(int fd, std::string_view content) {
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

Status WriteTemporary(const std::string& temp, std::string_view content) {
  FileDescriptor file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.get() < 0) return Status::Error("cannot create " + temp + ": " + ErrnoText(errno));
  if (Status written = WriteAll(file.get(), content); !written.ok()) {
    return Status::Error("cannot write " + temp + ": " + written.message());
  }
  // On disk before it replaces the old file, so a power cut cannot leave an empty file.
  if (::fsync(file.get()) != 0) return Status::Error("cannot write " + temp + ": " + ErrnoText(errno));
  if (file.close() != 0) return Status::Error("cannot write " + temp + ": " + ErrnoText(errno));
  return Status::Ok();
}

}  // namespace

TextFileRead ReadTextFile(const std::string& path, std::size_t maxBytes) {
  TextFileRead result;
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) {
    const int error = errno;
    // A path through something that is not a folder cannot name an existing file either.
    const bool missing = error == ENOENT || error == ENOTDIR;
    result.outcome = missing ? TextFileRead::Outcome::Missing : TextFileRead::Outcome::Unreadable;
    result.reason = ErrnoText(error);
    return result;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    result.outcome = TextFileRead::Outcome::Unreadable;
    result.reason = "not a regular file";
    return result;
  }
  char buffer[4096];
  while (result.content.size() < maxBytes) {
    const std::size_t want = std::min(sizeof buffer, maxBytes - result.content.size());
    const ssize_t got = ::read(file.get(), buffer, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      result.outcome = TextFileRead::Outcome::Unreadable;
      result.reason = ErrnoText(errno);
      result.content.clear();
      return result;
    }
    if (got == 0) break;
    result.content.append(buffer, static_cast<std::size_t>(got));
  }
  result.outcome = TextFileRead::Outcome::Read;
  return result;
}

Status ReplaceTextFile(const std::string& path, std::string_view content) {
  // The process id keeps two copies of the program in one folder off each other's file.
  const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
  Status written = WriteTemporary(temp, content);
  if (written.ok() && ::rename(temp.c_str(), path.c_str()) != 0) {
    written = Status::Error("cannot replace " + path + ": " + ErrnoText(errno));
  }
  if (!written.ok()) ::unlink(temp.c_str());
  return written;
}

}  // namespace orv
