#pragma once
// What differs between a serial device and a network link: how the link is opened and how
// bytes are handed to it. Buffering, pacing and supervision are the same for both and live
// in BufferedMountPort.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "core/ports/mount_port.h"

namespace orv {

struct TransportOpen {
  int fd = -1;        // non-blocking, ready for raw bytes; owned by the caller
  std::string error;  // what failed and what to do, when fd < 0
};

class ByteTransport {
 public:
  virtual ~ByteTransport() = default;
  // The port as the operator named it (device path or tcp://HOST:PORT), for messages.
  virtual std::string name() const = 0;
  // Opens the link. `timeout` bounds a network connect; a device opens at once.
  virtual TransportOpen open(const PortSettings& settings, std::chrono::milliseconds timeout) = 0;
  // Bytes the kernel still holds for sending, where the driver reports it.
  virtual int kernelQueued(int /*fd*/) const { return 0; }
  virtual ssize_t writeSome(int fd, const char* data, std::size_t size);
  // Closes what open() returned.
  virtual void release(int fd);
};

}  // namespace orv
