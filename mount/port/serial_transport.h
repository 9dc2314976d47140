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

// The USB serial devices (adapters and CDC ACM modems) the machine has now, sorted. The
// machine's own UARTs are left out: their device files exist whether or not a port does.
std::vector<std::string> UsbSerialDevices();

class SerialTransport : public ByteTransport {
 public:
  using Exists = std::function<bool(const std::string&)>;
  using Devices = std::function<std::vector<std::string>()>;

  // A named device, or (empty `device`) the first of SerialCandidates(ComNumber) that
  // exists when the port is first opened; reopens use the same device. A failure to open
  // a device so chosen says how it was chosen and which USB serial devices there are.
  explicit SerialTransport(std::string device, Exists exists = PathExists,
                           Devices devices = UsbSerialDevices);

  std::string name() const override;
  TransportOpen open(const PortSettings& settings, std::chrono::milliseconds timeout) override;
  int kernelQueued(int fd) const override;
  void release(int fd) override;

  static bool PathExists(const std::string& path);

 private:
  std::string device_;
  Exists exists_;
  Devices devices_;
  std::string chosenBy_;  // how ComPort chose device_, when no device was named
};

// Opens `path` and makes it the mount's line with `settings`.
TransportOpen OpenSerialDevice(const std::string& path, const PortSettings& settings);

}  // namespace orv
