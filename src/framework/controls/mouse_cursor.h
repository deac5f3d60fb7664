// A mouse pointer shape.
#pragma once

#include "framework/core/object.h"

// The shape is given at construction and there is no setter; GetShape only reads it back.
class MouseCursor : public Subclass<MouseCursor, Object> {
 public:
  enum class Shape { Standard, Finger };
  explicit MouseCursor(Shape shape) : shape_(shape) {}
  static const ClassInfo& StaticClass();
  Shape GetShape() const { return shape_; }

 private:
  Shape shape_;
};
