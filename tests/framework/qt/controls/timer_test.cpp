// Timers: a repeating timer raises Action with itself as sender until it is switched off; a
// single one raises it once and switches itself off.
#include "framework/controls/timer.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>
#include <memory>

#include "framework/core/settings_record.h"
#include "framework/qt/desktop_test_support.h"
#include "framework/qt/runtime/native.h"

namespace {

using desktop_test::DesktopTest;
using desktop_test::ReportedExceptions;
using desktop_test::RunEventsUntil;

using TimerTicks = DesktopTest;

}  // namespace

// The handler switches its sender off from inside the third call, so the mode changes while Action
// is still being raised. The count must then stay at exactly 3.
TEST_F(TimerTicks, ARepeatingTimerRaisesActionUntilItIsSwitchedOff) {
  auto timer = std::make_shared<Timer>();
  timer->SetPeriod(5);
  int ticks = 0;
  timer->Action.Attach([&](const std::shared_ptr<Timer>& sender) {
    EXPECT_EQ(sender, timer);
    EXPECT_TRUE(IsMainThread());
    if (++ticks == 3) sender->SetMode(Timer::kModeOff);
  });
  timer->SetMode(Timer::kModeMultiple);
  // Waiting for at least 3 rather than exactly 3 lets a surplus tick end the wait too; the exact
  // count below would then report it.
  ASSERT_TRUE(RunEventsUntil([&] { return ticks >= 3; }));
  EXPECT_EQ(timer->Mode(), Timer::kModeOff);
  EXPECT_FALSE(NativeTimer(*timer)->isActive());
  EXPECT_EQ(ticks, 3);
}

TEST_F(TimerTicks, ASingleTimerRaisesActionOnceAndSwitchesItselfOff) {
  auto timer = std::make_shared<Timer>();
  timer->SetPeriod(1);
  int ticks = 0;
  timer->Action.Attach([&](const std::shared_ptr<Timer>& sender) {
    ++ticks;
    // The mode is read inside the handler because a check after the call could not tell whether
    // the timer went off before or after it.
    EXPECT_EQ(sender->Mode(), Timer::kModeOff) << "off before the handler runs";
  });
  timer->SetMode(Timer::kModeSingle);
  ASSERT_TRUE(RunEventsUntil([&] { return ticks == 1; }));
  EXPECT_FALSE(NativeTimer(*timer)->isActive());
  EXPECT_EQ(timer->Mode(), Timer::kModeOff);
}

TEST_F(TimerTicks, ATimerThatIsOffRaisesNothing) {
  auto timer = std::make_shared<Timer>();
  SetProperties(*timer, Record().Int32("Mode", 0).Int32("Period", 1));
  // No native timer is expected until a running mode has been set. After the two mode changes
  // below it exists but stands still.
  EXPECT_EQ(NativeTimer(*timer), nullptr) << "nothing is scheduled";
  timer->SetMode(Timer::kModeMultiple);
  timer->SetMode(Timer::kModeOff);
  EXPECT_FALSE(NativeTimer(*timer)->isActive()) << "a timer that is not active never fires";
}

TEST_F(TimerTicks, AnExceptionFromItsHandlerIsReportedAndTheTimerGoesOn) {
  ReportedExceptions reported;
  auto timer = std::make_shared<Timer>();
  timer->SetPeriod(2);
  int ticks = 0;
  timer->Action.Attach([&](const std::shared_ptr<Timer>&) {
    ++ticks;
    throw NilObjectException("Minifier1 is nil");
  });
  timer->SetMode(Timer::kModeMultiple);
  // A second tick can come only if the first exception left the timer running.
  ASSERT_TRUE(RunEventsUntil([&] { return ticks >= 2; }));
  timer->SetMode(Timer::kModeOff);
  EXPECT_GE(reported.Count(), 2u);
  EXPECT_EQ(reported.Describe(0), "NilObjectException: Minifier1 is nil");
}

TEST_F(TimerTicks, ModeOutsideTheThreeIsRefused) {
  auto timer = std::make_shared<Timer>();
  // The refused value must leave the mode as it was, which is off for a new timer.
  EXPECT_THROW(timer->SetMode(3), RuntimeException);
  EXPECT_EQ(timer->Mode(), Timer::kModeOff);
}

TEST_F(TimerTicks, ATimerLetGoOfWhileItRunsRaisesNothingMore) {
  auto timer = std::make_shared<Timer>();
  timer->SetPeriod(1);
  int ticks = 0;
  // The handler uses just the counter. If it held the shared pointer, the timer would own itself
  // and never expire below.
  timer->Action.Attach([&](const std::shared_ptr<Timer>&) { ++ticks; });
  timer->SetMode(Timer::kModeMultiple);
  ASSERT_TRUE(RunEventsUntil([&] { return ticks >= 1; }));
  // QPointer turns null when its QTimer is deleted, so the last check can accept either a deleted
  // or a stopped ticker without touching freed memory.
  QPointer<QTimer> ticker = NativeTimer(*timer);
  std::weak_ptr<Timer> weak = timer;
  timer.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(ticker.isNull() || !ticker->isActive()) << "stopped with its Timer";
}
