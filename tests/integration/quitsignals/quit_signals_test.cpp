// The signals that end the program reach it as events of the window's event loop, also in
// a wait that holds operator input back.

#include "app/quit_signals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>
#include <vector>

namespace orv {
namespace {

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

TEST(QuitSignals, EachArrivesInTheEventLoopOfAWaitThatDefersInput) {
  for (const int signal : kSignals) {
    QuitSignals bridge;
    std::vector<int> caught;
    bridge.onSignal([&](int s) { caught.push_back(s); });
    ASSERT_TRUE(bridge.error().empty()) << bridge.error();
    std::raise(signal);
    EXPECT_TRUE(caught.empty()) << signal;  // never inside the handler, only in the loop
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    EXPECT_EQ(caught, std::vector<int>{signal}) << signal;
  }
}

TEST(QuitSignals, OneCaughtBeforeTheProgramIsReadyWaitsForIt) {
  QuitSignals bridge;
  std::raise(SIGHUP);
  QCoreApplication::processEvents();
  std::vector<int> caught;
  bridge.onSignal([&](int s) { caught.push_back(s); });
  QCoreApplication::processEvents();
  EXPECT_EQ(caught, std::vector<int>{SIGHUP});
}

}  // namespace
}  // namespace orv
