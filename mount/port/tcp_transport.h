#pragma once
// An LX200 link over TCP, as network adapters and mount servers offer it: the same bytes as
// on the serial line, to tcp://HOST:PORT.

#include <string>

#include "mount/port/byte_transport.h"

namespace orv {

struct TcpAddress {
  std::string host;
  std::string port;
};

// Reads "tcp://HOST:PORT" (HOST may be a name, an IPv4 address or [IPv6]). False with
// `error` set when the text is not of that form.
bool ParseTcpAddress(const std::string& text, TcpAddress& address, std::string& error);
bool IsTcpAddress(const std::string& text);

class TcpTransport : public ByteTransport {
 public:
  explicit TcpTransport(std::string address) : address_(std::move(address)) {}

  std::string name() const override { return address_; }
  TransportOpen open(const PortSettings& settings, std::chrono::milliseconds timeout) override;
  ssize_t writeSome(int fd, const char* data, std::size_t size) override;

 private:
  std::string address_;
};

}  // namespace orv
