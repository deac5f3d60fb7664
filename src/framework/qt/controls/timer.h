// The toolkit side of a Timer: a QTimer made on the main thread the first time the timer is
// switched on, and the link through which its ticks find the Timer while it lives.
#pragma once

#include <QTimer>
#include <memory>
#include <mutex>

#include "framework/controls/timer.h"
#include "framework/qt/runtime/delete_later.h"

// What a tick holds: the Timer, until its destructor clears it.
struct TimerLink {
  std::mutex mutex;  // guards owner: cleared by ~Timer (any thread), read by ticks (main)
  Timer* owner = nullptr;
};

struct Timer::Impl {
  explicit Impl(Timer& timer) : self(timer) { link->owner = &timer; }

  // The toolkit side of `timer`.
  static Impl& Of(const Timer& timer) { return *timer.impl_; }

  // Starts, restarts or stops the ticks as Mode says; a Mode that is none of the three is
  // refused.
  void ApplyMode();
  void ApplyPeriod();

  Timer& self;
  LaterPtr<QTimer> ticker;  // main thread only
  std::shared_ptr<TimerLink> link = std::make_shared<TimerLink>();
};
