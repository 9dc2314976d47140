// Texts of which only the newest matters (goto targets) through the buffered port, on a
// line that takes bytes only when the test lets it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <string>

#include "mount/port/buffered_mount_port.h"
#include "pty_pair.h"

namespace orv {
namespace {

using testing::Eventually;

// A line that carries at most `budget` more bytes, then holds the rest back as a busy
// line does; everything carried is kept for the test to read.
class HeldLine : public ByteTransport {
 public:
  struct Shared {
    std::mutex mutex;
    std::string carried;
    std::size_t budget = 0;
    bool broken = false;  // the next write fails as a pulled adapter's does
    int peer = -1;
  };
  explicit HeldLine(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  std::string name() const override { return "held line"; }
  TransportOpen open(const PortSettings&, std::chrono::milliseconds) override {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
      return {-1, "socketpair"};
    shared_->peer = ends[1];
    return {ends[0], {}};
  }
  ssize_t writeSome(int, const char* data, std::size_t size) override {
    std::lock_guard lock(shared_->mutex);
    if (shared_->broken) {
      errno = EIO;
      return -1;
    }
    const std::size_t n = std::min(size, shared_->budget);
    if (n == 0) {
      errno = EAGAIN;
      return -1;
    }
    shared_->carried.append(data, n);
    shared_->budget -= n;
    return static_cast<ssize_t>(n);
  }
  void release(int fd) override {
    ::close(fd);
    ::close(shared_->peer);
  }

 private:
  std::shared_ptr<Shared> shared_;
};

class LatestTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    port = std::make_unique<BufferedMountPort>(std::make_unique<HeldLine>(line));
    const Status opened = port->OpenPort(PortSettings{});
    ASSERT_TRUE(opened.ok()) << opened.message();
  }
  void carry(std::size_t bytes) {
    std::lock_guard lock(line->mutex);
    line->budget += bytes;
  }
  std::string carried() {
    std::lock_guard lock(line->mutex);
    return line->carried;
  }
  // Lets the line carry everything and waits until `expected` has gone out.
  bool drainsTo(const std::string& expected) {
    carry(1 << 20);
    return Eventually([&] { return carried().size() >= expected.size() && port->SendRoom() == 2048; }) &&
           carried() == expected;
  }

  std::shared_ptr<HeldLine::Shared> line = std::make_shared<HeldLine::Shared>();
  std::unique_ptr<BufferedMountPort> port;
};

const std::string GotoA =
    ":Sr 01:00:00#:Sd +10\xDF"
    "00:00#:MS#";
const std::string GotoB =
    ":Sr 01:00:05#:Sd +10\xDF"
    "01:00#:MS#";
const std::string GotoC =
    ":Sr 01:00:10#:Sd +10\xDF"
    "02:00#:MS#";

TEST_F(LatestTextTest, AGotoWaitingForTheLineGivesItsPlaceToTheNewerOne) {
  port->WriteText(":GR#:GD#");
  port->WriteLatest("goto", GotoA);
  port->WriteLatest("goto", GotoB);
  port->WriteText(":F+#");
  port->WriteLatest("goto", GotoC);
  EXPECT_EQ(port->replacedCount(), 2);
  // Only the newest target goes, where the first stood in the queue.
  EXPECT_TRUE(drainsTo(":GR#:GD#" + GotoC + ":F+#")) << carried();
}

TEST_F(LatestTextTest, AGotoBegunOnTheLineIsSentWholeAndTheNextFollowsIt) {
  port->WriteLatest("goto", GotoA);
  carry(5);
  ASSERT_TRUE(Eventually([&] { return carried().size() == 5; }));
  port->WriteLatest("goto", GotoB);
  port->WriteLatest("goto", GotoC);
  EXPECT_EQ(port->replacedCount(), 1);
  EXPECT_TRUE(drainsTo(GotoA + GotoC)) << carried();
}

TEST_F(LatestTextTest, TextsOfAnotherKindAndPlainTextsAreNeverReplaced) {
  port->WriteText(":GR#");
  port->WriteLatest("goto", GotoA);
  port->WriteLatest("focus", ":F+#");
  port->WriteText(GotoB);
  EXPECT_EQ(port->replacedCount(), 0);
  EXPECT_TRUE(drainsTo(":GR#" + GotoA + ":F+#" + GotoB)) << carried();
}

TEST_F(LatestTextTest, AReplacementNeedsRoomOnlyForWhatItAdds) {
  const std::string filler(BufferedMountPort::kSendBufferSize - GotoA.size(), 'x');
  port->WriteText(filler);
  port->WriteLatest("goto", GotoA);
  ASSERT_EQ(port->SendRoom(), 0);
  port->WriteLatest("goto", GotoB);
  EXPECT_EQ(port->replacedCount(), 1);
  EXPECT_EQ(port->SendRoom(), 0);
  // Two seconds of line time are left queued; the line is cut rather than waited for.
  {
    std::lock_guard lock(line->mutex);
    line->broken = true;
    line->budget = 1;
  }
  EXPECT_TRUE(Eventually([&] { return !port->linkUp(); }));
}

}  // namespace
}  // namespace orv
