#pragma once
// The serial port on a pseudo-terminal whose other end the benchmark reads as the mount
// would: what both line benchmarks stand on.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "mount/port/mount_ports.h"

class PtyLine {
 public:
  PtyLine() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      error_ = "no pseudo-terminal";
      return;
    }
    port_ = std::make_unique<orv::SerialMountPort>(::ptsname(master_));
    if (!port_->OpenPort(orv::PortSettings{}).ok()) error_ = "cannot open the pty";
  }
  ~PtyLine() {
    if (port_) port_->drainAndClose(std::chrono::milliseconds(0));
    if (master_ >= 0) ::close(master_);
  }
  PtyLine(const PtyLine&) = delete;
  PtyLine& operator=(const PtyLine&) = delete;

  // Empty when the line is open.
  const std::string& error() const { return error_; }
  orv::SerialMountPort& port() { return *port_; }
  // The mount's end.
  int master() const { return master_; }

 private:
  int master_ = -1;
  std::unique_ptr<orv::SerialMountPort> port_;
  std::string error_;
};
