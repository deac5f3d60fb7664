// The toolkit side of a Window: its top-level widget, the Apply functions that show its settings
// there, its controls and its menu bar. Main thread only, like the Window itself.
#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/controls/edge_layout.h"
#include "framework/controls/window.h"
#include "framework/qt/controls/control_host.h"
#include "framework/qt/controls/window_widget.h"
#include "framework/qt/runtime/delete_later.h"

class MenuBar;
class MouseCursor;
class RectControl;

struct Window::Impl final : ControlHost {
  explicit Impl(Window& window) : self(window) {}
  ~Impl();

  // The toolkit side of `window`.
  static Impl& Of(const Window& window) { return *window.impl_; }

  // The top-level widget, made on first use (by Constructor, or by a control built earlier).
  WindowWidget& Widget();

  // ControlHost
  QWidget* Content() override { return Widget().Content(); }
  EdgeBox ContentBox() const override {
    return {0, 0, self.settings_.Width, self.settings_.Height};
  }
  void ControlChanged() override;

  // What follows a change of the settings, on the widget once it exists.
  void ApplyAll();
  void StoredOnly() {}  // what follows a change of a setting that nothing acts on
  void ApplyTitle();
  void ApplyFlags();
  void ApplySize();
  void ApplyResizeable();
  void ApplyBackground();
  void ApplyCursor();
  void ApplyMenuBar();
  void SetMenuBar(std::shared_ptr<::MenuBar> bar);
  void SetCursor(std::shared_ptr<::MouseCursor> shape);
  void ApplyMenuBarVisible();
  void ApplyVisible();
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
  void Show();
  // The window has closed: the runtime and the window let go.
  void Closed();
  void ContentResized(QSize size);

  Window& self;
  LaterPtr<WindowWidget> widget;
  bool constructed = false;
  bool open = false;
  bool applying_size = false;  // ApplySize is resizing the widget

  std::shared_ptr<::MenuBar> menu_bar;
  std::shared_ptr<::MouseCursor> cursor;
  // Registered by AddControl, in order; ControlByName finds the latest of a name.
  std::vector<std::pair<std::string, std::shared_ptr<Object>>> controls;
  // Every control made for this window (Window::New), in order of making.
  std::vector<std::weak_ptr<RectControl>> adopted;
};
