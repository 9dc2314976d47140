/*
 * Finds, opens and configures a serial device and words each failure for the operator.
 * SerialTransport::open settles on a path, once, and passes it to OpenSerialDevice, which locks
 * the device, marks it exclusive and then lets Configure set the line. A step that fails closes
 * the descriptor before its message is returned, so a caller holds either a usable descriptor or
 * an error text. release() undoes the exclusive mark before closing.
 */
#include "mount/port/serial_transport.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace orv {
namespace {

std::string OpenFailure(const std::string& path, int err) {
  const std::string head = "cannot open " + path + ": ";
  switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return head + "no such device; connect the mount's cable or give the right device with --port";
    case EACCES:
    case EPERM:
      return head + "permission denied; add your user to the dialout group (then log in again)";
    case EBUSY:
      return head + "the port is in use by another program; close that program";
    default:
      return head + std::strerror(err) + "; check the cable and the device name given with --port";
  }
}

// Leaves `speed` unset when it returns false, so the caller must check the result before using it.
bool BaudConstant(int baud, speed_t& speed) {
  switch (baud) {
    case 1200:
      speed = B1200;
      return true;
    case 2400:
      speed = B2400;
      return true;
    case 4800:
      speed = B4800;
      return true;
    case 9600:
      speed = B9600;
      return true;
    case 19200:
      speed = B19200;
      return true;
    case 38400:
      speed = B38400;
      return true;
    case 57600:
      speed = B57600;
      return true;
    case 115200:
      speed = B115200;
      return true;
    default:
      return false;
  }
}

// A pseudo-terminal and some adapters have no modem lines; that is no reason to fail.
bool ModemLineRefused(int err) { return err == ENOTTY || err == EINVAL || err == ENOSYS || err == EIO; }

// Returns an empty string on success, otherwise the message for the operator. The descriptor stays
// open either way; closing it is the caller's part.
std::string Configure(int fd, const std::string& path, const PortSettings& s) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) {
    // The path opened but is no terminal, as with an ordinary file, so the advice is to name
    // another device.
    if (errno == ENOTTY || errno == EINVAL)
      return path + " is not a serial device; give the mount's serial device with --port";
    return "cannot read the settings of " + path + ": " + std::strerror(errno);
  }
  speed_t speed;
  if (!BaudConstant(s.BaudRate, speed)) return "unsupported baud rate " + std::to_string(s.BaudRate);
  ::cfmakeraw(&tio);
  // The settings read above may come from an earlier user of the device. Clearing these bits first
  // lets the code below only add what is asked for; a leftover CSTOPB, for instance, would keep
  // two stop bits.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  switch (s.Databits) {
    case 5:
      tio.c_cflag |= CS5;
      break;
    case 6:
      tio.c_cflag |= CS6;
      break;
    case 7:
      tio.c_cflag |= CS7;
      break;
    // Any value other than 5, 6 or 7 ends up as 8 data bits, without an error.
    default:
      tio.c_cflag |= CS8;
      break;
  }
  if (s.Parity == 'E' || s.Parity == 'e') tio.c_cflag |= PARENB;
  // PARODD only selects the kind of parity; PARENB is what turns it on. Letters other than E and O
  // leave parity off.
  if (s.Parity == 'O' || s.Parity == 'o') tio.c_cflag |= PARENB | PARODD;
  if (s.Stopbits == 2) tio.c_cflag |= CSTOPB;
  if (s.FlowControl) tio.c_cflag |= CRTSCTS;
  // CLOCAL makes the driver ignore carrier detect, so a cable without that line still works; CREAD
  // enables the receiver.
  tio.c_cflag |= CLOCAL | CREAD;
  // With software flow control on, the driver would take the bytes 0x11 and 0x13 as XON and XOFF
  // instead of passing them through as data.
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // VMIN 1 makes a read with nothing waiting fail with EAGAIN, so that a read of 0 bytes
  // can only mean a hang-up.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0)
    return "cannot set the line settings of " + path + ": " + std::strerror(errno);
  ::tcflush(fd, TCIOFLUSH);

  int dtr = TIOCM_DTR;
  // Sets or clears DTR alone, leaving the other modem lines as they are.
  if (::ioctl(fd, s.DTR ? TIOCMBIS : TIOCMBIC, &dtr) != 0 && !ModemLineRefused(errno))
    return "cannot set the DTR line of " + path + ": " + std::strerror(errno);
  return {};
}

std::string Listed(const std::vector<std::string>& paths) {
  std::string list;
  for (const auto& path : paths) list += (list.empty() ? "" : ", ") + path;
  return list;
}

// What a user who named no device needs to know to name the right one.
std::string DevicesText(const std::vector<std::string>& devices) {
  if (devices.empty()) return "No USB serial adapter is plugged in (no /dev/ttyUSB* or /dev/ttyACM*)";
  return "USB serial devices present: " + Listed(devices) + "; give the mount's with --port";
}

}  // namespace

std::vector<std::string> UsbSerialDevices() {
  std::vector<std::string> found;
  // Passing an error code makes a /dev that cannot be opened give an empty list instead of an
  // exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("ttyUSB") || name.starts_with("ttyACM")) found.push_back(entry.path().string());
  }
  // Directory order is unspecified. The sort is by text, so ttyACM0 comes before ttyUSB0, and
  // ttyUSB10 before ttyUSB2.
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<std::string> SerialCandidates(int comNumber) {
  // ComPort counts from 1 and device files from 0: ComPort 3 gives /dev/ttyUSB2, /dev/ttyACM2 and
  // /dev/ttyS2.
  const std::string n = std::to_string(comNumber - 1);
  return {"/dev/ttyUSB" + n, "/dev/ttyACM" + n, "/dev/ttyS" + n};
}

bool SerialTransport::PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

SerialTransport::SerialTransport(std::string device, Exists exists, Devices devices)
    : device_(std::move(device)), exists_(std::move(exists)), devices_(std::move(devices)) {}

std::string SerialTransport::name() const {
  return device_.empty() ? std::string("the serial port") : device_;
}

TransportOpen SerialTransport::open(const PortSettings& settings, std::chrono::milliseconds) {
  if (device_.empty()) {
    // A ComPort of 0 would otherwise lead to names such as /dev/ttyUSB-1.
    if (settings.ComNumber < 1)
      return {-1, "ComPort " + std::to_string(settings.ComNumber) +
                      " is not a port number; set ComPort to 1 or more, or give --port"};
    const auto candidates = SerialCandidates(settings.ComNumber);
    for (const auto& path : candidates) {
      if (exists_(path)) {
        // Kept even if the open below fails, so later calls skip the search and try this same path
        // again.
        device_ = path;
        break;
      }
    }
    if (device_.empty()) {
      return {-1, "no serial port found for ComPort " + std::to_string(settings.ComNumber) + " (tried " +
                      Listed(candidates) + "); connect the mount or give --port. " + DevicesText(devices_())};
    }
    chosenBy_ = "no --port given, so ComPort " + std::to_string(settings.ComNumber) + " chose " + device_ +
                ", the first that exists of " + Listed(candidates);
  }
  TransportOpen opened = OpenSerialDevice(device_, settings);
  // chosenBy_ is empty when the operator named the device, and the plain error is then enough.
  if (opened.fd < 0 && !chosenBy_.empty())
    opened.error = chosenBy_ + "; " + opened.error + ". " + DevicesText(devices_());
  return opened;
}

TransportOpen OpenSerialDevice(const std::string& path, const PortSettings& settings) {
  // O_NONBLOCK keeps the open from waiting for a carrier and later reads and writes from blocking;
  // O_NOCTTY keeps the device from becoming the controlling terminal.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {-1, OpenFailure(path, errno)};
  // The advisory lock keeps a second copy of this program out even when run as root, which
  // TIOCEXCL does not stop; TIOCEXCL keeps other programs out.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    // EBUSY is passed in place of the lock's own error to select the "in use by another program"
    // text.
    return {-1, OpenFailure(path, EBUSY)};
  }
  if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY && errno != EINVAL) {
    // Saved first because close() may overwrite errno.
    const int err = errno;
    ::close(fd);
    return {-1, OpenFailure(path, err)};
  }
  const std::string problem = Configure(fd, path, settings);
  if (!problem.empty()) {
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return {-1, problem};
  }
  return {fd, {}};
}

void SerialTransport::release(int fd) {
  // The exclusive mark outlives this descriptor while anyone else holds the device open
  // (the simulator holds its pty open all along), and would keep the next client out.
  ::ioctl(fd, TIOCNXCL);
  ::close(fd);
}

int SerialTransport::kernelQueued(int fd) const {
  int queued = 0;
  // A driver that cannot report its queue counts as holding nothing.
  if (::ioctl(fd, TIOCOUTQ, &queued) != 0) return 0;
  return queued;
}

}  // namespace orv
