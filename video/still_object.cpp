/*
 * Turns each new camera picture of a pass into a list of bright spots and decides which of them
 * has held its place. WatchObjects feeds FindObjects' results into state.RecentObjects, about a
 * second of frames; Acquire and PickObject read that history and judge it with StaysPut. Stored
 * positions have RefRA and RefDec subtracted, so they must be added back before a position goes to
 * setfield. Until the history holds FramesASecond frames, neither caller gives a verdict on an
 * object.
 */
#include "video/still_object.h"

#include <algorithm>
#include <cmath>

#include "video/star_search.h"

namespace orv {

namespace {

// An object's light must stand this many noise deviations above the sky, and never less
// than this many levels, so that the noise itself makes no objects.
constexpr double NoiseDeviations = 6.0;
constexpr double LeastContrast = 24.0;
// A frame with more objects than this keeps its brightest: enough for any finder field.
constexpr std::size_t MostObjects = 64;

// Pixels are three bytes wide with red last. Nothing is checked here, so x and y must already lie
// inside the frame.
int Red(const Image& frame, int x, int y) { return frame.row(y)[x * 3 + 2]; }

struct SkyLevels {
  double mean = 0, deviation = 0;
};

// The mean and deviation cover the whole frame, stars included, in one pass over the pixels. The
// frame must not be empty, or the count below is zero.
SkyLevels MeasureSky(const Image& frame) {
  double sum = 0, squares = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const double v = Red(frame, x, y);
      sum += v;
      squares += v * v;
    }
  const double count = static_cast<double>(frame.width) * frame.height;
  const double mean = sum / count;
  // Rounding can leave the variance of a flat frame slightly below zero; the clamp keeps the
  // square root from giving NaN.
  return {mean, std::sqrt(std::max(squares / count - mean * mean, 0.0))};
}

// The group of touching bright pixels that holds (x, y), marked in `seen`, as one object
// at its light's centre above the sky.
SeenObject Gather(const Image& frame, int x0, int y0, double sky, int level, std::vector<std::uint8_t>& seen,
                  std::vector<int>& queue) {
  const auto at = [&frame](int x, int y) { return static_cast<std::size_t>(y) * frame.width + x; };
  double weight = 0, sumX = 0, sumY = 0;
  int peak = 0;
  // The queue's storage is reused from group to group, so the previous group's pixels are dropped
  // here.
  queue.assign(1, static_cast<int>(at(x0, y0)));
  seen[at(x0, y0)] = 1;
  // The loop goes by index because the queue grows, and may move in memory, while it is being
  // read.
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const int x = queue[next] % frame.width, y = queue[next] / frame.width;
    const int v = Red(frame, x, y);
    // Each pixel weighs what it has above the sky. With sky 10, red 60 at x = 5 and 110 at x = 6
    // weigh 50 and 100, so the centre is 850 / 150 = 5.67. Grouped pixels reach `level`, at least
    // 24 above the sky, so the total weight is never zero.
    const double w = v - sky;
    weight += w;
    sumX += w * x;
    sumY += w * y;
    peak = std::max(peak, v);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        // The bounds tests must come before the lookup in `seen`: an nx equal to the width would
        // otherwise index the next row.
        if (nx < 0 || ny < 0 || nx >= frame.width || ny >= frame.height || seen[at(nx, ny)]) continue;
        if (Red(frame, nx, ny) < level) continue;
        // Marked when queued rather than when visited, so that a pixel with several bright
        // neighbours is counted once.
        seen[at(nx, ny)] = 1;
        queue.push_back(static_cast<int>(at(nx, ny)));
      }
  }
  return {sumX / weight, sumY / weight, peak};
}

bool SeenNear(const std::vector<SeenObject>& frame, const SeenObject& object) {
  return std::any_of(frame.begin(), frame.end(), [&object](const SeenObject& other) {
    return std::hypot(other.X - object.X, other.Y - object.Y) <= StillRadius;
  });
}

// Each frame is compared with the object's given place, not with the frame before, so slow drift
// adds up and fails. An empty history would pass, so callers check its length first.
bool StaysPut(const std::deque<std::vector<SeenObject>>& recent, const SeenObject& object) {
  return std::all_of(recent.begin(), recent.end(),
                     [&object](const std::vector<SeenObject>& frame) { return SeenNear(frame, object); });
}

// At least two, because in a single frame every object would match itself.
int FramesASecond(const TrackerState& state) { return std::max(state.TargetFps, 2); }

}  // namespace

std::vector<SeenObject> FindObjects(const Image& frame) {
  std::vector<SeenObject> objects;
  if (frame.empty() || frame.pixels.size() < static_cast<std::size_t>(frame.stride()) * frame.height)
    return objects;
  const SkyLevels sky = MeasureSky(frame);
  // With mean 10.2 and deviation 3, the 24 outweighs 18 and the level is 35; with deviation 5, 30
  // wins and it is 41.
  const int level =
      static_cast<int>(std::ceil(sky.mean + std::max(NoiseDeviations * sky.deviation, LeastContrast)));
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(frame.width) * frame.height, 0);
  std::vector<int> queue;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      if (seen[static_cast<std::size_t>(y) * frame.width + x] || Red(frame, x, y) < level) continue;
      objects.push_back(Gather(frame, x, y, sky.mean, level, seen, queue));
    }
  // Sorting comes before the cut, so the faintest are the ones dropped.
  std::sort(objects.begin(), objects.end(),
            [](const SeenObject& a, const SeenObject& b) { return a.Peak > b.Peak; });
  if (objects.size() > MostObjects) objects.resize(MostObjects);
  return objects;
}

void WatchObjects(TrackerState& state) {
  if (state.Mode != ModePassTracking) {
    state.RecentObjects.clear();
    return;
  }
  // A cycle with no new picture from the camera shows the old one again, in which every
  // star would seem to stand still.
  if (!state.FrameFresh) return;
  std::vector<SeenObject> objects = FindObjects(state.FrameBitmap);
  for (SeenObject& object : objects) {
    object.X -= state.RefRA;
    object.Y -= state.RefDec;
  }
  // A frame without objects is stored too, and then nothing counts as still until it has aged out.
  state.RecentObjects.push_back(std::move(objects));
  // A loop, since a lowered TargetFps can leave several frames too many.
  while (state.RecentObjects.size() > static_cast<std::size_t>(FramesASecond(state)))
    state.RecentObjects.pop_front();
}

StillSearch FindStillObject(const std::deque<std::vector<SeenObject>>& recent, int frames) {
  if (frames < 2 || recent.size() < static_cast<std::size_t>(frames)) return {};
  const std::deque<std::vector<SeenObject>> window(recent.end() - frames, recent.end());
  // The newest frame's objects come brightest first.
  for (const SeenObject& object : window.back())
    if (StaysPut(window, object)) return {PickVerdict::Satellite, object};
  return {PickVerdict::NothingStill, {}};
}

void Acquire(Context& ctx) {
  TrackerState& state = ctx.state;
  const StillSearch found = FindStillObject(state.RecentObjects, FramesASecond(state));
  state.LastPick = found.verdict;
  switch (found.verdict) {
    case PickVerdict::Satellite: {
      // Uses the current boresight, and rounds because setfield takes whole pixels.
      const int x = static_cast<int>(std::lround(found.object.X + state.RefRA));
      const int y = static_cast<int>(std::lround(found.object.Y + state.RefDec));
      setfield(ctx, x, y);
      ctx.display.log("Acquire: the object at " + std::to_string(x) + ", " + std::to_string(y) +
                      " stays put; the search box is on it.");
      break;
    }
    case PickVerdict::NothingStill:
      ctx.display.log("Acquire: nothing stays still; every object in the picture streams past.");
      break;
    default:
      ctx.display.log(
          "Acquire: the satellite can be told from the stars once a pass has been tracked for a second.");
      break;
  }
}

// The box goes to the pressed point itself, whatever the verdict. LastPick stays None when the
// history is short or no object is within reach.
void PickObject(Context& ctx, int x, int y) {
  setfield(ctx, x, y);
  TrackerState& state = ctx.state;
  state.LastPick = PickVerdict::None;
  if (state.RecentObjects.size() < static_cast<std::size_t>(FramesASecond(state))) return;
  // The object under the press is the newest frame's nearest one within the box's reach.
  const SeenObject pressed{x - static_cast<double>(state.RefRA), y - static_cast<double>(state.RefDec), 0};
  const SeenObject* nearest = nullptr;
  // The reach is at least one pixel, even with a box of zero size.
  double nearestDistance = std::max(state.BoxHalf, 1);
  for (const SeenObject& object : state.RecentObjects.back()) {
    const double distance = std::hypot(object.X - pressed.X, object.Y - pressed.Y);
    if (distance <= nearestDistance) {
      nearest = &object;
      nearestDistance = distance;
    }
  }
  if (nearest == nullptr) return;
  state.LastPick =
      StaysPut(state.RecentObjects, *nearest) ? PickVerdict::Satellite : PickVerdict::StreamingStar;
}

}  // namespace orv
