// The root of a menu tree.
#pragma once

#include "framework/controls/menu_item.h"

class MenuBar : public Subclass<MenuBar, MenuItem> {
 public:
  static const ClassInfo& StaticClass();
};
