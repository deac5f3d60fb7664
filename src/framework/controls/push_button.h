// A push button; Action is raised on the main thread when it is pressed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/controls/properties.h"
#include "framework/controls/rect_control.h"
#include "framework/core/event.h"

// The designed settings of a push button, rows as properties.h reads them.
#define PUSH_BUTTON_PROPERTIES(SETTING, OWN, PLAIN) \
  SETTING(std::string, Caption, "", Apply)          \
  SETTING(bool, Default, false, Apply)              \
  SETTING(bool, Cancel, false, StoredOnly)          \
  SETTING(int32_t, ButtonStyle, 0, StoredOnly)

class PushButton : public Subclass<PushButton, RectControl> {
 public:
  PROPERTY_CLASS_MEMBERS(PUSH_BUTTON_PROPERTIES)

  PushButton();

  Event<void(const std::shared_ptr<PushButton>&)> Action;

  // Presses the button as a click would (raises Action through the runtime's guard).
  void Push();

  struct Impl;  // the toolkit side (framework/qt), which extends RectControl's

 private:
  Settings settings_;
};
