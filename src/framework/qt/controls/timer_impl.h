// The toolkit side of a Timer: a QTimer made on the main thread the first time the timer is
// switched on, and the link through which its ticks find the Timer while it lives.
#pragma once

#include <QTimer>
#include <atomic>
#include <cstdint>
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
  // Written on the main thread (SetMode, SetPeriod, a single tick), read from any thread.
  std::atomic<int32_t> mode{Timer::kModeOff};
  std::atomic<int32_t> period{1000};
  LaterPtr<QTimer> ticker;  // main thread only
  std::shared_ptr<TimerLink> link = std::make_shared<TimerLink>();
};
