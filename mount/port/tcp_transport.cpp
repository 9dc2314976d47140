#include "mount/port/tcp_transport.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orv {
namespace {

constexpr std::string_view kScheme = "tcp://";

// Refuses a sign or a blank, which std::stoi would accept, and an empty text, on which it would
// throw.
bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Connects one resolved address within `timeout`; returns the socket or -1 with `err`.
int ConnectOne(const addrinfo& ai, std::chrono::milliseconds timeout, int& err) {
  const int fd = ::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  if (::connect(fd, ai.ai_addr, ai.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      err = errno;
      ::close(fd);
      return -1;
    }
    // The connect is still under way; the socket turns writable once it has succeeded or failed,
    // so SO_ERROR must then tell which.
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
    if (ready <= 0) {
      err = ready == 0 ? ETIMEDOUT : errno;
      ::close(fd);
      return -1;
    }
    int soError = 0;
    socklen_t len = sizeof soError;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
    if (soError != 0) {
      err = soError;
      ::close(fd);
      return -1;
    }
  }
  // Commands are a few bytes each and answers are awaited: never hold them back.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

}  // namespace

bool IsTcpAddress(const std::string& text) { return text.rfind(kScheme, 0) == 0; }

bool ParseTcpAddress(const std::string& text, TcpAddress& address, std::string& error) {
  const std::string bad =
      "bad mount address '" + text + "': expected tcp://HOST:PORT, for example tcp://192.168.0.10:4030";
  if (!IsTcpAddress(text)) {
    error = bad;
    return false;
  }
  const std::string rest = text.substr(kScheme.size());
  std::string host;
  std::string port;
  if (!rest.empty() && rest.front() == '[') {
    // For [::1]:4030 the bracket closes at index 4, which gives host ::1 and port 4030.
    const auto close = rest.find(']');
    if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':') {
      error = bad;
      return false;
    }
    host = rest.substr(1, close - 1);
    port = rest.substr(close + 2);
  } else {
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos) {
      error = bad;
      return false;
    }
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
    // An IPv6 address without brackets is refused, since its last colon could belong to the
    // address or to the port.
    if (host.find(':') != std::string::npos) {
      error = bad;
      return false;
    }
  }
  // The order matters: digits and length are checked first, so std::stoi sees at most 99999 and
  // cannot throw. Ports 0 and 70000 then fail the range test.
  if (host.empty() || !AllDigits(port) || port.size() > 5 || std::stoi(port) < 1 || std::stoi(port) > 65535) {
    error = bad;
    return false;
  }
  address = {host, port};
  return true;
}

TransportOpen TcpTransport::open(const PortSettings&, std::chrono::milliseconds timeout) {
  TcpAddress address;
  std::string error;
  if (!ParseTcpAddress(address_, address, error)) return {-1, error};

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found);
  if (rc != 0)
    return {-1, "cannot find the mount's host " + address.host + ": " + ::gai_strerror(rc) +
                    "; check the address given with --port"};
  int err = 0;
  int fd = -1;
  // Each address gets the whole timeout, so a host with two silent addresses can take twice as
  // long. The last failure is the one reported.
  for (addrinfo* ai = found; ai && fd < 0; ai = ai->ai_next) fd = ConnectOne(*ai, timeout, err);
  ::freeaddrinfo(found);
  if (fd < 0) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(timeout.count()) / 1000.0);
    const std::string why = err == ETIMEDOUT ? "no answer within " + std::string(seconds) + " s"
                                             : std::string(std::strerror(err));
    return {-1, "cannot connect to " + address_ + ": " + why +
                    "; check that the mount's network adapter is on and the address is right"};
  }
  return {fd, {}};
}

// May send fewer bytes than asked, and on a full socket buffer returns -1 with EAGAIN instead of
// waiting.
ssize_t TcpTransport::writeSome(int fd, const char* data, std::size_t size) {
  // A peer that has gone must show as a write error, not end the program with SIGPIPE.
  return ::send(fd, data, size, MSG_NOSIGNAL);
}

}  // namespace orv
