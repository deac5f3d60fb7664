// The base of the visual controls. A control is made for a window (Window::New), built by
// Constructor, and placed in window coordinates; a control whose InitialParent names a tab
// panel sits on that panel's page TabPanelIndex (1-based) and shows only with that page.
// Edge locks keep an edge's distance to the same edge of the container (the window, or the
// tab panel for a control on a page) when the container is resized.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/controls/edge_layout.h"
#include "framework/controls/properties.h"
#include "framework/core/object.h"

class HostedControl;
class Window;

// The designed settings of every control, rows as properties.h reads them. Left, Top, Width
// and Height say where the control is now, the edge locks having moved it with its container.
// TextUnit is a FontUnits value; 0 is the default unit.
#define RECT_CONTROL_PROPERTIES(SETTING, OWN, PLAIN)     \
  SETTING(std::string, Name, "", ApplyName)              \
  SETTING(int32_t, Index, 0, StoredOnly)                 \
  OWN(int32_t, Left)                                     \
  OWN(int32_t, Top)                                      \
  OWN(int32_t, Width)                                    \
  OWN(int32_t, Height)                                   \
  OWN(bool, LockLeft)                                    \
  OWN(bool, LockTop)                                     \
  OWN(bool, LockRight)                                   \
  OWN(bool, LockBottom)                                  \
  SETTING(int32_t, TabPanelIndex, 0, ApplyTabPanelIndex) \
  SETTING(int32_t, TabIndex, 0, Changed)                 \
  SETTING(bool, TabStop, true, ApplyTabStop)             \
  SETTING(bool, Visible, true, ApplyVisible)             \
  SETTING(bool, Enabled, true, ApplyEnabled)             \
  SETTING(std::string, HelpTag, "", ApplyHelpTag)        \
  SETTING(bool, AutoDeactivate, true, StoredOnly)        \
  SETTING(std::string, TextFont, "System", ApplyFont)    \
  SETTING(bool, Bold, false, ApplyFont)                  \
  SETTING(bool, Italic, false, ApplyFont)                \
  SETTING(bool, Underline, false, ApplyFont)             \
  SETTING(std::string, InitialParent, "", Attach)        \
  PLAIN(uint8_t, TextUnit, 0)

// The settings that would bind the text of a label or a text area to a field of a database.
#define DATA_BINDING_SETTINGS(SETTING)             \
  SETTING(std::string, DataSource, "", StoredOnly) \
  SETTING(std::string, DataField, "", StoredOnly)

class RectControl : public Subclass<RectControl, Object> {
 public:
  PROPERTY_CLASS_MEMBERS(RECT_CONTROL_PROPERTIES)

  RectControl();
  ~RectControl() override;

  // Creates the control in its window (main thread only).
  void Constructor();
  std::shared_ptr<::Window> OwnerWindow() const;

  // True while the control can be seen: it, its page and its window are shown.
  bool IsShown() const;

  struct Impl;  // the toolkit side (framework/qt); each kind of control extends it

 protected:
  // A kind of control brings the toolkit side it extends.
  explicit RectControl(std::unique_ptr<Impl> impl);

 private:
  friend class Window;
  // What the window that made the control sees of it.
  HostedControl& Hosted() const;

  Settings settings_;
  // The box as Left, Top, Width and Height last set it, measured against where the container
  // stood then, and the edge locks.
  EdgeBox box_{0, 0, 80, 22};
  EdgeLocks locks_;
  std::unique_ptr<Impl> impl_;
};
