/*
 * Asks RealtimeKit over D-Bus with blocking calls. The two bounds are read through property, and
 * both it and the grant go through call, which opens the bus on first use and turns a missing
 * connection or an error reply into a Status. RaiseFrameCyclePriority puts this client behind the
 * kernel's own route, so the bus is touched only when that route fails.
 */
#include "app/realtime_kit.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <limits>
#include <utility>

namespace orv {
namespace {

constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kPath = "/org/freedesktop/RealtimeKit1";
constexpr const char* kInterface = "org.freedesktop.RealtimeKit1";

std::string Text(const QString& text) { return text.toStdString(); }

}  // namespace

DBusRealtimeKit::DBusRealtimeKit(std::function<QDBusConnection()> connect) : connect_(std::move(connect)) {}

Status DBusRealtimeKit::maxPriority(int& priority) {
  qlonglong value = 0;
  if (Status read = property("MaxRealtimePriority", value); !read.ok()) return read;
  // The property is read as 64 bits; a value that int cannot hold is refused here rather than
  // altered by the cast.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return Status::Error("MaxRealtimePriority " + std::to_string(value) + " is out of range");
  priority = static_cast<int>(value);
  return Status::Ok();
}

Status DBusRealtimeKit::runTimeMax(std::int64_t& micros) {
  qlonglong value = 0;
  if (Status read = property("RTTimeUSecMax", value); !read.ok()) return read;
  micros = value;
  return Status::Ok();
}

Status DBusRealtimeKit::makeThreadRealtime(std::uint64_t threadId, std::uint32_t priority) {
  QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, "MakeThreadRealtime");
  // The argument types make up the message's signature, an unsigned 64-bit integer and then an
  // unsigned 32-bit one, so the casts must keep these widths.
  message << QVariant::fromValue(static_cast<qulonglong>(threadId))
          << QVariant::fromValue(static_cast<uint>(priority));
  QDBusMessage reply;
  return call(message, reply);
}

Status DBusRealtimeKit::property(const char* name, qlonglong& value) {
  QDBusMessage message =
      QDBusMessage::createMethodCall(kService, kPath, "org.freedesktop.DBus.Properties", "Get");
  message << QString(kInterface) << QString(name);
  QDBusMessage reply;
  if (Status answered = call(message, reply); !answered.ok()) return answered;
  // Get answers with a variant inside the reply's first argument, hence the two unwrappings. A
  // reply without arguments yields an invalid QVariant, which fails the number test below.
  const QVariant wrapped = reply.arguments().value(0);
  bool isNumber = false;
  value = wrapped.value<QDBusVariant>().variant().toLongLong(&isNumber);
  if (!isNumber) return Status::Error(std::string(name) + " is not a number");
  return Status::Ok();
}

Status DBusRealtimeKit::call(const QDBusMessage& message, QDBusMessage& reply) {
  if (!bus_) bus_ = connect_();
  if (!bus_->isConnected()) return Status::Error("no bus: " + Text(bus_->lastError().message()));
  // A timeout comes back as an error message too, so the test below covers it.
  reply = bus_->call(message, QDBus::Block, kRealtimeKitTimeoutMs);
  if (reply.type() == QDBusMessage::ErrorMessage)
    return Status::Error(Text(reply.errorName()) + ": " + Text(reply.errorMessage()));
  return Status::Ok();
}

RealtimeGrant RaiseFrameCyclePriority() {
  DBusRealtimeKit kit([] { return QDBusConnection::systemBus(); });
  return RequestRealtime(KernelScheduling(), &kit, kFrameCyclePriority);
}

}  // namespace orv
