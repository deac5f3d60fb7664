// The root of a menu tree.
#pragma once

#include "framework/controls/menu_item.h"

class MenuBar : public MenuItem {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }
};
