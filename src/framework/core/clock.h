// The platform's clock for time-outs: monotonic microseconds since an arbitrary start. Tests
// can move it forward (testing.h), so a long time-out can be shown without waiting for it.
#pragma once

#include <cstdint>

int64_t Microseconds();
