#pragma once
// RealtimeKit's client on D-Bus: its bounds (the MaxRealtimePriority and RTTimeUSecMax
// properties) and its grant (MakeThreadRealtime) for a thread of this process.

#include <QDBusConnection>
#include <QVariant>
#include <functional>
#include <optional>

#include "app/realtime_priority.h"

class QDBusMessage;

namespace orv {

// Each call waits at most this long, so start-up never hangs on a bus that does not answer
// or on a kit still being started.
constexpr int kRealtimeKitTimeoutMs = 1000;

class DBusRealtimeKit final : public RealtimeKit {
 public:
  // `connect` is called once, on the first call, so a grant that comes without the kit
  // never opens the bus.
  explicit DBusRealtimeKit(std::function<QDBusConnection()> connect);
  Status maxPriority(int& priority) override;
  Status runTimeMax(std::int64_t& micros) override;
  Status makeThreadRealtime(std::uint64_t threadId, std::uint32_t priority) override;

 private:
  Status property(const char* name, qlonglong& value);
  Status call(const QDBusMessage& message, QDBusMessage& reply);
  std::function<QDBusConnection()> connect_;
  std::optional<QDBusConnection> bus_;
};

// The frame cycle's request: the process's own limit or privilege, else RealtimeKit on the
// system bus.
RealtimeGrant RaiseFrameCyclePriority();

}  // namespace orv
