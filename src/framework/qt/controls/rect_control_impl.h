// The toolkit side of a RectControl: its widget and everything the common settings hold. The
// control's box lives here in window coordinates; the widget is put where the box says, in the
// coordinates of its parent (the window's content area, or a tab panel's page). Main thread
// only, like the control itself.
#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/controls/edge_layout.h"
#include "framework/controls/rect_control.h"

class TabPanel;

// What one kind of control (a button, a text area…) adds to the common part.
class ControlKind {
 public:
  virtual ~ControlKind() = default;
  // Makes the control's widget as a child of `parent`, showing everything the control holds.
  virtual QWidget* MakeWidget(QWidget* parent) = 0;
  // The widget that takes the keyboard focus for the control, or null when it takes none.
  virtual QWidget* FocusTarget(QWidget* widget) { return widget; }
  // The widget has just been given its place and size.
  virtual void Placed() {}
};

struct RectControl::Impl {
  explicit Impl(RectControl& control) : self(control) {}
  ~Impl();

  // The control's box now, in window coordinates: where the edge locks take it from where it
  // was set, given where its container stands now.
  EdgeBox Box() const;
  // The box of the container (the window's content, or the tab panel), in window coordinates.
  EdgeBox ContainerBox() const;
  // Sets the control's box and remembers where its container stands at this moment.
  void SetBox(const EdgeBox& box);
  // Moves the widget to the box.
  void Place();
  // Puts the control where InitialParent and TabPanelIndex say: on the window, or on a page.
  void Attach();
  // Gives a newly made widget every setting the control holds.
  void ApplyCommon();
  void ApplyFont();
  void ApplyFocusPolicy();
  QFont Font() const;
  QWidget* FocusTarget() const;
  // Tells the window that the control moved, changed container or focus settings.
  void Changed();
  // The control as an error message names it.
  std::string Describe() const;

  RectControl& self;
  ControlKind* kind = nullptr;  // the subclass's part; null for a plain RectControl
  std::weak_ptr<::Window> owner;
  QPointer<QWidget> widget;
  Qt::FocusPolicy default_focus = Qt::NoFocus;

  std::string name;
  int32_t index = 0;
  EdgeBox anchored{0, 0, 80, 22};
  EdgeBox container_then{0, 0, 0, 0};
  EdgeLocks locks;
  int32_t tab_panel_index = 0;
  int32_t tab_index = 0;
  bool tab_stop = true;
  bool visible = true;
  bool enabled = true;
  std::string help_tag;
  bool auto_deactivate = true;
  std::string text_font = "System";
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::string initial_parent;
  uint8_t text_unit = 0;

  // The tab panel whose page holds the control (page is 0-based), or none.
  std::weak_ptr<TabPanel> panel;
  int32_t page = -1;
};

// Bytes as the toolkit shows them: UTF-8, with U+FFFD for what is not.
inline QString FromUtf8(const std::string& bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
