// The application object: one per run, created at start-up and held by the runtime.
#pragma once

#include "framework/runtime/application.h"

class App : public Subclass<App, Application> {
 public:
  static const ClassInfo& StaticClass();

  void Constructor() {}
};
