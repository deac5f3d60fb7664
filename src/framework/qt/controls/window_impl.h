// The toolkit side of a Window: its top-level widget, its designed settings, its controls and
// its menu bar. Main thread only, like the Window itself.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/controls/edge_layout.h"
#include "framework/controls/window.h"
#include "framework/core/color.h"
#include "framework/qt/controls/window_widget.h"
#include "framework/qt/runtime/delete_later.h"

class MenuBar;
class MouseCursor;
class RectControl;

struct Window::Impl {
  explicit Impl(Window& window) : self(window) {}
  ~Impl();

  // The top-level widget, made on first use (by Constructor, or by a control built earlier).
  WindowWidget& Widget();
  QWidget* Content() { return Widget().Content(); }
  bool HasWidget() const { return widget != nullptr; }

  // The content area in window coordinates: what the controls on the window follow.
  EdgeBox ContentBox() const { return {0, 0, width, height}; }

  void ApplyAll();
  void ApplyTitle();
  void ApplyFlags();
  void ApplySize();
  void ApplyBackground();
  void ApplyCursor();
  void ApplyMenuBar();
  void ApplyFullScreen();
  int32_t ClampedWidth(int32_t value) const;
  int32_t ClampedHeight(int32_t value) const;

  // Every control made for this window puts its widget where its box says.
  void PlaceControls();
  // The widgets that take the focus for the controls with TabStop True, in TabIndex order
  // (ties in the order of making), shown or not.
  std::vector<QWidget*> TabStops() const;
  // Qt's focus chain follows TabIndex too, so the first focus of a shown window is the first
  // stop; controls with TabStop False take none.
  void ApplyTabOrder();
  // A control's place, parent or focus settings changed.
  void ControlChanged();
  void Show();
  // The window has closed: the runtime and the window let go.
  void Closed();
  void ContentResized(QSize size);

  Window& self;
  LaterPtr<WindowWidget> widget;
  bool constructing = false;
  bool constructed = false;
  bool open = false;
  bool applying_size = false;  // ApplySize is resizing the widget

  int32_t placement = 0;
  int32_t width = 300;
  int32_t height = 300;
  int32_t min_width = 64;
  int32_t min_height = 64;
  int32_t max_width = 32000;
  int32_t max_height = 32000;
  int32_t frame = 0;
  bool composite = false;
  bool has_back_color = false;
  Color back_color{255, 255, 255};
  std::string title;
  bool visible = true;
  bool full_screen = false;
  bool menu_bar_visible = true;
  bool close_button = true;
  bool resizeable = true;
  bool live_resize = true;
  bool maximize_button = true;
  bool minimize_button = true;
  bool full_screen_button = false;
  int32_t mac_proc_id = 0;

  std::shared_ptr<::MenuBar> menu_bar;
  std::shared_ptr<::MouseCursor> cursor;
  // Registered by AddControl, in order; ControlByName finds the latest of a name.
  std::vector<std::pair<std::string, std::shared_ptr<Object>>> controls;
  // Every control made for this window (Window::New), in order of making.
  std::vector<std::weak_ptr<RectControl>> adopted;
};
