#include "predict/pass_finder.h"

#include <algorithm>
#include <cmath>

#include "predict/root_finder.h"

namespace orv::predict {

namespace {

constexpr double kEventToleranceSeconds = 1e-3;
constexpr double kVisibilityToleranceSeconds = 0.5;
// How far from the turn of the altitude rate the highest point is looked for.
constexpr double kPeakReach = 60.0;
// Lighting is looked at this often across a pass before its changes are pinned down.
constexpr double kLightingStepSeconds = 30.0;

struct Sample {
  double t = 0;
  AltitudeSample a;
};

// A rise or set found between two steps, or the highest point of a turn of the altitude.
struct Event {
  enum class Kind { Rise, Set, Peak } kind;
  double t;
  double altitudeDeg;
};

class Search {
 public:
  Search(const SatelliteSky& sky, const PassSearch& search) : sky_(sky), search_(search) {}

  Status Run(std::vector<Pass>& out) {
    Sample previous;
    if (Status s = SampleAt(search_.fromUnix, previous); !s.ok()) return s;
    const bool upAtStart = Above(previous);
    const double step = SearchStepSeconds(sky_.satellite());
    Status scanned = Status::Ok();
    for (double t = search_.fromUnix; t < search_.toUnix && scanned.ok();) {
      t = std::min(t + step, search_.toUnix);
      Sample current;
      scanned = SampleAt(t, current);
      if (scanned.ok()) scanned = Interval(previous, current);
      previous = current;
    }
    const bool upAtEnd = scanned.ok() && Above(previous);
    if (Status built = Build(upAtStart, upAtEnd, previous.t, out); !built.ok()) return built;
    return scanned;
  }

 private:
  bool Above(const Sample& s) const { return s.a.altitudeDeg >= search_.minAltitudeDeg; }

  Status SampleAt(double t, Sample& s) const {
    s.t = t;
    return sky_.Altitude(t, s.a);
  }

  // The altitude turns at most once between two steps: split there, then each part climbs
  // or sinks throughout and crosses the minimum altitude at most once.
  Status Interval(const Sample& a, const Sample& b) {
    if ((a.a.rising > 0) == (b.a.rising > 0)) return Crossing(a, b);
    auto rising = [this](double t, double& value) {
      AltitudeSample s;
      Status got = sky_.Altitude(t, s);
      value = s.rising;
      return got;
    };
    double turn = 0;
    if (Status found = FindRoot(rising, a.t, a.a.rising, b.t, b.a.rising, kEventToleranceSeconds, turn);
        !found.ok()) {
      return found;
    }
    Sample middle;
    if (Status s = SampleAt(turn, middle); !s.ok()) return s;
    if (Status first = Crossing(a, middle); !first.ok()) return first;
    if (a.a.rising > 0 && Above(middle)) {
      Event top{Event::Kind::Peak, turn, middle.a.altitudeDeg};
      if (Status s = Highest(std::max(a.t, turn - kPeakReach), std::min(b.t, turn + kPeakReach), top);
          !s.ok()) {
        return s;
      }
      events_.push_back(top);
    }
    return Crossing(middle, b);
  }

  // Near a slow, flat highest point the propagator's velocity is not quite the rate of its
  // positions, which moves the turn found from it by seconds; the altitude itself, searched
  // by golden section around that turn, places the highest point to the millisecond.
  Status Highest(double a, double b, Event& top) const {
    const double g = (std::sqrt(5.0) - 1) / 2;
    double c = b - g * (b - a), d = a + g * (b - a);
    AltitudeSample sc, sd;
    if (Status s = sky_.Altitude(c, sc); !s.ok()) return s;
    if (Status s = sky_.Altitude(d, sd); !s.ok()) return s;
    while (b - a > kEventToleranceSeconds) {
      if (sc.altitudeDeg > sd.altitudeDeg) {
        b = d;
        d = c;
        sd = sc;
        c = b - g * (b - a);
        if (Status s = sky_.Altitude(c, sc); !s.ok()) return s;
      } else {
        a = c;
        c = d;
        sc = sd;
        d = a + g * (b - a);
        if (Status s = sky_.Altitude(d, sd); !s.ok()) return s;
      }
    }
    const double t = 0.5 * (a + b);
    AltitudeSample s;
    if (Status got = sky_.Altitude(t, s); !got.ok()) return got;
    if (s.altitudeDeg >= top.altitudeDeg) top = {Event::Kind::Peak, t, s.altitudeDeg};
    return Status::Ok();
  }

  Status Crossing(const Sample& a, const Sample& b) {
    if (Above(a) == Above(b)) return Status::Ok();
    const double minimum = search_.minAltitudeDeg;
    auto height = [this, minimum](double t, double& value) {
      AltitudeSample s;
      Status got = sky_.Altitude(t, s);
      value = s.altitudeDeg - minimum;
      return got;
    };
    double t = 0;
    if (Status found = FindRoot(height, a.t, a.a.altitudeDeg - minimum, b.t, b.a.altitudeDeg - minimum,
                                kEventToleranceSeconds, t);
        !found.ok()) {
      return found;
    }
    events_.push_back({Above(b) ? Event::Kind::Rise : Event::Kind::Set, t, minimum});
    return Status::Ok();
  }

  Status Point(double t, PassPoint& point) const {
    SkyPosition p;
    if (Status s = sky_.Position(t, p); !s.ok()) return s;
    point = {t, p.horizontal.azimuthDeg, p.horizontal.altitudeDeg};
    return Status::Ok();
  }

  // Passes from the events; `endUnix` is where the scan stopped.
  Status Build(bool upAtStart, bool upAtEnd, double endUnix, std::vector<Pass>& out) const {
    bool inPass = upAtStart;
    bool cutAtStart = upAtStart;
    double riseT = search_.fromUnix;
    double peakT = -1, peakAlt = -1e9;
    auto finish = [&](double setT, bool cut) -> Status {
      Pass pass;
      pass.risesBeforeWindow = cutAtStart;
      cutAtStart = false;
      pass.setsAfterWindow = cut;
      if (Status s = Point(riseT, pass.rise); !s.ok()) return s;
      if (Status s = Point(setT, pass.set); !s.ok()) return s;
      if (peakT >= 0) {
        if (Status s = Point(peakT, pass.culmination); !s.ok()) return s;
      } else {
        pass.culmination = pass.rise.altitudeDeg >= pass.set.altitudeDeg ? pass.rise : pass.set;
      }
      if (Status s = FindVisiblePart(pass); !s.ok()) return s;
      out.push_back(pass);
      peakT = -1;
      peakAlt = -1e9;
      return Status::Ok();
    };
    for (const Event& e : events_) {
      if (e.kind == Event::Kind::Rise) {
        inPass = true;
        riseT = e.t;
      } else if (e.kind == Event::Kind::Peak) {
        if (inPass && e.altitudeDeg > peakAlt) {
          peakT = e.t;
          peakAlt = e.altitudeDeg;
        }
      } else if (inPass) {
        inPass = false;
        if (Status s = finish(e.t, false); !s.ok()) return s;
      }
    }
    if (inPass && upAtEnd) return finish(endUnix, true);
    return Status::Ok();
  }

  Status Visible(double t, bool& visible) const {
    Lighting l;
    Status s = sky_.LightingAt(t, l);
    visible = l.visible();
    return s;
  }

  // The first (or last) moment of visibility between a time that is not visible and one
  // that is, to half a second.
  Status Edge(double hidden, double seen, double& edge) const {
    while (std::fabs(seen - hidden) > kVisibilityToleranceSeconds) {
      const double middle = 0.5 * (hidden + seen);
      bool visible = false;
      if (Status s = Visible(middle, visible); !s.ok()) return s;
      (visible ? seen : hidden) = middle;
    }
    edge = seen;
    return Status::Ok();
  }

  // The Sun's altitude and the shadow's edge each change the satellite's visibility at most
  // once in a pass, so the visible part is one stretch.
  Status FindVisiblePart(Pass& pass) const {
    const double from = pass.rise.unixSeconds, to = pass.set.unixSeconds;
    Lighting atRise, atSet;
    if (Status s = sky_.LightingAt(from, atRise); !s.ok()) return s;
    if (Status s = sky_.LightingAt(to, atSet); !s.ok()) return s;
    if (atRise.sunAltitudeDeg >= kTwilightSunAltitudeDeg && atSet.sunAltitudeDeg >= kTwilightSunAltitudeDeg) {
      return Status::Ok();
    }
    const int steps = std::max(2, static_cast<int>(std::ceil((to - from) / kLightingStepSeconds)));
    double firstSeen = -1, lastSeen = -1, before = from, after = to;
    double previous = from;
    bool previousVisible = atRise.visible();
    if (previousVisible) firstSeen = from;
    for (int k = 1; k <= steps; ++k) {
      const double t = from + (to - from) * k / steps;
      bool visible = false;
      if (k == steps) {
        visible = atSet.visible();
      } else if (Status s = Visible(t, visible); !s.ok()) {
        return s;
      }
      if (visible && firstSeen < 0) {
        firstSeen = t;
        before = previous;
      }
      if (!visible && previousVisible) {
        lastSeen = previous;
        after = t;
      }
      previous = t;
      previousVisible = visible;
    }
    if (firstSeen < 0) return Status::Ok();
    if (previousVisible) lastSeen = to;
    pass.visible = true;
    pass.visibleFromUnix = firstSeen;
    pass.visibleToUnix = lastSeen;
    if (firstSeen > from) {
      if (Status s = Edge(before, firstSeen, pass.visibleFromUnix); !s.ok()) return s;
    }
    if (lastSeen < to) {
      if (Status s = Edge(after, lastSeen, pass.visibleToUnix); !s.ok()) return s;
    }
    return Status::Ok();
  }

  const SatelliteSky& sky_;
  const PassSearch& search_;
  std::vector<Event> events_;
};

}  // namespace

double SearchStepSeconds(const Sgp4& satellite) {
  const double e = std::clamp(satellite.elements().eccentricity, 0.0, 0.99);
  // The angular speed at perigee is the mean motion times (1 + e)^2 / (1 - e^2)^1.5.
  const double fastest = satellite.periodMinutes() * 60.0 * std::pow(1 - e * e, 1.5) / ((1 + e) * (1 + e));
  constexpr double kStepsPerTurn = 24.0;
  constexpr double kShortestStep = 20.0, kLongestStep = 600.0;
  return std::clamp(fastest / kStepsPerTurn, kShortestStep, kLongestStep);
}

Status FindPasses(const SatelliteSky& sky, const PassSearch& search, std::vector<Pass>& out) {
  out.clear();
  if (!(search.toUnix > search.fromUnix)) return Status::Error("the search window is empty");
  Search run(sky, search);
  return run.Run(out);
}

}  // namespace orv::predict
