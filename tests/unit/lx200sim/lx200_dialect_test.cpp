#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "core/testing/fake_clock.h"
#include "sim/lx200/lx200_simulator.h"
#include "sim/lx200/reply_queue.h"

namespace orv::sim {
namespace {

// 2000-01-01 12:00 UT, when Greenwich mean sidereal time was 18h41m50.55s.
constexpr double kJ2000 = 946728000.0;

constexpr std::array<DialectId, 4> kDialects{DialectId::Meade, DialectId::Autostar, DialectId::OnStep,
                                             DialectId::Lenient};

// On the meridian at the equator, 52 degrees north on the Greenwich meridian, in high
// precision, with a high limit to refuse the zenith.
SimConfig Site(DialectId dialect) {
  SimConfig config;
  config.dialect = dialect;
  config.latitudeDeg = 52.0;
  config.longitudeEastDeg = 0.0;
  config.utcOffsetHours = 0.0;
  config.highPrecision = true;
  config.highLimitDeg = 80.0;
  config.startHourAngleHours = 0.0;
  config.startDecDeg = 0.0;
  return config;
}

const std::string kBlanks30(30, ' ');
const std::string kBlanks32(32, ' ');

struct Exchange {
  std::string sent;
  std::array<std::string, 4> answers;  // Meade, Autostar, OnStep, lenient
};

// What each family's firmware takes and refuses, as published (Meade's command set, OnStep's
// command reference and parser) and as INDI's Standard LX200 driver sends it.
TEST(Lx200Dialects, TakeTheirOwnFormsAndRefuseTheRestWithZero) {
  const std::string below = ":Sd -60*00#:MS#";
  const std::string zenith = ":Sr 18:41:51#:Sd +52*00#:MS#";
  const Exchange cases[] = {
      // The documented Dec forms, as INDI writes them and as the mount answers :GD#.
      {":Sd +45\xDF"
       "30:15#",
       {"1", "1", "1", "1"}},
      {":Sd+30*00:00#", {"1", "1", "1", "1"}},
      {":Sd -05:30#", {"1", "1", "1", "1"}},
      // The program's home Dec, a Dec without its sign, seconds after a stray separator.
      {":Sd +00d00m00s#", {"0", "0", "0", "1"}},
      {":Sd 45*30:00#", {"0", "0", "0", "1"}},
      {":Sd +45*30*15#", {"0", "0", "0", "1"}},
      // Blanks inside a command: OnStep drops them before it reads.
      {":Sd +45*30 #", {"0", "0", "1", "1"}},
      // RA: both precisions; nothing after the text.
      {":Sr 12:34:56#", {"1", "1", "1", "1"}},
      {":Sr12:34.5#", {"1", "1", "1", "1"}},
      {":Sr 12:34:56x#", {"0", "0", "0", "1"}},
      // A second "#" after a command (the mount's own, kept, then another).
      {":Sr 12:34:56##", {"10", "10", "1", "1"}},
      // Site, clock and the limits, as INDI sends them.
      {":St+52*00#:Sg-05*00#:Sg 100*30#:SG-0.0#:SG+05#", {"11111", "11111", "11111", "11111"}},
      {":St+52d00#", {"0", "0", "0", "1"}},
      {":SG+25#:Sg 400*00#:St+91*00#:St+45*60#", {"0000", "0000", "0000", "0000"}},
      {":SL 21:05:30#:SL 21:05:30 #", {"10", "10", "11", "11"}},
      {":So05*#:Sh85#:Sw4#:Sw9#", {"1110", "1110", "1110", "1110"}},
      // The date: the two texts with the family's wording, or the digit alone.
      {":SC 12/25/05#",
       {"1Updating        planetary data. #" + kBlanks32 + "#", "1Updating Planetary Data#" + kBlanks30 + "#",
        "1", "1Updating Planetary Data#" + kBlanks32 + "#"}},
      {":SC 13/25/05#", {"0", "0", "0", "0"}},
      // Gotos refused below the horizon and above the high limit, with the family's texts.
      {below, {"11Object Below Horizon #", "11Object Below Horizon#", "11", "11Object Below Horizon#"}},
      {zenith, {"112Object Below Higher #", "112Object Below Higher#", "112", "112Object Below Higher#"}},
      {":Sr 18:41:51#:Sd +30*00#:MS#", {"110", "110", "110", "110"}},
      {":CM#",
       {" Coordinates     matched.        #", " Coordinates     matched.        #", "N/A#",
        " Coordinates     matched.        #"}},
      // What INDI's driver asks on connecting and later.
      {":GVP#", {"LX200 Classic#", "Autostar#", "On-Step#", "LX200 Simulator#"}},
      {":GM#:GN#:GT#",
       {"Site 1#Site 2#60.1#", "Site 1#Site 2#60.1#", "Site 1#Site 2#60.1#", "Site 1#Site 2#60.1#"}},
      {":Gh#:Go#", {"+80\xDF#00\xDF#", "+80\xDF#00\xDF#", "+80\xDF#00\xDF#", "+80\xDF#00\xDF#"}},
      {":GW#:Ga#:GL#",
       {"PT1#12:00:00#12:00:00#", "PT1#12:00:00#12:00:00#", "PT1#12:00:00#12:00:00#",
        "PT1#12:00:00#12:00:00#"}},
      {":P#:P#",
       {"HIGH PRECISIONLOW PRECISION", "HIGH PRECISIONLOW PRECISION", "HIGH PRECISIONLOW PRECISION",
        "HIGH PRECISIONLOW PRECISION"}},
      {":AA#\x06:GW#:AP#\x06", {"AAT1#P", "AAT1#P", "AAT1#P", "AAT1#P"}},
  };
  for (std::size_t d = 0; d < kDialects.size(); ++d) {
    for (const auto& c : cases) {
      Lx200Simulator mount(Site(kDialects[d]), [] { return kJ2000; });
      Lx200Session line(mount);
      EXPECT_EQ(line.receiveText(c.sent), c.answers[d]) << DialectFor(kDialects[d]).name << ": " << c.sent;
    }
  }
}

// The site a client sets is the mount's: it is read back, and the horizon check uses it.
TEST(Lx200Dialects, KeepTheSiteAClientSetsAndJudgeTheHorizonThere) {
  for (const DialectId dialect : kDialects) {
    const std::string name(DialectFor(dialect).name);
    Lx200Simulator mount(Site(dialect), [] { return kJ2000; });
    Lx200Session line(mount);
    EXPECT_EQ(line.receiveText(":St-33*52#:Sg-151*12#:SG-10#:Gt#:Gg#:GG#"),
              "111-33\xDF"
              "52#-151\xDF"
              "12#-10#")
        << name;
    // The local clock follows the new UTC offset: 12:00 UT is 22:00 at ten hours east.
    EXPECT_EQ(line.receiveText(":GL#"), "22:00:00#") << name;

    // 40 degrees north on the local meridian: 78 degrees up from 52 north, under the
    // horizon from 60 south.
    Lx200Simulator north(Site(dialect), [] { return kJ2000; });
    Lx200Session northLine(north);
    EXPECT_EQ(northLine.receiveText(":Sr 18:41:51#:Sd +40*00#:MS#"), "110") << name;
    Lx200Simulator south(Site(dialect), [] { return kJ2000; });
    Lx200Session southLine(south);
    EXPECT_EQ(southLine.receiveText(":St-60*00#:Sr 18:41:51#:Sd +40*00#:MS#"),
              "111" + std::string(DialectFor(dialect).belowHorizon))
        << name;
  }
}

double Seconds(const FakeClock& clock) { return static_cast<double>(clock.peek()) / FakeClock::kFrequency; }

// What leaves the line by each moment, on the fake clock.
struct Timeline {
  double atSeconds;
  std::string due;  // the bytes that have left by then, in all
};

std::string DueBy(ReplyQueue& queue, FakeClock& clock, double start, double at) {
  clock.advanceSeconds(start + at - Seconds(clock));
  return queue.takeDue(Seconds(clock));
}

TEST(Lx200Dialects, DateTextsComeInOneBurstOrWithAPause) {
  const std::string meadeFirst = "1Updating        planetary data. #";
  const struct {
    DialectId dialect;
    std::vector<Timeline> timeline;
  } cases[] = {
      {DialectId::Meade, {{0.0, meadeFirst}, {0.99, meadeFirst}, {1.0, meadeFirst + kBlanks32 + "#"}}},
      {DialectId::Autostar, {{0.0, "1Updating Planetary Data#" + kBlanks30 + "#"}}},
      {DialectId::OnStep, {{0.0, "1"}, {5.0, "1"}}},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    clock.advanceSeconds(100.0);
    const double start = Seconds(clock);
    Lx200Simulator mount(Site(c.dialect), [] { return kJ2000; });
    Lx200Session line(mount);
    ReplyQueue queue;
    queue.push(start, line.receive(":SC 12/25/05#"));
    std::string left;
    for (const Timeline& t : c.timeline) {
      left += DueBy(queue, clock, start, t.atSeconds);
      EXPECT_EQ(left, t.due) << DialectFor(c.dialect).name << " at " << t.atSeconds << " s";
    }
    EXPECT_TRUE(queue.empty()) << DialectFor(c.dialect).name;
  }
}

// A late ACK answer holds back the answers to the commands after it, as one line would, so a
// client that gave up on it finds the letter before its next answer.
TEST(Lx200Dialects, LateAckAnswerLeavesFirstAndLate) {
  FakeClock clock;
  const double start = Seconds(clock);
  SimConfig config = Site(DialectId::Meade);
  config.ackDelaySeconds = 0.3;
  Lx200Simulator mount(config, [] { return kJ2000; });
  Lx200Session line(mount);
  ReplyQueue queue;
  queue.push(start, line.receive("\x06"));
  clock.advanceSeconds(0.1);
  queue.push(Seconds(clock), line.receive(":Gt#"));
  EXPECT_EQ(DueBy(queue, clock, start, 0.1), "");
  EXPECT_EQ(DueBy(queue, clock, start, 0.29), "");
  EXPECT_EQ(DueBy(queue, clock, start, 0.3),
            "P+52\xDF"
            "00#");
  EXPECT_DOUBLE_EQ(queue.nextDue(), std::numeric_limits<double>::infinity());

  // Without the delay the letter is there at once.
  Lx200Simulator prompt(Site(DialectId::Meade), [] { return kJ2000; });
  Lx200Session promptLine(prompt);
  queue.push(Seconds(clock), promptLine.receive("\x06"));
  EXPECT_EQ(queue.takeDue(Seconds(clock)), "P");
}

}  // namespace
}  // namespace orv::sim
