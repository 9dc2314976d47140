/*
 * Checks the mount port that talks over TCP: the parsing of its address text, then a live link to
 * a listener on the loopback interface, then opens that must fail. One test thread plays both
 * ends, so the port connects first and the listener takes the connection afterwards; the kernel
 * completes the connection from the listen backlog in the meantime. Bytes due at the port are
 * awaited with Eventually, bytes due at the listener with a bounded poll, so a broken link fails a
 * test and does not hang it.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/testing/fake_clock.h"
#include "mount/port/mount_ports.h"
#include "mount/port/tcp_transport.h"
#include "pty_pair.h"

namespace orv {
namespace {

using testing::Eventually;

TEST(ParseTcpAddress, AcceptsHostAndPortOnly) {
  // Ports run from 1 to 65535, so 0 and 65536 sit just outside the range. An IPv6 host needs
  // brackets, which are stripped from the result; without them the colon before the port cannot be
  // told from those of the address.
  struct Case {
    std::string text;
    bool ok;
    std::string host, port;
  } cases[] = {
      {"tcp://127.0.0.1:4030", true, "127.0.0.1", "4030"},
      {"tcp://mount.local:10001", true, "mount.local", "10001"},
      {"tcp://[::1]:4030", true, "::1", "4030"},
      {"tcp://127.0.0.1", false, "", ""},
      {"tcp://:4030", false, "", ""},
      {"tcp://host:0", false, "", ""},
      {"tcp://host:65536", false, "", ""},
      {"tcp://host:40x", false, "", ""},
      {"tcp://::1:4030", false, "", ""},
      {"/dev/ttyUSB0", false, "", ""},
  };
  for (const auto& c : cases) {
    TcpAddress address;
    std::string error;
    EXPECT_EQ(ParseTcpAddress(c.text, address, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(address.host, c.host);
      EXPECT_EQ(address.port, c.port);
    } else {
      EXPECT_NE(error.find("tcp://HOST:PORT"), std::string::npos) << error;
    }
  }
}

// A loopback listener standing in for a network adapter on the mount.
class Listener {
 public:
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port number stays 0, so bind picks a free one; getsockname then overwrites addr with the
    // port actually chosen, which address() hands out.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len);
    ::listen(fd_, 4);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~Listener() {
    closePeer();
    ::close(fd_);
  }
  std::string address() const { return "tcp://127.0.0.1:" + std::to_string(port_); }
  // Overwrites peer_ without closing it, so closePeer() has to come before a second accept().
  bool accept() {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return false;
    peer_ = ::accept(fd_, nullptr, nullptr);
    return peer_ >= 0;
  }
  void closePeer() {
    if (peer_ >= 0) ::close(peer_);
    peer_ = -1;
  }
  // ASSERT_EQ leaves only this helper when it fails, so the calling test still runs on.
  void send(const std::string& bytes) {
    ASSERT_EQ(::send(peer_, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
  }
  // The five seconds apply to each wait, not to the whole call. On a timeout or a closed peer it
  // returns what has come so far, which the caller's comparison then shows.
  std::string receive(std::size_t count) {
    std::string got;
    while (got.size() < count) {
      pollfd p{peer_, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) break;
      char chunk[256];
      const ssize_t n = ::recv(peer_, chunk, std::min(sizeof chunk, count - got.size()), 0);
      if (n <= 0) break;
      got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
  }

 private:
  int fd_ = -1;
  int peer_ = -1;
  int port_ = 0;
};

TEST(TcpMountPort, BytesBothWaysThenPeerGoneThenBack) {
  Listener mount;
  Options options;
  options.port = mount.address();
  FakeClock clock;
  auto port = MakeMountPort(options, clock);
  ASSERT_TRUE(port->OpenPort(PortSettings{}).ok());
  ASSERT_TRUE(mount.accept());

  port->WriteText(":GR#");
  EXPECT_EQ(mount.receive(4), ":GR#");
  mount.send("12:34:56#");
  ASSERT_TRUE(Eventually([&] { return port->WaitingCount() == 9; }));
  // Leaves eight of the nine bytes unread, so the zero count after the loss shows that they go
  // with the link.
  EXPECT_EQ(port->ReadOneChar(), '1');

  mount.closePeer();
  ASSERT_TRUE(Eventually([&] { return !port->linkUp(); }));
  EXPECT_EQ(port->WaitingCount(), 0);
  EXPECT_EQ(port->SendRoom(), 0);
  EXPECT_NE(port->linkError().find(mount.address()), std::string::npos) << port->linkError();

  // The listening socket stayed open, and OpenPort is not called again: the port has to reconnect
  // by itself.
  ASSERT_TRUE(mount.accept());
  ASSERT_TRUE(Eventually([&] { return port->linkUp(); })) << port->linkError();
  EXPECT_EQ(port->linkGeneration(), 2);
  port->WriteText(":GD#");
  EXPECT_EQ(mount.receive(4), ":GD#");
}

TEST(TcpMountPort, RefusedConnectionNamesTheAddress) {
  std::string address;
  {
    // Borrows a free port number and closes its listener at the end of the block, so that
    // connecting there is refused.
    Listener gone;
    address = gone.address();
  }
  TcpMountPort port(address);
  const Status opened = port.OpenPort(PortSettings{});
  EXPECT_FALSE(opened.ok());
  EXPECT_NE(opened.message().find("cannot connect to " + address), std::string::npos) << opened.message();
  EXPECT_EQ(port.SendRoom(), 0);
}

TEST(TcpMountPort, MalformedAddressIsReportedByOpen) {
  TcpMountPort port("tcp://nowhere");
  const Status opened = port.OpenPort(PortSettings{});
  EXPECT_FALSE(opened.ok());
  EXPECT_NE(opened.message().find("tcp://HOST:PORT"), std::string::npos) << opened.message();
}

}  // namespace
}  // namespace orv
