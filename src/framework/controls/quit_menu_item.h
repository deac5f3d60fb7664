// The menu item whose own action quits the application.
#pragma once

#include "framework/controls/menu_item.h"

class QuitMenuItem : public MenuItem {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }
  void Action() override;
};
