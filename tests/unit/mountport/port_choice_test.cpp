#include <gtest/gtest.h>

#include <set>

#include "mount/port/serial_transport.h"

namespace orv {
namespace {

TEST(SerialCandidates, NumberedFromZero) {
  EXPECT_EQ(SerialCandidates(1), (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyACM0", "/dev/ttyS0"}));
  EXPECT_EQ(SerialCandidates(3), (std::vector<std::string>{"/dev/ttyUSB2", "/dev/ttyACM2", "/dev/ttyS2"}));
}

// Which device ComPort picks shows in the open failure, as none of them is a real port.
TEST(SerialTransport, ComPortPicksTheFirstDeviceThatExists) {
  struct Case {
    int comNumber;
    std::set<std::string> present;
    std::string says;
  } cases[] = {
      // Numbers no machine has, so that the open after the choice fails for sure.
      {90, {"/dev/ttyACM89", "/dev/ttyS89"}, "cannot open /dev/ttyACM89"},
      {91, {"/dev/ttyUSB90", "/dev/ttyACM90"}, "cannot open /dev/ttyUSB90"},
      {90, {"/dev/ttyS89"}, "cannot open /dev/ttyS89"},
      {90,
       {"/dev/ttyUSB0"},
       "no serial port found for ComPort 90 (tried /dev/ttyUSB89, /dev/ttyACM89, /dev/ttyS89); connect the "
       "mount "
       "or give --port"},
      {0, {"/dev/ttyUSB-1"}, "ComPort 0 is not a port number"},
  };
  for (const auto& c : cases) {
    // The exists test is the fake's; the open itself goes to the real (absent) device.
    SerialTransport transport("", [&](const std::string& path) { return c.present.count(path) > 0; });
    PortSettings settings;
    settings.ComNumber = c.comNumber;
    const TransportOpen opened = transport.open(settings, std::chrono::milliseconds(0));
    EXPECT_LT(opened.fd, 0);
    EXPECT_NE(opened.error.find(c.says), std::string::npos) << opened.error;
  }
}

}  // namespace
}  // namespace orv
