#pragma once
// The finder camera on GStreamer: a V4L2 camera by default, or any source description
// the operator gives, converted to 24-bit B,G,R frames. The pipeline's sink keeps only the
// newest frame, so a grab takes at most one new frame and never waits for one.
//
// A camera that goes away while running (unplugged, a network camera that drops) keeps
// its last frame on screen; the source tries to reopen it every kReopenGrabs grabs and
// says so once through takeNotice(). A camera that opens but sends no first frame within
// kFirstFrameSeconds is handled the same way; each further silent try is given twice as
// long, up to kLongestFirstFrameSeconds, for a camera that is only slow to start. A
// recording that reaches its end stays ended.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "core/ports/clock.h"
#include "core/ports/frame_source.h"
#include "core/status_result.h"

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;

namespace orv {

class GstFrameSource : public FrameSource {
 public:
  // About two seconds at 15 frames a second; an attempt costs a few milliseconds.
  static constexpr int kReopenGrabs = 30;
  static constexpr double kFirstFrameSeconds = 3.0;
  static constexpr double kLongestFirstFrameSeconds = 24.0;

  ~GstFrameSource() override;
  GstFrameSource(const GstFrameSource&) = delete;
  GstFrameSource& operator=(const GstFrameSource&) = delete;

  bool grab(Image& frame) override;
  // True while a pipeline is up: from a successful open until the camera goes away, the
  // recording ends or disconnect().
  bool connected() const override;
  std::vector<FrameFormat> formats() override;
  // Restarts the camera in `format`; frames then come at that size. A format the camera
  // refuses gives a notice and the previous format back.
  void setFormat(const FrameFormat& format) override;
  std::vector<CameraControl> controls() override;
  void setControl(const std::string& id, int value) override;
  void disconnect() override;

  // Why frames are not coming, while connected() is false.
  const std::string& error() const { return error_; }
  std::string takeNotice() override;
  // The pipeline's element called `name` (a new reference the caller unrefs), or nullptr.
  // Lets a tool feed an appsrc source or watch the sink.
  GstElement* element(const std::string& name) const;

 private:
  friend std::unique_ptr<GstFrameSource> OpenCamera(Clock&, const std::string&, int, int, std::string&);
  enum class Phase { Closed, Running, Lost, Ended };

  GstFrameSource(Clock& clock, std::string source, int width, int height);
  Status open();
  void close();
  void reopen();
  void readBus();
  void lose(const std::string& reason);
  void end();
  void returnToFormatBefore(const std::string& reason);
  bool pull(Image& frame);
  void tookFrame();
  void checkFirstFrame();
  int deviceFd() const;
  std::string sourceName() const;
  std::string pipelineText() const;
  void notice(std::string text) { notices_.push_back(std::move(text)); }

  Clock& clock_;
  std::string source_;  // the operator's description; empty for the first V4L2 camera
  std::string device_;  // the V4L2 node of the first camera
  int width_ = 0, height_ = 0;
  std::optional<FrameFormat> format_;  // picked in the format dialog
  // A newly picked format is on trial until its first frame; formatBefore_ is the one to
  // go back to (none: the default).
  bool formatOnTrial_ = false;
  std::optional<FrameFormat> formatBefore_;
  GstElement* pipeline_ = nullptr;
  GstElement* sink_ = nullptr;
  GstBus* bus_ = nullptr;
  Phase phase_ = Phase::Closed;
  bool live_ = false;
  bool everDelivered_ = false;
  bool deliveredSinceOpen_ = false;
  std::int64_t openedAt_ = 0;  // clock counter at the last open
  double firstFrameSeconds_ = kFirstFrameSeconds;
  bool lossTold_ = false;  // the loss was told and the return is still to be told
  int grabsSinceLoss_ = 0;
  std::string error_;
  std::deque<std::string> notices_;
};

// Opens the finder camera, timing its first frame on `clock`. An empty `pipeline` is the
// first V4L2 camera; otherwise it is a
// GStreamer source description (a file, a network camera, videotestsrc) ending where the
// frames come out. Frames are scaled to `width` x `height` (the camera's own size when
// either is not positive) until a format is picked. Never null: when the camera cannot be
// opened, `error` says why and the source is not connected (every operation then does
// nothing).
std::unique_ptr<GstFrameSource> OpenCamera(Clock& clock, const std::string& pipeline, int width, int height,
                                           std::string& error);

}  // namespace orv
