/*
 * Builds MenuBar's class record on the first call, deriving it from MenuItem's.
 */
#include "framework/controls/menu_bar.h"

const ClassInfo& MenuBar::StaticClass() {
  static const ClassInfo info("MenuBar", &MenuItem::StaticClass());
  return info;
}
