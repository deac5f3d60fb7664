// A top-level window. Constructor builds it in the toolkit: it raises Layout (the window's
// own settings), then CreateControls (its controls), then shows the window if Visible.
// The window holds its controls by name; the runtime holds every open window until it closes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/controls/pane_child.h"
#include "framework/core/color.h"
#include "framework/core/object.h"

class MenuBar;
class MouseCursor;
class RectControl;

class Window : public Object {
 public:
  Window();
  ~Window() override;

  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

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

  // Designed properties.
  int32_t Placement() const;
  void SetPlacement(int32_t value);
  int32_t Width() const;  // of the content
  void SetWidth(int32_t value);
  int32_t Height() const;
  void SetHeight(int32_t value);
  int32_t MinWidth() const;
  void SetMinWidth(int32_t value);
  int32_t MinHeight() const;
  void SetMinHeight(int32_t value);
  int32_t MaxWidth() const;
  void SetMaxWidth(int32_t value);
  int32_t MaxHeight() const;
  void SetMaxHeight(int32_t value);
  int32_t Frame() const;
  void SetFrame(int32_t value);
  bool Composite() const;
  void SetComposite(bool value);
  bool HasBackColor() const;
  void SetHasBackColor(bool value);
  Color BackColor() const;
  void SetBackColor(Color value);
  std::string Title() const;
  void SetTitle(const std::string& value);
  bool Visible() const;
  void SetVisible(bool value);
  bool FullScreen() const;
  void SetFullScreen(bool value);
  bool MenuBarVisible() const;
  void SetMenuBarVisible(bool value);
  bool CloseButton() const;
  void SetCloseButton(bool value);
  bool Resizeable() const;
  void SetResizeable(bool value);
  bool LiveResize() const;
  void SetLiveResize(bool value);
  bool MaximizeButton() const;
  void SetMaximizeButton(bool value);
  bool MinimizeButton() const;
  void SetMinimizeButton(bool value);
  bool FullScreenButton() const;
  void SetFullScreenButton(bool value);
  int32_t MacProcId() const;
  void SetMacProcId(int32_t value);

  struct Impl;  // the toolkit side (framework/qt)
  Impl& impl() const { return *impl_; }

 protected:
  // The window's construction events, raised by Constructor on the main thread.
  virtual void Layout() {}
  virtual void CreateControls() {}

 private:
  void CheckUIThread(const char* operation) const;
  void AdoptControl(RectControl& control);

  std::unique_ptr<Impl> impl_;
};
