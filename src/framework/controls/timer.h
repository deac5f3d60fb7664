// A timer on the main thread: with Mode 2 (repeating) it raises Action every Period
// milliseconds until Mode is set to 0; Mode 1 raises it once and then sets Mode to 0.
// Action is raised with the timer as the sender, so the timer must be held by a
// std::shared_ptr (as Window::New and std::make_shared make it) for it to fire.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/event.h"
#include "framework/core/object.h"

class Timer : public Object {
 public:
  static constexpr int32_t kModeOff = 0;
  static constexpr int32_t kModeSingle = 1;
  static constexpr int32_t kModeMultiple = 2;

  Timer();
  ~Timer() override;

  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

  Event<void(const std::shared_ptr<Timer>&)> Action;

  int32_t Mode() const;
  void SetMode(int32_t mode);  // main thread only
  int32_t Period() const;
  void SetPeriod(int32_t milliseconds);  // main thread only

  struct Impl;  // the toolkit side (framework/qt)
  Impl& impl() const { return *impl_; }

 private:
  void Fire();

  std::unique_ptr<Impl> impl_;
};
