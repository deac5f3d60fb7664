// The system object and its standard cursors.
#include "framework/runtime/system.h"

const CursorSet& SystemObject::Cursors() const {
  // Built on the first call and kept, so later calls share the same two cursor objects.
  static const CursorSet cursors{std::make_shared<MouseCursor>(MouseCursor::Shape::Finger),
                                 std::make_shared<MouseCursor>(MouseCursor::Shape::Standard)};
  return cursors;
}

SystemObject& System() {
  static SystemObject system;
  return system;
}
