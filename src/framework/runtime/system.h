// The system object and its set of standard cursors.
#pragma once

#include <memory>

#include "framework/controls/mouse_cursor.h"

struct CursorSet {
  std::shared_ptr<MouseCursor> FingerPointer;    // the pointing hand
  std::shared_ptr<MouseCursor> StandardPointer;  // the arrow
};

class SystemObject {
 public:
  const CursorSet& Cursors() const;
};

SystemObject& System();
