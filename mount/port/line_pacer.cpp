/*
 * Tracks the line as one moment, lineFree_, when the bytes already handed over will have left it;
 * sent() moves that moment on, and the other methods measure the permitted lead against it.
 */
#include "mount/port/line_pacer.h"

#include <algorithm>

namespace orv {

LinePacer::LinePacer(double bytesPerSecond, Duration lead)
    : byteTime_(std::chrono::round<Duration>(std::chrono::duration<double>(1.0 / bytesPerSecond))),
      lead_(lead) {}

std::size_t LinePacer::allowance(TimePoint now) const {
  const Duration ahead = std::max(lineFree_, now) - now;
  if (ahead >= lead_) return 0;
  return static_cast<std::size_t>((lead_ - ahead) / byteTime_);
}

LinePacer::TimePoint LinePacer::whenAllowed(std::size_t want, TimePoint now) const {
  const TimePoint at = lineFree_ - lead_ + byteTime_ * static_cast<Duration::rep>(want);
  return std::max(at, now);
}

void LinePacer::sent(std::size_t count, TimePoint now) {
  // Counting from now after an idle spell keeps unused time from building up into a burst.
  lineFree_ = std::max(lineFree_, now) + byteTime_ * static_cast<Duration::rep>(count);
}

double LineBytesPerSecond(int baudRate, int dataBits, char parity, int stopBits) {
  const int parityBits = (parity == 'N' || parity == 'n') ? 0 : 1;
  // For 9600 8N1 this is 9600 / (1 + 8 + 0 + 1) = 960.
  return static_cast<double>(baudRate) / (1 + dataBits + parityBits + stopBits);
}

}  // namespace orv
