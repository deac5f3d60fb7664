// Using a nil object is an error the platform reports as NilObjectException; this is the one
// place that turns a null reference into that exception before it is used.
#pragma once

#include <memory>
#include <string>

#include "framework/core/exceptions.h"

// Returns the reference itself (by value, so it is safe to keep from a temporary).
template <class T>
std::shared_ptr<T> NonNil(std::shared_ptr<T> object, const char* what) {
  if (!object) throw NilObjectException(std::string(what) + " is nil");
  return object;
}
