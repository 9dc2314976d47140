#pragma once
// The real mount ports: a serial device (or pseudo-terminal) and a TCP link, and the choice
// between them from the command line.

#include <memory>
#include <string>

#include "core/context.h"
#include "mount/port/buffered_mount_port.h"

namespace orv {

class SerialMountPort : public BufferedMountPort {
 public:
  // `device` empty: chosen from PortSettings.ComNumber when the port is opened.
  explicit SerialMountPort(std::string device, std::string wireLogPath = {},
                           WireLog::TimeSource wireLogTime = WireLog::LocalTimeOfDay);
};

class TcpMountPort : public BufferedMountPort {
 public:
  // `address` is tcp://HOST:PORT; a malformed one is reported by OpenPort.
  explicit TcpMountPort(std::string address, std::string wireLogPath = {},
                        WireLog::TimeSource wireLogTime = WireLog::LocalTimeOfDay);
};

// options.port: a device path, tcp://HOST:PORT, or empty for the device that ComPort picks
// (see SerialCandidates). options.wireLog: the transcript file, or empty for none, its lines
// stamped with `clock`'s time of day.
std::unique_ptr<MountPort> MakeMountPort(const Options& options, Clock& clock);

}  // namespace orv
