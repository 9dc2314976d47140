#include "mount/port/wire_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>

#include "core/file_kind.h"

namespace orv {

std::string PrintableBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

std::string WireTimeText(double secondsOfDay) {
  auto ms = static_cast<long long>(std::floor(secondsOfDay * 1000.0));
  ms %= 86'400'000LL;
  if (ms < 0) ms += 86'400'000LL;
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", ms / 3'600'000, ms / 60'000 % 60,
                ms / 1000 % 60, ms % 1000);
  return text;
}

double WireLog::LocalTimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         std::chrono::duration<double>(sinceSecond).count();
}

namespace {

// Why `path` will not do as a wire log, or empty when it will: a regular file, or a
// character device such as a terminal or /dev/stderr. A named pipe would hold up the
// start, and later the line, whenever nothing reads it.
std::string RefusedKind(mode_t mode) {
  if (S_ISREG(mode) || S_ISCHR(mode)) return {};
  return "it is " + FileKindName(mode) + ", not a regular file or a terminal";
}

std::string OpenFailure(const std::string& path, const std::string& reason) {
  return "cannot write the wire log " + path + ": " + reason +
         "; give a writable file or a terminal with --wire-log";
}

// Checks what the opened `fd` turned out to be, and makes its writes wait again, as the
// I/O thread's writes to a slow terminal may, like those to a slow disk. Empty when it
// will do as a wire log, else why not.
std::string CheckOpened(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::strerror(errno);
  if (std::string refused = RefusedKind(info.st_mode); !refused.empty()) return refused;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return std::strerror(errno);
  return {};
}

}  // namespace

std::unique_ptr<WireLog> WireLog::Open(const std::string& path, std::string& error, TimeSource timeOfDay) {
  // Looked at first so that a pipe is named as such: opening one without a reader fails
  // with a less telling reason, and with a reader it would open.
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (std::string refused = RefusedKind(info.st_mode); !refused.empty()) {
      error = OpenFailure(path, refused);
      return nullptr;
    }
  }
  // O_NONBLOCK: whatever stands there by now, opening it cannot wait.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = OpenFailure(path, std::strerror(errno));
    return nullptr;
  }
  std::string refused = CheckOpened(fd);
  std::FILE* file = refused.empty() ? ::fdopen(fd, "a") : nullptr;
  if (!file) {
    if (refused.empty()) refused = std::strerror(errno);
    ::close(fd);
    error = OpenFailure(path, refused);
    return nullptr;
  }
  return std::unique_ptr<WireLog>(new WireLog(file, std::move(timeOfDay)));
}

WireLog::WireLog(std::FILE* file, TimeSource timeOfDay) : file_(file), timeOfDay_(std::move(timeOfDay)) {}

WireLog::~WireLog() {
  {
    std::lock_guard lock(mutex_);
    endReceivedLine();
  }
  flush();
  std::fclose(file_);
}

void WireLog::sent(std::string_view bytes) {
  const double now = timeOfDay_();
  std::lock_guard lock(mutex_);
  endReceivedLine();
  pending_ += WireTimeText(now) + " -> " + PrintableBytes(bytes) + "\n";
}

void WireLog::received(std::string_view bytes) {
  const double now = timeOfDay_();
  std::lock_guard lock(mutex_);
  for (const char ch : bytes) {
    if (receivedLine_.empty()) receivedStart_ = now;
    receivedLine_ += ch;
    if (ch == '#') endReceivedLine();
  }
  receivedLast_ = now;
}

void WireLog::note(std::string_view text) {
  const double now = timeOfDay_();
  std::lock_guard lock(mutex_);
  endReceivedLine();
  pending_ += WireTimeText(now) + " -- " + std::string(text) + "\n";
}

void WireLog::quiet(double quietSeconds) {
  const double now = timeOfDay_();
  std::lock_guard lock(mutex_);
  // A time of day runs backwards at midnight; treat that as quiet too.
  if (!receivedLine_.empty() && (now - receivedLast_ >= quietSeconds || now < receivedLast_))
    endReceivedLine();
}

void WireLog::endReceivedLine() {
  if (receivedLine_.empty()) return;
  pending_ += WireTimeText(receivedStart_) + " <- " + PrintableBytes(receivedLine_) + "\n";
  receivedLine_.clear();
}

void WireLog::flush() {
  std::string lines;
  {
    std::lock_guard lock(mutex_);
    lines.swap(pending_);
  }
  if (lines.empty()) return;
  std::fwrite(lines.data(), 1, lines.size(), file_);
  std::fflush(file_);
}

}  // namespace orv
