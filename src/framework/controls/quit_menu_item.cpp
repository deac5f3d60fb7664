/*
 * Choosing this item calls QuitApplication; the override does not call the base Action.
 */
#include "framework/controls/quit_menu_item.h"

#include "framework/runtime/runtime.h"

const ClassInfo& QuitMenuItem::StaticClass() {
  static const ClassInfo info("QuitMenuItem", &MenuItem::StaticClass());
  return info;
}

void QuitMenuItem::Action() { QuitApplication(); }
