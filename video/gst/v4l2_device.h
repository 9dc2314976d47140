#pragma once
// The V4L2 side of the camera: which device node is the camera, and the device's own
// controls (brightness, contrast, exposure...), reached through ioctls on its descriptor.

#include <functional>
#include <string>
#include <vector>

#include "core/ports/frame_source.h"
#include "core/status_result.h"

namespace orv {

// The device nodes named video<N> in `dir`, in the order of N (video2 before video10).
std::vector<std::string> ListVideoNodes(const std::string& dir);

// True when the node at `path` captures video. A UVC camera also has a metadata node,
// which opens and answers the capability query but delivers no pictures.
bool IsCaptureNode(const std::string& path);

// The first of `nodes` that `isCapture` accepts; empty when none does.
std::string FirstCaptureNode(const std::vector<std::string>& nodes,
                             const std::function<bool(const std::string&)>& isCapture);

// One ioctl on an open device; returns what ioctl(2) returns, with errno set on failure.
using DeviceIoctl = std::function<int(unsigned long request, void* arg)>;

// A descriptor's ioctl, retried when a signal interrupts it.
DeviceIoctl IoctlOn(int fd);

// The control's name as a word: "White Balance Temperature, Auto" gives
// "white_balance_temperature_auto", the name v4l2-ctl knows it by.
std::string ControlId(const std::string& name);

// The integer, boolean and menu controls the device lets the operator set, with their
// current values. Read-only, disabled and action controls are left out.
std::vector<CameraControl> ListControls(const DeviceIoctl& ioctl);

// Sets the control named `id` to `value`, brought into its range and onto its step.
Status SetControl(const DeviceIoctl& ioctl, const std::string& id, int value);

}  // namespace orv
