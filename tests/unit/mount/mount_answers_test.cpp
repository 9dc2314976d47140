#include "mount/mount_answers.h"

#include <gtest/gtest.h>

#include <vector>

#include "mount/command_channel.h"
#include "mount/mount_session.h"
#include "mount_fixture.h"

namespace orv {
namespace {

using MountAnswers = MountTest;

// The answers of the goto ":Sr ...#:Sd ...#:MS#" as the command set gives them: a digit for
// each target text ('1' taken, '0' not), then '0' for a slew that starts, or '1' (below the
// horizon) / '2' (above the higher limit) with, from Meade's controllers, the reason and a
// '#' (the classic pads it with a blank), and from OnStep the digit alone.
struct AnswerCase {
  const char* name;
  std::string owed;                 // what was asked, one letter a command
  std::vector<std::string> frames;  // bytes arriving before each collection
  const char* refusal;              // GotoRefusal afterwards
  const char* telRA;
  const char* telDec;
};

TEST_F(MountAnswers, GotoAnswersAreReadInTheOrderAsked) {
  const std::string dec =
      "+45\xDF"
      "30:15";
  const AnswerCase cases[] = {
      {"slewing", "dds", {"110", ""}, "", "", ""},
      {"slewing, then the poll", "ddstt", {"11012:34:56#" + dec + "#"}, "", "12:34:56", dec.c_str()},
      {"classic, below the horizon", "dds", {"111Object Below Horizon #"}, "Object Below Horizon", "", ""},
      {"Autostar, above the limit", "dds", {"112Object Below Higher#"}, "Object Below Higher", "", ""},
      {"reason split over frames", "dds", {"111Obj", "ect Below Horizon#"}, "Object Below Horizon", "", ""},
      {"OnStep, digit alone", "dds", {"111", ""}, "the target is below the horizon", "", ""},
      {"OnStep, then the poll",
       "ddstt",
       {"11212:34:56#" + dec + "#"},
       "the target is above the higher limit",
       "12:34:56",
       dec.c_str()},
      {"Dec text refused",
       "dds",
       {"100", ""},
       "the mount did not take the target's coordinates (it answered 0 to them)",
       "",
       ""},
      {"star goto refused", "s", {"1Object Below Horizon#"}, "Object Below Horizon", "", ""},
      {"nothing owed: the old reading", "", {"1Object#"}, "Object", "", ""},
      // An RA answer starts with digits too: the two before its ':' are its hours.
      {"RA hours that look like acknowledgements",
       "ddstt",
       {"11005:00:02#" + dec + "#"},
       "",
       "05:00:02",
       dec.c_str()},
      {"RA split after its first digit", "ddst", {"1100", "5:00:02#"}, "", "05:00:02", ""},
      // A slew under way, answered '5': not a refusal, and what follows stays in step.
      {"slew under way", "dds", {"115", ""}, "", "", ""},
      {"slew under way, then the poll",
       "ddsddstt",
       {"115110", "12:34:56#" + dec + "#"},
       "",
       "12:34:56",
       dec.c_str()},
      // A goto the line dropped owes answers that never come; the poll's text sets it right.
      {"a goto's answers missing", "ddsddstt", {"11005:00:02#" + dec + "#"}, "", "05:00:02", dec.c_str()},
  };
  for (const auto& c : cases) {
    MountRig t;
    t.state.AwaitedAnswers = c.owed;
    for (const auto& bytes : c.frames) {
      t.mount.feed(bytes);
      CollectAnswers(t.ctx);
    }
    EXPECT_EQ(t.state.GotoRefusal, c.refusal) << c.name;
    EXPECT_EQ(t.state.TelRA, c.telRA) << c.name;
    EXPECT_EQ(t.state.TelDec, c.telDec) << c.name;
    EXPECT_EQ(t.state.AwaitedAnswers, "") << c.name;
    EXPECT_EQ(t.state.ReplyText, "") << c.name;
  }
}

// A pass sends a goto every frame and no poll, so no '#' ever ends the digits.
TEST_F(MountAnswers, APassesAcknowledgementsAreTakenEachFrame) {
  state.ObjRA = "12:34:56";
  state.ObjDec =
      "+45\xDF"
      "30:15";
  for (int frame = 0; frame < 500; ++frame) {
    SendGoto(ctx);
    mount.feed("110");
  }
  CollectAnswers(ctx);
  CollectAnswers(ctx);  // a frame with nothing new
  EXPECT_EQ(waiting(), "");
  EXPECT_EQ(state.ReplyText, "");
  EXPECT_EQ(state.AwaitedAnswers, "");
  EXPECT_EQ(state.GotoRefusal, "");
}

// The '5' of a goto sent during a slew says the mount does not redirect a slew; it is
// learnt once and said once, and a new link may be another mount.
TEST_F(MountAnswers, ASlewUnderWayIsLearntAndSaidOnce) {
  state.AwaitedAnswers = "ddsddsdds";
  mount.feed("110115");
  CollectAnswers(ctx);
  CollectAnswers(ctx);  // a frame with nothing new ends the digits
  EXPECT_TRUE(state.GotoRestartsSlew);
  mount.feed("115");
  CollectAnswers(ctx);
  CollectAnswers(ctx);
  ASSERT_EQ(display.statusHistory.size(), 1u);
  EXPECT_NE(status().find("answered 5"), std::string::npos) << status();
  EXPECT_EQ(state.GotoRefusal, "");
  EXPECT_EQ(state.AwaitedAnswers, "");
}

// Each goto's answer is counted once, whichever way its digit came.
TEST_F(MountAnswers, TheGotosAnswersAreCounted) {
  state.AwaitedAnswers = "ddsddsddsddsdds";
  mount.feed("110115111Object Below Horizon#110112");
  CollectAnswers(ctx);
  CollectAnswers(ctx);  // a frame with nothing new ends the digits
  EXPECT_EQ(state.GotoAnswers.accepted, 2);
  EXPECT_EQ(state.GotoAnswers.underWay, 1);
  EXPECT_EQ(state.GotoAnswers.refused, 2);
  EXPECT_EQ(state.AwaitedAnswers, "");
}

TEST_F(MountAnswers, ARefusalAmongManyIsKeptUntilActedOn) {
  state.AwaitedAnswers = "dsdsds";
  mount.feed("101Object Below Horizon#101Object Below Horizon#");
  CollectAnswers(ctx);
  EXPECT_EQ(state.GotoRefusal, "Object Below Horizon");
}

TEST_F(MountAnswers, SilentMountIsToldWithinTwoSecondsAndOnce) {
  SendAwaited(ctx, ":GR#", "t");
  clock.advanceSeconds(1.9);
  CollectAnswers(ctx);
  EXPECT_FALSE(state.MountSilent);
  clock.advanceSeconds(0.2);
  CollectAnswers(ctx);
  CollectAnswers(ctx);
  ASSERT_TRUE(state.MountSilent);
  ASSERT_EQ(display.statusHistory.size(), 1u);
  EXPECT_TRUE(status().starts_with("MOUNT NOT ANSWERING")) << status();
  EXPECT_NE(status().find("power"), std::string::npos);

  mount.feed("12:34:56#");
  CollectAnswers(ctx);
  EXPECT_FALSE(state.MountSilent);
  EXPECT_EQ(state.TelRA, "12:34:56");
  EXPECT_EQ(status(), "The mount answers again; gotos resume");
}

TEST_F(MountAnswers, NothingOwedIsNoSilence) {
  clock.advanceSeconds(10);
  CollectAnswers(ctx);
  EXPECT_FALSE(state.MountSilent);
  EXPECT_TRUE(display.statusHistory.empty());
}

TEST_F(MountAnswers, ALostLinkIsNotASilentMount) {
  mount.up = false;
  SendAwaited(ctx, ":GR#", "t");
  clock.advanceSeconds(5);
  CollectAnswers(ctx);
  EXPECT_FALSE(state.MountSilent);
}

TEST_F(MountAnswers, NoGotosWhileSilentOnlyAQuestionASecond) {
  state.ObjRA = "12:34:56";
  state.ObjDec =
      "+45\xDF"
      "30:15";
  state.TargetFps = 15;
  state.PendingFocus = ":FQ#";
  state.MountSilent = true;
  for (int frame = 0; frame < 30; ++frame) {
    state.FrameIndex = frame % state.TargetFps;
    SendGoto(ctx);
  }
  EXPECT_EQ(mount.sent, ":GR#:GR#");
  EXPECT_EQ(state.PendingFocus, ":FQ#");  // kept for the first goto after

  mount.feed("12:34:56#");
  state.FrameIndex = 1;
  SendGoto(ctx);
  EXPECT_EQ(mount.sent,
            ":GR#:GR#:Sr 12:34:56#:Sd +45\xDF"
            "30:15#:MS#:FQ#");
}

TEST_F(MountAnswers, SettlingTakesTheAnswersOnTheirWayThenEmptiesTheLine) {
  SendAwaited(ctx, ":GR#:GD#", "tt");
  arriveAt(0.02, "05:00:02#");
  arriveAt(0.04,
           "+89\xDF"
           "00:00#");
  arriveAt(0.9, "late");
  SettleAnswers(ctx);
  EXPECT_EQ(state.TelRA, "05:00:02");
  EXPECT_LT(seconds(), 0.1);
  EXPECT_EQ(events.handled, 0);
  EXPECT_EQ(state.AwaitedAnswers, "");
}

TEST_F(MountAnswers, SettlingAQuietLineEndsSoon) {
  SendAwaited(ctx, ":GR#", "t");
  mount.feed("1");
  SettleAnswers(ctx);
  EXPECT_LT(seconds(), 0.4);
  EXPECT_EQ(waiting(), "");
  EXPECT_EQ(state.ReplyText, "");
}

}  // namespace
}  // namespace orv
