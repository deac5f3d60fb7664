// The toolkit side of a RectControl: its widget, where it sits (the window's content area, or a
// tab panel's page) and the Apply functions that show its settings. The control's box is in
// window coordinates; the widget is put where the box says, in the coordinates of its parent.
// Each kind of control (a button, a text area…) extends it with its own widget. Main thread
// only, like the control itself.
#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/controls/edge_layout.h"
#include "framework/controls/property_definitions.h"
#include "framework/controls/rect_control.h"
#include "framework/qt/controls/control_host.h"

class TabPanel;

struct RectControl::Impl : HostedControl {
  Impl() = default;
  virtual ~Impl();

  // The toolkit side of `control`.
  static Impl& Of(const RectControl& control) { return *control.impl_; }

  // What a kind of control adds. A plain RectControl is an empty area that takes no focus.
  // The widget that shows the control, made as a child of `parent`.
  virtual QWidget* MakeWidget(QWidget* parent) { return new QWidget(parent); }
  // The widget that takes the keyboard focus for the control, or null.
  virtual QWidget* FocusTarget() const { return nullptr; }
  // The widget has just been given its place and size.
  virtual void Placed() {}

  // HostedControl
  bool Join(const std::shared_ptr<::Window>& window, ControlHost& window_host) override;
  void Place() override;
  QWidget* TabStop() const override;
  int32_t TabOrder() const override { return settings().TabIndex; }

  Settings& settings() const { return self->settings_; }
  // The control's box now, in window coordinates: where the edge locks take it from where it
  // was set, given where its container stands now.
  EdgeBox Box() const;
  // The box of the container (the window's content, or the tab panel), in window coordinates.
  EdgeBox ContainerBox() const;
  // Sets the control's box and remembers where its container stands at this moment.
  void SetBox(const EdgeBox& box);
  // Sets one side of the box where it stands now, or one of its edge locks (which leaves the
  // control where it stands).
  void SetBoxSide(int32_t EdgeBox::*side, int32_t value);
  void SetLock(bool EdgeLocks::*edge, bool value);
  // Once built, puts the control where InitialParent and TabPanelIndex say: on the window, or
  // on a page.
  void Attach();
  // The same for a new TabPanelIndex, when InitialParent names a panel.
  void ApplyTabPanelIndex();
  // Gives a newly made widget every setting the control holds.
  void ApplyCommon();
  void ApplyName();
  void ApplyVisible();
  void ApplyEnabled();
  void ApplyHelpTag();
  // The font, and the control's place: a tab panel's bar may change height with it.
  void ApplyFont();
  void ApplyFocusPolicy();
  void ApplyTabStop();
  // The kind's focus widget was replaced: it gets the focus settings of the old one.
  void FocusTargetReplaced();
  // Tells the window that the control moved, changed container or focus settings.
  void Changed();
  // What follows a change of a setting that nothing acts on.
  void StoredOnly() {}
  // The control as an error message names it.
  std::string Describe() const;

  RectControl* self = nullptr;  // set by the control's constructor
  std::weak_ptr<::Window> owner;
  ControlHost* host = nullptr;  // the owner's, while it lives
  QPointer<QWidget> widget;
  Qt::FocusPolicy default_focus = Qt::NoFocus;
  EdgeBox container_then{0, 0, 0, 0};

  // The tab panel whose page holds the control (page is 0-based), or none.
  std::weak_ptr<TabPanel> panel;
  int32_t page = -1;
};

// The constructor of a kind of control, which makes its toolkit side (Class::Impl), and the
// kind's ClassInfo.
#define DEFINE_CONTROL_KIND(Class, LIST)                 \
  Class::Class() : Subclass(std::make_unique<Impl>()) {} \
  DEFINE_CLASS_INFO(Class, RectControl, LIST)
