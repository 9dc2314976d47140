#pragma once
// Keeps the bytes handed to the line at the line's own rate. A pseudo-terminal or a socket
// takes any amount at once and a USB adapter buffers far more than the mount's UART, so
// without pacing the send buffer would look empty while the mount is still receiving.

#include <chrono>
#include <cstddef>

namespace orv {

class LinePacer {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::nanoseconds;

  // `lead` is how far ahead of the line the writer may run, so that bytes go out in small
  // chunks rather than one wake-up per byte.
  LinePacer(double bytesPerSecond, Duration lead);

  // Bytes that may be handed over at `now`.
  std::size_t allowance(TimePoint now) const;
  // The earliest moment at which `want` bytes may be handed over.
  TimePoint whenAllowed(std::size_t want, TimePoint now) const;
  void sent(std::size_t count, TimePoint now);
  // When the last byte handed over has left the line.
  TimePoint lineFreeAt() const { return lineFree_; }
  Duration byteTime() const { return byteTime_; }
  // The most bytes ever allowed at once: the lead's worth.
  std::size_t maxAllowance() const { return static_cast<std::size_t>(lead_ / byteTime_); }

 private:
  Duration byteTime_;
  Duration lead_;
  TimePoint lineFree_{};
};

// Bytes a second of an asynchronous line: a start bit, the data bits, the parity bit when
// there is one and the stop bits make up each character.
double LineBytesPerSecond(int baudRate, int dataBits, char parity, int stopBits);

}  // namespace orv
