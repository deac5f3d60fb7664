// The application object: one per run, created at start-up and held by the runtime.
#pragma once

#include "framework/runtime/application.h"

class App : public Application {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

  void Constructor() {}
};
