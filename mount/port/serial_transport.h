#pragma once
// A serial device (or pseudo-terminal) set up as the mount's line: raw bytes, 9600 8N1 by
// default, no flow control, modem lines ignored, DTR held off, opened exclusively.

#include <functional>
#include <string>
#include <vector>

#include "mount/port/byte_transport.h"

namespace orv {

// The devices tried, in order, for ComPort n when no port was named: USB serial adapters,
// USB modems (CDC ACM), then the machine's own UARTs, all numbered from 0.
std::vector<std::string> SerialCandidates(int comNumber);

class SerialTransport : public ByteTransport {
 public:
  using Exists = std::function<bool(const std::string&)>;

  // A named device, or (empty `device`) the first of SerialCandidates(ComNumber) that
  // exists when the port is first opened; reopens use the same device.
  explicit SerialTransport(std::string device, Exists exists = PathExists);

  std::string name() const override;
  TransportOpen open(const PortSettings& settings, std::chrono::milliseconds timeout) override;
  int kernelQueued(int fd) const override;
  void release(int fd) override;

  static bool PathExists(const std::string& path);

 private:
  std::string device_;
  Exists exists_;
};

// Opens `path` and makes it the mount's line with `settings`.
TransportOpen OpenSerialDevice(const std::string& path, const PortSettings& settings);

}  // namespace orv
