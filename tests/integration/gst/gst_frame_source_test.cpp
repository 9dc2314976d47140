/*
 * Runs the GStreamer frame source on real pipelines: test patterns, a picture file, sources that
 * cannot start, and a feed into which the test pushes its own frames. Frames cross GStreamer's
 * threads, so the tests poll grab until one arrives. Failures are posted as bus messages or
 * brought on by moving a fake clock, then read back through connected, error and takeNotice. The
 * tests keep calling grab after a failure, since that is how they see a camera lost, tried again
 * and back.
 */
#include "video/gst/gst_frame_source.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "core/testing/fake_clock.h"

namespace orv {
namespace {

using Rgb = std::function<std::array<std::uint8_t, 3>(int x, int y)>;

// GStreamer must really move the frames here: waits poll, bounded generously, and nothing
// is asserted about how long they took.
bool Eventually(const std::function<bool()>& done) {
  // Real time, not the fake clock, because real threads do the work. The bound only ends a hang: a
  // condition that already holds returns at once, without a sleep.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool GrabWithin(GstFrameSource& source, Image& frame) {
  return Eventually([&] { return source.grab(frame); });
}

std::string FeedPipeline(int width, int height, bool live) {
  // The name `feed` is what Push and PostError look the element up by. A frame rate of 0/1 means
  // no fixed rate, so the frames are spaced by their timestamps alone. A live feed stands for a
  // camera, one that is not live for a recording.
  return "appsrc name=feed format=time is-live=" + std::string(live ? "true" : "false") +
         " caps=\"video/x-raw,format=RGB,width=" + std::to_string(width) +
         ",height=" + std::to_string(height) + ",framerate=0/1\"";
}

// Pushes one RGB frame laid out as GStreamer lays it out, each row padded to four bytes.
void Push(GstFrameSource& source, int width, int height, const Rgb& rgb, int index = 0) {
  GstElement* feed = source.element("feed");
  ASSERT_NE(feed, nullptr);
  // Rounds the row up to a multiple of four: 5 pixels take 15 bytes and become 16, while 4 pixels
  // take 12 and stay at 12.
  const int stride = (width * 3 + 3) / 4 * 4;
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, static_cast<gsize>(stride) * height, nullptr);
  GstMapInfo map;
  gst_buffer_map(buffer, &map, GST_MAP_WRITE);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto px = rgb(x, y);
      std::copy(px.begin(), px.end(), map.data + y * stride + x * 3);
    }
  }
  gst_buffer_unmap(buffer, &map);
  // The feed counts in time, so each frame needs a timestamp: index 3 is stamped 3 ms. A test that
  // pushes several frames in a row passes a rising index to keep them in order.
  GST_BUFFER_PTS(buffer) = index * GST_MSECOND;
  GST_BUFFER_DURATION(buffer) = GST_MSECOND;
  // Pushing gives the buffer away, even on failure, so it is not released here. The looked-up
  // element is a reference of our own and is.
  EXPECT_EQ(gst_app_src_push_buffer(GST_APP_SRC(feed), buffer), GST_FLOW_OK);
  gst_object_unref(feed);
}

Rgb Plain(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return [=](int, int) { return std::array<std::uint8_t, 3>{r, g, b}; };
}

// Takes the colour as red, green, blue but reads the image as blue, green, red, hence the crossed
// indexes. The first wrong pixel ends the check, so a bad frame does not fill the log.
void ExpectPlain(const Image& frame, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const std::uint8_t* px = frame.row(y) + x * 3;
      ASSERT_EQ(px[0], b) << "blue of " << x << "," << y;
      ASSERT_EQ(px[1], g) << "green of " << x << "," << y;
      ASSERT_EQ(px[2], r) << "red of " << x << "," << y;
    }
  }
}

// A clock that stands still, so that no first frame is ever overdue: GStreamer's own pace
// is what these tests wait on.
FakeClock& StillClock() {
  // Static, so that it outlives the sources that read it. The tests share it, so one that needs
  // time to pass must bring a clock of its own.
  static FakeClock clock;
  return clock;
}

std::unique_ptr<GstFrameSource> Open(const std::string& pipeline, int width, int height,
                                     Clock& clock = StillClock()) {
  // A source comes back even when the camera cannot be opened, so success is read from connected()
  // and an empty error, not from the pointer.
  std::string error;
  auto source = OpenCamera(clock, pipeline, width, height, error);
  EXPECT_TRUE(source->connected()) << error;
  EXPECT_EQ(error, "");
  return source;
}

std::string AllNotices(GstFrameSource& source) {
  std::string all;
  // Taking a notice removes it, and an empty one means that none is left. A test that calls this
  // therefore starts afresh for its later checks.
  for (std::string n = source.takeNotice(); !n.empty(); n = source.takeNotice()) all += n + "\n";
  return all;
}

struct PatternCase {
  const char* pattern;
  std::uint8_t r, g, b;
};

class TestPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(TestPattern, ComesScaledToTheAskedSizeInBlueGreenRedOrder) {
  const PatternCase c = GetParam();
  // The pattern is made at 64 x 48 and asked for at 32 x 24, so scaling and the change of byte
  // order are both at work. One plain colour gives the scaler nothing to blend, which is why exact
  // values can be expected.
  auto source =
      Open(std::string("videotestsrc pattern=") + c.pattern + " ! video/x-raw,format=RGB,width=64,height=48",
           32, 24);
  Image frame;
  ASSERT_TRUE(GrabWithin(*source, frame));
  EXPECT_EQ(frame.width, 32);
  EXPECT_EQ(frame.height, 24);
  ASSERT_EQ(frame.pixels.size(), 32u * 24u * 3u);
  ExpectPlain(frame, c.r, c.g, c.b);
}

INSTANTIATE_TEST_SUITE_P(Colours, TestPattern,
                         ::testing::Values(PatternCase{"red", 255, 0, 0}, PatternCase{"green", 0, 255, 0},
                                           PatternCase{"blue", 0, 0, 255},
                                           PatternCase{"white", 255, 255, 255}),
                         [](const auto& info) { return std::string(info.param.pattern); });

TEST(GstFrameSource, PacksPaddedRowsPixelForPixel) {
  // Five pixels a row: GStreamer pads each row of the frame to 16 bytes, the image keeps 15.
  auto source = Open(FeedPipeline(5, 3, true), 5, 3);
  // No two pixels are alike, so a row shifted by the padding or a swapped channel shows up. At x =
  // 4, y = 2 the colour is 42, 104, 202, and the image must hold it as 202, 104, 42.
  const Rgb distinct = [](int x, int y) {
    return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(10 * x + y),
                                       static_cast<std::uint8_t>(100 + x),
                                       static_cast<std::uint8_t>(200 + y)};
  };
  Push(*source, 5, 3, distinct);
  Image frame;
  ASSERT_TRUE(GrabWithin(*source, frame));
  ASSERT_EQ(frame.width, 5);
  ASSERT_EQ(frame.height, 3);
  // 5 x 3 pixels of 3 bytes make 45; with the padding left in there would be 48.
  ASSERT_EQ(frame.pixels.size(), 45u);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const auto rgb = distinct(x, y);
      const std::uint8_t* px = frame.row(y) + x * 3;
      EXPECT_EQ(px[0], rgb[2]) << x << "," << y;
      EXPECT_EQ(px[1], rgb[1]) << x << "," << y;
      EXPECT_EQ(px[2], rgb[0]) << x << "," << y;
    }
  }
}

TEST(GstFrameSource, GrabTakesOnlyTheNewestFrameAndThenNothingUntilAnotherArrives) {
  auto source = Open(FeedPipeline(4, 2, true), 4, 2);
  // Atomic because the probe counts on a GStreamer thread while the test reads.
  std::atomic<int> arrived{0};
  GstElement* sink = source->element("orvane_sink");
  GstPad* pad = gst_element_get_static_pad(sink, "sink");
  // Counts the frames as they reach the sink, so that the single grab below is made after the
  // third has come through and not after the first.
  gst_pad_add_probe(
      pad, GST_PAD_PROBE_TYPE_BUFFER,
      [](GstPad*, GstPadProbeInfo*, gpointer count) {
        ++*static_cast<std::atomic<int>*>(count);
        return GST_PAD_PROBE_OK;
      },
      &arrived, nullptr);
  gst_object_unref(pad);
  gst_object_unref(sink);

  // The red level is the frame's number, so the picture itself tells which frame was kept.
  for (int i = 1; i <= 3; ++i) Push(*source, 4, 2, Plain(static_cast<std::uint8_t>(i), 0, 0), i);
  ASSERT_TRUE(Eventually([&] { return arrived.load() == 3; }));

  Image frame;
  ASSERT_TRUE(source->grab(frame));
  ExpectPlain(frame, 3, 0, 0);
  // The older two must have been dropped, not queued: a second grab finds nothing and leaves the
  // picture as it was.
  EXPECT_FALSE(source->grab(frame));
  ExpectPlain(frame, 3, 0, 0);

  Push(*source, 4, 2, Plain(4, 0, 0), 4);
  ASSERT_TRUE(GrabWithin(*source, frame));
  ExpectPlain(frame, 4, 0, 0);
}

struct BadSource {
  const char* name;
  const char* pipeline;
  const char* saysWhat;  // part of the reason the operator reads
};

class UnusableSource : public ::testing::TestWithParam<BadSource> {};

// A source that cannot start is still a usable object: the calls on it have no effect, and the
// reason stays readable.
TEST_P(UnusableSource, GivesTheReasonAndDoesNothing) {
  std::string error;
  auto source = OpenCamera(StillClock(), GetParam().pipeline, 32, 24, error);
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(source->connected());
  EXPECT_NE(error.find(GetParam().saysWhat), std::string::npos) << error;
  EXPECT_EQ(source->error(), error);

  // A marked picture of another size than the one asked for, so that a failed grab which resized
  // or overwrote it would be noticed.
  Image frame(2, 2);
  frame.pixels[0] = 7;
  // Twice the grabs after which a lost camera is tried again. A source that never opened must not
  // come back that way.
  for (int i = 0; i < 2 * GstFrameSource::kReopenGrabs; ++i) EXPECT_FALSE(source->grab(frame));
  EXPECT_EQ(frame.width, 2);
  EXPECT_EQ(frame.pixels[0], 7);
  EXPECT_FALSE(source->connected());
  EXPECT_TRUE(source->formats().empty());
  EXPECT_TRUE(source->controls().empty());
  source->setFormat({32, 24, "YUY2"});
  source->setControl("brightness", 1);
  EXPECT_FALSE(source->connected());
  // The reason was already given through `error` at opening, so it is not told a second time as a
  // notice.
  EXPECT_EQ(source->takeNotice(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Sources, UnusableSource,
    ::testing::Values(
        BadSource{"MissingElement", "orvanenosuchsrc", "orvanenosuchsrc"},
        BadSource{"MissingDevice", "v4l2src device=/dev/orvane-no-camera", "/dev/orvane-no-camera"},
        BadSource{"MissingFile", "filesrc location=/orvane-no-such-file ! pngdec", "orvane-no-such-file"},
        BadSource{"BrokenDescription", "videotestsrc ! !", "cannot be built"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GstFrameSource, RecordingThatEndsKeepsItsLastFrameAndStaysEnded) {
  auto source = Open(FeedPipeline(4, 2, false), 4, 2);
  // Pushed before the end is signalled, so the frame is still on its way when the stream ends and
  // has to be delivered first.
  Push(*source, 4, 2, Plain(9, 8, 7));
  GstElement* feed = source->element("feed");
  gst_app_src_end_of_stream(GST_APP_SRC(feed));
  gst_object_unref(feed);

  Image frame;
  ASSERT_TRUE(GrabWithin(*source, frame));
  ASSERT_TRUE(Eventually([&] {
    source->grab(frame);
    return !source->connected();
  }));
  EXPECT_NE(source->takeNotice().find("ended"), std::string::npos);
  // Goes well past the count that reopens a lost camera: a recording that has run out must not
  // start over.
  for (int i = 0; i < 2 * GstFrameSource::kReopenGrabs; ++i) EXPECT_FALSE(source->grab(frame));
  EXPECT_FALSE(source->connected());
  ExpectPlain(frame, 9, 8, 7);
  EXPECT_EQ(source->takeNotice(), "");
}

// Writes a small picture with GStreamer's own encoder and returns its path.
std::string WritePicture(const char* pattern) {
  const std::string path = ::testing::TempDir() + "orvane-still-" + pattern + ".png";
  // One buffer and then the end of the stream, which is what the wait below looks for.
  const std::string launch = std::string("videotestsrc num-buffers=1 pattern=") + pattern +
                             " ! video/x-raw,width=8,height=6 ! pngenc ! filesink location=" + path;
  GstElement* writer = gst_parse_launch(launch.c_str(), nullptr);
  EXPECT_NE(writer, nullptr);
  gst_element_set_state(writer, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(writer);
  // The end of stream reaches the bus once the file sink has taken everything, so the picture is
  // complete by then. An error is waited for too, so that a failed write ends the wait early.
  GstMessage* done = gst_bus_timed_pop_filtered(
      bus, 5 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  EXPECT_NE(done, nullptr);
  EXPECT_EQ(GST_MESSAGE_TYPE(done), GST_MESSAGE_EOS);
  if (done != nullptr) gst_message_unref(done);
  gst_object_unref(bus);
  // GStreamer wants an element back in the null state before its last reference is dropped.
  gst_element_set_state(writer, GST_STATE_NULL);
  gst_object_unref(writer);
  return path;
}

TEST(GstFrameSource, PictureFileThroughADecoderGivesItsFrameThenEnds) {
  // decodebin makes its output only once it has seen the file, so the conversion is
  // linked to it late.
  const std::string path = WritePicture("blue");
  auto source = Open("filesrc location=" + path + " ! decodebin", 8, 6);
  Image frame;
  ASSERT_TRUE(GrabWithin(*source, frame)) << AllNotices(*source);
  EXPECT_EQ(frame.width, 8);
  ExpectPlain(frame, 0, 0, 255);
  // The end is noticed only while grabbing goes on, so the loop keeps calling grab and ignores
  // what it returns.
  ASSERT_TRUE(Eventually([&] {
    source->grab(frame);
    return !source->connected();
  }));
  EXPECT_NE(AllNotices(*source).find("ended"), std::string::npos);
}

// Speaks on the bus in the feed's name, as an element does when its device fails. The feed itself
// is unharmed, so the source can be opened again. The message holds its own copy of the error, so
// ours is freed.
void PostError(GstFrameSource& source, const char* text) {
  GstElement* feed = source.element("feed");
  ASSERT_NE(feed, nullptr);
  GError* error = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, text);
  gst_element_post_message(feed, gst_message_new_error(GST_OBJECT(feed), error, nullptr));
  g_error_free(error);
  gst_object_unref(feed);
}

TEST(GstFrameSource, CameraThatGoesAwayIsToldOnceKeepsTheFrameAndComesBack) {
  auto source = Open(FeedPipeline(4, 2, true), 4, 2);
  Push(*source, 4, 2, Plain(1, 2, 3));
  Image frame;
  ASSERT_TRUE(GrabWithin(*source, frame));

  PostError(*source, "device unplugged");
  ASSERT_TRUE(Eventually([&] {
    EXPECT_FALSE(source->grab(frame));
    return !source->connected();
  }));
  // Takes the notice of the first loss, so that an empty one further down proves the second
  // failure was not announced again.
  const std::string lost = source->takeNotice();
  EXPECT_NE(lost.find("device unplugged"), std::string::npos) << lost;
  ExpectPlain(frame, 1, 2, 3);

  // Reopened, it fails again before any frame: that is the same loss, not a new one.
  ASSERT_TRUE(Eventually([&] {
    EXPECT_FALSE(source->grab(frame));
    return source->connected();
  }));
  // The feed is looked up anew, so this error goes to the pipeline that is open now, before it has
  // delivered a frame.
  PostError(*source, "still unplugged");
  ASSERT_TRUE(Eventually([&] {
    source->grab(frame);
    return !source->connected();
  }));
  EXPECT_EQ(source->takeNotice(), "");

  ASSERT_TRUE(Eventually([&] {
    source->grab(frame);
    return source->connected();
  }));
  // A frame, not the reopening, ends the loss: the notice that the camera is back is looked for
  // only after this one has been grabbed.
  Push(*source, 4, 2, Plain(4, 5, 6));
  ASSERT_TRUE(GrabWithin(*source, frame));
  ExpectPlain(frame, 4, 5, 6);
  const std::string back = AllNotices(*source);
  EXPECT_NE(back.find("back"), std::string::npos) << back;
  EXPECT_EQ(back.find("lost"), std::string::npos) << back;
}

TEST(GstFrameSource, CameraThatFailsBeforeItsFirstFrameIsNotCalledLost) {
  auto source = Open(FeedPipeline(4, 2, true), 4, 2);
  PostError(*source, "device busy");
  Image frame;
  ASSERT_TRUE(Eventually([&] {
    source->grab(frame);
    return !source->connected();
  }));
  // With no picture shown yet there is nothing to lose, so the notice says that the camera gives
  // no frames and carries the error's text.
  const std::string told = source->takeNotice();
  EXPECT_EQ(told.find("lost"), std::string::npos) << told;
  EXPECT_NE(told.find("gives no frames: device busy"), std::string::npos) << told;
  EXPECT_TRUE(frame.empty());
}

// Nothing is ever pushed into the feed: the camera opens and stays silent. Only the fake
// clock moves, so every step is decided without waiting.
TEST(GstFrameSource, CameraThatOpensButSendsNoFrameIsToldAndTriedAgainAsALostOne) {
  // A clock of its own, because this test moves it and the shared one has to stand still.
  FakeClock clock;
  const std::string pipeline = FeedPipeline(4, 2, true);
  auto source = Open(pipeline, 4, 2, clock);
  Image frame;
  // Just short of the 3 s allowed for a first frame. The further 0.1 s below reaches the limit
  // exactly, and that is already enough.
  clock.advanceSeconds(2.9);
  EXPECT_FALSE(source->grab(frame));
  EXPECT_TRUE(source->connected());
  EXPECT_EQ(source->takeNotice(), "");

  clock.advanceSeconds(0.1);
  EXPECT_FALSE(source->grab(frame));
  EXPECT_FALSE(source->connected());
  EXPECT_EQ(source->takeNotice(),
            "The camera gives no frames: \"" + pipeline +
                "\" opened but sent no frame in 3 s; check that no other program is using it, that it is "
                "plugged in and switched on, and for a network camera its address and that it is streaming. "
                "The last picture stays; the camera is tried again every few seconds.");
  EXPECT_NE(source->error().find("opened but sent no frame in 3 s"), std::string::npos) << source->error();

  // Tried again as a lost camera is, and given longer each time it stays silent; told once.
  for (const double wait : {6.0, 12.0, 24.0, 24.0}) {
    // The pause before another try is counted in grabs, not in seconds, so the clock stands still
    // here. Each opening then gets a longer wait than the last: 3 s doubles to 6, 12 and 24 and
    // stays at 24.
    for (int i = 0; i < GstFrameSource::kReopenGrabs; ++i) EXPECT_FALSE(source->grab(frame));
    ASSERT_TRUE(source->connected()) << source->error();
    // Checks both sides of the wait: still connected a tenth of a second before it is over, given
    // up once it is.
    clock.advanceSeconds(wait - 0.1);
    EXPECT_FALSE(source->grab(frame));
    EXPECT_TRUE(source->connected()) << wait;
    clock.advanceSeconds(0.1);
    EXPECT_FALSE(source->grab(frame));
    EXPECT_FALSE(source->connected()) << wait;
  }
  // Four more silent openings have added no notice to the one taken above.
  EXPECT_EQ(source->takeNotice(), "");
  EXPECT_TRUE(frame.empty());
}

TEST(GstFrameSource, FormatThatBringsNoFrameGivesWayToThePreviousOne) {
  FakeClock clock;
  auto source = Open(FeedPipeline(4, 2, true), 4, 2, clock);
  source->setFormat({4, 2, "RGB"});
  ASSERT_TRUE(source->connected()) << source->error();
  Image frame;
  // Nothing was pushed since the format was set, so its 3 s run out. The next grab drops the
  // format and puts the previous one back in the same call, which is why the source is still
  // connected after it.
  clock.advanceSeconds(3.0);
  EXPECT_FALSE(source->grab(frame));
  EXPECT_TRUE(source->connected()) << source->error();
  const std::string notices = AllNotices(*source);
  EXPECT_NE(notices.find("did not take the format 4 x 2 RGB: "), std::string::npos) << notices;
  EXPECT_NE(notices.find("opened but sent no frame in 3 s"), std::string::npos) << notices;
  EXPECT_NE(notices.find("The previous format is back."), std::string::npos) << notices;
}

// One fixed size in two pixel formats: the list has two entries, and any other format can be
// refused. White gives a level that can be checked in grey.
constexpr const char* kTwoFormats =
    "videotestsrc pattern=white ! video/x-raw,format=(string){YUY2,GRAY8},width=160,height=120";

TEST(GstFrameSource, ListsTheFixedFormatsTheSourceOffers) {
  auto source = Open(kTwoFormats, 32, 24);
  const auto formats = source->formats();
  ASSERT_EQ(formats.size(), 2u);
  EXPECT_EQ(formats[0].pixelFormat, "YUY2");
  EXPECT_EQ(formats[1].pixelFormat, "GRAY8");
  for (const auto& f : formats) {
    EXPECT_EQ(f.width, 160);
    EXPECT_EQ(f.height, 120);
  }
}

TEST(GstFrameSource, PickedFormatGivesFramesAtItsOwnSize) {
  auto source = Open(kTwoFormats, 32, 24);
  Image frame;
  ASSERT_TRUE(GrabWithin(*source, frame));
  EXPECT_EQ(frame.width, 32);
  // Until now frames were scaled to the 32 x 24 asked for at opening. A picked format sets the
  // size as well, so the next ones come at 160 x 120.
  source->setFormat({160, 120, "GRAY8"});
  ASSERT_TRUE(source->connected()) << source->error();
  ASSERT_TRUE(GrabWithin(*source, frame));
  EXPECT_EQ(frame.width, 160);
  EXPECT_EQ(frame.height, 120);
  // Grey frames come out grey: the same level in all three bytes of every pixel.
  const std::uint8_t level = frame.pixels[0];
  // White need not arrive as exactly 255 after a conversion through grey, so only a bright level
  // is required, and the whole frame is then held to it.
  EXPECT_GT(level, 200);
  ExpectPlain(frame, level, level, level);
  EXPECT_EQ(AllNotices(*source), "");
}

TEST(GstFrameSource, RefusedFormatBringsThePreviousOneBack) {
  auto source = Open(kTwoFormats, 32, 24);
  // The source offers neither this size nor this pixel format, so the refusal does not depend on
  // the machine.
  source->setFormat({64, 48, "NV12"});
  Image frame;
  ASSERT_TRUE(GrabWithin(*source, frame));
  // The size asked for at opening is back, so the refused format has left no trace in the frames.
  EXPECT_EQ(frame.width, 32);
  EXPECT_EQ(frame.height, 24);
  EXPECT_TRUE(source->connected());
  const std::string notices = AllNotices(*source);
  // The notice names the format that was refused, and a refusal must not read as a lost camera.
  EXPECT_NE(notices.find("64 x 48 NV12"), std::string::npos) << notices;
  EXPECT_EQ(notices.find("lost"), std::string::npos) << notices;
}

TEST(GstFrameSource, SourceOtherThanV4l2HasNoControls) {
  auto source = Open("videotestsrc", 32, 24);
  EXPECT_TRUE(source->controls().empty());
  // Setting a control that does not exist is passed over in silence, with no notice for the
  // operator.
  source->setControl("brightness", 10);
  EXPECT_EQ(source->takeNotice(), "");
}

TEST(GstFrameSource, DisconnectedSourceStopsDelivering) {
  auto source = Open("videotestsrc pattern=red", 32, 24);
  Image frame;
  ASSERT_TRUE(GrabWithin(*source, frame));
  source->disconnect();
  EXPECT_FALSE(source->connected());
  // Disconnecting is final: unlike a lost camera, the source stays closed past the count of grabs
  // that would reopen it, and the last picture keeps its size.
  for (int i = 0; i < 2 * GstFrameSource::kReopenGrabs; ++i) EXPECT_FALSE(source->grab(frame));
  EXPECT_FALSE(source->connected());
  EXPECT_EQ(frame.width, 32);
}

}  // namespace
}  // namespace orv
