#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/testing/fake_clock.h"
#include "mount/port/mount_ports.h"
#include "pty_pair.h"

namespace orv {
namespace {

using testing::Eventually;
using testing::PtyPair;
using testing::TempDir;

std::string ReadAll(BufferedMountPort& port) {
  std::string got;
  while (port.WaitingCount() > 0) got += port.ReadOneChar();
  return got;
}

struct SerialPortTest : ::testing::Test {
  PtyPair pty;
  std::unique_ptr<SerialMountPort> port;

  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    port = std::make_unique<SerialMountPort>(pty.slavePath());
    const Status opened = port->OpenPort(PortSettings{});
    ASSERT_TRUE(opened.ok()) << opened.message();
  }
};

TEST_F(SerialPortTest, BytesTravelBothWaysUnchanged) {
  // The degree sign and the ACK byte must pass untouched: no character conversion, and raw
  // mode on the line (a fresh pseudo-terminal would echo and translate CR/LF).
  const std::string command = std::string("\x06") +
                              ":Sd +45\xDF"
                              "30:15#\r\n";
  port->WriteText(command);
  EXPECT_EQ(pty.read(command.size()), command);

  const std::string answer =
      "+45\xDF"
      "30:15#\r\x03";
  ASSERT_TRUE(pty.write(answer));
  ASSERT_TRUE(Eventually([&] { return port->WaitingCount() == static_cast<int>(answer.size()); }));
  EXPECT_EQ(ReadAll(*port), answer);
  EXPECT_EQ(port->linkGeneration(), 1);
  EXPECT_TRUE(port->linkUp());
}

TEST_F(SerialPortTest, DiscardInputDropsWhatIsWaiting) {
  ASSERT_TRUE(pty.write("110"));
  ASSERT_TRUE(Eventually([&] { return port->WaitingCount() == 3; }));
  port->DiscardInput();
  EXPECT_EQ(port->WaitingCount(), 0);
  ASSERT_TRUE(pty.write("1"));
  ASSERT_TRUE(Eventually([&] { return port->WaitingCount() == 1; }));
  EXPECT_EQ(port->ReadOneChar(), '1');
}

// The send buffer empties no faster than 9600 baud carries bytes (960 a second), so
// SendRoom tells the truth about what the mount has yet to receive even on a pty, which
// takes any amount at once.
TEST_F(SerialPortTest, SendRoomRecoversAtTheLinesRate) {
  const auto start = std::chrono::steady_clock::now();
  const std::string block(1000, 'x');
  port->WriteText(block);
  constexpr int kLead = 12;  // what the writer may run ahead of the line, with a margin
  int lowest = BufferedMountPort::kSendBufferSize;
  std::string received;
  ASSERT_TRUE(Eventually([&] {
    const int room = port->SendRoom();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int drained = room - (BufferedMountPort::kSendBufferSize - static_cast<int>(block.size()));
    EXPECT_LE(drained, 960.0 * elapsed + kLead) << "after " << elapsed << " s";
    lowest = std::min(lowest, room);
    return room == BufferedMountPort::kSendBufferSize;
  }));
  EXPECT_LT(lowest, BufferedMountPort::kSendBufferSize - 500);
  EXPECT_EQ(pty.read(block.size()), block);
}

TEST_F(SerialPortTest, TextLongerThanTheRoomIsNotQueuedAtAll) {
  port->WriteText(std::string(BufferedMountPort::kSendBufferSize, 'a'));
  port->WriteText(std::string(100, 'b'));
  EXPECT_EQ(pty.read(BufferedMountPort::kSendBufferSize),
            std::string(BufferedMountPort::kSendBufferSize, 'a'));
  port->WriteText("c");
  EXPECT_EQ(pty.read(1), "c");
}

// Like a UART overrun: bytes beyond 4096 are lost, the ones kept are the oldest, and the
// line keeps being read so that what comes after the reader catches up is fresh.
TEST_F(SerialPortTest, ReceiveBufferKeepsTheFirst4096AndDropsTheRest) {
  std::string flood;
  for (int i = 0; i < 5000; ++i) flood += static_cast<char>('a' + i % 26);
  ASSERT_TRUE(pty.write(flood));
  ASSERT_TRUE(
      Eventually([&] { return port->droppedBytes() == 5000 - BufferedMountPort::kReceiveBufferSize; }));
  EXPECT_EQ(port->WaitingCount(), BufferedMountPort::kReceiveBufferSize);
  EXPECT_EQ(ReadAll(*port), flood.substr(0, BufferedMountPort::kReceiveBufferSize));
  ASSERT_TRUE(pty.write("Z#"));
  ASSERT_TRUE(Eventually([&] { return port->WaitingCount() == 2; }));
  EXPECT_EQ(ReadAll(*port), "Z#");
}

TEST_F(SerialPortTest, ClosingDrainsWhatIsQueuedFirst) {
  const std::string quit = ":FQ#:Q#" + std::string(200, '.');
  port->WriteText(quit);
  port->drainAndClose(std::chrono::seconds(5));
  EXPECT_EQ(pty.read(quit.size()), quit);
  EXPECT_FALSE(port->linkUp());
  EXPECT_EQ(port->SendRoom(), 0);
}

TEST_F(SerialPortTest, SecondOpenOfTheSameDeviceIsRefused) {
  SerialMountPort second(pty.slavePath());
  const Status opened = second.OpenPort(PortSettings{});
  EXPECT_FALSE(opened.ok());
  EXPECT_NE(opened.message().find(pty.slavePath()), std::string::npos) << opened.message();
  EXPECT_NE(opened.message().find("in use"), std::string::npos) << opened.message();
}

// The simulator holds its end of the pty open for good: the exclusive mark must go with
// the port, or the next program to open the pty (as a user, not root) is refused.
TEST(SerialPortExclusive, MarkIsClearedOnClose) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  const int held = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(held, 0);
  auto exclusive = [&] {
    int flag = -1;
    EXPECT_EQ(::ioctl(held, TIOCGEXCL, &flag), 0);
    return flag;
  };
  {
    SerialMountPort port(pty.slavePath());
    ASSERT_TRUE(port.OpenPort(PortSettings{}).ok());
    EXPECT_EQ(exclusive(), 1);
  }
  EXPECT_EQ(exclusive(), 0);
  ::close(held);
}

// A pulled adapter or a simulator that restarts: the port goes quiet instead of failing,
// says why, and comes back on the same path with a new generation.
TEST(SerialPortLink, HangUpThenReopenOnTheSamePath) {
  TempDir dir;
  const std::string link = dir.file("mount");
  auto first = std::make_unique<PtyPair>();
  ASSERT_TRUE(first->ok());
  std::filesystem::create_symlink(first->slavePath(), link);

  SerialMountPort port(link);
  ASSERT_TRUE(port.OpenPort(PortSettings{}).ok());
  ASSERT_TRUE(first->write("12"));
  ASSERT_TRUE(Eventually([&] { return port.WaitingCount() == 2; }));

  first->hangUp();
  ASSERT_TRUE(Eventually([&] { return !port.linkUp(); }));
  EXPECT_EQ(port.WaitingCount(), 0);
  EXPECT_EQ(port.SendRoom(), 0);
  EXPECT_NE(port.linkError().find(link), std::string::npos) << port.linkError();
  EXPECT_EQ(port.linkGeneration(), 1);
  port.WriteText(":GR#");  // goes nowhere, and does no harm

  PtyPair second;
  ASSERT_TRUE(second.ok());
  const std::string fresh = dir.file("mount.new");
  std::filesystem::create_symlink(second.slavePath(), fresh);
  std::filesystem::rename(fresh, link);
  ASSERT_TRUE(Eventually([&] { return port.linkUp(); })) << port.linkError();
  EXPECT_EQ(port.linkGeneration(), 2);
  EXPECT_EQ(port.linkError(), "");
  EXPECT_EQ(port.WaitingCount(), 0);

  port.WriteText(":GD#");
  EXPECT_EQ(second.read(4), ":GD#");
  ASSERT_TRUE(second.write("#"));
  ASSERT_TRUE(Eventually([&] { return port.WaitingCount() == 1; }));
}

// The program drops a link whose device does not answer as a mount: nothing more goes to
// it, the reason is the link's error, and the port tries the path again as after a loss.
TEST_F(SerialPortTest, ADroppedLinkIsClosedAndRetried) {
  port->dropLink("the device does not answer as a mount");
  EXPECT_FALSE(port->linkUp());
  EXPECT_EQ(port->SendRoom(), 0);
  port->WriteText(":GR#");
  ASSERT_TRUE(Eventually([&] {
    return port->linkError().find("does not answer as a mount") != std::string::npos;
  })) << port->linkError();
  ASSERT_TRUE(Eventually([&] { return port->linkUp(); })) << port->linkError();
  EXPECT_EQ(port->linkGeneration(), 2);
  port->WriteText(":GD#");
  EXPECT_EQ(pty.read(4), ":GD#");
}

TEST(SerialPortOpen, FailuresNameThePortAndWhatToDo) {
  struct Case {
    std::string device;
    std::string says;
  } cases[] = {
      {"/dev/ttyUSB-none", "cannot open /dev/ttyUSB-none: no such device"},
      {"/dev/null", "/dev/null is not a serial device"},
  };
  for (const auto& c : cases) {
    SerialMountPort port(c.device);
    const Status opened = port.OpenPort(PortSettings{});
    EXPECT_FALSE(opened.ok());
    EXPECT_NE(opened.message().find(c.says), std::string::npos) << opened.message();
    EXPECT_NE(opened.message().find("--port"), std::string::npos) << opened.message();
    EXPECT_EQ(port.WaitingCount(), 0);
    EXPECT_EQ(port.SendRoom(), 0);
    EXPECT_FALSE(port.linkUp());
    port.WriteText(":Q#");
  }
}

TEST(SerialPortWireLog, RecordsBothDirections) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  TempDir dir;
  const std::string logPath = dir.file("wire.log");
  {
    SerialMountPort port(pty.slavePath(), logPath);
    ASSERT_TRUE(port.OpenPort(PortSettings{}).ok());
    port.WriteText(":GR#");
    EXPECT_EQ(pty.read(4), ":GR#");
    ASSERT_TRUE(pty.write("12:34:56#"));
    ASSERT_TRUE(Eventually([&] { return port.WaitingCount() == 9; }));
  }
  std::ifstream in(logPath);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_NE(all.str().find(" -> :GR#\n"), std::string::npos) << all.str();
  EXPECT_NE(all.str().find(" <- 12:34:56#\n"), std::string::npos) << all.str();
}

// The program's own port stamps the transcript with the clock port's time of day, so the
// wire log and the message log agree, under the fake clock too.
TEST(SerialPortWireLog, StampsLinesWithTheClockPort) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  TempDir dir;
  Options options;
  options.port = pty.slavePath();
  options.wireLog = dir.file("wire.log");
  FakeClock clock(((3 * 60 + 4) * 60 + 5.25) / 86400.0);  // 03:04:05.250
  {
    std::unique_ptr<MountPort> port = MakeMountPort(options, clock);
    ASSERT_TRUE(port->OpenPort(PortSettings{}).ok());
    port->WriteText(":GR#");
    EXPECT_EQ(pty.read(4), ":GR#");
  }
  std::ifstream in(options.wireLog);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_NE(all.str().find("03:04:05.250 -> :GR#\n"), std::string::npos) << all.str();
}

}  // namespace
}  // namespace orv
