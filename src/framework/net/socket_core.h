// The root of the platform's socket classes; it adds nothing of its own.
#pragma once

#include "framework/core/object.h"

class SocketCore : public Object {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }
};
