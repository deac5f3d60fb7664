// The menu item whose own action quits the application.
#pragma once

#include "framework/controls/menu_item.h"

class QuitMenuItem : public Subclass<QuitMenuItem, MenuItem> {
 public:
  static const ClassInfo& StaticClass();
  void Action() override;
};
