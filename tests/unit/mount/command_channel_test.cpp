/*
 * Exercises the command link to the mount: sending, reading replies, identifying the mount type,
 * opening the port and stopping everything at quit. A fake port records what is sent, while
 * scheduled events deliver bytes and operator input on a fake clock, so time-outs are checked to
 * about 10 ms. Tables whose rows consume time or line bytes build a new MountRig for each row,
 * because leftover bytes or elapsed time would alter the next one.
 */
#include "mount/command_channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mount_fixture.h"

namespace orv {
namespace {

using CommandChannel = MountTest;

// A command goes out whole or not at all: ":RS#" needs four bytes of room, and with three none of
// it is sent. Empty text needs no room and counts as queued.
TEST_F(CommandChannel, SendsOnlyWhatFitsWhole) {
  struct Case {
    int room;
    const char* text;
    bool queued;
  };
  const Case cases[] = {
      {0, "", true},
      {4, ":RS#", true},
      {3, ":RS#", false},
      {2048,
       ":Sr 12:34:56#:Sd +45\xDF"
       "30:15#:MS#",
       true},
  };
  for (const auto& c : cases) {
    // The rows share one fixture mount, so the record of the previous row has to be emptied first.
    mount.sent.clear();
    mount.sendRoom = c.room;
    EXPECT_EQ(SendCommand(ctx, c.text), c.queued) << c.text << " in " << c.room;
    EXPECT_EQ(mount.sent, c.queued ? c.text : "") << c.text << " in " << c.room;
  }
}

TEST_F(CommandChannel, ClosedPortTakesNothing) {
  mount.open = false;
  EXPECT_FALSE(SendCommand(ctx, ":GR#"));
  EXPECT_EQ(mount.sent, "");
}

// The port is open here; the Quitting flag alone makes SendCommand refuse. SendQuitCommands still
// gets its texts out in that state.
TEST_F(CommandChannel, NothingIsSentOnceQuitting) {
  state.Quitting = true;
  EXPECT_FALSE(SendCommand(ctx, ":Mn#"));
  EXPECT_EQ(mount.sent, "");
}

// One burst of bytes reaching the line, with its time in seconds from the start of the rig.
struct Arrival {
  double at;
  const char* bytes;
};

// An expected '#' reads up to a terminator; an expected digit accepts 0, 1 or 2, whichever of them
// is named.
struct ReplyCase {
  const char* name;
  std::vector<Arrival> line;
  char expected;
  bool ok;
  const char* reply;
  const char* left;  // still waiting afterwards
};

// A digit read skips other bytes, stops at the first match and leaves the rest waiting, so "2ab"
// leaves "ab". A '#' read takes what is waiting and ends only when the text so far ends in '#':
// "ab#cd" followed by "#" gives "ab#cd#". On a time-out the bytes already taken are lost and the
// reply is empty.
TEST_F(CommandChannel, ReadReplyByDigitOrTerminator) {
  const ReplyCase cases[] = {
      {"digit after garbage", {{0, "xy1"}}, '1', true, "1", ""},
      {"digit leaves the rest", {{0, "2ab"}}, '0', true, "2", "ab"},
      {"any of the three digits", {{0, "3x0"}}, '2', true, "0", ""},
      {"digit late but in time", {{1.9, "1"}}, '1', true, "1", ""},
      {"digit too late", {{2.1, "1"}}, '1', false, "", "1"},
      {"no digit at all", {{0.5, "abc9"}}, '1', false, "", ""},
      {"leftovers join the answer", {{0, "110"}, {0.2, "12:34:56#"}}, '#', true, "11012:34:56#", ""},
      {"answer split in two", {{0.1, "12:3"}, {0.3, "4:56#"}}, '#', true, "12:34:56#", ""},
      {"terminator inside a burst", {{0, "ab#cd"}, {0.4, "#"}}, '#', true, "ab#cd#", ""},
      {"terminator late but in time",
       {{4.9,
         "+45\xDF"
         "30:15#"}},
       '#',
       true,
       "+45\xDF"
       "30:15#",
       ""},
      {"unterminated answer is lost", {{0, "+45"}}, '#', false, "", ""},
      {"terminator too late", {{0, "+45"}, {5.1, "#"}}, '#', false, "", "#"},
  };
  for (const auto& c : cases) {
    MountRig t;
    for (const auto& a : c.line) t.arriveAt(a.at, a.bytes);
    t.events.pump(PumpInput::Defer, 0);  // what arrives at once is already waiting
    // The old content shows that the reply is overwritten even when the read fails.
    std::string reply = "stale";
    EXPECT_EQ(ReadReply(t.ctx, reply, c.expected), c.ok) << c.name;
    EXPECT_EQ(reply, c.reply) << c.name;
    // One more second lets late bytes arrive, such as the digit at 2.1 s after a read that gave up
    // at 2 s.
    t.events.pump(PumpInput::Defer, t.clock.peek() + FakeClock::kFrequency);
    EXPECT_EQ(t.waiting(), c.left) << c.name;
  }
}

TEST_F(CommandChannel, TimeOutsEndJustAfterTheirLimits) {
  struct Case {
    char expected;
    double limit;
  };
  for (const Case c : {Case{'0', 2.0}, Case{'#', 5.0}}) {
    MountRig t;
    std::string reply;
    EXPECT_FALSE(ReadReply(t.ctx, reply, c.expected));
    EXPECT_GT(t.seconds(), c.limit) << c.expected;
    EXPECT_LT(t.seconds(), c.limit + 0.01) << c.expected;
  }
}

// The time of day falls back to zero one second into the wait, so a limit reckoned from it alone
// would come out wrong.
TEST_F(CommandChannel, TimeOutOverMidnightStillLastsItsSeconds) {
  clock.setTimeOfDay(1.0 - 1.0 / 86400);  // one second before midnight
  std::string reply;
  EXPECT_FALSE(ReadReply(ctx, reply, '#'));
  EXPECT_GT(seconds(), 5.0);
  EXPECT_LT(seconds(), 5.01);
}

// The operator event at 0.5 s falls inside the 5 s wait. It must be deferred, not run, so that no
// handler acts in the middle of an exchange.
TEST_F(CommandChannel, ReplyWaitsLeaveOperatorInputQueued) {
  bool handled = false;
  events.operatorAt(0.5, [&] { handled = true; });
  std::string reply;
  EXPECT_FALSE(ReadReply(ctx, reply, '#'));
  EXPECT_FALSE(handled);
  EXPECT_EQ(events.handled, 0);
  EXPECT_GT(events.deferred, 0);
}

// Each identification try sends one ACK byte, so this counts the tries.
int Acks(const std::string& sent) { return static_cast<int>(std::count(sent.begin(), sent.end(), '\x06')); }

// A and L give 'A', P and G give 'P', and 'A' is also the result when no known letter comes. There
// are 100 tries of 0.1 s: a letter at 9.95 s still meets the last one, a letter at 10.05 s stays
// on the line. Each try takes a single byte, so "GA" is settled by the G and leaves the A.
TEST_F(CommandChannel, IdentifyMountByItsLetter) {
  struct Case {
    const char* name;
    std::vector<Arrival> line;
    const char* everyAck;  // answered to each ACK, if not null
    char type;
    int acks;
    const char* left;
  };
  const Case cases[] = {
      {"alt-azimuth", {}, "A", 'A', 1, ""},
      {"land", {}, "L", 'A', 1, ""},
      {"polar", {}, "P", 'P', 1, ""},
      {"German equatorial", {}, "G", 'P', 1, ""},
      {"one letter a try", {{0.05, "GA"}}, nullptr, 'P', 1, "A"},
      {"letter on the last try", {{9.95, "P"}}, nullptr, 'P', 100, ""},
      {"letter after the last try", {{10.05, "P"}}, nullptr, 'A', 100, "P"},
      {"silent", {}, nullptr, 'A', 100, ""},
      {"other letters only", {}, "x", 'A', 100, ""},
      {"lower case is not a letter of the set", {}, "p", 'A', 100, ""},
  };
  for (const auto& c : cases) {
    MountRig t;
    for (const auto& a : c.line) t.arriveAt(a.at, a.bytes);
    if (c.everyAck) t.mount.replyTo("\x06", c.everyAck);
    IdentifyMount(t.ctx);
    EXPECT_EQ(t.state.MountType, c.type) << c.name;
    EXPECT_EQ(Acks(t.mount.sent), c.acks) << c.name;
    t.events.pump(PumpInput::Defer, t.clock.peek() + FakeClock::kFrequency);
    EXPECT_EQ(t.waiting(), c.left) << c.name;
  }
}

TEST_F(CommandChannel, SilentMountIdentificationTakesTenSeconds) {
  IdentifyMount(ctx);
  EXPECT_GT(seconds(), 10.0);
  EXPECT_LT(seconds(), 10.01);
}

// ACKs go out at 0, 0.1, 0.2 and 0.3 s. Quitting at 0.35 s ends the fourth try without waiting out
// its tenth of a second.
TEST_F(CommandChannel, IdentificationStopsWhenTheOperatorQuits) {
  events.operatorAt(0.35, [&] { state.Quitting = true; });
  IdentifyMount(ctx);
  EXPECT_EQ(Acks(mount.sent), 4);
  EXPECT_LT(seconds(), 0.36);
  EXPECT_EQ(state.MountType, 'A');
}

// A successful open also copies the port's generation into the state.
TEST_F(CommandChannel, OpensWithTheLineSettings) {
  state.ComPort = 3;
  mount.generation = 7;
  ASSERT_TRUE(OpenMountPort(ctx).ok());
  EXPECT_EQ(mount.settings.ComNumber, 3);
  EXPECT_EQ(mount.settings.BaudRate, 9600);
  EXPECT_EQ(mount.settings.Parity, 'N');
  EXPECT_EQ(mount.settings.Stopbits, 1);
  EXPECT_EQ(mount.settings.Databits, 8);
  EXPECT_FALSE(mount.settings.DTR);
  EXPECT_FALSE(mount.settings.FlowControl);
  EXPECT_EQ(state.LinkGeneration, 7);
}

// The port's own reason is passed on unchanged; if it is empty, a message naming the COM port
// takes its place.
TEST_F(CommandChannel, OpenFailureCarriesAReason) {
  state.ComPort = 2;
  mount.openResult = Status::Error("/dev/ttyS1: permission denied; add yourself to the dialout group");
  Status opened = OpenMountPort(ctx);
  EXPECT_FALSE(opened.ok());
  EXPECT_EQ(opened.message(), mount.openResult.message());

  mount.openResult = Status::Error("");
  opened = OpenMountPort(ctx);
  EXPECT_FALSE(opened.ok());
  EXPECT_NE(opened.message().find("COM2"), std::string::npos) << opened.message();
}

TEST_F(CommandChannel, QuitCommandsGoOutAfterQuitting) {
  state.Quitting = true;
  SendQuitCommands(ctx);
  EXPECT_EQ(mount.sent, ":FQ#:Q#");
}

// The wait has to keep line events running, or the room freed at 1 s would go unnoticed, yet it
// must not handle operator input.
TEST_F(CommandChannel, QuitCommandsWaitForRoom) {
  state.Quitting = true;
  mount.sendRoom = 0;
  events.lineAt(1.0, [&] { mount.sendRoom = 2048; });
  SendQuitCommands(ctx);
  EXPECT_EQ(mount.sent, ":FQ#:Q#");
  EXPECT_GE(seconds(), 1.0);
  EXPECT_LT(seconds(), 1.01);
  EXPECT_EQ(events.handled, 0);
}

// ":FQ#" needs four bytes and ":Q#" three, so neither fits in two. Each leaves its own line in the
// log.
TEST_F(CommandChannel, QuitCommandsGiveUpOnAFullBufferAndSaySo) {
  state.Quitting = true;
  mount.sendRoom = 2;  // room for neither command
  SendQuitCommands(ctx);
  EXPECT_EQ(mount.sent, "");
  // One deadline for both: the second command does not get a wait of its own.
  EXPECT_GE(seconds(), 2.5);
  EXPECT_LT(seconds(), 2.51);
  ASSERT_EQ(display.logLines.size(), 2u);
  EXPECT_NE(display.logLines[0].find(":FQ#"), std::string::npos);
}

// A port that never opened has no mount behind it: nothing to wait for, nothing to warn of.
TEST_F(CommandChannel, QuitWithNoPortEverOpenedEndsAtOnceInSilence) {
  state.Quitting = true;
  mount.open = false;
  mount.generation = 0;
  SendQuitCommands(ctx);
  EXPECT_EQ(mount.sent, "");
  EXPECT_EQ(seconds(), 0.0);
  EXPECT_TRUE(display.logLines.empty());
}

// Silence does not hold the stop commands back: both are sent, and one log line warns the
// operator.
TEST_F(CommandChannel, QuitPastASilentMountSaysTheStopIsUnconfirmed) {
  state.Quitting = true;
  state.MountSilent = true;
  SendQuitCommands(ctx);
  EXPECT_EQ(mount.sent, ":FQ#:Q#");
  ASSERT_EQ(display.logLines.size(), 1u);
  EXPECT_NE(display.logLines[0].find("cannot be confirmed"), std::string::npos) << display.logLines[0];
}

TEST_F(CommandChannel, StopMotionStopsTheFocuserAndEveryMotion) {
  StopMotion(ctx);
  EXPECT_EQ(mount.sent, ":FQ#:Q#");
}

// Controllers send the two texts of a date change back to back; each read takes one.
TEST_F(CommandChannel, ReadTextTakesOneTextOfABurst) {
  // Both texts are waiting before the first read, so the first two reads take no time. ReadText
  // stops at the first '#', where ReadReply would take the whole burst as one answer.
  mount.feed("Updating Planetary Data#   #");
  std::string first, second, third;
  EXPECT_TRUE(ReadText(ctx, first));
  EXPECT_TRUE(ReadText(ctx, second));
  EXPECT_EQ(first, "Updating Planetary Data#");
  EXPECT_EQ(second, "   #");
  EXPECT_EQ(seconds(), 0.0);
  // With nothing left, the read runs its full 5 s and returns an empty text.
  EXPECT_FALSE(ReadText(ctx, third));
  EXPECT_EQ(third, "");
  EXPECT_GT(seconds(), 5.0);
  EXPECT_LT(seconds(), 5.01);
}

}  // namespace
}  // namespace orv
