/*
 * Takes BGR pictures from a GStreamer pipeline without waiting for them, and keeps the camera
 * going through losses and format changes. After OpenCamera() has started it, grab() drives the
 * work: it pulls a frame, reads the bus and, once the camera is lost, counts calls until the next
 * attempt to reopen. phase_ decides what a call may do; pipeline_, bus_ and sink_ are filled by
 * open() and dropped together by close(). A new format is on trial until its first frame arrives,
 * and a failure before that brings the former one back. Messages for the operator wait in a queue
 * for takeNotice().
 */
#include "video/gst/gst_frame_source.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "video/gst/caps_formats.h"
#include "video/gst/v4l2_device.h"

namespace orv {
namespace {

// Names of the elements this source adds after the operator's description.
constexpr const char* kSourceName = "orvane_source";
constexpr const char* kCameraCapsName = "orvane_camera_caps";
constexpr const char* kOutputCapsName = "orvane_output_caps";
constexpr const char* kSinkName = "orvane_sink";

Status InitGstreamer() {
  // A local static is initialised once, on the first call, so a failed start is remembered and
  // reported again without another attempt.
  static std::string failure = [] {
    GError* error = nullptr;
    if (gst_init_check(nullptr, nullptr, &error)) return std::string();
    std::string text = error != nullptr ? error->message : "unknown reason";
    if (error != nullptr) g_error_free(error);
    return text;
  }();
  if (!failure.empty()) return Status::Error("GStreamer cannot start: " + failure);
  return Status::Ok();
}

// Takes over the error and frees it, so the text is copied first and the caller must not use the
// error afterwards.
std::string TakeText(GError* error) {
  std::string text = error != nullptr && error->message != nullptr ? error->message : "unknown reason";
  if (error != nullptr) g_error_free(error);
  return text;
}

// The first error waiting on the bus, which is what a failed state change left there.
std::string BusError(GstBus* bus) {
  // The body returns on its first pass, so one error is taken. Messages of other types queued
  // ahead of it are discarded by the filtered pop.
  while (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    gst_message_unref(message);
    return TakeText(error);
  }
  return "the pipeline refused to start";
}

std::string FormatText(const FrameFormat& format) {
  return std::to_string(format.width) + " x " + std::to_string(format.height) + " " + format.pixelFormat;
}

bool Usable(const FrameFormat& format) {
  return format.width > 0 && format.height > 0 && !format.pixelFormat.empty();
}

bool Same(const FrameFormat& a, const FrameFormat& b) {
  return a.width == b.width && a.height == b.height && a.pixelFormat == b.pixelFormat;
}

}  // namespace

GstFrameSource::GstFrameSource(Clock& clock, std::string source, int width, int height)
    : clock_(clock), source_(std::move(source)), width_(width), height_(height) {}

GstFrameSource::~GstFrameSource() { close(); }

bool GstFrameSource::connected() const { return phase_ == Phase::Running; }

std::string GstFrameSource::takeNotice() {
  if (notices_.empty()) return {};
  std::string text = std::move(notices_.front());
  notices_.pop_front();
  return text;
}

std::string GstFrameSource::sourceName() const {
  if (!source_.empty()) return "\"" + source_ + "\"";
  return device_.empty() ? std::string("the V4L2 camera") : device_;
}

// The two caps filters are left empty here; open() finds them by name and fills them in. The sink
// holds one buffer and drops the older one, so a slow caller gets a recent picture and not a
// backlog.
std::string GstFrameSource::pipelineText() const {
  std::string text = source_.empty() ? std::string("v4l2src name=") + kSourceName : source_;
  text += std::string(" ! capsfilter name=") + kCameraCapsName + " ! ";
  // videoconvert takes raw video, so JPEG frames have to be decoded ahead of it.
  if (format_ && format_->pixelFormat == kMotionJpeg) text += "jpegdec ! ";
  // Live sources run unsynchronised (set once the pipeline says it is live); a recording
  // plays at its own rate instead of as fast as it can be decoded.
  text += std::string("videoconvert ! videoscale ! capsfilter name=") + kOutputCapsName +
          " ! appsink name=" + kSinkName + " max-buffers=1 drop=true sync=true enable-last-sample=false";
  return text;
}

// Expects no pipeline to be held, since the pointers are overwritten; callers close first. A
// failure leaves phase_ unchanged and no pipeline behind, and the caller decides what follows.
Status GstFrameSource::open() {
  if (source_.empty()) {
    // Looked up afresh at each open, so a camera that returns under another device node is found
    // again.
    device_ = FirstCaptureNode(ListVideoNodes("/dev"), IsCaptureNode);
    if (device_.empty()) {
      return Status::Error(
          "no /dev/video* device captures video; plug a camera in, or name a source with --camera");
    }
  }
  GError* parseError = nullptr;
  // With fatal errors requested, a problem such as a missing element gives an error instead of a
  // partly built pipeline.
  GstElement* pipeline =
      gst_parse_launch_full(pipelineText().c_str(), nullptr, GST_PARSE_FLAG_FATAL_ERRORS, &parseError);
  if (parseError != nullptr) {
    if (pipeline != nullptr) gst_object_unref(pipeline);
    return Status::Error("the camera source " + sourceName() + " cannot be built: " + TakeText(parseError) +
                         "; check the --camera description and the installed GStreamer plug-ins");
  }
  pipeline_ = pipeline;
  // The bus and the sink each come with a reference of their own, which close() gives back.
  bus_ = gst_element_get_bus(pipeline_);
  sink_ = gst_bin_get_by_name(GST_BIN(pipeline_), kSinkName);

  if (source_.empty()) {
    GstElement* v4l2 = gst_bin_get_by_name(GST_BIN(pipeline_), kSourceName);
    g_object_set(v4l2, "device", device_.c_str(), nullptr);
    gst_object_unref(v4l2);
  }
  if (format_) {
    GstElement* filter = gst_bin_get_by_name(GST_BIN(pipeline_), kCameraCapsName);
    GstCaps* caps = CapsForFormat(*format_);
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    gst_object_unref(filter);
  }
  // A chosen format's size wins over the size given at construction. If either side is not
  // positive, just the BGR format is imposed and the size is left to the source.
  const int width = format_ ? format_->width : width_;
  const int height = format_ ? format_->height : height_;
  GstCaps* output = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGR", nullptr);
  if (width > 0 && height > 0) {
    gst_caps_set_simple(output, "width", G_TYPE_INT, width, "height", G_TYPE_INT, height, nullptr);
  }
  GstElement* outputFilter = gst_bin_get_by_name(GST_BIN(pipeline_), kOutputCapsName);
  g_object_set(outputFilter, "caps", output, nullptr);
  gst_caps_unref(output);
  gst_object_unref(outputFilter);

  // Pausing first reveals whether the source is live, as a live one reports that it has no
  // preroll. The sink's sync setting depends on that answer and is made before playing starts.
  GstStateChangeReturn change = gst_element_set_state(pipeline_, GST_STATE_PAUSED);
  if (change != GST_STATE_CHANGE_FAILURE) {
    live_ = change == GST_STATE_CHANGE_NO_PREROLL;
    g_object_set(sink_, "sync", live_ ? FALSE : TRUE, nullptr);
    change = gst_element_set_state(pipeline_, GST_STATE_PLAYING);
  }
  if (change == GST_STATE_CHANGE_FAILURE) {
    // Read before close(), which lets go of the bus holding the message.
    const std::string reason = BusError(bus_);
    close();
    return Status::Error("the camera " + sourceName() + " cannot be started: " + reason);
  }
  phase_ = Phase::Running;
  error_.clear();
  // The wait for a first frame starts anew with each open. lossTold_ is left alone, because
  // opening does not yet prove that the camera is back; a frame does.
  deliveredSinceOpen_ = false;
  openedAt_ = clock_.counter();
  return Status::Ok();
}

void GstFrameSource::close() {
  if (pipeline_ != nullptr) {
    // GStreamer requires an element to be in the NULL state before its last reference goes, and
    // this also stops the streaming threads.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    gst_object_unref(sink_);
    gst_object_unref(bus_);
    gst_object_unref(pipeline_);
  }
  // Cleared so that a second call, such as the destructor's after disconnect(), does nothing.
  pipeline_ = nullptr;
  sink_ = nullptr;
  bus_ = nullptr;
}

void GstFrameSource::lose(const std::string& reason) {
  close();
  phase_ = Phase::Lost;
  grabsSinceLoss_ = 0;
  error_ = reason;
  // One notice per outage: failed attempts stay silent until tookFrame() clears the flag.
  if (!lossTold_) {
    const std::string what = everDelivered_ ? "Camera lost: " : "The camera gives no frames: ";
    notice(what + reason + ". The last picture stays; the camera is tried again every few seconds.");
    lossTold_ = true;
  }
}

// Final, unlike a loss: grab() makes no attempt to reopen from this phase.
void GstFrameSource::end() {
  close();
  phase_ = Phase::Ended;
  error_ = "the camera's recording has ended";
  notice("The camera's recording has ended; the last picture stays.");
}

// If opening fails, phase_ stays Lost and grab() goes on counting towards the next attempt; just
// the error text changes.
void GstFrameSource::reopen() {
  const Status opened = open();
  if (!opened.ok()) error_ = opened.message();
}

void GstFrameSource::readBus() {
  // The phase is tested on each turn because handling a message may close the pipeline and its
  // bus. If the former format has been restored, the loop carries on with the new bus.
  while (phase_ == Phase::Running) {
    GstMessage* message =
        gst_bus_pop_filtered(bus_, static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS));
    if (message == nullptr) return;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
      GError* error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      gst_message_unref(message);
      const std::string reason = TakeText(error);
      if (formatOnTrial_) {
        returnToFormatBefore(reason);
      } else {
        lose(reason);
      }
    } else {
      gst_message_unref(message);
      // A live stream should not end, so its end counts as a loss and is retried; a recording has
      // simply finished.
      if (live_) {
        lose("its stream ended");
      } else {
        end();
      }
    }
  }
}

bool GstFrameSource::grab(Image& frame) {
  switch (phase_) {
    case Phase::Closed:
    case Phase::Ended:
      return false;
    case Phase::Lost:
      // Retries are paced by calls, not by the clock. The call that reopens still returns false,
      // and a later one fetches the first frame.
      if (++grabsSinceLoss_ >= kReopenGrabs) {
        grabsSinceLoss_ = 0;
        reopen();
      }
      return false;
    case Phase::Running:
      break;
  }
  // The frame first: the one that came just before an end or an error is still good.
  const bool pulled = pull(frame);
  readBus();
  if (!pulled) checkFirstFrame();
  return pulled;
}

// A camera that is in use elsewhere, set to a dead input or a network stream that never
// starts opens without complaint and then sends nothing; that is a loss as well.
void GstFrameSource::checkFirstFrame() {
  // readBus() may just have closed the pipeline. Once a frame has arrived since the last open, a
  // later pause is not judged here.
  if (phase_ != Phase::Running || deliveredSinceOpen_) return;
  // Ticks divided by ticks per second: 2500 ticks at 1000 a second are 2.5 s. Converting first
  // keeps the fraction.
  const double waited =
      static_cast<double>(clock_.counter() - openedAt_) / static_cast<double>(clock_.frequency());
  if (waited < firstFrameSeconds_) return;
  char seconds[16];
  std::snprintf(seconds, sizeof seconds, "%g", firstFrameSeconds_);
  const std::string reason =
      sourceName() + " opened but sent no frame in " + seconds +
      " s; check that no other program is using it, that it is plugged in and switched on, and for a "
      "network camera its address and that it is streaming";
  // During a trial the silence is blamed on the format, so neither a loss is declared nor the wait
  // lengthened.
  if (formatOnTrial_) {
    returnToFormatBefore(reason);
    return;
  }
  // Each silent open doubles the patience for the next, up to the limit, so a slow starter is not
  // cut off at the same point each time. The first delivered frame resets it.
  firstFrameSeconds_ = std::min(2 * firstFrameSeconds_, kLongestFirstFrameSeconds);
  lose(reason);
}

bool GstFrameSource::pull(Image& frame) {
  // A zero timeout returns at once when no sample is ready, so the caller's cycle is not held up.
  GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink_), 0);
  if (sample == nullptr) return false;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstCaps* caps = gst_sample_get_caps(sample);
  GstVideoInfo info;
  GstVideoFrame video;
  bool copied = false;
  // Mapping comes last in the chain, so when an earlier test fails there is nothing to unmap and
  // the caller's frame stays untouched.
  if (buffer != nullptr && caps != nullptr && gst_video_info_from_caps(&info, caps) &&
      GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_FORMAT_BGR &&
      gst_video_frame_map(&video, &info, buffer, GST_MAP_READ)) {
    const int width = GST_VIDEO_FRAME_WIDTH(&video);
    const int height = GST_VIDEO_FRAME_HEIGHT(&video);
    // GStreamer pads each row to four bytes; the frame keeps its rows packed.
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&video, 0);
    const auto* data = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&video, 0));
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
      // Copied row by row because of the padding: a row of 321 pixels has 963 bytes but a stride
      // of 964, and one block copy would shift each further row by another byte.
      std::memcpy(frame.row(y), data + static_cast<std::size_t>(y) * stride,
                  static_cast<std::size_t>(width) * 3);
    }
    gst_video_frame_unmap(&video);
    copied = true;
  }
  gst_sample_unref(sample);
  if (copied) tookFrame();
  return copied;
}

// One delivered frame settles everything in doubt: the format on trial is accepted, the
// first-frame wait returns to its starting value, and an announced loss is declared over.
void GstFrameSource::tookFrame() {
  formatOnTrial_ = false;
  everDelivered_ = true;
  deliveredSinceOpen_ = true;
  firstFrameSeconds_ = kFirstFrameSeconds;
  if (!lossTold_) return;
  lossTold_ = false;
  notice("Camera back: " + sourceName() + " delivers frames again.");
}

std::vector<FrameFormat> GstFrameSource::formats() {
  if (phase_ != Phase::Running) return {};
  GstElement* filter = gst_bin_get_by_name(GST_BIN(pipeline_), kCameraCapsName);
  GstPad* pad = gst_element_get_static_pad(filter, "sink");
  // Asks the element upstream of the filter what it can offer, so the answer is not narrowed to
  // the format the filter currently demands.
  GstCaps* caps = gst_pad_peer_query_caps(pad, nullptr);
  std::vector<FrameFormat> formats = FormatsFromCaps(caps);
  if (caps != nullptr) gst_caps_unref(caps);
  gst_object_unref(pad);
  gst_object_unref(filter);
  return formats;
}

void GstFrameSource::setFormat(const FrameFormat& format) {
  if (phase_ != Phase::Running) return;
  if (!Usable(format)) {
    notice("The format " + FormatText(format) + " cannot be used: it needs a size and a pixel format.");
    return;
  }
  // Choosing the current format again does not interrupt the stream.
  if (format_ && Same(*format_, format)) return;
  // Most cameras refuse a format only once frames should flow, so the previous one is
  // kept until the first frame in the new one has arrived.
  if (!formatOnTrial_) {
    // A second choice during a trial keeps the older fallback: going from A to B to C without a
    // frame, a failure returns to A.
    formatBefore_ = format_;
    formatOnTrial_ = true;
  }
  close();
  // Set before open(), which builds the pipeline text and the caps from it.
  format_ = format;
  const Status opened = open();
  if (!opened.ok()) returnToFormatBefore(opened.message());
}

void GstFrameSource::returnToFormatBefore(const std::string& reason) {
  // Worded before format_ is overwritten below, since the notice has to name the refused format.
  const std::string refused = format_ ? FormatText(*format_) : std::string("chosen");
  notice("The camera did not take the format " + refused + ": " + reason + ". The previous format is back.");
  close();
  format_ = formatBefore_;
  // Cleared before reopening, so that if the former format fails too it counts as a camera loss
  // and not as another failed trial.
  formatOnTrial_ = false;
  const Status back = open();
  if (!back.ok()) lose(back.message());
}

// Finds a v4l2src inside an operator's own description as well, and gives -1 when there is none or
// nothing is running. The descriptor belongs to that element, so callers must not close it.
int GstFrameSource::deviceFd() const {
  if (phase_ != Phase::Running) return -1;
  int fd = -1;
  GstIterator* it = gst_bin_iterate_all_by_element_factory_name(GST_BIN(pipeline_), "v4l2src");
  GValue item = G_VALUE_INIT;
  if (it != nullptr && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
    g_object_get(g_value_get_object(&item), "device-fd", &fd, nullptr);
    g_value_reset(&item);
  }
  g_value_unset(&item);
  if (it != nullptr) gst_iterator_free(it);
  return fd;
}

std::vector<CameraControl> GstFrameSource::controls() {
  const int fd = deviceFd();
  if (fd < 0) return {};
  return ListControls(IoctlOn(fd));
}

void GstFrameSource::setControl(const std::string& id, int value) {
  const int fd = deviceFd();
  if (fd < 0) return;
  const Status set = SetControl(IoctlOn(fd), id, value);
  if (!set.ok()) notice("Camera setting: " + set.message() + ".");
}

// The Closed phase keeps grab() from reopening the camera, which it would do after a loss.
void GstFrameSource::disconnect() {
  close();
  phase_ = Phase::Closed;
  error_ = "the camera was disconnected";
}

// The element comes with a new reference that the caller must release; an unknown name gives null.
GstElement* GstFrameSource::element(const std::string& name) const {
  if (pipeline_ == nullptr) return nullptr;
  return gst_bin_get_by_name(GST_BIN(pipeline_), name.c_str());
}

// Returns an object even when starting fails, so callers have to look at `error`, which is empty
// on success.
std::unique_ptr<GstFrameSource> OpenCamera(Clock& clock, const std::string& pipeline, int width, int height,
                                           std::string& error) {
  std::unique_ptr<GstFrameSource> source(new GstFrameSource(clock, pipeline, width, height));
  Status opened = InitGstreamer();
  if (opened.ok()) opened = source->open();
  error = opened.ok() ? std::string() : opened.message();
  source->error_ = error;
  return source;
}

}  // namespace orv
