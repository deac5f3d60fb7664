// How a non-visual object (a worker, a timer) sits among a window's controls: the window
// tells it which window holds it, and keeps its index in a control array.
#pragma once

#include <cstdint>
#include <memory>

class Window;

class PaneChild {
 public:
  virtual ~PaneChild() = default;
  virtual void SetWindow(const std::shared_ptr<::Window>& window) = 0;
  virtual std::shared_ptr<::Window> Window() const = 0;
  virtual int32_t Index_() const = 0;
  virtual void SetIndex(int32_t index) = 0;
};
