// Inside the framework: the seams that tests may have installed (testing.h). Each accessor
// returns an empty function when no seam is installed.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "framework/seams/testing.h"

namespace seams {

testing_seams::Resolver Resolver();
testing_seams::DialogAnswerer DialogAnswerer();
std::function<void(const std::string&)> ShowURLRecorder();
std::function<void(std::exception_ptr)> ExceptionReporter();
int64_t ClockOffsetMicroseconds();

}  // namespace seams
