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

TEST_F(LinkWatch, ReopenedLinkIsCheckedForPrecision) {
  struct Case {
    const char* name;
    std::deque<std::string> answers;  // to successive ":GR#"
    const char* sent;
    const char* shown;
  };
  const Case cases[] = {
      {"still high", {"12:34:56#"}, ":GR#", "mount link back"},
      {"power-cycled to low", {"12:34.5#", "12:34:56#"}, ":GR#:U#:GR#", "mount link back"},
      {"silent", {}, ":GR#", "mount link back, but the mount does not answer; check its power"},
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
    t.mount.script[":GR#"] = c.answers;
    MaintainLink(t.ctx);
    EXPECT_EQ(t.mount.sent, c.sent) << c.name;
    EXPECT_EQ(t.status(), c.shown) << c.name;
    EXPECT_EQ(t.state.ReplyText, "") << c.name;
    EXPECT_EQ(t.state.LinkGeneration, 2) << c.name;
    EXPECT_EQ(t.events.handled, 0) << c.name;  // no handler runs inside the frame cycle
    MaintainLink(t.ctx);
    EXPECT_EQ(t.mount.sent, c.sent) << c.name << ": checked once";
  }
}

TEST_F(LinkWatch, ReopenedBetweenTwoFramesIsCheckedToo) {
  mount.generation = 2;
  mount.script[":GR#"] = {"12:34:56#"};
  MaintainLink(ctx);
  EXPECT_EQ(mount.sent, ":GR#");
  EXPECT_EQ(status(), "mount link back");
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
