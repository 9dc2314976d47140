#include "core/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "core/file_kind.h"

namespace orv {
namespace {

std::string ErrnoText(int error) { return std::system_category().message(error); }

std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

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

// Reads into `out` until `limit` bytes or the end, straight into the string, in pieces of
// `piece` bytes; one byte more tells whether it was the end.
Status ReadUpTo(int fd, std::size_t limit, std::size_t piece, std::string& out, bool& cutShort) {
  for (;;) {
    const std::size_t have = out.size();
    out.resize(have + std::min(piece, limit + 1 - have));
    const ssize_t got = ::read(fd, out.data() + have, out.size() - have);
    if (got < 0) {
      out.resize(have);
      if (errno == EINTR) continue;
      return Status::Error(ErrnoText(errno));
    }
    out.resize(have + static_cast<std::size_t>(got));
    if (got == 0) break;
    if (out.size() > limit) {
      out.resize(limit);
      cutShort = true;
      break;
    }
  }
  return Status::Ok();
}

// Where a save to `path` really goes: the path itself, or the file a symbolic link there
// leads to.
Status SaveTarget(const std::string& path, std::string& target) {
  struct stat link {};
  target = path;
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return Status::Ok();
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) {
    return Status::Error(path + " is a symbolic link that leads to no file (" + ErrnoText(errno) + ")");
  }
  target = resolved.get();
  return Status::Ok();
}

// The mode the new file gets: the old file's, or what creating it afresh would give.
Status SaveMode(const std::string& target, mode_t& mode) {
  struct stat old {};
  if (::stat(target.c_str(), &old) != 0) {
    if (errno != ENOENT) return Status::Error("cannot look at " + target + ": " + ErrnoText(errno));
    // The mask can only be read by setting it; it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
    return Status::Ok();
  }
  if (!S_ISREG(old.st_mode))
    return Status::Error(target + " is " + FileKindName(old.st_mode) + ", not a regular file");
  // Checked on the bits rather than by trying: a program run as root could write anyway.
  if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return Status::Error(target + " is read-only (mode " + ModeText(old.st_mode) +
                         "), so it was left as it is; make it writable to save over it");
  }
  mode = old.st_mode & 07777;
  return Status::Ok();
}

// Writes `content` to a new file beside `target` and returns its name in `temp`.
Status WriteTemporary(const std::string& target, mode_t mode, std::string_view content, std::string& temp) {
  constexpr std::string_view kSuffix = ".tmp";
  temp = target + ".XXXXXX" + std::string(kSuffix);
  // mkostemps creates with O_CREAT | O_EXCL under a name nobody could have guessed: an
  // existing file or link of that name makes it pick another rather than follow it.
  FileDescriptor file(::mkostemps(temp.data(), static_cast<int>(kSuffix.size()), O_CLOEXEC));
  if (file.get() < 0) {
    const std::string reason = ErrnoText(errno);
    temp.clear();
    return Status::Error("cannot create a temporary file beside " + target + ": " + reason +
                         "; check that its folder exists and is writable");
  }
  if (Status written = WriteAll(file.get(), content); !written.ok()) {
    return Status::Error("cannot write " + temp + ": " + written.message());
  }
  if (::fchmod(file.get(), mode) != 0)
    return Status::Error("cannot set the mode of " + temp + ": " + ErrnoText(errno));
  // On disk before it replaces the old file, so a power cut cannot leave an empty file.
  if (::fsync(file.get()) != 0) return Status::Error("cannot write " + temp + ": " + ErrnoText(errno));
  if (file.close() != 0) return Status::Error("cannot write " + temp + ": " + ErrnoText(errno));
  return Status::Ok();
}

}  // namespace

TextFileRead ReadTextFile(const std::string& path, std::size_t maxBytes) {
  TextFileRead result;
  // O_NONBLOCK: opening a named pipe would otherwise wait for a writer, for ever.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) {
    const int error = errno;
    // A path through something that is not a folder cannot name an existing file either.
    const bool missing = error == ENOENT || error == ENOTDIR;
    result.outcome = missing ? TextFileRead::Outcome::Missing : TextFileRead::Outcome::Unreadable;
    result.reason = ErrnoText(error);
    return result;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    result.outcome = TextFileRead::Outcome::Unreadable;
    result.reason = ErrnoText(errno);
    return result;
  }
  if (!S_ISREG(info.st_mode)) {
    result.outcome = TextFileRead::Outcome::Unreadable;
    result.reason = "it is " + FileKindName(info.st_mode) + ", not a regular file";
    return result;
  }
  // The size the file gives is only a first guess: it may grow meanwhile, and some files
  // report none.
  constexpr std::size_t kSmallestPiece = 4096;
  const auto size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
  const std::size_t piece = std::max(kSmallestPiece, std::min(size, maxBytes) + 1);
  if (Status read = ReadUpTo(file.get(), maxBytes, piece, result.content, result.cutShort); !read.ok()) {
    result.outcome = TextFileRead::Outcome::Unreadable;
    result.reason = read.message();
    result.content.clear();
    return result;
  }
  result.outcome = TextFileRead::Outcome::Read;
  return result;
}

Status ReplaceTextFile(const std::string& path, std::string_view content) {
  std::string target;
  if (Status found = SaveTarget(path, target); !found.ok()) return found;
  mode_t mode = 0;
  if (Status moded = SaveMode(target, mode); !moded.ok()) return moded;
  std::string temp;
  Status written = WriteTemporary(target, mode, content, temp);
  if (written.ok() && ::rename(temp.c_str(), target.c_str()) != 0) {
    written = Status::Error("cannot replace " + target + ": " + ErrnoText(errno));
  }
  if (!written.ok() && !temp.empty()) ::unlink(temp.c_str());
  return written;
}

}  // namespace orv
