// RealtimeKit's client against a stand-in for rtkit-daemon on a private bus of its own
// (dbus-daemon with the test's configuration), so neither the system bus nor rtkit is needed.

#include "app/realtime_kit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orv {
namespace {

constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kPath = "/org/freedesktop/RealtimeKit1";

// rtkit's object: the two bounds as properties and the grant, writing down each call it is
// sent with the real-time run limit the process had at that moment.
class FakeRtkit final : public QDBusVirtualObject {
 public:
  int maxPriority = 20;
  // The C++ types decide what goes over the bus: QtDBus sends a qlonglong as a 64-bit integer and
  // the int above as a 32-bit one, so changing either type changes what the client has to decode.
  qlonglong runMax = 200000;
  bool grants = true;

  std::vector<std::string> calls() {
    // Entries are added on the serving thread while tests read from their own, hence the lock and
    // the returned copy.
    const std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QList<QVariant> args = message.arguments();
    // The signature is kept in the text so that a test also checks argument types: "ss" is two
    // strings, "tu" an unsigned 64-bit and an unsigned 32-bit integer.
    std::string call =
        (message.interface() + "." + message.member() + " " + message.signature()).toStdString();
    QDBusMessage reply;
    // Arguments are the interface and the property name. Any other message is treated as the
    // request for the grant.
    if (message.member() == "Get" && args.size() == 2) {
      call += " " + (args[0].toString() + "." + args[1].toString()).toStdString();
      const QVariant value = args[1].toString() == "MaxRealtimePriority" ? QVariant::fromValue(maxPriority)
                                                                         : QVariant::fromValue(runMax);
      // A property's value travels as a D-Bus variant, so it is wrapped in QDBusVariant; the bare
      // number would arrive with a different signature.
      reply = message.createReply(QVariant::fromValue(QDBusVariant(value)));
    } else {
      rlimit run{};
      // This object lives in the same process as the client, and the limit belongs to the process,
      // not to a thread, so the value read here is the one in force when the client asked.
      getrlimit(RLIMIT_RTTIME, &run);
      for (const QVariant& arg : args) call += " " + arg.toString().toStdString();
      call += " rttime " + std::to_string(run.rlim_cur) + "/" + std::to_string(run.rlim_max);
      reply = grants ? message.createReply()
                     : message.createErrorReply("org.freedesktop.DBus.Error.AccessDenied",
                                                "Operation not permitted");
    }
    {
      // Recorded before the reply is sent: once a client has its answer, its call is already in
      // the list. The lock is released before sending.
      const std::lock_guard<std::mutex> lock(mutex_);
      calls_.push_back(call);
    }
    connection.send(reply);
    return true;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

// The real kernel calls, but the thread may not take the priority itself, as on an ordinary
// desktop.
struct DesktopKernel final : ThreadScheduling {
  rlimit realtimePriorityLimit() override { return {0, 0}; }
  // Refuses without asking the kernel, so the tests take the path to the kit even on a machine
  // where the thread could have had the priority.
  Status setRoundRobin(int) override { return Status::Error("Operation not permitted"); }
  rlimit realtimeRunLimit() override { return KernelScheduling().realtimeRunLimit(); }
  Status setRealtimeRunLimit(rlimit limit) override { return KernelScheduling().setRealtimeRunLimit(limit); }
  std::uint64_t threadId() override { return KernelScheduling().threadId(); }
};

class RealtimeKitOnBus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    const QString config = folder_.filePath("bus.conf");
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                       "<policy context=\"default\"><allow send_destination=\"*\"/><allow "
                       "receive_sender=\"*\"/><allow own=\"*\"/></policy>\n"
                       "</busconfig>\n")
                   .arg(folder_.path())
                   .toUtf8());
    file.close();
    daemon_.setStandardErrorFile(QProcess::nullDevice());
    // Without forking, the daemon stays the child that QProcess started, so TearDown can kill it;
    // the printed address is read from its standard output below.
    daemon_.start("dbus-daemon", {"--nofork", "--print-address", "--config-file=" + config});
    ASSERT_TRUE(daemon_.waitForStarted()) << "dbus-daemon: " << daemon_.errorString().toStdString();
    // The daemon prints its address once it listens.
    while (!daemon_.canReadLine())
      ASSERT_TRUE(daemon_.waitForReadyRead(5000)) << "dbus-daemon gave no address";
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();

    // The name is the key by which TearDown closes this connection. It differs from "client"
    // because connecting again under one name would return the same connection.
    service_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, "fake-rtkit"));
    ASSERT_TRUE(service_->isConnected()) << service_->lastError().message().toStdString();
    // Calls to the stand-in are served on a thread of its own while the test's thread waits.
    fake_.moveToThread(&serving_);
    serving_.start();
    // The object is registered before the service name, so a client that can find the name also
    // finds something at the path.
    ASSERT_TRUE(service_->registerVirtualObject(kPath, &fake_));
    ASSERT_TRUE(service_->registerService(kService));
  }
  void TearDown() override {
    // Still null if SetUp stopped at an assertion before connecting; TearDown runs in that case
    // too.
    if (service_) {
      service_->unregisterObject(kPath);
      QDBusConnection::disconnectFromBus("fake-rtkit");
    }
    QDBusConnection::disconnectFromBus("client");
    // The thread must have ended before the members are destroyed: fake_ belongs to it, and
    // destroying a QThread that is still running aborts the program.
    serving_.quit();
    serving_.wait();
    daemon_.kill();
    daemon_.waitForFinished();
  }

  // The request as the frame cycle makes it, from a thread other than the process's first,
  // so that the thread's own id is what must reach the kit.
  RealtimeGrant request(std::uint64_t& thread) {
    RealtimeGrant grant;
    std::thread asking([&] {
      DesktopKernel kernel;
      DBusRealtimeKit kit([this] { return QDBusConnection::connectToBus(address_, "client"); });
      // The kernel's id for this thread, taken here because the test's own thread would give
      // another; the test compares it with the id that reached the kit.
      thread = static_cast<std::uint64_t>(gettid());
      grant = RequestRealtime(kernel, &kit, kFrameCyclePriority);
    });
    // The join makes grant and thread complete before they are read, and keeps the captured
    // references valid while the lambda runs.
    asking.join();
    return grant;
  }

  QTemporaryDir folder_;
  QProcess daemon_;
  QString address_;
  std::unique_ptr<QDBusConnection> service_;
  QThread serving_;
  FakeRtkit fake_;
};

// The priority asked for is the smaller of the wish and the kit's maximum: a maximum of 20 leaves
// kFrameCyclePriority as it is, a maximum of 4 brings it down to 4.
TEST_F(RealtimeKitOnBus, ReadsTheBoundsThenAsksForTheThreadUnderTheRunLimit) {
  struct Case {
    int maxPriority;
    int asked;
  } const cases[] = {{20, kFrameCyclePriority}, {4, 4}};
  // Read before the first request, because a request sets the limit of this very process. Both
  // cases expect the same pair, so bounding an already bounded limit must not shrink it further.
  const rlimit before = KernelScheduling().realtimeRunLimit();
  const rlimit bounded = RealtimeRunLimit(200000, before);
  for (const Case& c : cases) {
    fake_.maxPriority = c.maxPriority;
    const std::size_t seen = fake_.calls().size();
    std::uint64_t thread = 0;
    const RealtimeGrant grant = request(thread);
    EXPECT_EQ(grant.way, RealtimeGrant::Way::RealtimeKit) << grant.reason;
    EXPECT_EQ(grant.priority, c.asked);
    // On Linux the first thread's id equals the process id. If the two were equal here, sending
    // the wrong one would go unnoticed.
    ASSERT_NE(thread, static_cast<std::uint64_t>(getpid()));
    const std::vector<std::string> calls = fake_.calls();
    const std::vector<std::string> expected = {
        "org.freedesktop.DBus.Properties.Get ss org.freedesktop.RealtimeKit1.MaxRealtimePriority",
        "org.freedesktop.DBus.Properties.Get ss org.freedesktop.RealtimeKit1.RTTimeUSecMax",
        "org.freedesktop.RealtimeKit1.MakeThreadRealtime tu " + std::to_string(thread) + " " +
            std::to_string(c.asked) + " rttime " + std::to_string(bounded.rlim_cur) + "/" +
            std::to_string(bounded.rlim_max),
    };
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(seen), calls.end()),
              expected);
  }
}

TEST_F(RealtimeKitOnBus, ARefusalIsNoGrantWithTheKitsReason) {
  fake_.grants = false;
  std::uint64_t thread = 0;
  const RealtimeGrant grant = request(thread);
  EXPECT_EQ(grant.way, RealtimeGrant::Way::None);
  EXPECT_NE(
      grant.reason.find("RealtimeKit: org.freedesktop.DBus.Error.AccessDenied: Operation not permitted"),
      std::string::npos)
      << grant.reason;
}

TEST_F(RealtimeKitOnBus, NoKitOnTheBusIsNoGrant) {
  ASSERT_TRUE(service_->unregisterService(kService));
  std::uint64_t thread = 0;
  const RealtimeGrant grant = request(thread);
  EXPECT_EQ(grant.way, RealtimeGrant::Way::None);
  EXPECT_NE(grant.reason.find("org.freedesktop.DBus.Error.ServiceUnknown"), std::string::npos)
      << grant.reason;
  EXPECT_TRUE(fake_.calls().empty());
}

TEST(RealtimeKit, NoBusIsNoGrant) {
  DesktopKernel kernel;
  // The temporary QTemporaryDir removes its folder at the end of this statement, so the address
  // points into a folder that no longer exists and connecting must fail.
  const QString nowhere = "unix:path=" + QTemporaryDir().path() + "/no-bus";
  DBusRealtimeKit kit([&] { return QDBusConnection::connectToBus(nowhere, "nowhere"); });
  const RealtimeGrant grant = RequestRealtime(kernel, &kit, kFrameCyclePriority);
  QDBusConnection::disconnectFromBus("nowhere");
  EXPECT_EQ(grant.way, RealtimeGrant::Way::None);
  EXPECT_NE(grant.reason.find("nor does RealtimeKit: no bus: "), std::string::npos) << grant.reason;
}

}  // namespace
}  // namespace orv

// QtDBus wants the application object before the first connection.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
