// A text label. MouseEnter, MouseExit and MouseDown (with the press's position; the handler
// answers whether it takes the press) are raised on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/controls/properties.h"
#include "framework/controls/rect_control.h"
#include "framework/core/color.h"
#include "framework/core/event.h"

// The designed settings of a label, rows as properties.h reads them. TextAlign is 0 for left,
// 1 for centre, 2 for right.
#define LABEL_PROPERTIES(SETTING, OWN, PLAIN)        \
  SETTING(std::string, Text, "", Apply)              \
  SETTING(int32_t, TextAlign, 0, Apply)              \
  SETTING(Color, TextColor, (Color{0, 0, 0}), Apply) \
  SETTING(bool, MultiLine, false, Apply)             \
  SETTING(bool, Selectable, false, Apply)            \
  SETTING(bool, Transparent, true, Apply)            \
  DATA_BINDING_SETTINGS(SETTING)

class Label : public Subclass<Label, RectControl> {
 public:
  PROPERTY_CLASS_MEMBERS(LABEL_PROPERTIES)

  Label();

  Event<void(const std::shared_ptr<Label>&)> MouseEnter;
  Event<void(const std::shared_ptr<Label>&)> MouseExit;
  Event<bool(const std::shared_ptr<Label>&, int32_t, int32_t)> MouseDown;

  struct Impl;  // the toolkit side (framework/qt), which extends RectControl's

 private:
  Settings settings_;
};
