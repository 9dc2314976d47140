/*
 * Checks the V4L2 helpers without needing a camera: node listing runs on a temporary folder of
 * ordinary files, the choice of a capture node takes a predicate, and the control code reaches an
 * in-memory device through an ioctl function passed to it. The fake device keeps its controls in a
 * map sorted by id, so a listing walks them in id order and a setting can be read back from the
 * same map. The fixture fills a new device before each test, so a value set by one test never
 * reaches another.
 */
#include "video/gst/v4l2_device.h"

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace orv {
namespace {

namespace fs = std::filesystem;

TEST(ListVideoNodes, TakesOnlyVideoNodesInNumberOrder) {
  const fs::path dir = fs::temp_directory_path() / ("orvane-nodes-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // As text "video10" sorts before "video2", so the expected order 0, 2, 10 needs a comparison by
  // number. "videoX", "video" and "video1a" have the prefix but not a plain number after it.
  for (const char* name : {"video10", "video2", "video0", "videoX", "video", "media0", "video1a", "vbi0"}) {
    std::ofstream(dir / name).put('\0');
  }
  const auto nodes = ListVideoNodes(dir.string());
  // Removed before the assertions, because a failing ASSERT_EQ returns at once and would leave the
  // folder behind.
  fs::remove_all(dir);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0], (dir / "video0").string());
  EXPECT_EQ(nodes[1], (dir / "video2").string());
  EXPECT_EQ(nodes[2], (dir / "video10").string());
}

TEST(FirstCaptureNode, PassesOverNodesThatCaptureNothing) {
  const std::vector<std::string> nodes = {"/dev/video0", "/dev/video1", "/dev/video2"};
  EXPECT_EQ(FirstCaptureNode(nodes, [](const std::string& n) { return n != "/dev/video0"; }), "/dev/video1");
  // The empty string means "none", both when the predicate refuses every node and when the list
  // itself is empty.
  EXPECT_EQ(FirstCaptureNode(nodes, [](const std::string&) { return false; }), "");
  EXPECT_EQ(FirstCaptureNode({}, [](const std::string&) { return true; }), "");
}

TEST(IsCaptureNode, RefusesWhatIsNotAVideoDevice) {
  for (const char* path : {"/dev/null", "/orvane-no-such-node", "/"})
    EXPECT_FALSE(IsCaptureNode(path)) << path;
}

TEST(ControlId, MakesOneLowerCaseWordOfTheName) {
  // A run of spaces and punctuation becomes one underscore, as ", " does before "Auto", and such a
  // run at either end leaves nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"Brightness", "brightness"},
      {"White Balance Temperature, Auto", "white_balance_temperature_auto"},
      {"Exposure (Absolute)", "exposure_absolute"},
      {"  Gain  ", "gain"},
      {"", ""},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(ControlId(name), id) << name;
}

// A device with a few controls, answering the ioctls the control code uses.
class FakeDevice {
 public:
  struct Entry {
    v4l2_queryctrl query;
    int value;
    bool readable;
  };

  void add(std::uint32_t id, const char* name, std::uint32_t type, int minimum, int maximum, int step,
           int def, int value, std::uint32_t flags = 0, bool readable = true) {
    v4l2_queryctrl q{};
    q.id = id;
    q.type = type;
    // Copies at most one byte less than the field holds; q starts zeroed, so even a cut name stays
    // terminated.
    std::memcpy(q.name, name, std::min(std::strlen(name), sizeof(q.name) - 1));
    q.minimum = minimum;
    q.maximum = maximum;
    q.step = step;
    q.default_value = def;
    q.flags = flags;
    entries_[id] = {q, value, readable};
  }

  // The returned function keeps a pointer to this device, so the device must outlive it.
  DeviceIoctl ioctl() {
    return [this](unsigned long request, void* arg) { return handle(request, arg); };
  }
  int value(std::uint32_t id) const { return entries_.at(id).value; }
  // When not 0, the errno with which setting any existing control fails, leaving its value as it
  // was.
  int refuseSetWith = 0;

 private:
  int fail(int error) {
    errno = error;
    return -1;
  }

  int handle(unsigned long request, void* arg) {
    if (request == VIDIOC_QUERYCTRL) {
      auto* q = static_cast<v4l2_queryctrl*>(arg);
      // Only the walk with the "next" flag is answered; a query for one exact id fails.
      if (!(q->id & V4L2_CTRL_FLAG_NEXT_CTRL)) return fail(EINVAL);
      // Without the flag, the id is the last one seen. Starting from 0 gives the lowest id, each
      // returned id leads to the next higher one, and EINVAL after the last ends the walk.
      auto next = entries_.upper_bound(q->id & ~V4L2_CTRL_FLAG_NEXT_CTRL);
      if (next == entries_.end()) return fail(EINVAL);
      *q = next->second.query;
      return 0;
    }
    auto* c = static_cast<v4l2_control*>(arg);
    auto entry = entries_.find(c->id);
    if (entry == entries_.end()) return fail(EINVAL);
    if (request == VIDIOC_G_CTRL) {
      if (!entry->second.readable) return fail(EACCES);
      c->value = entry->second.value;
      return 0;
    }
    if (request == VIDIOC_S_CTRL) {
      if (refuseSetWith != 0) return fail(refuseSetWith);
      // Stored exactly as given, so any rounding or limiting that a test sees was done by
      // SetControl.
      entry->second.value = c->value;
      return 0;
    }
    return fail(ENOTTY);
  }

  std::map<std::uint32_t, Entry> entries_;
};

class Controls : public ::testing::Test {
 protected:
  void SetUp() override {
    device.add(V4L2_CID_BRIGHTNESS, "Brightness", V4L2_CTRL_TYPE_INTEGER, -64, 64, 1, 0, 12);
    device.add(V4L2_CID_CONTRAST, "Contrast", V4L2_CTRL_TYPE_INTEGER, 0, 100, 10, 50, 30);
    device.add(V4L2_CID_AUTO_WHITE_BALANCE, "White Balance Temperature, Auto", V4L2_CTRL_TYPE_BOOLEAN, 0, 1,
               1, 1, 1);
    // Unreadable with value 0 but default 32, so a listed 32 can only come from the default.
    device.add(V4L2_CID_GAIN, "Gain", V4L2_CTRL_TYPE_INTEGER, 0, 255, 1, 32, 0, V4L2_CTRL_FLAG_INACTIVE,
               false);
    device.add(V4L2_CID_POWER_LINE_FREQUENCY, "Power Line Frequency", V4L2_CTRL_TYPE_MENU, 0, 2, 1, 1, 2);
    // From here on come the controls that the listing must leave out: a disabled one, a read-only
    // one, a button and a class heading.
    device.add(V4L2_CID_HUE, "Hue", V4L2_CTRL_TYPE_INTEGER, 0, 10, 1, 0, 0, V4L2_CTRL_FLAG_DISABLED);
    device.add(V4L2_CID_SATURATION, "Saturation", V4L2_CTRL_TYPE_INTEGER, 0, 10, 1, 0, 0,
               V4L2_CTRL_FLAG_READ_ONLY);
    device.add(V4L2_CID_DO_WHITE_BALANCE, "Do White Balance", V4L2_CTRL_TYPE_BUTTON, 0, 0, 0, 0, 0);
    device.add(V4L2_CID_CAMERA_CLASS, "Camera Controls", V4L2_CTRL_TYPE_CTRL_CLASS, 0, 0, 0, 0, 0);
  }
  FakeDevice device;
};

TEST_F(Controls, ListsWhatTheOperatorCanSetWithCurrentValues) {
  const auto controls = ListControls(device.ioctl());
  std::string listed;
  for (const auto& c : controls) {
    listed += c.id + "=" + std::to_string(c.value) + "[" + std::to_string(c.minimum) + "," +
              std::to_string(c.maximum) + "/" + std::to_string(c.step) + "] ";
  }
  // The gain cannot be read while inactive: its default stands in for it.
  EXPECT_EQ(listed,
            "brightness=12[-64,64/1] contrast=30[0,100/10] white_balance_temperature_auto=1[0,1/1] "
            "gain=32[0,255/1] power_line_frequency=2[0,2/1] ");
  ASSERT_FALSE(controls.empty());
  // Third in id order, after brightness and contrast; the label keeps the device's wording.
  EXPECT_EQ(controls[2].label, "White Balance Temperature, Auto");
}

TEST_F(Controls, SettingLandsInsideTheRangeAndOnTheStep) {
  // The range is 0 to 100 in steps of 10: 44 goes down to 40, 46 goes up to 50, and 250 and -5
  // stop at the limits.
  const struct { int asked, set; } cases[] = {{40, 40}, {44, 40}, {46, 50}, {100, 100}, {250, 100}, {-5, 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(SetControl(device.ioctl(), "contrast", c.asked).ok());
    EXPECT_EQ(device.value(V4L2_CID_CONTRAST), c.set) << "asked " << c.asked;
  }
  ASSERT_TRUE(SetControl(device.ioctl(), "brightness", -100).ok());
  EXPECT_EQ(device.value(V4L2_CID_BRIGHTNESS), -64);
}

TEST_F(Controls, UnknownOrRefusedSettingSaysWhich) {
  const Status unknown = SetControl(device.ioctl(), "zoom", 3);
  EXPECT_FALSE(unknown.ok());
  EXPECT_NE(unknown.message().find("zoom"), std::string::npos);
  // Hue exists on the device but is disabled, so setting it fails just as for an unknown name.
  const Status hidden = SetControl(device.ioctl(), "hue", 3);
  EXPECT_FALSE(hidden.ok());

  device.refuseSetWith = EBUSY;
  const Status refused = SetControl(device.ioctl(), "gain", 3);
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.message().find("Gain"), std::string::npos) << refused.message();
  EXPECT_EQ(device.value(V4L2_CID_GAIN), 0);
}

}  // namespace
}  // namespace orv
