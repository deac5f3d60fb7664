// The root of the platform's socket classes; it adds nothing of its own.
#pragma once

#include "framework/core/object.h"

class SocketCore : public Subclass<SocketCore, Object> {
 public:
  static const ClassInfo& StaticClass();
};
