/*
 * Finds the video nodes in a directory, tests whether one captures pictures, and lists or sets a
 * camera's controls. Nothing is remembered between calls: listing and setting both walk the
 * device's controls afresh through the ioctl function they are given. A control is known outside
 * only by an id made from its name, so setting one rebuilds each name's id during the walk until
 * it matches.
 */
#include "video/gst/v4l2_device.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace orv {
namespace {

constexpr std::string_view kNodePrefix = "video";

// The N of a node named video<N>, or -1 for any other name.
long NodeNumber(std::string_view name) {
  if (name.substr(0, kNodePrefix.size()) != kNodePrefix) return -1;
  const std::string_view digits = name.substr(kNodePrefix.size());
  // Six digits at most keep the sum below a million, so it cannot overflow a long.
  if (digits.empty() || digits.size() > 6) return -1;
  long n = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

bool Settable(const v4l2_queryctrl& query) {
  if (query.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)) return false;
  switch (query.type) {
    case V4L2_CTRL_TYPE_INTEGER:
    case V4L2_CTRL_TYPE_BOOLEAN:
    case V4L2_CTRL_TYPE_MENU:
    case V4L2_CTRL_TYPE_INTEGER_MENU:
      return true;
    default:
      return false;
  }
}

std::string NameOf(const v4l2_queryctrl& query) {
  // The name is a fixed array, so the length is bounded by its size in case no terminator is
  // found.
  const char* name = reinterpret_cast<const char*>(query.name);
  return std::string(name, strnlen(name, sizeof(query.name)));
}

// Walks the device's controls in its own order, giving each settable one to `visit`.
template <typename Visit>
void ForEachControl(const DeviceIoctl& ioctl, Visit visit) {
  v4l2_queryctrl query{};
  query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
  while (ioctl(VIDIOC_QUERYCTRL, &query) == 0) {
    if (Settable(query) && !visit(query)) return;
    // The driver overwrites the id with that of the control it found, so the flag is set again to
    // ask for the one after it. Past the last control the query fails, which ends the walk.
    query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
  }
}

int Fit(const v4l2_queryctrl& query, int value) {
  const int step = query.step > 0 ? query.step : 1;
  value = std::clamp(value, query.minimum, query.maximum);
  // Rounds to the nearest step counted from the minimum. With range 0 to 255 and step 10, 47 gives
  // (47 + 5) / 10 = 5 steps, so 50; 255 gives 26 steps, 260, which is cut back to 255. The wide
  // type keeps the subtraction from overflowing when the range spans most of an int.
  const long long steps = (static_cast<long long>(value) - query.minimum + step / 2) / step;
  return static_cast<int>(std::min<long long>(query.minimum + steps * step, query.maximum));
}

}  // namespace

std::vector<std::string> ListVideoNodes(const std::string& dir) {
  std::vector<std::pair<long, std::string>> found;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* entry = readdir(d)) {
      const long n = NodeNumber(entry->d_name);
      if (n >= 0) found.emplace_back(n, dir + "/" + entry->d_name);
    }
    closedir(d);
  }
  // Pairs compare by number first, then by path. A directory that cannot be opened leaves the list
  // empty.
  std::sort(found.begin(), found.end());
  std::vector<std::string> nodes;
  for (auto& node : found) nodes.push_back(std::move(node.second));
  return nodes;
}

bool IsCaptureNode(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  v4l2_capability cap{};
  const bool answered = IoctlOn(fd)(VIDIOC_QUERYCAP, &cap) == 0;
  close(fd);
  if (!answered) return false;
  // The general capabilities describe the whole device, and device_caps just this node. Without
  // the choice, a metadata node could pass for a capture node because its sibling captures.
  const std::uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
  return (caps & V4L2_CAP_VIDEO_CAPTURE) != 0;
}

std::string FirstCaptureNode(const std::vector<std::string>& nodes,
                             const std::function<bool(const std::string&)>& isCapture) {
  for (const auto& node : nodes) {
    if (isCapture(node)) return node;
  }
  return {};
}

DeviceIoctl IoctlOn(int fd) {
  // Holds the descriptor's number without owning it, so the function must not be called after the
  // descriptor is closed.
  return [fd](unsigned long request, void* arg) {
    int result;
    do {
      result = ::ioctl(fd, request, arg);
    } while (result < 0 && errno == EINTR);
    return result;
  };
}

std::string ControlId(const std::string& name) {
  std::string id;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) {
      id += static_cast<char>(std::tolower(u));
    } else if (!id.empty() && id.back() != '_') {
      // A run of other characters becomes one underscore, and none is put at the front: "Exposure
      // (Absolute)" gives "exposure_absolute".
      id += '_';
    }
  }
  while (!id.empty() && id.back() == '_') id.pop_back();
  return id;
}

std::vector<CameraControl> ListControls(const DeviceIoctl& ioctl) {
  std::vector<CameraControl> controls;
  ForEachControl(ioctl, [&](const v4l2_queryctrl& query) {
    CameraControl control;
    control.label = NameOf(query);
    control.id = ControlId(control.label);
    control.minimum = query.minimum;
    control.maximum = query.maximum;
    control.step = query.step > 0 ? query.step : 1;
    v4l2_control current{};
    current.id = query.id;
    // A control that is inactive just now (exposure while auto exposure is on) may not
    // answer; its default is the best guess of what it holds.
    control.value = ioctl(VIDIOC_G_CTRL, &current) == 0 ? current.value : query.default_value;
    controls.push_back(std::move(control));
    return true;
  });
  return controls;
}

Status SetControl(const DeviceIoctl& ioctl, const std::string& id, int value) {
  bool found = false;
  int error = 0;
  std::string label;
  ForEachControl(ioctl, [&](const v4l2_queryctrl& query) {
    if (ControlId(NameOf(query)) != id) return true;
    found = true;
    label = NameOf(query);
    v4l2_control control{};
    control.id = query.id;
    control.value = Fit(query, value);
    // errno is saved at once, before later calls can change it.
    if (ioctl(VIDIOC_S_CTRL, &control) != 0) error = errno;
    // Ends the walk, so when two names give the same id the first control is the one set.
    return false;
  });
  if (!found) return Status::Error("the camera has no control \"" + id + "\"");
  if (error != 0) {
    return Status::Error("the camera refused the setting of " + label + ": " + std::strerror(error) +
                         " (an automatic mode may be holding it)");
  }
  return Status::Ok();
}

}  // namespace orv
