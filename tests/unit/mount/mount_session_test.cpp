#include "mount/mount_session.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/testing/midnight_readings.h"
#include "mount/command_channel.h"
#include "mount/coord_text.h"
#include "mount/lx200.h"
#include "mount_fixture.h"

namespace orv {
namespace {

using MountSession = MountTest;

TEST_F(MountSession, ClockAndDateGoOutAndEachAnswerIsShown) {
  clock.setTimeOfDay((21 * 3600 + 5 * 60 + 30.75) / 86400.0);
  clock.setDate({2005, 12, 25});
  mount.replyTo(":SL 21:05:30#", "1");
  mount.replyTo(":SC 12/25/05#", "1");
  arriveAt(0.5, "Updating Planetary Data#");
  arriveAt(1.0, "                        #");
  SetMountClock(ctx);
  EXPECT_EQ(mount.sent, ":SL 21:05:30#:SC 12/25/05#");
  const std::vector<std::string> shown{"21:05:30#  12/25/05#", "1", "1", "Updating Planetary Data#",
                                       "                        #"};
  EXPECT_EQ(display.statusHistory, shown);
  EXPECT_EQ(events.handled, 0);
}

// A start in the last millisecond of the year: the time and the date sent are of one
// instant, not the old day's time with the new day's date.
TEST_F(MountSession, ClockAndDateAreOfOneInstantAtMidnight) {
  MidnightReadings midnight{clock, {2026, 12, 31}, {2027, 1, 1}};
  Context atMidnight{state, midnight, display, events, mount, camera, options};
  SetMountClock(atMidnight);
  EXPECT_TRUE(mount.sent.starts_with(":SL 23:59:59#:SC 12/31/26#")) << mount.sent;
}

// What controllers answer ":SC": Meade's classic "1", a text, a pause and a line of
// blanks; the Autostar and USB or network adapters the same in one burst; a date the
// mount will not take "0", with no texts behind it.
TEST_F(MountSession, DateAnswersInEveryShapeAreShownWithoutWaitingForWhatWillNotCome) {
  struct Case {
    const char* name;
    std::string answer;  // arriving at once after ":SC"
    std::vector<std::string> shown;
    double seconds;  // how long SetMountClock takes
  };
  const std::string blanks = "                              #";
  const Case cases[] = {
      {"one burst",
       "1Updating Planetary Data#" + blanks,
       {"12:00:00#  12/22/26#", "1", "1", "Updating Planetary Data#", blanks},
       0.0},
      {"the digit alone",
       "1",
       {"12:00:00#  12/22/26#", "1", "1", "Date taken; the mount sends no planetary-data texts"},
       2.0},
      {"refused",
       "0",
       {"12:00:00#  12/22/26#", "1", "0",
        "The mount refused the date 12/22/26# (it answered 0); set its date at the hand controller"},
       0.0},
  };
  for (const auto& c : cases) {
    MountRig t;
    t.mount.replyTo(":SL 12:00:00#", "1");
    t.mount.replyTo(":SC 12/22/26#", c.answer);
    SetMountClock(t.ctx);
    EXPECT_EQ(t.display.statusHistory, c.shown) << c.name;
    EXPECT_NEAR(t.seconds(), c.seconds, 0.01) << c.name;
    EXPECT_EQ(t.waiting(), "") << c.name;
  }
}

TEST_F(MountSession, SilentMountClockTakesFourteenSeconds) {
  SetMountClock(ctx);
  const std::vector<std::string> shown{"12:00:00#  12/22/26#", "Time not acknowledged",
                                       "Date not acknowledged", "No response from telescope",
                                       "No response from telescope"};
  EXPECT_EQ(display.statusHistory, shown);
  EXPECT_GT(seconds(), 14.0);
  EXPECT_LT(seconds(), 14.01);
}

TEST_F(MountSession, SilentMountStartUpEndsTheProgram) {
  SetMountClock(ctx);
  const double clockDone = seconds();
  IdentifyMount(ctx);
  const double identified = seconds();
  ReadLatitude(ctx);
  const double latitudeDone = seconds();
  EXPECT_FALSE(WaitForTelescope(ctx));

  EXPECT_EQ(mount.sent, ":SL 12:00:00#:SC 12/22/26#" + std::string(100, '\x06') + ":Gt#;:GR#:GR#:GR#:U#:GR#");
  EXPECT_EQ(state.MountType, 'A');
  EXPECT_EQ(state.Latitude, 0.0);
  EXPECT_NEAR(identified - clockDone, 10.0, 0.01);
  EXPECT_NEAR(latitudeDone - identified, 5.0, 0.01);
  // Three tries of 5 s and 1 s, 1 s after the message, then one 0.5 s toggle and 5 s read.
  EXPECT_NEAR(seconds() - latitudeDone, 24.5, 0.01);
  EXPECT_EQ(status(), "TELESCOPE NOT RESPONDING");
}

TEST_F(MountSession, LatitudeReadsMinutesAsMinutes) {
  struct Case {
    const char* answer;  // nullptr: no answer
    double latitude;
    bool message;
  };
  const Case cases[] = {
      {"+40\xDF"
       "23#",
       40 + 23 / 60.0, false},
      {"-33\xDF"
       "52#",
       -(33 + 52 / 60.0), false},
      {"+40\xDF"
       "23:30#",
       40 + 23 / 60.0 + 30 / 3600.0, false},
      // A mount slower than 100 ms to answer ACK: its letters land before the sign.
      {"P+52\xDF"
       "00#",
       52.0, false},
      {"GG-33\xDF"
       "52#",
       -(33 + 52 / 60.0), false},
      {"+40.3#", 0.0, true},
      {"#", 0.0, true},
      {nullptr, 0.0, true},
  };
  for (const auto& c : cases) {
    MountRig t;
    t.state.Latitude = 12.0;
    t.mount.feed("GA");  // left over from the identification
    if (c.answer) t.mount.replyTo(":Gt#;", c.answer);
    ReadLatitude(t.ctx);
    EXPECT_EQ(t.mount.sent, ":Gt#;");
    EXPECT_NEAR(t.state.Latitude, c.latitude, 1e-12) << (c.answer ? c.answer : "silent");
    EXPECT_EQ(t.display.statusHistory.empty(), !c.message) << (c.answer ? c.answer : "silent");
  }
}

TEST_F(MountSession, WaitForTelescopeSwitchesToHighPrecision) {
  struct Case {
    const char* name;
    std::deque<std::string> answers;  // to successive ":GR#"
    bool ok;
    const char* sent;
    const char* telRA;
    bool message;
  };
  const Case cases[] = {
      {"already high", {"12:34:56#"}, true, ":GR#", "12:34:56#", false},
      {"low, then high", {"12:34.5#", "12:34:56#"}, true, ":GR#:U#:GR#", "12:34:56#", false},
      {"a lost toggle",
       {"12:34.5#", "12:34.5#", "12:34.5#", "12:34:57#"},
       true,
       ":GR#:U#:GR#:U#:GR#:U#:GR#",
       "12:34:57#",
       false},
      {"never high",
       {"12:34.5#", "12:34.5#", "12:34.5#", "12:34.5#", "12:34.5#", "12:34.5#"},
       true,
       ":GR#:U#:GR#:U#:GR#:U#:GR#:U#:GR#",
       "12:34.5#",
       true},
      {"silent after the toggle", {"12:34.5#"}, false, ":GR#:U#:GR#", "", false},
  };
  for (const auto& c : cases) {
    MountRig t;
    t.mount.script[":GR#"] = c.answers;
    EXPECT_EQ(WaitForTelescope(t.ctx), c.ok) << c.name;
    EXPECT_EQ(t.mount.sent, c.sent) << c.name;
    EXPECT_EQ(t.state.TelRA, c.telRA) << c.name;
    EXPECT_EQ(!t.display.statusHistory.empty(), c.message) << c.name;
  }
}

TEST_F(MountSession, WaitForTelescopeRetriesAnUnansweredQuestion) {
  arriveAt(7.0, "12:34:56#");  // after the first 5 s read and its 1 s pause
  EXPECT_TRUE(WaitForTelescope(ctx));
  EXPECT_EQ(mount.sent, ":GR#:GR#");
  EXPECT_EQ(state.TelRA, "12:34:56#");
}

TEST_F(MountSession, QuitDuringTheWaitSendsNothingMore) {
  events.operatorAt(5.5, [&] { state.Quitting = true; });
  EXPECT_FALSE(WaitForTelescope(ctx));
  EXPECT_EQ(mount.sent, ":GR#");
  EXPECT_LT(seconds(), 5.6);
}

// A quit from outside the window (a signal) arrives in whatever wait start-up is in, the
// reply waits that hold operator input back included: the step ends within a second, and
// after the stop commands nothing more reaches the mount.
TEST(MountSessionQuit, AQuitInAnyStartUpWaitEndsItWithTheStopCommandsLast) {
  struct Case {
    const char* name;
    void (*step)(Context&);
    double quitAt;  // seconds into the step
  };
  const Case cases[] = {
      {"clock: the time's answer", SetMountClock, 0.5},
      {"clock: the date's answer", SetMountClock, 3.0},
      {"clock: the first text", SetMountClock, 6.0},
      {"clock: the second text", SetMountClock, 12.0},
      {"identification", IdentifyMount, 4.0},
      {"latitude", ReadLatitude, 2.5},
      {"first position", [](Context& ctx) { WaitForTelescope(ctx); }, 3.0},
      {"position retry", [](Context& ctx) { WaitForTelescope(ctx); }, 8.5},
      {"after no position", [](Context& ctx) { WaitForTelescope(ctx); }, 18.2},
  };
  for (const Case& c : cases) {
    MountRig t;
    t.events.lineAt(c.quitAt, [&t] {
      t.state.Quitting = true;
      SendQuitCommands(t.ctx);
    });
    c.step(t.ctx);
    EXPECT_TRUE(t.mount.sent.ends_with(":FQ#:Q#")) << c.name << ": " << t.mount.sent;
    EXPECT_LT(t.seconds(), c.quitAt + 1.0) << c.name;
  }
}

struct PositionCase {
  const char* name;
  std::vector<std::string> frames;  // bytes arriving before each call
  const char* telRA;
  const char* telDec;
  const char* distance;
  const char* left;
};

TEST_F(MountSession, PositionRepliesAreClassifiedAtTheirTerminator) {
  const PositionCase cases[] = {
      {"RA after acknowledgements", {"11012:34:56#"}, "12:34:56", "", "", ""},
      {"Dec after an acknowledgement",
       {"1+45\xDF"
        "30:15#"},
       "",
       "+45\xDF"
       "30:15",
       "",
       ""},
      {"both in one frame",
       {"12:34:56#-05\xDF"
        "30:00#"},
       "12:34:56",
       "-05\xDF"
       "30:00",
       "",
       ""},
      {"slew refused", {"1Object Below Horizon#"}, "", "", "OBJECT BELOW HORIZON", ""},
      {"split over two frames", {"12:3", "4:56#"}, "12:34:56", "", "", ""},
      {"low precision ignored",
       {"12:34.5#+45\xDF"
        "30#"},
       "",
       "",
       "",
       ""},
      {"tail kept for later", {"12:34:56#+45\xDF"}, "12:34:56", "", "", "+45\xDF"},
      {"empty answers", {"###"}, "", "", "", ""},
  };
  for (const auto& c : cases) {
    MountRig t;
    for (const auto& bytes : c.frames) {
      t.mount.feed(bytes);
      ReadPositionReplies(t.ctx);
    }
    EXPECT_EQ(t.state.TelRA, c.telRA) << c.name;
    EXPECT_EQ(t.state.TelDec, c.telDec) << c.name;
    EXPECT_EQ(t.display.caption(Control::Distance), c.distance) << c.name;
    EXPECT_EQ(t.state.ReplyText, c.left) << c.name;
    EXPECT_EQ(t.waiting(), "") << c.name;
  }
}

TEST_F(MountSession, PositionNumbersFollowTheTexts) {
  mount.feed(
      "12:34:56#+45\xDF"
      "30:15#");
  ReadPositionReplies(ctx);
  EXPECT_NEAR(state.TelRAHours, 12 + 34 / 60.0 + 56 / 3600.0, 1e-12);
  EXPECT_NEAR(state.TelDecDeg, 45 + 30 / 60.0 + 15 / 3600.0, 1e-12);
}

TEST_F(MountSession, SplitAnswerIsClassifiedOnlyOnce) {
  state.TelRA = "01:00:00";
  mount.feed("12:3");
  ReadPositionReplies(ctx);
  EXPECT_EQ(state.TelRA, "01:00:00");
  mount.feed("4:56#");
  ReadPositionReplies(ctx);
  EXPECT_EQ(state.TelRA, "12:34:56");
}

TEST_F(MountSession, RefusedSlewKeepsThePosition) {
  state.TelRA = "01:02:03";
  state.TelDec =
      "+01\xDF"
      "02:03";
  mount.feed("1Object#");
  ReadPositionReplies(ctx);
  EXPECT_EQ(state.TelRA, "01:02:03");
  EXPECT_EQ(state.TelDec,
            "+01\xDF"
            "02:03");
  EXPECT_EQ(display.caption(Control::Distance), "OBJECT BELOW HORIZON");
}

TEST_F(MountSession, EndlessAnswerStaysBounded) {
  const std::string noise(100000, 'x');
  mount.feed(noise);
  ReadPositionReplies(ctx);
  EXPECT_LE(state.ReplyText.size(), 1000u);
  mount.feed("12:34:56#");
  ReadPositionReplies(ctx);
  EXPECT_EQ(state.TelRA, "12:34:56");
}

TEST_F(MountSession, GotoGoesOutByteForByte) {
  struct Case {
    const char* ra;
    const char* dec;
    const char* focus;
    const char* sent;
  };
  const Case cases[] = {
      {"12:34:56",
       "+45\xDF"
       "30:15",
       ":FQ#",
       ":Sr 12:34:56#:Sd +45\xDF"
       "30:15#:MS#:FQ#"},
      // A stored answer's "#" is not sent twice.
      {"01:02:03#",
       "+00\xDF"
       "00:00",
       "",
       ":Sr 01:02:03#:Sd +00\xDF"
       "00:00#:MS#"},
  };
  for (const auto& c : cases) {
    MountRig t;
    t.state.ObjRA = c.ra;
    t.state.ObjDec = c.dec;
    t.state.PendingFocus = c.focus;
    SendGoto(t.ctx);
    EXPECT_EQ(t.mount.sent, c.sent);
    EXPECT_EQ(t.state.PendingFocus, "");
  }
}

// The goto is sent as the latest of its kind, so a newer one replaces it while it waits;
// the focuser's step is a text of its own that nothing replaces. Once gotos have replaced
// one another the log says so, once.
TEST_F(MountSession, GotosReplaceOneAnotherAndTheLogSaysSoOnce) {
  state.TargetFps = 30;
  state.ObjRA = "12:34:56";
  state.ObjDec =
      "+45\xDF"
      "30:15";
  state.PendingFocus = ":F+#";
  SendGoto(ctx);
  EXPECT_EQ(mount.latestKinds, "goto;");
  EXPECT_TRUE(display.logLines.empty());
  const std::string owed = state.AwaitedAnswers;
  ASSERT_EQ(owed, lx200::kGotoAnswers);
  for (int frame = 0; frame < 3; ++frame) {
    mount.replaceNextLatest = 1;
    SendGoto(ctx);
  }
  EXPECT_EQ(mount.latestKinds, "goto;goto;goto;goto;");
  // A goto that took a waiting one's place owes the answers that one owed, no more.
  EXPECT_EQ(state.AwaitedAnswers, owed);
  SendGoto(ctx);
  EXPECT_EQ(state.AwaitedAnswers, owed + std::string(lx200::kGotoAnswers));
  ASSERT_EQ(display.logLines.size(), 1u);
  EXPECT_NE(display.logLines[0].find("30 frames a second"), std::string::npos) << display.logLines[0];
}

// A mount that restarts its slew on every goto gets one only when the target has moved and
// half a second has passed, longer when an axis runs faster than 5/6 degree a second (0.6 s
// for each degree a second). Any other mount gets every one.
TEST_F(MountSession, AMountThatRestartsItsSlewGetsGotosSparingly) {
  struct Case {
    const char* name;
    bool restarts;
    bool targetMoves;
    double raAxisDegPerSec, decDegPerSec;
    int gotos;  // sent in 30 frames at 15 a second
    double intervalSeconds;
  };
  const Case cases[] = {
      {"redirecting mount, moving target", false, true, 2.0, 0.5, 30, 0},
      {"redirecting mount, fixed target", false, false, 0, 0, 30, 0},
      {"restarting mount, moving target", true, true, 0.5, 0.5, 4, 0.5},   // frames 0, 8, 16, 24
      {"restarting mount, fast in RA", true, true, 2.0, 0.5, 2, 1.2},      // frames 0, 18
      {"restarting mount, fast in Dec", true, true, 0.2, -1.25, 3, 0.75},  // frames 0, 12, 24
      {"restarting mount, fixed target", true, false, 0, 0, 1, 0.5},
  };
  for (const auto& c : cases) {
    MountRig t;
    t.state.TargetFps = 15;
    t.state.GotoRestartsSlew = c.restarts;
    t.state.RAStep = c.raAxisDegPerSec / 15.0 / 15;
    t.state.DecStep = c.decDegPerSec / 15;
    t.state.ObjDec =
        "+45\xDF"
        "30:15";
    int gotos = 0;
    std::size_t sentBefore = 0;
    for (int frame = 0; frame < 30; ++frame) {
      t.state.ObjRA = "12:34:" + std::to_string(10 + (c.targetMoves ? frame : 0));
      if (frame == 1) t.state.PendingFocus = ":F+#";
      SendGoto(t.ctx);
      const std::string sent = t.mount.sent.substr(sentBefore);
      sentBefore = t.mount.sent.size();
      gotos += sent.find(":MS#") != std::string::npos;
      // The focuser's step goes at once, with a goto or without.
      if (frame == 1) {
        EXPECT_TRUE(sent.ends_with(":F+#")) << c.name;
      }
      t.clock.advanceSeconds(1.0 / 15);
    }
    EXPECT_EQ(gotos, c.gotos) << c.name;
    // Each goto is on the line for its 31 bytes at 960 a second, then held until the next:
    // on average half of that.
    const double held = c.restarts ? c.intervalSeconds : 1.0 / 15;
    if (c.targetMoves) {
      EXPECT_DOUBLE_EQ(t.state.DeliverySeconds, 31.0 / 960 + held / 2) << c.name;
    }
  }
}

TEST_F(MountSession, DroppedGotoStillEmptiesTheFocusQueue) {
  mount.sendRoom = 10;
  state.ObjRA = "12:34:56";
  state.ObjDec =
      "+45\xDF"
      "30:15";
  state.PendingFocus = ":F-#";
  SendGoto(ctx);
  EXPECT_EQ(mount.sent, "");
  EXPECT_EQ(state.PendingFocus, "");
}

TEST_F(MountSession, DistanceInArcMinutes) {
  struct Case {
    const char *telRA, *telDec, *objRA, *objDec;
    int distance;
  };
  const Case cases[] = {
      {"23:50:00",
       "+10\xDF"
       "00:00",
       "00:10:00",
       "+10\xDF"
       "00:00",
       300},
      {"00:10:00",
       "+10\xDF"
       "00:00",
       "23:50:00",
       "+10\xDF"
       "00:00",
       300},
      {"00:00:00",
       "+00\xDF"
       "00:00",
       "12:00:00",
       "+00\xDF"
       "00:00",
       10800},
      {"12:00:00",
       "+00\xDF"
       "00:00",
       "00:00:00",
       "+00\xDF"
       "00:00",
       10800},
      {"06:00:00",
       "+10\xDF"
       "00:00",
       "06:00:00",
       "-10\xDF"
       "00:00",
       1200},
      {"06:00:00",
       "+10\xDF"
       "00:00",
       "06:00:00",
       "+10\xDF"
       "00:30",
       0},  // half a minute: to even
      {"06:00:00",
       "+10\xDF"
       "00:00",
       "06:00:00",
       "+10\xDF"
       "01:30",
       2},  // one and a half: to even
      {"06:00:00",
       "+10\xDF"
       "00:00",
       "06:00:04",
       "+10\xDF"
       "00:00",
       1},  // 4 s of RA is one minute
      {"12:00:00",
       "+00\xDF"
       "00:00",
       "01:02:03",
       "+00\xDF"
       "00:00",
       9869},  // the homing target's texts
  };
  for (const auto& c : cases) {
    MountRig t;
    t.state.TelRA = c.telRA;
    t.state.TelDec = c.telDec;
    t.state.ObjRA = c.objRA;
    t.state.ObjDec = c.objDec;
    EXPECT_EQ(DistanceToTarget(t.ctx), c.distance) << c.telRA << " " << c.objRA;
    EXPECT_EQ(t.display.caption(Control::Distance), "Distance = " + std::to_string(c.distance));
    EXPECT_NEAR(t.state.ObjDecDeg, ParseDec(c.objDec), 1e-12);
  }
}

TEST_F(MountSession, NoDistanceUntilAllFourTextsAreKnown) {
  for (int empty = 0; empty < 4; ++empty) {
    MountRig t;
    std::string* texts[] = {&t.state.TelRA, &t.state.TelDec, &t.state.ObjRA, &t.state.ObjDec};
    const char* values[] = {"01:00:00",
                            "+01\xDF"
                            "00:00",
                            "02:00:00",
                            "+02\xDF"
                            "00:00"};
    for (int i = 0; i < 4; ++i) *texts[i] = i == empty ? "" : values[i];
    t.display.show(Control::Distance, "Distance = 7");
    EXPECT_EQ(DistanceToTarget(t.ctx), 10000) << empty;
    EXPECT_EQ(t.display.caption(Control::Distance), "Distance = 7") << empty;
    EXPECT_EQ(t.state.ObjRAHours, 0.0) << empty;
  }
}

TEST_F(MountSession, HomeTargetIsTheMeridianOnTheEquator) {
  mount.feed("1");  // an acknowledgement left over from a goto
  mount.script[":GS#"] = {"01:02:03#"};
  ASSERT_TRUE(SetHomeTarget(ctx).ok());
  EXPECT_EQ(mount.sent, ":GS#");
  // The target texts the goto sends: the sidereal time without the mount's "#", and the
  // Dec in the form every controller takes.
  EXPECT_EQ(state.ObjRA, "01:02:03");
  EXPECT_EQ(state.ObjDec,
            "+00\xDF"
            "00:00");
}

TEST_F(MountSession, HomeTargetIsNotTakenFromThePollsAnswers) {
  answerAfter(0.01);
  mount.script[":GS#"] = {"01:02:03#"};
  state.AwaitedAnswers = "tt";
  arriveAt(0.005,
           "05:00:02#+89\xDF"
           "00:00#");
  ASSERT_TRUE(SetHomeTarget(ctx).ok());
  EXPECT_EQ(mount.sent, ":GS#");
  EXPECT_EQ(state.ObjRA, "01:02:03");
  EXPECT_EQ(state.TelRA, "05:00:02");
  EXPECT_EQ(events.handled, 0);
}

TEST_F(MountSession, HomeTargetAsksAtMostThreeTimes) {
  struct Case {
    const char* name;
    std::deque<std::string> answers;
    bool ok;
    int questions;
  };
  const Case cases[] = {
      {"full answer on the third", {"01:02.0#", "x#", "01:02:03#"}, true, 3},
      {"low precision", {"01:02.0#", "01:02.0#", "01:02.0#", "01:02:03#"}, false, 3},
      {"too long", {"101:02:03#", "101:02:03#", "101:02:03#"}, false, 3},
      {"silent", {}, false, 3},
  };
  for (const auto& c : cases) {
    MountRig t;
    t.state.ObjRA = "05:06:07#";
    t.state.ObjDec =
        "+07\xDF"
        "08:09#";
    t.mount.script[":GS#"] = c.answers;
    const Status home = SetHomeTarget(t.ctx);
    EXPECT_EQ(home.ok(), c.ok) << c.name;
    std::string questions;
    for (int i = 0; i < c.questions; ++i) questions += ":GS#";
    EXPECT_EQ(t.mount.sent, questions) << c.name;
    if (!c.ok) {
      EXPECT_FALSE(home.message().empty()) << c.name;
      EXPECT_EQ(t.state.ObjRA, "05:06:07#") << c.name;
      EXPECT_EQ(t.state.ObjDec,
                "+07\xDF"
                "08:09#")
          << c.name;
    }
  }
}

TEST_F(MountSession, SilentMountHomingGivesUpAfterFifteenSeconds) {
  EXPECT_FALSE(SetHomeTarget(ctx).ok());
  EXPECT_NEAR(seconds(), 15.0, 0.01);
}

}  // namespace
}  // namespace orv
