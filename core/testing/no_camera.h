#pragma once
// A camera port with nothing behind it: every grab finds no frame.

#include "core/ports/frame_source.h"

namespace orv {

class NoCamera : public FrameSource {
 public:
  bool grab(Image&) override { return false; }
  bool connected() const override { return false; }
  void disconnect() override {}
};

}  // namespace orv
