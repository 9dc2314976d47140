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

// With no device named, a failure says how ComPort chose the device and which USB serial
// devices there are, so an unplugged adapter is not taken for a permission problem.
TEST(SerialTransport, AChosenDeviceThatFailsSaysWhyItWasChosenAndWhatThereIs) {
  struct Case {
    std::string device;  // empty: chosen by ComPort
    std::vector<std::string> usb;
    std::vector<std::string> says;
    std::vector<std::string> saysNot;
  } cases[] = {
      {"",
       {},
       {"no --port given, so ComPort 90 chose /dev/ttyS89, the first that exists of /dev/ttyUSB89, "
        "/dev/ttyACM89, "
        "/dev/ttyS89",
        "cannot open /dev/ttyS89: no such device", "No USB serial adapter is plugged in"},
       {"dialout"}},
      {"",
       {"/dev/ttyACM3", "/dev/ttyUSB7"},
       {"USB serial devices present: /dev/ttyACM3, /dev/ttyUSB7; give the mount's with --port"},
       {"dialout"}},
      {"/dev/ttyUSB89",
       {"/dev/ttyUSB7"},
       {"cannot open /dev/ttyUSB89: no such device"},
       {"ComPort", "present"}},
  };
  for (const auto& c : cases) {
    SerialTransport transport(
        c.device, [](const std::string& path) { return path == "/dev/ttyS89"; }, [&] { return c.usb; });
    PortSettings settings;
    settings.ComNumber = 90;
    const TransportOpen opened = transport.open(settings, std::chrono::milliseconds(0));
    EXPECT_LT(opened.fd, 0);
    for (const auto& text : c.says) EXPECT_NE(opened.error.find(text), std::string::npos) << opened.error;
    for (const auto& text : c.saysNot) EXPECT_EQ(opened.error.find(text), std::string::npos) << opened.error;
  }
}

}  // namespace
}  // namespace orv
