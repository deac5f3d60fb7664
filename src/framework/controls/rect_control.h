// The base of the visual controls. A control is made for a window (Window::New), built by
// Constructor, and placed in window coordinates; a control whose InitialParent names a tab
// panel sits on that panel's page TabPanelIndex (1-based) and shows only with that page.
// Edge locks keep an edge's distance to the same edge of the container (the window, or the
// tab panel for a control on a page) when the container is resized.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/object.h"

class Window;

class RectControl : public Object {
 public:
  RectControl();
  ~RectControl() override;

  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

  // Creates the control in its window (main thread only).
  void Constructor();
  std::shared_ptr<::Window> OwnerWindow() const;

  std::string Name() const;
  void SetName(const std::string& value);
  int32_t Index() const;
  void SetIndex(int32_t value);
  int32_t Left() const;
  void SetLeft(int32_t value);
  int32_t Top() const;
  void SetTop(int32_t value);
  int32_t Width() const;
  void SetWidth(int32_t value);
  int32_t Height() const;
  void SetHeight(int32_t value);
  bool LockLeft() const;
  void SetLockLeft(bool value);
  bool LockTop() const;
  void SetLockTop(bool value);
  bool LockRight() const;
  void SetLockRight(bool value);
  bool LockBottom() const;
  void SetLockBottom(bool value);
  int32_t TabPanelIndex() const;
  void SetTabPanelIndex(int32_t value);
  int32_t TabIndex() const;
  void SetTabIndex(int32_t value);
  bool TabStop() const;
  void SetTabStop(bool value);
  bool Visible() const;
  void SetVisible(bool value);
  bool Enabled() const;
  void SetEnabled(bool value);
  std::string HelpTag() const;
  void SetHelpTag(const std::string& value);
  bool AutoDeactivate() const;
  void SetAutoDeactivate(bool value);
  std::string TextFont() const;
  void SetTextFont(const std::string& value);
  bool Bold() const;
  void SetBold(bool value);
  bool Italic() const;
  void SetItalic(bool value);
  bool Underline() const;
  void SetUnderline(bool value);
  std::string InitialParent() const;
  void SetInitialParent(const std::string& value);
  uint8_t TextUnit() const;  // FontUnits; 0 is the default unit
  void SetTextUnit(uint8_t value);

  // True while the control can be seen: it, its page and its window are shown.
  bool IsShown() const;

  struct Impl;  // the toolkit side (framework/qt)
  Impl& impl() const { return *impl_; }

 protected:
  void CheckUIThread(const char* operation) const;

 private:
  friend class Window;
  std::unique_ptr<Impl> impl_;
};
