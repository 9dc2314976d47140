#include "mount/link_watch.h"

#include <gtest/gtest.h>

#include "mount_fixture.h"

namespace orv {
namespace {

struct LinkWatch : MountTest {
  LinkWatch() { state.LinkGeneration = 1; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) MaintainLink(ctx);
  }
};

TEST_F(LinkWatch, SteadyLinkSaysNothing) {
  frames(5);
  EXPECT_TRUE(display.statusHistory.empty());
  EXPECT_EQ(mount.sent, "");
}

TEST_F(LinkWatch, LossIsSaidOnce) {
  mount.up = false;
  mount.error = "/dev/ttyUSB0 hung up";
  frames(5);
  ASSERT_EQ(display.statusHistory.size(), 1u);
  EXPECT_EQ(status(), "mount link lost: /dev/ttyUSB0 hung up; waiting for it to come back");
  EXPECT_EQ(mount.sent, "");
}

// After a reopen the device on the path may be another one (a re-enumerated adapter,
// another program's pseudo-terminal), and a mount that was power-cycled answers in low
// precision: the link is trusted again only once ACK is answered with an alignment letter,
// and the precision is judged on the answer to its own question.
TEST_F(LinkWatch, ReopenedLinkIsIdentifiedThenCheckedForPrecision) {
  const std::string lowDec =
      "+89\xDF"
      "00#";
  struct Case {
    const char* name;
    std::deque<std::string> acks;     // answers to successive ACKs
    std::string inFlight;             // this frame's poll answers, arriving after the reopen
    std::deque<std::string> answers;  // to successive ":GR#"
    std::string sent;
    std::string shown;
    bool up;
  };
  const Case cases[] = {
      {"still high", {"P"}, "", {"12:34:56#"}, "\x06:GR#", "mount link back", true},
      {"power-cycled to low",
       {"P"},
       "",
       {"12:34.5#", "12:34:56#"},
       "\x06:GR#:U#:GR#",
       "mount link back",
       true},
      {"low, with the poll's answers in flight",
       {"G"},
       "05:00.2#" + lowDec,
       {"05:00.2#", "05:00:02#"},
       "\x06:GR#:U#:GR#",
       "mount link back",
       true},
      {"slow to answer ACK", {"", "", "A"}, "", {"12:34:56#"}, "\x06\x06\x06:GR#", "mount link back", true},
      {"silent after ACK",
       {"P"},
       "",
       {},
       "\x06:GR#",
       "mount link back, but the mount does not answer; check its power",
       true},
      {"not a mount",
       {"x", "x", "x", "x", "x", "x", "x", "x", "x", "x"},
       "",
       {"12:34:56#"},
       std::string(10, '\x06'),
       "mount link back, but the device there does not answer as a mount (no alignment letter to ACK); it is "
       "closed again, and the program retries every second: check that the right device is connected",
       false},
  };
  for (const auto& c : cases) {
    MountRig t;
    t.state.LinkGeneration = 1;
    t.state.ReplyText = "12:3";
    t.mount.up = false;
    MaintainLink(t.ctx);
    t.mount.up = true;
    t.mount.generation = 2;
    t.mount.feed("1");  // stale bytes from before the loss
    t.state.AwaitedAnswers = "tt";
    t.answerAfter(0.01);
    if (!c.inFlight.empty()) t.arriveAt(0.005, c.inFlight);
    t.mount.script["\x06"] = c.acks;
    t.mount.script[":GR#"] = c.answers;
    MaintainLink(t.ctx);
    EXPECT_EQ(t.mount.sent, c.sent) << c.name;
    EXPECT_EQ(t.status(), c.shown) << c.name;
    EXPECT_EQ(t.mount.up, c.up) << c.name;
    EXPECT_EQ(t.state.ReplyText, "") << c.name;
    EXPECT_EQ(t.state.LinkGeneration, 2) << c.name;
    EXPECT_EQ(t.events.handled, 0) << c.name;  // no handler runs inside the frame cycle
    const std::size_t said = t.display.statusHistory.size();
    MaintainLink(t.ctx);
    EXPECT_EQ(t.mount.sent, c.sent) << c.name << ": checked once";
    EXPECT_EQ(t.display.statusHistory.size(), said) << c.name << ": said once";
  }
}

TEST_F(LinkWatch, BriefDropOnTheSameLinkSaysItIsBack) {
  mount.up = false;
  MaintainLink(ctx);
  mount.up = true;
  frames(2);
  EXPECT_EQ(display.statusHistory.size(), 2u);
  EXPECT_EQ(status(), "mount link back");
  EXPECT_EQ(mount.sent, "");
}

TEST_F(LinkWatch, FirstLookOnlyRemembersTheLink) {
  state.LinkGeneration = 0;
  mount.generation = 4;
  MaintainLink(ctx);
  EXPECT_EQ(state.LinkGeneration, 4);
  EXPECT_EQ(mount.sent, "");
}

TEST_F(LinkWatch, NothingOnceQuitting) {
  state.Quitting = true;
  mount.generation = 2;
  MaintainLink(ctx);
  EXPECT_EQ(mount.sent, "");
  EXPECT_TRUE(display.statusHistory.empty());
}

}  // namespace
}  // namespace orv
