// How a window and the controls made for it reach each other without touching each other's
// insides: the window is the ControlHost of its controls, each control a HostedControl of its
// window. Main thread only.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

#include "framework/controls/edge_layout.h"

class Window;

class ControlHost {
 public:
  // The window's content area, in which the controls' widgets are made.
  virtual QWidget* Content() = 0;
  // The content area in window coordinates: what the controls on the window follow.
  virtual EdgeBox ContentBox() const = 0;
  // A control moved, changed its container or what takes its focus.
  virtual void ControlChanged() = 0;

 protected:
  ~ControlHost() = default;
};

class HostedControl {
 public:
  // Makes the control one of `window`'s, which it reaches through `host` from then on, unless
  // it already belongs to a window or has been built. True when it joined.
  virtual bool Join(const std::shared_ptr<Window>& window, ControlHost& host) = 0;
  // Puts the control's widget where its box says.
  virtual void Place() = 0;
  // The widget that takes the focus for the control when it is a tab stop, or null; and where
  // it comes in the window's tab order.
  virtual QWidget* TabStop() const = 0;
  virtual int32_t TabOrder() const = 0;

 protected:
  ~HostedControl() = default;
};
