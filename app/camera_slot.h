#pragma once
// The program's camera port. The camera itself can only be opened once the parameters
// have given the frame size, after the ports have been handed out; until then, and when
// no camera could be opened, it behaves as no camera.

#include <memory>

#include "core/ports/frame_source.h"

namespace orv {

class CameraSlot : public FrameSource {
 public:
  void fill(std::unique_ptr<FrameSource> camera) { camera_ = std::move(camera); }
  FrameSource* camera() const { return camera_.get(); }

  bool grab(Image& frame) override { return camera_ && camera_->grab(frame); }
  bool connected() const override { return camera_ && camera_->connected(); }
  std::vector<FrameFormat> formats() override {
    return camera_ ? camera_->formats() : std::vector<FrameFormat>{};
  }
  void setFormat(const FrameFormat& format) override {
    if (camera_) camera_->setFormat(format);
  }
  std::vector<CameraControl> controls() override {
    return camera_ ? camera_->controls() : std::vector<CameraControl>{};
  }
  void setControl(const std::string& id, int value) override {
    if (camera_) camera_->setControl(id, value);
  }
  void disconnect() override {
    if (camera_) camera_->disconnect();
  }
  std::string takeNotice() override { return camera_ ? camera_->takeNotice() : std::string(); }

 private:
  std::unique_ptr<FrameSource> camera_;
};

// A camera that something else owns and keeps alive for the whole run.
class BorrowedCamera : public FrameSource {
 public:
  explicit BorrowedCamera(FrameSource& camera) : camera_(camera) {}
  bool grab(Image& frame) override { return camera_.grab(frame); }
  bool connected() const override { return camera_.connected(); }
  std::vector<FrameFormat> formats() override { return camera_.formats(); }
  void setFormat(const FrameFormat& format) override { camera_.setFormat(format); }
  std::vector<CameraControl> controls() override { return camera_.controls(); }
  void setControl(const std::string& id, int value) override { camera_.setControl(id, value); }
  void disconnect() override { camera_.disconnect(); }
  std::string takeNotice() override { return camera_.takeNotice(); }

 private:
  FrameSource& camera_;
};

}  // namespace orv
