// A top-level window. Constructor builds it in the toolkit: it raises Layout (the window's
// own settings), then CreateControls (its controls), then shows the window if Visible.
// The window holds its controls by name; the runtime holds every open window until it closes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/controls/pane_child.h"
#include "framework/controls/properties.h"
#include "framework/core/color.h"
#include "framework/core/object.h"

class MenuBar;
class MouseCursor;
class RectControl;

// The window's designed settings, rows as properties.h reads them. Width and Height measure the
// content area, below the menu bar.
#define WINDOW_PROPERTIES(SETTING, OWN, PLAIN)                       \
  SETTING(int32_t, Placement, 0, StoredOnly)                         \
  SETTING(int32_t, Width, 300, ApplySize)                            \
  SETTING(int32_t, Height, 300, ApplySize)                           \
  SETTING(int32_t, MinWidth, 64, ApplySize)                          \
  SETTING(int32_t, MinHeight, 64, ApplySize)                         \
  SETTING(int32_t, MaxWidth, 32000, ApplySize)                       \
  SETTING(int32_t, MaxHeight, 32000, ApplySize)                      \
  SETTING(int32_t, Frame, 0, StoredOnly)                             \
  SETTING(bool, Composite, false, StoredOnly)                        \
  SETTING(bool, HasBackColor, false, ApplyBackground)                \
  SETTING(Color, BackColor, (Color{255, 255, 255}), ApplyBackground) \
  SETTING(std::string, Title, "", ApplyTitle)                        \
  SETTING(bool, Visible, true, ApplyVisible)                         \
  SETTING(bool, FullScreen, false, ApplyFullScreen)                  \
  SETTING(bool, MenuBarVisible, true, ApplyMenuBarVisible)           \
  SETTING(bool, CloseButton, true, ApplyFlags)                       \
  SETTING(bool, Resizeable, true, ApplyResizeable)                   \
  SETTING(bool, LiveResize, true, StoredOnly)                        \
  SETTING(bool, MaximizeButton, true, ApplyFlags)                    \
  SETTING(bool, MinimizeButton, true, ApplyFlags)                    \
  SETTING(bool, FullScreenButton, false, ApplyFlags)                 \
  SETTING(int32_t, MacProcId, 0, StoredOnly)

class Window : public Subclass<Window, Object> {
 public:
  PROPERTY_CLASS_MEMBERS(WINDOW_PROPERTIES)

  Window();
  ~Window() override;

  // Builds the window (main thread only). The object must be owned by a std::shared_ptr.
  void Constructor();
  // Closes the window: the runtime lets go of it and it lets go of its controls.
  void Close();
  bool IsOpen() const;

  // Window.__New: a new object of class T, made for this window, not yet constructed.
  template <class T>
  std::shared_ptr<T> New() {
    CheckUIThread("Window.New");
    auto object = std::make_shared<T>();
    if constexpr (std::is_base_of_v<RectControl, T>) AdoptControl(*object);
    return object;
  }
  // Registers a control under its name; the window holds it from then on. A PaneChild
  // learns its window here.
  void AddControl(const std::string& name, std::shared_ptr<Object> control);
  // The object registered under `name`, or null.
  std::shared_ptr<Object> ControlByName(std::string_view name) const;

  std::shared_ptr<::MenuBar> MenuBar() const;
  void SetMenuBar(std::shared_ptr<::MenuBar> bar);
  std::shared_ptr<::MouseCursor> MouseCursor() const;
  void SetMouseCursor(std::shared_ptr<::MouseCursor> cursor);

  struct Impl;  // the toolkit side (framework/qt)

 protected:
  // The window's construction events, raised by Constructor on the main thread.
  virtual void Layout() {}
  virtual void CreateControls() {}

 private:
  void CheckUIThread(const char* operation) const;
  void AdoptControl(RectControl& control);

  Settings settings_;
  std::unique_ptr<Impl> impl_;
};
