#pragma once
// The mount's answers that nobody waits for: the digits of the goto commands and the texts
// of the position polls, read in the order the commands went out. Knowing what is still to
// come tells a refused goto from an accepted one, whether its controller words the refusal
// or gives the digit alone, and tells a mount that has gone quiet behind a live adapter.

#include <string_view>

#include "core/context.h"

namespace orv {

// Notes the answers that a command just queued brings (lx200::kGotoAnswers and the like).
void AwaitAnswers(Context& ctx, std::string_view answers);

// Queues `text` as SendCommand does and, when it went out, awaits its answers. Returns
// whether it was queued.
bool SendAwaited(Context& ctx, std::string_view text, std::string_view answers);

// As SendAwaited, for a text that takes the place of one of the same `kind` still waiting
// in the send buffer (SendLatestCommand). The one replaced never goes out, so its answers,
// already awaited where it stood in the queue, are the new one's.
bool SendLatestAwaited(Context& ctx, std::string_view kind, std::string_view text, std::string_view answers);

// Takes every byte waiting, without waiting for more. Sets TelRA/TelDec (and their
// numbers) from position answers and GotoRefusal from a refused goto or target; says
// "MOUNT NOT ANSWERING" once when answers are owed and none has come for about 2 s, and
// that the mount answers again when it does.
void CollectAnswers(Context& ctx);

// Drops every byte waiting and what was owed: for a question whose answer must be its own.
void DiscardAnswers(Context& ctx);

// Collects the answers already on their way (until none is owed, or the line has been
// quiet a moment), then discards what is left. Operator input waits meanwhile.
void SettleAnswers(Context& ctx);

}  // namespace orv
