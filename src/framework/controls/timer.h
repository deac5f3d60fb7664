// A timer on the main thread: with Mode 2 (repeating) it raises Action every Period
// milliseconds until Mode is set to 0; Mode 1 raises it once and then sets Mode to 0.
// Action is raised with the timer as the sender, so the timer must be held by a
// std::shared_ptr (as Window::New and std::make_shared make it) for it to fire.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/controls/properties.h"
#include "framework/core/event.h"
#include "framework/core/object.h"

// The timer's designed settings, rows as properties.h reads them; both only on the main thread.
#define TIMER_PROPERTIES(SETTING, OWN, PLAIN) \
  SETTING(int32_t, Mode, kModeOff, ApplyMode) \
  SETTING(int32_t, Period, 1000, ApplyPeriod)

class Timer : public Subclass<Timer, Object> {
 public:
  static constexpr int32_t kModeOff = 0;
  static constexpr int32_t kModeSingle = 1;
  static constexpr int32_t kModeMultiple = 2;

  PROPERTY_CLASS_MEMBERS(TIMER_PROPERTIES)

  Timer();
  ~Timer() override;

  Event<void(const std::shared_ptr<Timer>&)> Action;

  struct Impl;  // the toolkit side (framework/qt)

 private:
  void Fire();

  Settings settings_;
  std::unique_ptr<Impl> impl_;
};
