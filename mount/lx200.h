#pragma once
// The LX200 command set as this program speaks it: one builder per command, with its wire
// form and the shape of its answer beside it. Nothing else in the program holds protocol
// text, so a mount that speaks another dialect is taught here.
//
// Texts are byte strings; the mount's degree sign is the single byte 0xDF.

#include <string>
#include <string_view>

#include "core/ports/clock.h"

namespace orv::lx200 {

// The byte that ends every text answer.
inline constexpr char kReplyEnd = '#';

// ---- Identification and set-up ---------------------------------------------------------

// ACK (0x06). Answer: one letter, the alignment: A alt-azimuth, L land, P polar,
// G German equatorial.
inline constexpr char kAlignmentQuery = '\x06';
bool IsAlignmentLetter(char c);

// The arguments of the clock commands, as sent and as shown to the operator: "HH:MM:SS#"
// for a local time of day (a fraction of a day) and "MM/DD/YY#" for a date.
std::string LocalTimeArgument(double timeOfDay);
std::string DateArgument(const CivilDate& date);

// :SL HH:MM:SS#  sets the local time. Answer: one digit, '1' accepted, '0' refused.
std::string SetLocalTime(std::string_view timeArgument);

// :SC MM/DD/YY#  sets the date. Answer: '1', then two texts ended by '#' while the mount
// updates its planetary data; '0' refused.
std::string SetDate(std::string_view dateArgument);

// :Gt#;  the site latitude (the ';' goes on the wire too). Answer: sDD\xDFMM#.
std::string GetLatitude();

// :U#  toggles between low (HH:MM.T#) and high (HH:MM:SS#) precision. No answer.
std::string TogglePrecision();

// ---- Position ---------------------------------------------------------------------------

// :GR#  the telescope's RA. Answer: HH:MM:SS# in high precision, HH:MM.T# in low.
std::string GetTelescopeRA();
// The high-precision answer's shape, as read with its end and as its text alone.
inline constexpr std::string_view kLongRAReply = "HH:MM:SS#";
inline constexpr std::string_view kRAText = "HH:MM:SS";
// The digits of its hours, before the first ':'.
inline constexpr std::size_t kRAHours = kRAText.find(':');
// The last answer in `collected`, from the '#' before it (if any), without its own '#'.
std::string_view LastAnswer(std::string_view collected);
// Whether the last answer in `collected` ends in the high-precision RA text, so that
// answers waiting before it do not pass for one.
bool IsLongRAReply(std::string_view collected);

// :GD#  the telescope's Dec. Answer: sDD\xDFMM:SS# in high precision.
std::string GetTelescopeDec();
// The high-precision answer's text, without its end; '?' is any separator.
inline constexpr std::string_view kDecText = "sDD?MM:SS";

// :GS#  the local sidereal time. Answer: HH:MM:SS#.
std::string GetSiderealTime();

// ---- Target, slew and sync ----------------------------------------------------------------

// :Sr HH:MM:SS#  the target's RA, then :Sd sDD\xDFMM:SS#  its Dec, in one text. Each
// answers one digit: '1' accepted, '0' refused. A stored answer's own '#' is not sent
// again: strict controllers take a second one as a malformed command.
std::string SetTarget(std::string_view ra, std::string_view dec);

// :MS#  slews to the target. Answer: '0' slewing, or '1' (below the horizon) / '2' (below
// the higher limit) followed by a reason ended by '#', or '5' alone when a slew is already
// under way: such a controller does not redirect its slew to the new target, it either keeps
// the slew it runs (OnStep: "goto in progress") or abandons it and starts anew from rest.
std::string SlewToTarget();
inline constexpr char kSlewUnderWay = '5';

// Whether a collected answer is the reason of a refused slew.
bool IsSlewRefusal(std::string_view answer);

// The reason of a refused slew in the mount's own words: `text` as the controller sent it
// (without its '#'), or, from a controller that answers with the digit alone, the digit's
// meaning.
std::string SlewRefusalReason(char code, std::string_view text);

// :CM#  syncs the mount on the target. Answer: a text ended by '#'.
std::string SyncOnTarget();

// The home position's declination, on the celestial equator, as a target Dec.
inline constexpr std::string_view kEquatorDec =
    "+00\xDF"
    "00:00";

// What the program waits for after a command whose answer it collects later, one letter a
// command: a digit ('1' taken, '0' refused), the slew's answer, or a text ended by '#'.
inline constexpr char kDigitAnswer = 'd';
inline constexpr char kSlewAnswer = 's';
inline constexpr char kTextAnswer = 't';
// The answers of SetTarget, of SetTarget followed by SlewToTarget, of SlewToTarget alone and
// of a position poll.
inline constexpr std::string_view kTargetAnswers = "dd";
inline constexpr std::string_view kGotoAnswers = "dds";
inline constexpr std::string_view kSlewAnswers = "s";
inline constexpr std::string_view kPollAnswer = "t";

// ---- Catalogue ----------------------------------------------------------------------------

// :LS nnn#  selects catalogue star nnn. No answer.
std::string SelectStar(std::string_view number);

// :Gr#  the selected object's RA. Answer: HH:MM:SS#.
std::string GetObjectRA();

// :Gd#  the selected object's Dec. Answer: sDD\xDFMM:SS#.
std::string GetObjectDec();

// ---- Motion -------------------------------------------------------------------------------

enum class Way { North, South, East, West };

// :Mn# :Ms# :Me# :Mw#  move that way until stopped. No answer.
std::string Move(Way way);

// :Qn# :Qs# :Qe# :Qw#  stop that motion. No answer.
std::string StopMoving(Way way);

// :Q#  stops every motion. No answer.
std::string StopAll();

enum class Rate { Slew, Find, Centre, Guide };

// :RS# :RM# :RC# :RG#  the rate of the moves: slew, find, centre, guide. No answer.
std::string SetRate(Rate rate);

// ---- Focuser ------------------------------------------------------------------------------

// :F-#  moves the focuser in. No answer.
std::string FocusIn();

// :F+#  moves the focuser out. No answer.
std::string FocusOut();

// :FQ#  stops the focuser. No answer.
std::string FocusStop();

// :FS#  sets the focuser to its slow speed. No answer.
std::string FocusSlow();

}  // namespace orv::lx200
