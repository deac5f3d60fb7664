/*
 * A menu item whose action asks the runtime to end the event loop.
 */
#include "framework/quit_menu_item.h"

#include "framework/runtime.h"

const ClassInfo& QuitMenuItem::StaticClass() {
  static const ClassInfo info("QuitMenuItem", &MenuItem::StaticClass());
  return info;
}

void QuitMenuItem::Action() { QuitApplication(); }
