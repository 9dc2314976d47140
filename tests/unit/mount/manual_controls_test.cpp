/*
 * Exercises the operator's hand controls (slew rate, direction buttons, focus, star goto and Sync)
 * by calling each handler directly and comparing the exact bytes the fake mount port received.
 * State.Mode decides where an action goes: to the mount at once, into NudgeDec/NudgeRA or
 * PendingFocus during a pass, or nowhere. Star goto and Sync share state, since SeekStar stores
 * StarRA/StarDec and clears SyncArmed, and SyncClick needs both texts and the flag. Handlers that
 * wait pump the fake events, so bytes, releases and quits scheduled beforehand land in the middle
 * of a call. Table tests build a fresh rig per case, so nothing sent or stored leaks into the next
 * one.
 */
#include "mount/manual_controls.h"

#include <gtest/gtest.h>

#include <functional>

#include "mount/mount_session.h"
#include "mount_fixture.h"

namespace orv {
namespace {

using ManualControls = MountTest;

TEST_F(ManualControls, SlewRateOfTheSelectedItem) {
  // Indexed by item + 1, so that item -1 (nothing selected) has a slot: item 0 gives ":RS#", item
  // 3 gives ":RG#", and -1 and 4 lie outside the group and must send nothing.
  const char* sent[] = {"", ":RS#", ":RM#", ":RC#", ":RG#", ""};
  for (int item = -1; item <= 4; ++item) {
    // The rate goes out the same way in these modes, unlike the direction buttons, which depend on
    // the mode.
    for (ModeValue mode : {ModeIdle, ModePassTracking, ModeHoming}) {
      MountRig t;
      t.state.Mode = mode;
      RadioGroup1Click(t.ctx, item);
      EXPECT_EQ(t.mount.sent, sent[item + 1]) << "item " << item << " mode " << mode;
    }
  }
}

// One button event in one mode. Either bytes are expected on the line or a nudge in the state,
// never both; a release during a pass expects neither, because a nudge is a single step with no
// motion to stop.
struct DirectionCase {
  const char* name;
  void (*handler)(Context&);
  ModeValue mode;
  const char* sent;
  int nudgeDec;
  int nudgeRA;
};

TEST_F(ManualControls, DirectionButtonsByMode) {
  const DirectionCase cases[] = {
      {"North pressed", GoNorth, ModeIdle, ":Mn#", 0, 0},
      {"South pressed", GoSouth, ModeIdle, ":Ms#", 0, 0},
      {"East pressed", GoEast, ModeIdle, ":Me#", 0, 0},
      {"West pressed", GoWest, ModeIdle, ":Mw#", 0, 0},
      {"North released", StopNorth, ModeIdle, ":Qn#:Q#", 0, 0},
      {"South released", StopSouth, ModeIdle, ":Qs#:Q#", 0, 0},
      {"East released", StopEast, ModeIdle, ":Qe#:Q#", 0, 0},
      {"West released", StopWest, ModeIdle, ":Qw#:Q#", 0, 0},
      {"North nudge", GoNorth, ModePassTracking, "", 10, 0},
      {"South nudge", GoSouth, ModePassTracking, "", -10, 0},
      {"East nudge", GoEast, ModePassTracking, "", 0, 10},
      {"West nudge", GoWest, ModePassTracking, "", 0, -10},
      {"North released tracking", StopNorth, ModePassTracking, "", 0, 0},
      {"West released tracking", StopWest, ModePassTracking, "", 0, 0},
  };
  for (const auto& c : cases) {
    MountRig t;
    t.state.Mode = c.mode;
    // Set for the idle cases too, so their zero nudges show that the mode kept the step out, not
    // that the step was zero.
    t.state.NudgeStep = 10;
    c.handler(t.ctx);
    EXPECT_EQ(t.mount.sent, c.sent) << c.name;
    EXPECT_EQ(t.state.NudgeDec, c.nudgeDec) << c.name;
    EXPECT_EQ(t.state.NudgeRA, c.nudgeRA) << c.name;
  }
}

TEST_F(ManualControls, DirectionButtonsDoNothingInOtherModes) {
  void (*handlers[])(Context&) = {GoNorth, StopNorth, GoSouth, StopSouth, GoEast, StopEast, GoWest, StopWest};
  // A press here must be dropped whole: a move command would disturb a goto or homing under way,
  // and a stored nudge would shift a later pass.
  for (ModeValue mode : {ModeHomeRequested, ModeHoming, ModePassArmed, ModePassWaiting, ModeStarGoto}) {
    for (auto handler : handlers) {
      MountRig t;
      t.state.Mode = mode;
      t.state.NudgeStep = 10;
      handler(t.ctx);
      EXPECT_EQ(t.mount.sent, "") << "mode " << mode;
      EXPECT_EQ(t.state.NudgeDec, 0) << "mode " << mode;
      EXPECT_EQ(t.state.NudgeRA, 0) << "mode " << mode;
    }
  }
}

// A step counts at the size in force when its button is pressed: 3 x 10 north less 10 south gives
// 20, and the later change to 1 affects East alone.
TEST_F(ManualControls, NudgesAddUpAndFollowTheStep) {
  state.Mode = ModePassTracking;
  state.NudgeStep = 10;
  GoNorth(ctx);
  GoNorth(ctx);
  GoNorth(ctx);
  GoSouth(ctx);
  state.NudgeStep = 1;
  GoEast(ctx);
  EXPECT_EQ(state.NudgeDec, 20);
  EXPECT_EQ(state.NudgeRA, 1);
}

TEST_F(ManualControls, PulsedFocusStopsAfterTwoHundredMilliseconds) {
  state.PulsedFocus = true;
  StartFocIn(ctx);
  // The fake clock moves only when something waits on it, so this reading is the length of the
  // pulse itself.
  const double stopAt = seconds();
  EXPECT_EQ(mount.sent, ":F-#:FQ#");
  EXPECT_GT(stopAt, 0.2);
  EXPECT_LT(stopAt, 0.21);
  // The button's release still arrives after the pulse has ended, and sends a second, harmless
  // stop.
  StopFocIn(ctx);
  EXPECT_EQ(mount.sent, ":F-#:FQ#:FQ#");
}

TEST_F(ManualControls, ReleaseDuringThePulseStopsAtOnce) {
  state.PulsedFocus = true;
  // Runs inside StartFocOut's own wait, which must therefore handle operator input; if it deferred
  // it, the release would go unseen and one ":FQ#" would be missing below. The two stops are the
  // release's and the pulse's.
  events.operatorAt(0.05, [&] { StopFocOut(ctx); });
  StartFocOut(ctx);
  EXPECT_EQ(mount.sent, ":F+#:FQ#:FQ#");
}

TEST_F(ManualControls, ContinuousFocusRunsUntilRelease) {
  state.PulsedFocus = false;
  StartFocOut(ctx);
  EXPECT_EQ(mount.sent, ":F+#");
  EXPECT_EQ(seconds(), 0.0);
  StopFocOut(ctx);
  EXPECT_EQ(mount.sent, ":F+#:FQ#");
}

// PendingFocus holds one command and a newer one replaces it, so the last press or release wins.
// PulsedFocus makes no difference here, as nothing is sent that a pulse could time.
TEST_F(ManualControls, FocusDuringAPassWaitsForTheNextGoto) {
  for (bool pulsed : {true, false}) {
    MountRig t;
    t.state.Mode = ModePassTracking;
    t.state.PulsedFocus = pulsed;
    StartFocOut(t.ctx);
    EXPECT_EQ(t.state.PendingFocus, ":F+#");
    StopFocOut(t.ctx);
    EXPECT_EQ(t.state.PendingFocus, ":FQ#");
    StartFocIn(t.ctx);
    EXPECT_EQ(t.state.PendingFocus, ":F-#");
    EXPECT_EQ(t.mount.sent, "");
  }
}

TEST_F(ManualControls, FocusGoesOutAtOnceInOtherModes) {
  state.Mode = ModeHoming;
  state.PulsedFocus = false;
  StartFocIn(ctx);
  StopFocIn(ctx);
  EXPECT_EQ(mount.sent, ":F-#:FQ#");
  EXPECT_EQ(state.PendingFocus, "");
}

// Quitting ends the wait early, just after 0.05 s instead of 0.2 s, and the handler returns
// without touching the line again.
TEST_F(ManualControls, QuitDuringThePulseSendsNoStop) {
  state.PulsedFocus = true;
  events.operatorAt(0.05, [&] { state.Quitting = true; });
  StartFocIn(ctx);
  EXPECT_EQ(mount.sent, ":F-#");
  EXPECT_LT(seconds(), 0.06);
}

// A mount that answers the two questions about the selected star; the ":LS" selection itself gets
// no answer.
struct StarRig : MountRig {
  StarRig() {
    mount.replyTo(":Gr#", "05:14:32#");
    mount.replyTo(":Gd#",
                  "-08\xDF"
                  "12:06#");
  }
};

TEST_F(ManualControls, SeekStarSelectsAndSlews) {
  StarRig t;
  t.display.setText(Control::PickStar, "123");
  t.state.SyncArmed = true;
  // Falls in the pause between ":LS" and ":Gr#". The stale byte must be discarded before the
  // question, or ObjRA would read "x05:14:32#".
  t.arriveAt(0.1, "x");  // noise while the star is selected
  EXPECT_EQ(SeekStar(t.ctx, '\r'), StarGoto::Slewing);
  EXPECT_EQ(t.mount.sent, ":LS 123#:Gr#:Gd#:MS#");
  EXPECT_EQ(t.state.ObjRA, "05:14:32#");
  EXPECT_EQ(t.state.StarRA, "05:14:32#");
  EXPECT_EQ(t.state.ObjDec,
            "-08\xDF"
            "12:06#");
  EXPECT_EQ(t.state.StarDec,
            "-08\xDF"
            "12:06#");
  // A new goto withdraws an earlier arming, so Sync cannot act on this star until the flag is set
  // again.
  EXPECT_FALSE(t.state.SyncArmed);
}

TEST_F(ManualControls, SeekStarActsOnlyOnEnterWhileIdle) {
  struct Case {
    char key;
    ModeValue mode;
  };
  // Each case breaks one condition: the first two have the wrong key while idle ('\n' does not
  // count as Enter), the others the right key in a busy mode.
  for (const Case c : {Case{'5', ModeIdle}, Case{'\n', ModeIdle}, Case{'\r', ModePassWaiting},
                       Case{'\r', ModePassTracking}, Case{'\r', ModeStarGoto}}) {
    StarRig t;
    t.display.setText(Control::PickStar, "123");
    t.state.Mode = c.mode;
    EXPECT_EQ(SeekStar(t.ctx, c.key), StarGoto::NotStarted) << int(c.key) << " mode " << c.mode;
    EXPECT_EQ(t.mount.sent, "") << int(c.key) << " mode " << c.mode;
  }
}

// Blanks around the number are trimmed, but anything else than digits is refused with a status
// message. In "12#:Q" the '#' would end the selection early and let the rest through as the start
// of another command.
TEST_F(ManualControls, SeekStarTakesOnlyANumber) {
  struct Case {
    const char* box;
    const char* sent;
  };
  const Case cases[] = {
      {" 42 ", ":LS 42#:Gr#:Gd#:MS#"},
      {"7", ":LS 7#:Gr#:Gd#:MS#"},
      {"", ""},
      {"   ", ""},
      {"12a", ""},
      {"1 2", ""},
      {"-5", ""},
      {"12#:Q", ""},
  };
  for (const auto& c : cases) {
    StarRig t;
    t.display.setText(Control::PickStar, c.box);
    const StarGoto outcome = SeekStar(t.ctx, '\r');
    EXPECT_EQ(t.mount.sent, c.sent) << '"' << c.box << '"';
    const bool refused = std::string(c.sent).empty();
    EXPECT_EQ(outcome, refused ? StarGoto::NotStarted : StarGoto::Slewing) << c.box;
    EXPECT_EQ(t.status().empty(), !refused) << c.box;
  }
}

TEST_F(ManualControls, SeekStarRefusesANumberThatCannotBeSent) {
  // A selection the line cannot take is refused before anything goes out: sending the
  // questions and the slew without it would take the mount back to the star selected before.
  struct Case {
    const char* name;
    std::string box;
    int sendRoom;
  };
  // ":LS 123#" takes 8 bytes, so room for 4 is too little even for an ordinary number.
  const Case cases[] = {
      {"longer than the whole buffer", std::string(3000, '7'), 2048},
      {"longer than the room left", "123", 4},
  };
  for (const Case& c : cases) {
    StarRig t;
    t.mount.sendRoom = c.sendRoom;
    // Old target texts that must survive, showing that a refusal comes before the stored star is
    // touched.
    t.state.ObjRA = t.state.StarRA = "01:02:03#";
    t.display.setText(Control::PickStar, c.box);
    EXPECT_EQ(SeekStar(t.ctx, '\r'), StarGoto::NotStarted) << c.name;
    EXPECT_EQ(t.mount.sent, "") << c.name;
    EXPECT_EQ(t.state.ObjRA, "01:02:03#") << c.name;
    EXPECT_EQ(t.state.StarRA, "01:02:03#") << c.name;
    EXPECT_NE(t.status().find(std::to_string(c.box.size()) + " digits"), std::string::npos) << t.status();
    EXPECT_NE(t.status().find("nothing sent"), std::string::npos) << t.status();
  }
}

TEST_F(ManualControls, QuitDuringTheStarWaitSendsNoSlew) {
  StarRig t;
  t.display.setText(Control::PickStar, "123");
  t.events.operatorAt(0.1, [&] { t.state.Quitting = true; });
  EXPECT_EQ(SeekStar(t.ctx, '\r'), StarGoto::NotStarted);
  EXPECT_EQ(t.mount.sent, ":LS 123#");
  EXPECT_LT(t.seconds(), 0.11);
}

// This rig has no replies set. The questions run out unanswered, yet the slew is still sent and
// reported as Slewing, so callers cannot take that result as proof that the target texts are
// filled.
TEST_F(ManualControls, UnansweredStarLeavesItsTargetEmpty) {
  display.setText(Control::PickStar, "9");
  EXPECT_EQ(SeekStar(ctx, '\r'), StarGoto::Slewing);
  EXPECT_EQ(mount.sent, ":LS 9#:Gr#:Gd#:MS#");
  EXPECT_EQ(state.ObjRA, "");
  EXPECT_EQ(state.ObjDec, "");
}

// The state after a star has been reached, with everything Sync asks for in place. The reply is
// keyed on the three commands joined, as they go out in one write: a '1' for each target text,
// then the match text up to its '#'.
struct SyncRig : MountRig {
  SyncRig() {
    state.SyncArmed = true;
    state.StarRA = "12:34:56#";
    state.StarDec =
        "+45\xDF"
        "30:15#";
    display.setText(Control::PickStar, "123");
    mount.replyTo(
        ":Sr 12:34:56#:Sd +45\xDF"
        "30:15#:CM#",
        "11Coordinates     matched.        #");
  }
};

TEST_F(ManualControls, SyncOnTheStarJustReached) {
  SyncRig t;
  SyncClick(t.ctx);
  // The stored answers' own "#" is not sent again.
  EXPECT_EQ(t.mount.sent,
            ":Sr 12:34:56#:Sd +45\xDF"
            "30:15#:CM#");
  EXPECT_EQ(t.display.text(Control::PickStar), "");
  EXPECT_FALSE(t.state.SyncArmed);
  EXPECT_EQ(t.waiting(), "");
}

// The last frame's poll is still being answered when the operator clicks Sync; its answers
// must not pass for Sync's, nor Sync's text for a Dec reading afterwards.
TEST_F(ManualControls, SyncReadsItsOwnAnswers) {
  SyncRig t;
  // The fixed reply would arrive at once; the scripted one comes 0.01 s after its command, leaving
  // the poll's answers at 0.005 s to come in first.
  t.mount.replies.clear();
  t.mount.script
      [":Sr 12:34:56#:Sd +45\xDF"
       "30:15#:CM#"] = {"11 Coordinates     matched.        #"};
  t.answerAfter(0.01);
  t.state.AwaitedAnswers = "tt";
  t.arriveAt(0.005,
             "01:02:03#+04\xDF"
             "05:06#");
  SyncClick(t.ctx);
  EXPECT_EQ(t.mount.sent,
            ":Sr 12:34:56#:Sd +45\xDF"
            "30:15#:CM#");
  EXPECT_EQ(t.state.TelRA, "01:02:03");
  EXPECT_EQ(t.waiting(), "");
  EXPECT_TRUE(t.display.statusHistory.empty());
  ReadPositionReplies(t.ctx);
  EXPECT_EQ(t.state.TelDec,
            "+04\xDF"
            "05:06");
  // Waiting for the answers must not run operator handlers, or another click could send commands
  // in the middle of the exchange.
  EXPECT_EQ(t.events.handled, 0);
}

TEST_F(ManualControls, SyncThatTheMountRefusesIsSaid) {
  struct Case {
    const char* answers;
    bool refused;
  };
  // The two leading digits answer the RA and Dec texts, and a '0' in either place is a refusal
  // even though "matched" follows. The arming is used up in both outcomes.
  const Case cases[] = {{"11 Coordinates     matched.        #", false},
                        {"10 Coordinates     matched.        #", true},
                        {"01 Coordinates     matched.        #", true}};
  for (const auto& c : cases) {
    SyncRig t;
    t.mount.replies.begin()->second = c.answers;
    SyncClick(t.ctx);
    EXPECT_EQ(t.waiting(), "") << c.answers;
    EXPECT_FALSE(t.state.SyncArmed) << c.answers;
    EXPECT_EQ(t.status().starts_with("Sync refused"), c.refused) << c.answers;
  }
}

// Each case spoils one condition of a rig that would otherwise sync. A refused click must leave
// the box and the flag as they were, so the operator can put the cause right and click again.
TEST_F(ManualControls, SyncRefusedUnlessEverythingHolds) {
  const std::pair<const char*, std::function<void(SyncRig&)>> cases[] = {
      {"empty box", [](SyncRig& t) { t.display.setText(Control::PickStar, ""); }},
      {"not arrived", [](SyncRig& t) { t.state.SyncArmed = false; }},
      {"not idle", [](SyncRig& t) { t.state.Mode = ModeStarGoto; }},
      {"short RA", [](SyncRig& t) { t.state.StarRA = "12:34.5"; }},
      {"short Dec",
       [](SyncRig& t) {
         t.state.StarDec =
             "+45\xDF"
             "30#";
       }},
  };
  for (const auto& [name, spoil] : cases) {
    SyncRig t;
    spoil(t);
    // Taken after the spoiling, since some cases change the flag or the box themselves.
    const bool armed = t.state.SyncArmed;
    const std::string box = t.display.text(Control::PickStar);
    SyncClick(t.ctx);
    EXPECT_EQ(t.mount.sent, "") << name;
    EXPECT_EQ(t.state.SyncArmed, armed) << name;
    EXPECT_EQ(t.display.text(Control::PickStar), box) << name;
  }
}

}  // namespace
}  // namespace orv
