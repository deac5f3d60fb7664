/*
 * Adds the seam's offset to the steady clock, which changes of wall-clock time don't move.
 */
#include "framework/core/clock.h"

#include <chrono>

#include "framework/seams/seams.h"

int64_t Microseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::microseconds>(now).count() +
         seams::ClockOffsetMicroseconds();
}
