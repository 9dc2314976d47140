#include <gtest/gtest.h>

#include "sim/lx200/lx200_simulator.h"
#include "sim/lx200/lx200_text.h"

namespace orv::sim {
namespace {

// 2000-01-01 12:00 UT, when Greenwich mean sidereal time was 18h41m50.55s.
constexpr double kJ2000 = 946728000.0;

// The forgiving dialect these exchanges were written for; the dialects' own edges are
// tested beside them.
SimConfig Site(bool high) {
  SimConfig config;
  config.dialect = DialectId::Lenient;
  config.latitudeDeg = 52.0;
  config.longitudeEastDeg = 0.0;
  config.utcOffsetHours = 0.0;
  config.highPrecision = high;
  return config;
}

const std::string kDateAnswer = "1Updating Planetary Data#" + std::string(32, ' ') + "#";

struct Exchange {
  std::string sent;
  std::string low;   // the answer in low precision
  std::string high;  // the answer in high precision
};

// Bytes in, bytes out, as the program and other LX200 clients send them.
TEST(Lx200Responder, AnswersEveryCommandInBothPrecisions) {
  const Exchange cases[] = {
      {"\x06", "P", "P"},
      {":Gt#;",
       "+52\xDF"
       "00#",
       "+52\xDF"
       "00#"},
      {":GS#", "18:41:51#", "18:41:51#"},
      {":Sr 12:34:56#", "1", "1"},
      {":Sr12:34:56#", "1", "1"},
      {":Sr 12:34.5#", "1", "1"},
      {":Sr 25:00:00#", "0", "0"},
      {":Sr 12:34:56##", "1", "1"},
      {":Sd +45\xDF"
       "30:15#",
       "1", "1"},
      {":Sd+45*30#", "1", "1"},
      {":Sd -05:30:00#", "1", "1"},
      {":Sd +95\xDF"
       "00:00#",
       "0", "0"},
      {":Sd +00d00m00s#", "1", "1"},
      {":SL 21:05:30#", "1", "1"},
      {":SL 24:00:00#", "0", "0"},
      {":SC 12/25/05#", kDateAnswer, kDateAnswer},
      {":SC 13/25/05#", "0", "0"},
      {":Sr 12:34:56#:Sd +45\xDF"
       "30:15#:CM#:GR#:GD#",
       "11 Coordinates     matched.        #12:34.9#+45\xDF"
       "30#",
       "11 Coordinates     matched.        #12:34:56#+45\xDF"
       "30:15#"},
      {":Sr 12:34:56#:Sd -05\xDF"
       "15:00#:Gr#:Gd#",
       "1112:34.9#-05\xDF"
       "15#",
       "1112:34:56#-05\xDF"
       "15:00#"},
      {":LS 4#:Gr#:Gd#",
       "18:36.9#+38\xDF"
       "47#",
       "18:36:56#+38\xDF"
       "47:01#"},
      {":LS4#:Gr#", "18:36.9#", "18:36:56#"},
      {":LS 999#:Sr 01:00:00#:LS 999#:Gr#", "101:00.0#", "101:00:00#"},
      {":Sd -60\xDF"
       "00:00#:MS#",
       "11Object Below Horizon#", "11Object Below Horizon#"},
      {":Sr 18:41:51#:Sd +00\xDF"
       "00:00#:MS#",
       "110", "110"},
      {":U#:GR#:U#:GR#", "18:41:51#18:41.8#", "18:41.8#18:41:51#"},
      {":RS#:RM#:RC#:RG#:Mn#:Ms#:Me#:Mw#:Qn#:Qs#:Qe#:Qw#:Q#", "", ""},
      {":F+#:F-#:FQ#:FS#:FF#", "", ""},
      {":GL#:GC#", "12:00:00#01/01/00#", "12:00:00#01/01/00#"},
      {":SL 21:05:30#:SC 12/25/05#:GL#:GC#", "1" + kDateAnswer + "21:05:30#12/25/05#",
       "1" + kDateAnswer + "21:05:30#12/25/05#"},
      {":Gg#:GG#",
       "+000\xDF"
       "00#+00#",
       "+000\xDF"
       "00#+00#"},
      {":GVP#", "LX200 Simulator#", "LX200 Simulator#"},
      {"xyz;#\r\n", "", ""},
      {":XYZ#", "", ""},
  };
  for (const bool high : {false, true}) {
    for (const auto& c : cases) {
      double now = kJ2000;
      SimConfig config = Site(high);
      config.startHourAngleHours = 0.0;
      config.startDecDeg = 0.0;
      Lx200Simulator mount(config, [&] { return now; });
      Lx200Session line(mount);
      EXPECT_EQ(line.receiveText(c.sent), high ? c.high : c.low) << (high ? "high: " : "low: ") << c.sent;
    }
  }
}

TEST(Lx200Responder, AlignmentLetterIsConfigurableOrSilent) {
  for (const char letter : {'P', 'A', 'L', 'G', '\0'}) {
    SimConfig config = Site(true);
    config.alignment = letter;
    Lx200Simulator mount(config, [] { return kJ2000; });
    Lx200Session line(mount);
    EXPECT_EQ(line.receiveText("\x06"), letter ? std::string(1, letter) : std::string());
  }
}

// A command split over two reads of the line is answered once, when its "#" arrives; the
// ";" the program sends after ":Gt#" is no command.
TEST(Lx200Responder, CommandsSplitAcrossReadsAreAnsweredOnce) {
  Lx200Simulator mount(Site(true), [] { return kJ2000; });
  Lx200Session line(mount);
  EXPECT_EQ(line.receiveText(":G"), "");
  EXPECT_EQ(line.receiveText("t"), "");
  EXPECT_EQ(line.receiveText("#;:S"),
            "+52\xDF"
            "00#");
  EXPECT_EQ(line.receiveText("r 01:02:03#"), "1");
}

// Two lines (a pty and a TCP client) talk to the same mount, each with its own framing.
TEST(Lx200Responder, SessionsShareTheMountButNotTheirPartialCommands) {
  Lx200Simulator mount(Site(true), [] { return kJ2000; });
  Lx200Session pty(mount);
  Lx200Session tcp(mount);
  EXPECT_EQ(pty.receiveText(":Sr 01:02:03"), "");
  EXPECT_EQ(tcp.receiveText(":Gr#"), "18:41:51#");
  EXPECT_EQ(pty.receiveText("#"), "1");
  EXPECT_EQ(tcp.receiveText(":Gr#"), "01:02:03#");
}

}  // namespace
}  // namespace orv::sim
