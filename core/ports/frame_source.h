#pragma once
// The finder camera: at most one new frame a grab, never waiting.

#include <string>
#include <vector>

#include "core/image.h"

namespace orv {

struct FrameFormat {
  int width = 0;
  int height = 0;
  std::string pixelFormat;  // the camera's own name for it, e.g. "YUY2", "MJPG"
};

struct CameraControl {
  std::string id;  // the device's name for the control
  std::string label;
  int minimum = 0, maximum = 0, step = 1, value = 0;
};

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // Replaces `frame` with the newest frame that arrived since the last grab and returns
  // true; returns false and leaves `frame` alone when there is none.
  virtual bool grab(Image& frame) = 0;
  virtual bool connected() const = 0;
  virtual std::vector<FrameFormat> formats() { return {}; }
  virtual void setFormat(const FrameFormat&) {}
  virtual std::vector<CameraControl> controls() { return {}; }
  virtual void setControl(const std::string& /*id*/, int /*value*/) {}
  virtual void disconnect() = 0;
  // The oldest message about the camera not yet taken (lost, back, ended, a refused format
  // or setting), worded for the message log; empty when there is none. Each is given once.
  virtual std::string takeNotice() { return {}; }
};

}  // namespace orv
