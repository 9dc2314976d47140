/*
 * Pairs the shared buffered port with a serial or TCP transport, the form of options.port deciding
 * which.
 */
#include "mount/port/mount_ports.h"

#include "mount/port/serial_transport.h"
#include "mount/port/tcp_transport.h"

namespace orv {

SerialMountPort::SerialMountPort(std::string device, std::string wireLogPath, WireLog::TimeSource wireLogTime)
    : BufferedMountPort(std::make_unique<SerialTransport>(std::move(device)), std::move(wireLogPath),
                        std::move(wireLogTime)) {}

TcpMountPort::TcpMountPort(std::string address, std::string wireLogPath, WireLog::TimeSource wireLogTime)
    : BufferedMountPort(std::make_unique<TcpTransport>(std::move(address)), std::move(wireLogPath),
                        std::move(wireLogTime)) {}

std::unique_ptr<MountPort> MakeMountPort(const Options& options, Clock& clock) {
  // The lambda holds the clock by reference, so the clock must outlive the returned port. The
  // factor turns a fraction of a day into seconds: 0.5 becomes 43200.
  WireLog::TimeSource time = [&clock] { return clock.timeOfDay() * 86400.0; };
  if (IsTcpAddress(options.port)) return std::make_unique<TcpMountPort>(options.port, options.wireLog, time);
  return std::make_unique<SerialMountPort>(options.port, options.wireLog, time);
}

}  // namespace orv
