// The real serial port code against the simulated mount, over a real pseudo-terminal.

#include <gtest/gtest.h>

#include "mount/port/mount_ports.h"
#include "pty_pair.h"
#include "sim/lx200/lx200_server.h"
#include "sim/lx200/lx200_text.h"

namespace orv {
namespace {

using testing::Eventually;

// The order of the members matters: each is built from those above it, and they are destroyed in
// reverse, so the port goes before the server, the server before the mount, and the folder last.
struct PortAgainstSimulator : ::testing::Test {
  ::orv::testing::TempDir dir;
  std::string link = dir.file("lx200");
  sim::SimConfig config = [] {
    sim::SimConfig c;
    // At this rate the 30 degrees from Dec 80 to 50 take about 0.6 s, short enough to wait for and
    // long enough to be seen slewing.
    c.gotoRateDegPerSec = 50.0;
    c.startDecDeg = 80.0;
    return c;
  }();
  sim::Lx200Simulator mount{config};
  sim::Lx200Server server{mount, [this] {
                            sim::ServerOptions o;
                            o.linkPath = link;
                            return o;
                          }()};
  SerialMountPort port{link};

  void SetUp() override {
    // The server comes first, since the port opens the path that the server was given for its
    // link.
    const Status started = server.start();
    ASSERT_TRUE(started.ok()) << started.message();
    const Status opened = port.OpenPort(PortSettings{});
    ASSERT_TRUE(opened.ok()) << opened.message();
  }

  // Sends `command` and collects the answer up to its `terminators`-th "#".
  std::string ask(const std::string& command, int terminators = 1) {
    port.WriteText(command);
    std::string answer;
    // Takes all waiting characters on each try. If the wait runs out, the partial answer is
    // returned, so the caller's comparison shows what did arrive.
    Eventually([&] {
      while (port.WaitingCount() > 0) {
        answer += port.ReadOneChar();
        if (answer.back() == '#') --terminators;
      }
      return terminators <= 0;
    });
    return answer;
  }
  // For answers that do not end in "#", such as "P" or the digits after a goto; it waits for a
  // number of characters instead.
  std::string askDigits(const std::string& command, std::size_t count) {
    port.WriteText(command);
    std::string answer;
    Eventually([&] {
      while (port.WaitingCount() > 0) answer += port.ReadOneChar();
      return answer.size() >= count;
    });
    return answer;
  }
};

TEST_F(PortAgainstSimulator, PositionQueryRoundTrip) {
  const sim::Pointing p = mount.current();
  EXPECT_EQ(ask(":GR#"), sim::RaText(p.raHours, false) + "#");
  // ":U#" switches to the long format and sends no answer of its own, so one "#" is still the end.
  EXPECT_EQ(ask(":U#:GR#"), sim::RaText(p.raHours, true) + "#");
  EXPECT_EQ(ask(":GD#"), sim::DecText(p.decDeg, true) + "#");
  EXPECT_EQ(askDigits("\x06", 1), "P");
}

TEST_F(PortAgainstSimulator, GotoSlewsAndArrives) {
  const std::string ra = sim::RaText(mount.current().raHours, true);
  // Each of the three commands answers one digit: 1 and 1 for the accepted RA and Dec, 0 for a
  // slew that starts. The literals are split after \xDF because the hex escape would otherwise
  // take in the following zeros.
  EXPECT_EQ(askDigits(":Sr " + ra +
                          "#:Sd +50\xDF"
                          "00:00#:MS#",
                      3),
            "110");
  EXPECT_TRUE(mount.current().slewing);
  ASSERT_TRUE(Eventually([&] { return !mount.current().slewing; }));
  EXPECT_EQ(ask(":U#:GD#"),
            "+50\xDF"
            "00:00#");
  // The home target as the program sends it: the sidereal time without its "#", and the
  // equator in the standard Dec form.
  const std::string lst = ask(":GS#");
  EXPECT_EQ(askDigits(":Sr " + lst.substr(0, lst.size() - 1) +
                          "#:Sd +00\xDF"
                          "00:00#:MS#",
                      3),
            "110");
  ASSERT_TRUE(Eventually([&] { return !mount.current().slewing; }));
  EXPECT_NEAR(mount.current().decDeg, 0.0, 1e-9);
}

TEST_F(PortAgainstSimulator, DroppedLinkComesBackOnTheSameLink) {
  EXPECT_EQ(port.linkGeneration(), 1);
  server.dropLink(std::chrono::milliseconds(200));
  // The drop must be seen first, or the wait for linkUp could succeed on the old link.
  ASSERT_TRUE(Eventually([&] { return !port.linkUp(); }));
  ASSERT_TRUE(Eventually([&] { return port.linkUp(); })) << port.linkError();
  EXPECT_EQ(port.linkGeneration(), 2);
  EXPECT_EQ(ask(":Gt#;"),
            "+52\xDF"
            "00#");
}

TEST_F(PortAgainstSimulator, SilentMountAnswersNothingButStillMoves) {
  server.setFaults(sim::ServerFaults{.silent = true});
  port.WriteText(
      ":Sd +60\xDF"
      "00:00#:MS#");
  ASSERT_TRUE(Eventually([&] { return mount.current().slewing; }));
  // With answers back on, the exact match below also shows that the withheld ones are not
  // delivered late.
  server.setFaults(sim::ServerFaults{});
  EXPECT_EQ(ask(":Gt#"),
            "+52\xDF"
            "00#");
}

TEST_F(PortAgainstSimulator, GarbageComesBeforeEachAnswer) {
  server.setFaults(sim::ServerFaults{.garbage = true});
  for (int i = 0; i < 5; ++i) {
    const std::string answer = ask(":Gt#");
    const std::string latitude =
        "+52\xDF"
        "00#";
    // One to three extra characters are accepted in front, and the end must be the untouched
    // latitude.
    ASSERT_GE(answer.size(), latitude.size() + 1) << answer;
    EXPECT_LE(answer.size(), latitude.size() + 3) << answer;
    EXPECT_EQ(answer.substr(answer.size() - latitude.size()), latitude);
  }
}

}  // namespace
}  // namespace orv
