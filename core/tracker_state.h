#pragma once
// The one working state of the program. Exactly one instance lives for the run; it is
// created by the program entry and passed by reference to every routine that needs it.
// Names are the dictionary names, so a reader can find each variable's meaning by name.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/image.h"

namespace orv {

enum ModeValue : std::int32_t {
  ModeIdle = 0,
  ModeHomeRequested = 1,
  ModeHoming = 2,
  ModePassArmed = 3,
  ModePassWaiting = 4,
  ModePassTracking = 5,
  ModeStarGoto = 6,
};

inline constexpr int MaxPassRecords = 60000;

struct Rect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A bright object of one frame, its centre relative to the boresight, in pixels.
struct SeenObject {
  double X = 0, Y = 0;
  std::int32_t Peak = 0;
};

// What the last acquire or pick of an object in the picture made of it.
enum class PickVerdict : std::int32_t {
  None,
  Satellite,      // it stayed put relative to the boresight: the box is on it
  StreamingStar,  // it streams past: a star
  NothingStill,   // every object streams
  TooSoon,        // less than a second of the pass seen yet
};

struct TrackerState {
  // Main window and control
  // Written only by the mode machine's one door, which logs every change.
  ModeValue Mode = ModeIdle;
  bool Ready = false;
  bool StopRequested = false;
  std::int32_t FrameIndex = 0;
  std::int64_t CounterFreq = 0;
  std::int64_t FrameTicks = 0;
  std::int64_t ThisSecond = 0, LastSecond = 0;
  std::int64_t PrevTick = 0, LastTick = 0;
  std::int64_t Smooth1 = 0, Smooth2 = 0, Smooth3 = 0;
  std::int32_t SmoothDiv = 0;

  // Parameters
  std::int32_t RefDec = 0;
  std::int32_t RefRA = 0;
  std::int32_t TimeZone = 0;
  std::int32_t ComPort = 0;
  std::int32_t FocalLength = 0;
  std::int32_t TargetFps = 0;
  std::int32_t PixelsX = 0, PixelsY = 0;
  std::int32_t HSign = 0, VSign = 0;
  bool EditingParams = false;

  // Operator toggles
  bool AutoGuide = false;
  bool PulsedFocus = false;
  std::int32_t NudgeStep = 0;

  // Video and star search
  std::uintptr_t CaptureWindow = 0;  // nonzero once a camera source is open
  Image FrameBitmap;                 // the camera's picture, searched as it came
  bool FrameFresh = false;           // the last grab brought a new picture
  Image ShownBitmap;                 // the same with the marks drawn on it, as the window shows it
  Image BoxBitmap;
  std::vector<std::uint8_t*> BoxRows;
  std::int32_t BoxSize = 0, BoxHalf = 0;
  std::int32_t BoxLeft = 0, BoxTop = 0;
  Rect BoxSourceRect;
  std::int32_t PeakCol = 0, PeakRow = 0, PeakValue = 0;
  double StarX = 0, StarY = 0;  // the centre of the star's light, between pixels
  bool StarLocked = false;
  // True once a frame has found the star: from then on it is looked for only near where it
  // was last seen, until the operator picks another.
  bool StarFollowed = false;
  // The followed star's brightest pixel, smoothed over the frames it has been held.
  double FollowedPeak = 0;
  // How far the held star moved from the frame before to the last, pixels; 0 once lost.
  double StarStepX = 0, StarStepY = 0;
  std::vector<std::uint8_t> BlobSeen;  // the centroid's scratch, one entry a box pixel
  std::vector<std::int32_t> BlobQueue;
  double MinRatio = 0;
  double ErrRA = 0, ErrDec = 0;
  double PixelScale = 0;
  std::int32_t BoreStepIndex = 0, BoreStep = 0;

  // Mount
  char MountType = '\0';
  double Latitude = 0;
  std::string TelRA, TelDec;
  double TelRAHours = 0, TelDecDeg = 0;
  std::string ObjRA, ObjDec;
  double ObjRAHours = 0, ObjDecDeg = 0;
  std::string ReplyText;
  std::string PendingFocus;
  std::string StarRA, StarDec;
  bool SyncArmed = false;
  std::int32_t NudgeDec = 0, NudgeRA = 0;
  // The answers still to come of the commands whose answers are collected as they arrive,
  // one letter a command (lx200::kDigitAnswer and its kin), oldest first; the counter when
  // the mount last sent a byte, or was asked with nothing outstanding.
  std::string AwaitedAnswers;
  std::int64_t LastAnswerAt = 0;
  // Up to two digits between answers: acknowledgements, or the hours of an RA answer,
  // as the ':' after them (or not) will tell.
  std::string LooseDigits;
  char SlewRefusalCode = '\0';  // a refused slew's digit while its reason may still come
  // The mount's reason for a refused goto, until the mode machine has acted on it.
  std::string GotoRefusal;
  bool GotoRefusalShown = false;  // a refusal during this pass has been shown
  bool MountSilent = false;       // asked, and no byte back for about 2 s
  // The mount's answers to the gotos of this run, counted, for the telemetry: taken ('0'),
  // a slew already under way (lx200::kSlewUnderWay), refused.
  struct GotoAnswerCounts {
    std::int64_t accepted = 0, underWay = 0, refused = 0;
  };
  GotoAnswerCounts GotoAnswers;
  // The mount answered a goto sent during a slew with lx200::kSlewUnderWay: it does not
  // redirect a slew, so it is sent gotos sparingly. Learnt anew on every link.
  bool GotoRestartsSlew = false;
  std::string LastGotoSent;     // the target and slew text of the last goto queued, and when;
  std::int64_t LastGotoAt = 0;  // the text is cleared when the mode changes: a new slew goes

  // Satellite pass
  std::vector<std::string> PassTimes;  // up to 9 characters each
  std::vector<double> PassAz, PassAlt, PassRA, PassDec;
  std::uint16_t PassIndex = 0;
  std::uint16_t PassCount = 0;
  bool NoPathFile = false;
  std::string PathLine, PassTimeText;
  double PassStart = 0, ClockNow = 0;
  // Whether record 1 gave its date, and that date (after the zone shift) as a day number
  // from 1970-01-01: a dated pass is placed on its own day.
  bool PassDated = false;
  std::int32_t PassDay = 0;
  // For a dated pass, the days from the midnight before record 1 to the clock's midnight,
  // kept running across midnight by the last clock reading.
  std::int32_t ClockDays = 0;
  double ClockLastRead = 0;
  double SegRA0 = 0, SegRA1 = 0;
  double SegDec0 = 0, SegDec1 = 0;
  double RAStep = 0, DecStep = 0;
  double DecErrSum = 0, RAErrSum = 0;
  double DecScale = 0;
  double FocalScale = 0;
  // Seconds ahead of the clock at which the target is taken from the records (1.5 flies
  // the records as the one-second segments always have), and whether AutoGuide moves it.
  double Lead = 1.5;
  bool LearnLead = false;
  // Whether the target is taken DeliverySeconds further ahead: the time from a frame to the
  // mount acting on its goto, on average (its bytes on the line and half the time it is held
  // until the next goto), set as each goto is queued. With it the lead is the mount's own.
  bool AddDelivery = false;
  double DeliverySeconds = 0;
  // The record SegRA0/SegDec0 come from, and how far beyond it, as a fraction of a record,
  // the target lies on the first frame of the second.
  std::int32_t SegRecord = 0;
  double SegPhase = 0;
  double SegLead = 1.5;  // the lead the segment was taken with
  // The last frame's along-track error as a time, seconds; 0 when it could not be split.
  double AlongTrackSeconds = 0;
  // The last frame's video correction of the target: hours of RA, degrees of Dec.
  double RACorrection = 0, DecCorrection = 0;

  // Set once QuitProgram has run: from then on nothing sends to the mount, and any wait
  // that QuitProgram interrupted returns at once.
  bool Quitting = false;

  // The mount link as last seen by the frame cycle: the port's open count, and whether the
  // status line already says the link is lost.
  int LinkGeneration = 0;
  bool LinkLostShown = false;
  // Whether the log already says that gotos replace one another in the send buffer.
  bool LineFullShown = false;

  // Finding the satellite: the bright objects of every frame of the last second of a
  // tracked pass, oldest first, and what the last acquire or pick made of them.
  std::deque<std::vector<SeenObject>> RecentObjects;
  PickVerdict LastPick = PickVerdict::None;

  // The end-of-pass summary, counted frame by frame while a pass is tracked; PassOver from
  // the pass's end until the next pass is armed or loaded.
  bool PassOver = false;
  double TrackedSince = 0;  // time of day
  std::int32_t TrackedFrames = 0, LockedFrames = 0;
  double LockedOffsetSquares = 0, LockedOffsetMax = 0;  // pixels from the boresight
};

}  // namespace orv
