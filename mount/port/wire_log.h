#pragma once
// A transcript of everything that crosses the line to the mount, for a person to read:
// one exchange a line, with the time of day and the direction, e.g.
//   12:01:02.345 -> :GR#
//   12:01:02.410 <- 12:34:56#
// Bytes outside printable ASCII (and the backslash) appear as \xNN.
//
// Both threads record into memory under the log's own lock; only the port's I/O thread
// writes the file, so a slow disk never holds up the window.

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace orv {

// "\x06" for the ACK byte, "\xDF" for the degree sign; printable ASCII as it is.
std::string PrintableBytes(std::string_view bytes);
// "HH:MM:SS.mmm" for a time of day in seconds.
std::string WireTimeText(double secondsOfDay);

class WireLog {
 public:
  using TimeSource = std::function<double()>;  // local time of day in seconds

  // Opens (appends to) `path`, a regular file or a character device, without waiting;
  // on failure (a named pipe or a folder among them) returns null and sets `error`.
  static std::unique_ptr<WireLog> Open(const std::string& path, std::string& error,
                                       TimeSource timeOfDay = LocalTimeOfDay);
  ~WireLog();
  WireLog(const WireLog&) = delete;
  WireLog& operator=(const WireLog&) = delete;

  void sent(std::string_view bytes);
  void received(std::string_view bytes);
  // A line about the link itself (lost, reopened, overrun).
  void note(std::string_view text);
  // Ends a pending received line once the line has been quiet for `quietSeconds`, so that
  // one-character answers without a terminator still get a line of their own.
  void quiet(double quietSeconds);
  // Writes what has been recorded to the file. Called by the I/O thread only.
  void flush();

  static double LocalTimeOfDay();

 private:
  WireLog(std::FILE* file, TimeSource timeOfDay);
  void endReceivedLine();  // with mutex_ held

  std::FILE* file_;
  TimeSource timeOfDay_;
  std::mutex mutex_;
  std::string pending_;       // finished lines not yet written
  std::string receivedLine_;  // bytes of the answer being received
  double receivedStart_ = 0;
  double receivedLast_ = 0;
};

}  // namespace orv
