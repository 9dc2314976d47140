#include "mount/port/mount_ports.h"

#include "mount/port/serial_transport.h"
#include "mount/port/tcp_transport.h"

namespace orv {

SerialMountPort::SerialMountPort(std::string device, std::string wireLogPath)
    : BufferedMountPort(std::make_unique<SerialTransport>(std::move(device)), std::move(wireLogPath)) {}

TcpMountPort::TcpMountPort(std::string address, std::string wireLogPath)
    : BufferedMountPort(std::make_unique<TcpTransport>(std::move(address)), std::move(wireLogPath)) {}

std::unique_ptr<MountPort> MakeMountPort(const Options& options) {
  if (IsTcpAddress(options.port)) return std::make_unique<TcpMountPort>(options.port, options.wireLog);
  return std::make_unique<SerialMountPort>(options.port, options.wireLog);
}

}  // namespace orv
