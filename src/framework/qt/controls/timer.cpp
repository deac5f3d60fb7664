// Timer: a QTimer on the main thread whose ticks raise Action through the runtime's guard.
#include "framework/controls/timer.h"

#include <algorithm>
#include <string>

#include "framework/controls/property_definitions.h"
#include "framework/core/exceptions.h"
#include "framework/qt/controls/timer.h"
#include "framework/runtime/runtime.h"

// An unknown mode throws before the ticker is touched, so ticks already running go on.
void Timer::Impl::ApplyMode() {
  const int32_t mode = self.settings_.Mode;
  if (mode != kModeOff && mode != kModeSingle && mode != kModeMultiple) {
    throw RuntimeException("Timer.Mode: " + std::to_string(mode) +
                           " is no mode (0 off, 1 once, 2 repeating)");
  }
  if (mode == kModeOff) {
    if (ticker) ticker->stop();
    return;
  }
  if (!ticker) {
    ticker = MakeLater<QTimer>();
    // The tick shares the link instead of pointing at the Timer, so it can still look after the
    // Timer has gone.
    std::shared_ptr<TimerLink> shared_link = link;
    QObject::connect(ticker.get(), &QTimer::timeout, ticker.get(), [shared_link] {
      std::shared_ptr<Timer> timer;
      {
        std::lock_guard<std::mutex> lock(shared_link->mutex);
        if (shared_link->owner == nullptr) return;
        // The mutex holds ~Timer back while owner is read. If the last reference has already gone,
        // lock() gives null and the tick is dropped.
        timer = std::static_pointer_cast<Timer>(shared_link->owner->weak_from_this().lock());
      }
      // Fired after the mutex is released: if the last reference goes here, ~Timer locks the same
      // mutex.
      if (timer) timer->Fire();
    });
  }
  // Already ticking in this mode: the ticks go on as they were.
  const bool single = mode == kModeSingle;
  if (ticker->isActive() && ticker->isSingleShot() == single) return;
  ticker->setSingleShot(single);
  // A negative Period counts as 0, which ticks as often as the event loop allows.
  ticker->start(std::max(0, self.settings_.Period));
}

// A stopped ticker needs nothing here, because ApplyMode reads Period when it starts it.
void Timer::Impl::ApplyPeriod() {
  if (ticker && ticker->isActive()) ticker->setInterval(std::max(0, self.settings_.Period));
}

Timer::Timer() : impl_(std::make_unique<Impl>(*this)) {}

Timer::~Timer() {
  {
    std::lock_guard<std::mutex> lock(impl_->link->mutex);
    impl_->link->owner = nullptr;
  }
  // A QTimer may be stopped only on its own thread; elsewhere the cleared link already silences
  // its ticks.
  if (impl_->ticker && IsMainThread()) impl_->ticker->stop();
}

DEFINE_CLASS_INFO(Timer, Object, TIMER_PROPERTIES)

#define TIMER_SETTING(Type, Name, initial, after) DEFINE_SETTING_ACCESSORS(Timer, Type, Name, after)
TIMER_PROPERTIES(TIMER_SETTING, SKIP_OWN, SKIP_PLAIN)

void Timer::Fire() {
  if (settings_.Mode == kModeOff) return;  // switched off after this tick was queued
  // Switched off before Action runs, so a handler can set Mode again to start another tick.
  if (settings_.Mode == kModeSingle) settings_.Mode = kModeOff;
  // Keeps the Timer alive while the handler runs, even if the program drops its last reference
  // there.
  std::shared_ptr<Timer> self = SharedFrom(this);
  CallProgramCode([this, &self] { Action.Raise(self); });
}
