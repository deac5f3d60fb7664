// Using a nil object is an error the platform reports as NilObjectException; this is the one
// place that turns a null reference into that exception before it is used.
#pragma once

#include <memory>
#include <string>

#include "framework/exceptions.h"

template <class T>
const std::shared_ptr<T>& NonNil(const std::shared_ptr<T>& object, const char* what) {
  if (!object) throw NilObjectException(std::string(what) + " is nil");
  return object;
}
