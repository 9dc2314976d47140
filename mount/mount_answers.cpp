#include "mount/mount_answers.h"

#include <cstdint>
#include <string>

#include "core/pump_wait.h"
#include "core/status.h"
#include "mount/command_channel.h"
#include "mount/coord_text.h"
#include "mount/lx200.h"

namespace orv {
namespace {

// A mount answers a poll within a few tens of milliseconds; this long without a byte, with
// answers owed, and it is not answering. Several frames, so one slow answer is no alarm.
constexpr double kSilentSeconds = 2.0;
// Owed answers beyond this many are forgotten, oldest first: a silent mount must not grow
// the list without end.
constexpr std::size_t kMaxAwaited = 64;
// A position answer that never ends is cut to its newest bytes; an answer is far shorter.
constexpr std::size_t kMaxReplyText = 256;
// Settling stops once the line has been quiet this long, or at the limit.
constexpr double kSettleQuietSeconds = 0.3;
constexpr double kSettleLimitSeconds = 2.0;

constexpr std::string_view kNotAnswering =
    "MOUNT NOT ANSWERING: the link is up but the mount sends nothing; no gotos are sent until "
    "it answers. Check the mount's power, the cable from the adapter to the mount and the hand "
    "controller";
constexpr std::string_view kAnsweringAgain = "The mount answers again; gotos resume";
constexpr std::string_view kRestartingMount =
    "The mount answered 5 (a slew under way) to a goto: it does not redirect a running slew, so "
    "from now on it gets a goto only when the target moves, twice a second at most and less often "
    "for a fast satellite";

std::int64_t Ticks(Context& ctx, double seconds) {
  return static_cast<std::int64_t>(seconds * static_cast<double>(ctx.clock.frequency()));
}

bool IsAckDigit(char c) { return c == '0' || c == '1' || c == '2'; }

// A refusal's reason starts with a word; a position answer with a digit or a sign.
bool StartsReason(char c) {
  return !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == lx200::kReplyEnd);
}

void Refused(Context& ctx, std::string reason) {
  // The first refusal is the one acted on; the ones behind it repeat it.
  if (ctx.state.GotoRefusal.empty()) ctx.state.GotoRefusal = std::move(reason);
}

void EndSlewRefusal(Context& ctx, std::string_view text) {
  ++ctx.state.GotoAnswers.refused;
  ctx.display.show(Control::Distance, "OBJECT BELOW HORIZON");
  Refused(ctx, lx200::SlewRefusalReason(ctx.state.SlewRefusalCode, text));
  ctx.state.SlewRefusalCode = '\0';
}

// A text answer settles what was owed before it, up to its own text.
void SettleUpToText(TrackerState& s) {
  while (!s.AwaitedAnswers.empty()) {
    const char owed = s.AwaitedAnswers.front();
    s.AwaitedAnswers.erase(0, 1);
    if (owed == lx200::kTextAnswer) break;
  }
}

void ClassifyText(Context& ctx, const std::string& text) {
  TrackerState& s = ctx.state;
  if (s.SlewRefusalCode != '\0') return EndSlewRefusal(ctx, text);
  SettleUpToText(s);
  // Taking the last bytes drops whatever came before the answer, such as acknowledgements
  // that nothing was owed for.
  if (lx200::IsSlewRefusal(text)) {
    const auto words = text.find_first_not_of("0123456789");
    s.SlewRefusalCode = words > 0 && words != std::string::npos ? text[words - 1] : '1';
    EndSlewRefusal(ctx, std::string_view(text).substr(words));
  } else if (text.size() >= lx200::kRAText.size() && text[text.size() - lx200::kRAText.size() + 2] == ':') {
    // The RA answer, told by the colon after its hours.
    s.TelRA = text.substr(text.size() - lx200::kRAText.size());
    s.TelRAHours = ParseRA(s.TelRA);
  } else if (text.size() >= lx200::kDecText.size()) {
    s.TelDec = text.substr(text.size() - lx200::kDecText.size());
    s.TelDecDeg = ParseDec(s.TelDec);
  }
}

// The first goto of a pass or a homing starts from rest and is answered '0'; the next, sent
// while that slew runs, tells whether the mount redirects it.
void SlewAlreadyUnderWay(Context& ctx) {
  TrackerState& s = ctx.state;
  if (s.GotoRestartsSlew) return;
  s.GotoRestartsSlew = true;
  ShowStatus(ctx.display, kRestartingMount);
}

// A digit known to be an acknowledgement: the answer owed first, if a digit is owed.
void TakeAcknowledgement(Context& ctx, char c) {
  TrackerState& s = ctx.state;
  // A refusal digit followed by another answer came without words.
  if (s.SlewRefusalCode != '\0') EndSlewRefusal(ctx, {});
  const char owed = s.AwaitedAnswers.empty() ? '\0' : s.AwaitedAnswers.front();
  if (owed == lx200::kSlewAnswer && c == lx200::kSlewUnderWay) {
    s.AwaitedAnswers.erase(0, 1);
    ++s.GotoAnswers.underWay;
    return SlewAlreadyUnderWay(ctx);
  }
  if ((owed != lx200::kDigitAnswer && owed != lx200::kSlewAnswer) || !IsAckDigit(c)) return;
  s.AwaitedAnswers.erase(0, 1);
  if (owed == lx200::kDigitAnswer && c == '0')
    Refused(ctx, "the mount did not take the target's coordinates (it answered 0 to them)");
  if (owed == lx200::kSlewAnswer && c == '0') ++s.GotoAnswers.accepted;
  if (owed == lx200::kSlewAnswer && c != '0') s.SlewRefusalCode = c;
}

void TakeLooseDigits(Context& ctx) {
  for (const char digit : ctx.state.LooseDigits) TakeAcknowledgement(ctx, digit);
  ctx.state.LooseDigits.clear();
}

void Take(Context& ctx, char c) {
  TrackerState& s = ctx.state;
  if (s.ReplyText.empty()) {
    // Between answers a digit is an acknowledgement unless it turns out to be one of the
    // two hours before an RA answer's ':'.
    if (c >= '0' && c <= '9') {
      s.LooseDigits += c;
      if (s.LooseDigits.size() > lx200::kRAHours) {
        TakeAcknowledgement(ctx, s.LooseDigits.front());
        s.LooseDigits.erase(0, 1);
      }
      return;
    }
    if (c == ':' && s.LooseDigits.size() == lx200::kRAHours) {
      if (s.SlewRefusalCode != '\0') EndSlewRefusal(ctx, {});
      s.ReplyText = s.LooseDigits + c;
      s.LooseDigits.clear();
      return;
    }
    TakeLooseDigits(ctx);
    if (s.SlewRefusalCode != '\0') {
      if (StartsReason(c)) {
        s.ReplyText += c;
        return;
      }
      EndSlewRefusal(ctx, {});
    }
  }
  if (c != lx200::kReplyEnd) {
    s.ReplyText += c;
    if (s.ReplyText.size() > kMaxReplyText) s.ReplyText.erase(0, s.ReplyText.size() - kMaxReplyText);
    return;
  }
  const std::string text = std::move(s.ReplyText);
  s.ReplyText.clear();
  ClassifyText(ctx, text);
}

}  // namespace

void AwaitAnswers(Context& ctx, std::string_view answers) {
  TrackerState& s = ctx.state;
  if (s.AwaitedAnswers.empty()) s.LastAnswerAt = ctx.clock.counter();
  s.AwaitedAnswers += answers;
  if (s.AwaitedAnswers.size() > kMaxAwaited) s.AwaitedAnswers.erase(0, s.AwaitedAnswers.size() - kMaxAwaited);
}

bool SendAwaited(Context& ctx, std::string_view text, std::string_view answers) {
  if (!SendCommand(ctx, text)) return false;
  AwaitAnswers(ctx, answers);
  return true;
}

bool SendLatestAwaited(Context& ctx, std::string_view kind, std::string_view text, std::string_view answers) {
  const std::int64_t replacedBefore = ctx.mount.replacedCount();
  if (!SendLatestCommand(ctx, kind, text)) return false;
  if (ctx.mount.replacedCount() == replacedBefore) AwaitAnswers(ctx, answers);
  return true;
}

void CollectAnswers(Context& ctx) {
  TrackerState& s = ctx.state;
  bool answered = false;
  while (ctx.mount.WaitingCount() > 0) {
    Take(ctx, ctx.mount.ReadOneChar());
    answered = true;
  }
  const std::int64_t now = ctx.clock.counter();
  if (answered) {
    s.LastAnswerAt = now;
    if (s.MountSilent) {
      s.MountSilent = false;
      ShowStatus(ctx.display, kAnsweringAgain);
    }
    return;
  }
  // Digits with nothing behind them for a whole frame were acknowledgements, and a refusal
  // digit among them came without words.
  if (s.ReplyText.empty()) {
    TakeLooseDigits(ctx);
    if (s.SlewRefusalCode != '\0') EndSlewRefusal(ctx, {});
  }
  if (!s.MountSilent && !s.AwaitedAnswers.empty() && ctx.mount.linkUp() &&
      now - s.LastAnswerAt > Ticks(ctx, kSilentSeconds)) {
    s.MountSilent = true;
    // What was owed will not come; from here on only what is asked anew is awaited.
    s.AwaitedAnswers.clear();
    ShowStatus(ctx.display, kNotAnswering);
  }
}

void DiscardAnswers(Context& ctx) {
  TrackerState& s = ctx.state;
  ctx.mount.DiscardInput();
  s.ReplyText.clear();
  s.LooseDigits.clear();
  s.AwaitedAnswers.clear();
  s.SlewRefusalCode = '\0';
}

void SettleAnswers(Context& ctx) {
  const std::int64_t start = ctx.clock.counter();
  std::int64_t lastByte = start;
  for (;;) {
    std::int64_t now = ctx.clock.counter();
    if (ctx.mount.WaitingCount() > 0) {
      CollectAnswers(ctx);
      lastByte = now;
    }
    if (ctx.state.AwaitedAnswers.empty() || ctx.state.Quitting) break;
    if (now - lastByte > Ticks(ctx, kSettleQuietSeconds) || now - start > Ticks(ctx, kSettleLimitSeconds))
      break;
    WaitUntil(ctx, now + std::max<std::int64_t>(Ticks(ctx, 0.001), 1), PumpInput::Defer);
  }
  DiscardAnswers(ctx);
}

}  // namespace orv
