/*
 * Builds MouseCursor's class record on first use, with Object's as base.
 */
#include "framework/controls/mouse_cursor.h"

const ClassInfo& MouseCursor::StaticClass() {
  static const ClassInfo info("MouseCursor", &Object::StaticClass());
  return info;
}
