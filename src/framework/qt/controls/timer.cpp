// Timer: a QTimer on the main thread whose ticks raise Action through the runtime's guard.
#include "framework/controls/timer.h"

#include <algorithm>
#include <string>

#include "framework/core/exceptions.h"
#include "framework/qt/controls/timer_impl.h"
#include "framework/runtime/runtime.h"

Timer::Timer() : impl_(std::make_unique<Impl>()) { impl_->link->owner = this; }

Timer::~Timer() {
  {
    std::lock_guard<std::mutex> lock(impl_->link->mutex);
    impl_->link->owner = nullptr;
  }
  if (impl_->ticker && IsMainThread()) impl_->ticker->stop();
}

const ClassInfo& Timer::StaticClass() {
  using T = Timer;
  static const ClassInfo info("Timer", &Object::StaticClass(),
                              {
                                  Int32Property<T>("Mode", &T::SetMode),
                                  Int32Property<T>("Period", &T::SetPeriod),
                              });
  return info;
}

int32_t Timer::Mode() const {
  CheckMainThread("Timer.Mode");
  return impl_->mode;
}

void Timer::SetMode(int32_t mode) {
  CheckMainThread("Timer.Mode");
  if (mode != kModeOff && mode != kModeSingle && mode != kModeMultiple) {
    throw RuntimeException("Timer.Mode: " + std::to_string(mode) +
                           " is no mode (0 off, 1 once, 2 repeating)");
  }
  const int32_t before = impl_->mode.exchange(mode);
  if (mode == kModeOff) {
    if (impl_->ticker) impl_->ticker->stop();
    return;
  }
  if (!impl_->ticker) {
    impl_->ticker = MakeLater<QTimer>();
    std::shared_ptr<TimerLink> link = impl_->link;
    QObject::connect(impl_->ticker.get(), &QTimer::timeout, impl_->ticker.get(), [link] {
      std::shared_ptr<Timer> timer;
      {
        std::lock_guard<std::mutex> lock(link->mutex);
        if (link->owner == nullptr) return;
        timer = std::static_pointer_cast<Timer>(link->owner->weak_from_this().lock());
      }
      if (timer) timer->Fire();
    });
  }
  if (before == mode && impl_->ticker->isActive()) return;
  impl_->ticker->setSingleShot(mode == kModeSingle);
  impl_->ticker->start(std::max(0, impl_->period.load()));
}

int32_t Timer::Period() const {
  CheckMainThread("Timer.Period");
  return impl_->period;
}

void Timer::SetPeriod(int32_t milliseconds) {
  CheckMainThread("Timer.Period");
  impl_->period = milliseconds;
  if (impl_->ticker && impl_->ticker->isActive()) {
    impl_->ticker->setInterval(std::max(0, milliseconds));
  }
}

void Timer::Fire() {
  if (impl_->mode == kModeOff) return;  // switched off after this tick was queued
  if (impl_->mode == kModeSingle) impl_->mode = kModeOff;
  std::shared_ptr<Timer> self = SharedFrom(this);
  CallProgramCode([this, &self] { Action.Raise(self); });
}
