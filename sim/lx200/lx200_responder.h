#pragma once
// The LX200 command set as the mount's controller speaks it: commands are ":" + letters +
// arguments + "#"; the lone byte 0x06 (ACK) asks for the alignment mode. Bytes outside a
// command (such as the ";" some programs send after ":Gt#") are ignored, and so is a
// second "#" unless the dialect refuses it.

#include <string>
#include <string_view>
#include <vector>

#include "sim/lx200/dialect.h"
#include "sim/lx200/mount_model.h"

namespace orv::sim {

inline constexpr char kAck = '\x06';
// How long a controller that pauses in its date answer stays silent between the two texts
// while it recomputes its planet table.
inline constexpr double kDatePauseSeconds = 1.0;

// A piece of an answer and the silence before it (after the piece before it, or after the
// command for the first).
struct ReplyPart {
  double delaySeconds = 0;
  std::string text;
};
using Reply = std::vector<ReplyPart>;
// The bytes of `reply`, its pauses dropped.
std::string ReplyText(const Reply& reply);

class CommandFramer {
 public:
  explicit CommandFramer(const Dialect& dialect) : dialect_(dialect) {}
  // Appends each command completed by `bytes` to `commands`: the text between ":" and "#",
  // a one-byte "\x06" for an ACK, or an empty text for a stray "#" the dialect refuses.
  void feed(std::string_view bytes, std::vector<std::string>& commands);

 private:
  // Longer than any command of the set: a runaway text is dropped.
  static constexpr std::size_t kLongest = 64;
  const Dialect& dialect_;
  bool inCommand_ = false;
  std::string partial_;
};

// The mount's answer to one command (as CommandFramer gives it), in the mount's dialect;
// empty for commands that have none and for commands it does not know.
Reply Respond(MountModel& mount, std::string_view command);

}  // namespace orv::sim
