#pragma once
// The one path to the mount: opening the port, sending a command text, waiting for one
// answer, identifying the mount at start-up and the last commands at quit.

#include <string>
#include <string_view>

#include "core/context.h"
#include "core/status_result.h"

namespace orv {

// Sets the line (port ComPort, 9600 8N1, DTR off, no flow control) and opens the port. On
// failure the Status carries the port's own reason.
Status OpenMountPort(Context& ctx);

// How long the line takes to carry `bytes` to the mount.
double LineSeconds(std::size_t bytes);

// Queues `text` whole if the send buffer has room for all of it, else drops it. Returns
// whether it was queued. Refuses everything once the program is quitting.
bool SendCommand(Context& ctx, std::string_view text);

// As SendCommand, for a text of which only the newest matters: it takes the place of one
// of the same `kind` still waiting in the send buffer. Says once in the log when the line
// has fallen behind, i.e. when the frame rate asks for more than the line carries.
bool SendLatestCommand(Context& ctx, std::string_view kind, std::string_view text);

// Waits for one answer. `expected` '0', '1' or '2': the first of those digits (other bytes
// are consumed and dropped), within 2 s. Any other `expected`: everything received up to a
// burst that ends with `expected`, within 5 s. On time-out `reply` is empty and the result
// false. The window repaints meanwhile but operator input waits.
bool ReadReply(Context& ctx, std::string& reply, char expected);

// Waits for one text answer, up to and including its first `lx200::kReplyEnd`, within
// `timeoutSeconds`; whatever came behind it stays waiting for the next read. For a command
// that answers several texts in a row, which may arrive in one burst.
bool ReadText(Context& ctx, std::string& reply, double timeoutSeconds = 5.0);

// Start-up: up to 100 ACKs about 100 ms apart; MountType becomes 'P' for a polar or German
// mount, 'A' for an alt-azimuth or land mount and for one that never answers.
void IdentifyMount(Context& ctx);

// Stops the focuser and all motion. The one sender allowed once Quitting is set: it waits up
// to about 2.5 s for room in the send buffer rather than dropping the stop. With a port
// that never opened there is nothing to stop and it returns at once.
void SendQuitCommands(Context& ctx);

// Stops the focuser and all motion, as quitting does, while the program goes on: a Stop
// that ends a slew.
void StopMotion(Context& ctx);

}  // namespace orv
