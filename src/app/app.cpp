/*
 * Describes App to the runtime as a class derived from Application.
 */
#include "app/app.h"

const ClassInfo& App::StaticClass() {
  static const ClassInfo info("App", &Application::StaticClass());
  return info;
}
