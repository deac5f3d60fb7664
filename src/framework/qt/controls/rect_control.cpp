// RectControl: the common part of the visual controls (box, edge locks, container, focus,
// font, visibility), shown by the control's widget.
#include "framework/controls/rect_control.h"

#include <QApplication>

#include "framework/controls/property_definitions.h"
#include "framework/controls/tab_panel.h"
#include "framework/controls/window.h"
#include "framework/core/exceptions.h"
#include "framework/qt/controls/rect_control.h"
#include "framework/qt/controls/tab_panel_widget.h"
#include "framework/runtime/runtime.h"

namespace {

// Starts from the application's font, so the size is always the application's; an empty TextFont
// or "System" keeps its family too.
QFont FontOf(const RectControl::Settings& s) {
  QFont font = QApplication::font();
  if (!s.TextFont.empty() && s.TextFont != "System")
    font.setFamilies({QString::fromStdString(s.TextFont)});
  font.setBold(s.Bold);
  font.setItalic(s.Italic);
  font.setUnderline(s.Underline);
  // Every attribute is the control's own, none taken from the widget it sits on.
  font.setResolveMask(QFont::AllPropertiesResolved);
  return font;
}

// Null when the panel's widget has not been made yet or is already gone.
TabPanelWidget* PanelWidget(const TabPanel& panel) {
  return dynamic_cast<TabPanelWidget*>(RectControl::Impl::Of(panel).widget.data());
}

}  // namespace

// --- RectControl::Impl ---------------------------------------------------------------------

RectControl::Impl::~Impl() {
  // The widget may already be gone, deleted by its parent. Otherwise the last reference may be
  // dropped on another thread, or during one of the widget's own signals: deleteLater suits both,
  // while hide is for the main thread only.
  if (widget == nullptr) return;
  if (IsMainThread()) widget->hide();
  widget->deleteLater();
}

// Refuses a control that still has a living window or a widget. On success the content box of this
// moment becomes the reference from which the edge locks measure later moves.
bool RectControl::Impl::Join(const std::shared_ptr<::Window>& window, ControlHost& window_host) {
  if (!owner.expired() || widget != nullptr) return false;
  owner = window;
  host = &window_host;
  container_then = host->ContentBox();
  return true;
}

EdgeBox RectControl::Impl::ContainerBox() const {
  if (std::shared_ptr<TabPanel> holder = panel.lock()) return Of(*holder).Box();
  // The window is locked only to learn that it still lives, since host is a plain pointer valid no
  // longer than that.
  if (std::shared_ptr<::Window> window = owner.lock()) return host->ContentBox();
  return container_then;  // not in a window: nothing moves it
}

// Computed afresh on each call from the box as last set, so repeated resizes of the container do
// not accumulate rounding or drift.
EdgeBox RectControl::Impl::Box() const {
  return FollowContainer(self->box_, container_then, ContainerBox(), self->locks_);
}

// The box and its reference change together; a new box against an old reference would have the
// container's past movement applied to it again.
void RectControl::Impl::SetBox(const EdgeBox& box) {
  self->box_ = box;
  container_then = ContainerBox();
}

// Starts from the box as it stands now, so the other three sides stay where the locks have taken
// them.
void RectControl::Impl::SetBoxSide(int32_t EdgeBox::*side, int32_t value) {
  EdgeBox box = Box();
  box.*side = value;
  SetBox(box);
  Changed();
}

void RectControl::Impl::SetLock(bool EdgeLocks::*edge, bool value) {
  // Read under the old locks, before the change; setting it again afterwards makes this place the
  // new starting point. Nothing moves, so Changed is not called.
  const EdgeBox box = Box();
  self->locks_.*edge = value;
  SetBox(box);
}

void RectControl::Impl::Place() {
  if (widget == nullptr) return;
  const EdgeBox box = Box();
  QPoint origin(0, 0);
  if (std::shared_ptr<TabPanel> holder = panel.lock()) {
    const EdgeBox panel_box = Of(*holder).Box();
    QPoint page_origin(0, 0);
    if (TabPanelWidget* panel_widget = PanelWidget(*holder)) {
      page_origin = panel_widget->PageOrigin();
    }
    // Subtracting the page's corner turns window coordinates into page coordinates. With the panel
    // at (20, 30) and its page origin at (2, 24), origin is (22, 54), and a control at (50, 100)
    // is put at (28, 46).
    origin = QPoint(panel_box.left, panel_box.top) + page_origin;
  }
  widget->setGeometry(box.left - origin.x(), box.top - origin.y(), box.width, box.height);
  Placed();
}

// Finds the container, then re-anchors the box, then moves the widget. The checks on the panel's
// name and index throw before panel and page are touched, so a control they reject stays in its
// old container.
void RectControl::Impl::Attach() {
  if (widget == nullptr) return;
  const Settings& s = settings();
  // Taken while panel still names the old container, because Box measures against it.
  const EdgeBox box = Box();
  std::shared_ptr<TabPanel> target;
  int32_t target_page = -1;
  std::shared_ptr<::Window> window = owner.lock();
  // A TabPanelIndex of 0 puts the control on the window itself, even when InitialParent names a
  // panel.
  if (!s.InitialParent.empty() && s.TabPanelIndex != 0 && window) {
    target = std::dynamic_pointer_cast<TabPanel>(window->ControlByName(s.InitialParent));
    if (!target) {
      throw NilObjectException(Describe() + ": its InitialParent \"" + s.InitialParent +
                               "\" is no tab panel of its window");
    }
    if (target.get() == self) {
      throw RuntimeException(Describe() + ": a tab panel cannot sit on its own page");
    }
    // The setting counts pages from 1, page from 0: a panel of 3 pages accepts 1 to 3, and index 3
    // becomes page 2.
    if (s.TabPanelIndex < 1 || s.TabPanelIndex > target->PanelCount()) {
      throw RuntimeException(Describe() + ": TabPanelIndex " + std::to_string(s.TabPanelIndex) +
                             " is not a page of \"" + s.InitialParent + "\", which has " +
                             std::to_string(target->PanelCount()));
    }
    target_page = s.TabPanelIndex - 1;
  }
  panel = target;
  page = target_page;
  SetBox(box);  // the same place, now measured against the new container

  QWidget* parent = nullptr;
  if (target) {
    TabPanelWidget* panel_widget = PanelWidget(*target);
    if (panel_widget == nullptr) {
      throw RuntimeException(Describe() + ": its tab panel \"" + s.InitialParent +
                             "\" has not been built (TabPanel.Constructor)");
    }
    parent = panel_widget->Page(target_page);
  } else if (window) {
    parent = host->Content();
  }
  // Skipped when the parent is already right, which avoids hiding and showing the widget for
  // nothing. Without a living window parent is null and the widget stays where it is.
  if (parent != nullptr && widget->parentWidget() != parent) {
    widget->setParent(parent);  // hides it
    widget->setVisible(s.Visible);
  }
  Changed();
}

void RectControl::Impl::ApplyTabPanelIndex() {
  if (!settings().InitialParent.empty()) Attach();
}

void RectControl::Impl::ApplyName() {
  if (widget != nullptr) widget->setObjectName(QString::fromStdString(settings().Name));
}

void RectControl::Impl::ApplyVisible() {
  if (widget != nullptr) widget->setVisible(settings().Visible);
}

void RectControl::Impl::ApplyEnabled() {
  if (widget != nullptr) widget->setEnabled(settings().Enabled);
}

void RectControl::Impl::ApplyHelpTag() {
  if (widget != nullptr) widget->setToolTip(QString::fromStdString(settings().HelpTag));
}

void RectControl::Impl::ApplyFont() {
  if (widget != nullptr) widget->setFont(FontOf(settings()));
  Changed();
}

QWidget* RectControl::Impl::TabStop() const {
  if (widget == nullptr || !settings().TabStop) return nullptr;
  return FocusTarget();
}

void RectControl::Impl::ApplyFocusPolicy() {
  if (widget == nullptr) return;
  // Turning TabStop off also stops focus by click; turning it on restores the policy remembered in
  // default_focus, which must therefore have been read from the widget beforehand.
  if (QWidget* target = FocusTarget())
    target->setFocusPolicy(settings().TabStop ? default_focus : Qt::NoFocus);
}

void RectControl::Impl::ApplyTabStop() {
  ApplyFocusPolicy();
  Changed();
}

void RectControl::Impl::FocusTargetReplaced() {
  // Read before ApplyFocusPolicy, which may overwrite the new widget's own policy with NoFocus.
  if (QWidget* target = FocusTarget()) default_focus = target->focusPolicy();
  ApplyFocusPolicy();
  Changed();
}

// Needs a widget, as it makes no null check. Visibility comes last, so the control does not appear
// before its other settings are in place.
void RectControl::Impl::ApplyCommon() {
  widget->setEnabled(settings().Enabled);
  widget->setToolTip(QString::fromStdString(settings().HelpTag));
  widget->setFont(FontOf(settings()));
  ApplyFocusPolicy();
  widget->setVisible(settings().Visible);
}

// Inside a window the host is told and the control does not place itself here; without one, it
// places itself directly.
void RectControl::Impl::Changed() {
  if (std::shared_ptr<::Window> window = owner.lock()) {
    host->ControlChanged();
    return;
  }
  Place();
}

std::string RectControl::Impl::Describe() const {
  const std::string& name = settings().Name;
  return "control \"" + (name.empty() ? std::string(self->Class().Name()) : name) + "\"";
}

// --- RectControl ------------------------------------------------------------------------------

RectControl::RectControl() : RectControl(std::make_unique<Impl>()) {}

// A kind of control passes its own Impl here. The pointer back is a plain one, since the control
// owns the Impl.
RectControl::RectControl(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  impl_->self = this;
}

// Defined here because unique_ptr needs the complete Impl to delete it.
RectControl::~RectControl() = default;

DEFINE_CLASS_INFO(RectControl, Object, RECT_CONTROL_PROPERTIES)

#define RECT_CONTROL_SETTING(Type, Name, initial, after) \
  DEFINE_SETTING_ACCESSORS(RectControl, Type, Name, after)
#define RECT_CONTROL_PLAIN(Type, Name, initial) DEFINE_PLAIN_ACCESSORS(RectControl, Type, Name)
RECT_CONTROL_PROPERTIES(RECT_CONTROL_SETTING, SKIP_OWN, RECT_CONTROL_PLAIN)

// Left, Top, Width and Height: the box where the edge locks have taken it. Setting one sets
// the box there, against where its container stands now.
#define BOX_SIDE_ACCESSORS(Name, side)                            \
  DEFINE_ACCESSORS(RectControl, int32_t, Name, impl_->Box().side, \
                   impl_->SetBoxSide(&EdgeBox::side, value))
BOX_SIDE_ACCESSORS(Left, left)
BOX_SIDE_ACCESSORS(Top, top)
BOX_SIDE_ACCESSORS(Width, width)
BOX_SIDE_ACCESSORS(Height, height)

// The edge locks. Changing one leaves the control where it stands, so it does not jump.
#define EDGE_LOCK_ACCESSORS(Name, edge) \
  DEFINE_ACCESSORS(RectControl, bool, Name, locks_.edge, impl_->SetLock(&EdgeLocks::edge, value))
EDGE_LOCK_ACCESSORS(LockLeft, left)
EDGE_LOCK_ACCESSORS(LockTop, top)
EDGE_LOCK_ACCESSORS(LockRight, right)
EDGE_LOCK_ACCESSORS(LockBottom, bottom)

void RectControl::Constructor() {
  // Builds the widget once, and only after Join has given the control a window. A second call
  // throws instead of replacing the widget.
  CheckMainThread("RectControl.Constructor");
  if (impl_->widget != nullptr) {
    throw RuntimeException(impl_->Describe() + " has already been built");
  }
  std::shared_ptr<::Window> window = impl_->owner.lock();
  if (!window) {
    throw NilObjectException(impl_->Describe() +
                             " has no window to be built in (make it with Window.New)");
  }
  impl_->widget = impl_->MakeWidget(impl_->host->Content());
  // The kind's natural policy has to be saved before ApplyCommon applies TabStop over it.
  if (QWidget* target = impl_->FocusTarget()) impl_->default_focus = target->focusPolicy();
  impl_->ApplyCommon();
  impl_->SetBox(impl_->Box());
  if (!settings_.InitialParent.empty()) {
    // Attach ends by calling Changed itself, hence the return.
    impl_->Attach();
    return;
  }
  impl_->Changed();
}

std::shared_ptr<::Window> RectControl::OwnerWindow() const {
  CheckMainThread("RectControl.Window");
  return impl_->owner.lock();
}

bool RectControl::IsShown() const {
  CheckMainThread("RectControl.IsShown");
  // Qt reports a widget as visible only if its ancestors are too, so this can be false while the
  // Visible setting is true, for example in a hidden window.
  return impl_->widget != nullptr && impl_->widget->isVisible();
}

HostedControl& RectControl::Hosted() const { return *impl_; }
