// RectControl: the common part of the visual controls (box, edge locks, container, focus,
// font, visibility), kept in RectControl::Impl and shown by the control's widget.
#include "framework/controls/rect_control.h"

#include <QApplication>

#include "framework/controls/tab_panel.h"
#include "framework/controls/window.h"
#include "framework/core/exceptions.h"
#include "framework/qt/controls/rect_control_impl.h"
#include "framework/qt/controls/tab_panel_widget.h"
#include "framework/qt/controls/window_impl.h"
#include "framework/runtime/runtime.h"

// --- RectControl::Impl ---------------------------------------------------------------------

RectControl::Impl::~Impl() {
  if (widget == nullptr) return;
  if (IsMainThread()) widget->hide();
  widget->deleteLater();
}

EdgeBox RectControl::Impl::ContainerBox() const {
  if (std::shared_ptr<TabPanel> holder = panel.lock()) return holder->impl().Box();
  if (std::shared_ptr<::Window> window = owner.lock()) return Window::Impl::Of(*window).ContentBox();
  return container_then;  // not in a window: nothing moves it
}

EdgeBox RectControl::Impl::Box() const {
  return FollowContainer(anchored, container_then, ContainerBox(), locks);
}

void RectControl::Impl::SetBox(const EdgeBox& box) {
  anchored = box;
  container_then = ContainerBox();
}

void RectControl::Impl::Place() {
  if (widget == nullptr) return;
  const EdgeBox box = Box();
  QPoint origin(0, 0);
  if (std::shared_ptr<TabPanel> holder = panel.lock()) {
    const EdgeBox panel_box = holder->impl().Box();
    QPoint page_origin(0, 0);
    if (auto* panel_widget = dynamic_cast<TabPanelWidget*>(holder->impl().widget.data())) {
      page_origin = panel_widget->PageOrigin();
    }
    origin = QPoint(panel_box.left, panel_box.top) + page_origin;
  }
  widget->setGeometry(box.left - origin.x(), box.top - origin.y(), box.width, box.height);
  if (kind != nullptr) kind->Placed();
}

void RectControl::Impl::Attach() {
  const EdgeBox box = Box();
  std::shared_ptr<TabPanel> target;
  int32_t target_page = -1;
  std::shared_ptr<::Window> window = owner.lock();
  if (!initial_parent.empty() && tab_panel_index != 0 && window) {
    target = std::dynamic_pointer_cast<TabPanel>(window->ControlByName(initial_parent));
    if (!target) {
      throw NilObjectException(Describe() + ": its InitialParent \"" + initial_parent +
                               "\" is no tab panel of its window");
    }
    if (target.get() == &self) {
      throw RuntimeException(Describe() + ": a tab panel cannot sit on its own page");
    }
    if (tab_panel_index < 1 || tab_panel_index > target->PanelCount()) {
      throw RuntimeException(Describe() + ": TabPanelIndex " + std::to_string(tab_panel_index) +
                             " is not a page of \"" + initial_parent + "\", which has " +
                             std::to_string(target->PanelCount()));
    }
    target_page = tab_panel_index - 1;
  }
  panel = target;
  page = target_page;
  SetBox(box);  // the same place, now measured against the new container

  if (widget != nullptr) {
    QWidget* parent = nullptr;
    if (target) {
      auto* panel_widget = dynamic_cast<TabPanelWidget*>(target->impl().widget.data());
      if (panel_widget == nullptr) {
        throw RuntimeException(Describe() + ": its tab panel \"" + initial_parent +
                               "\" has not been built (TabPanel.Constructor)");
      }
      parent = panel_widget->Page(target_page);
    } else if (window) {
      parent = Window::Impl::Of(*window).Content();
    }
    if (parent != nullptr && widget->parentWidget() != parent) {
      widget->setParent(parent);  // hides it
      widget->setVisible(visible);
    }
  }
  Changed();
}

QFont RectControl::Impl::Font() const {
  QFont font = QApplication::font();
  if (!text_font.empty() && text_font != "System") font.setFamilies({FromUtf8(text_font)});
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  // Every attribute is the control's own, none taken from the widget it sits on.
  font.setResolveMask(QFont::AllPropertiesResolved);
  return font;
}

void RectControl::Impl::ApplyFont() {
  if (widget != nullptr) widget->setFont(Font());
}

QWidget* RectControl::Impl::FocusTarget() const {
  if (widget == nullptr) return nullptr;
  return kind != nullptr ? kind->FocusTarget(widget) : nullptr;
}

void RectControl::Impl::ApplyFocusPolicy() {
  if (QWidget* target = FocusTarget())
    target->setFocusPolicy(tab_stop ? default_focus : Qt::NoFocus);
}

void RectControl::Impl::ApplyCommon() {
  widget->setEnabled(enabled);
  widget->setToolTip(FromUtf8(help_tag));
  ApplyFont();
  ApplyFocusPolicy();
  widget->setVisible(visible);
}

void RectControl::Impl::Changed() {
  if (std::shared_ptr<::Window> window = owner.lock()) {
    Window::Impl::Of(*window).ControlChanged();
    return;
  }
  Place();
}

std::string RectControl::Impl::Describe() const {
  return "control \"" + (name.empty() ? std::string(self.Class().Name()) : name) + "\"";
}

// --- RectControl ------------------------------------------------------------------------------

namespace {

// A plain RectControl: an empty area.
class PlainArea final : public ControlKind {
 public:
  QWidget* MakeWidget(QWidget* parent) override { return new QWidget(parent); }
  QWidget* FocusTarget(QWidget*) override { return nullptr; }
};

}  // namespace

RectControl::RectControl() : impl_(std::make_unique<Impl>(*this)) {}
RectControl::~RectControl() = default;

const ClassInfo& RectControl::StaticClass() {
  using C = RectControl;
  static const ClassInfo info("RectControl", &Object::StaticClass(),
                              {
                                  StringProperty<C>("Name", &C::SetName),
                                  Int32Property<C>("Index", &C::SetIndex),
                                  Int32Property<C>("Left", &C::SetLeft),
                                  Int32Property<C>("Top", &C::SetTop),
                                  Int32Property<C>("Width", &C::SetWidth),
                                  Int32Property<C>("Height", &C::SetHeight),
                                  BooleanProperty<C>("LockLeft", &C::SetLockLeft),
                                  BooleanProperty<C>("LockTop", &C::SetLockTop),
                                  BooleanProperty<C>("LockRight", &C::SetLockRight),
                                  BooleanProperty<C>("LockBottom", &C::SetLockBottom),
                                  Int32Property<C>("TabPanelIndex", &C::SetTabPanelIndex),
                                  Int32Property<C>("TabIndex", &C::SetTabIndex),
                                  BooleanProperty<C>("TabStop", &C::SetTabStop),
                                  BooleanProperty<C>("Visible", &C::SetVisible),
                                  BooleanProperty<C>("Enabled", &C::SetEnabled),
                                  StringProperty<C>("HelpTag", &C::SetHelpTag),
                                  BooleanProperty<C>("AutoDeactivate", &C::SetAutoDeactivate),
                                  StringProperty<C>("TextFont", &C::SetTextFont),
                                  BooleanProperty<C>("Bold", &C::SetBold),
                                  BooleanProperty<C>("Italic", &C::SetItalic),
                                  BooleanProperty<C>("Underline", &C::SetUnderline),
                                  StringProperty<C>("InitialParent", &C::SetInitialParent),
                              });
  return info;
}

void RectControl::CheckUIThread(const char* operation) const { CheckMainThread(operation); }

void RectControl::Constructor() {
  CheckUIThread("RectControl.Constructor");
  if (impl_->widget != nullptr) {
    throw RuntimeException(impl_->Describe() + " has already been built");
  }
  std::shared_ptr<::Window> window = impl_->owner.lock();
  if (!window) {
    throw NilObjectException(impl_->Describe() +
                             " has no window to be built in (make it with Window.New)");
  }
  static PlainArea plain_area;
  ControlKind& kind = impl_->kind != nullptr ? *impl_->kind : plain_area;
  impl_->widget = kind.MakeWidget(Window::Impl::Of(*window).Content());
  if (QWidget* target = impl_->FocusTarget()) impl_->default_focus = target->focusPolicy();
  impl_->ApplyCommon();
  impl_->SetBox(impl_->Box());
  if (!impl_->initial_parent.empty()) {
    impl_->Attach();
    return;
  }
  impl_->Changed();
}

std::shared_ptr<::Window> RectControl::OwnerWindow() const {
  CheckUIThread("RectControl.Window");
  return impl_->owner.lock();
}

std::string RectControl::Name() const {
  CheckUIThread("RectControl.Name");
  return impl_->name;
}
void RectControl::SetName(const std::string& value) {
  CheckUIThread("RectControl.Name");
  impl_->name = value;
  if (impl_->widget != nullptr) impl_->widget->setObjectName(FromUtf8(value));
}

int32_t RectControl::Index() const {
  CheckUIThread("RectControl.Index");
  return impl_->index;
}
void RectControl::SetIndex(int32_t value) {
  CheckUIThread("RectControl.Index");
  impl_->index = value;
}

int32_t RectControl::Left() const {
  CheckUIThread("RectControl.Left");
  return impl_->Box().left;
}
void RectControl::SetLeft(int32_t value) {
  CheckUIThread("RectControl.Left");
  EdgeBox box = impl_->Box();
  box.left = value;
  impl_->SetBox(box);
  impl_->Changed();
}

int32_t RectControl::Top() const {
  CheckUIThread("RectControl.Top");
  return impl_->Box().top;
}
void RectControl::SetTop(int32_t value) {
  CheckUIThread("RectControl.Top");
  EdgeBox box = impl_->Box();
  box.top = value;
  impl_->SetBox(box);
  impl_->Changed();
}

int32_t RectControl::Width() const {
  CheckUIThread("RectControl.Width");
  return impl_->Box().width;
}
void RectControl::SetWidth(int32_t value) {
  CheckUIThread("RectControl.Width");
  EdgeBox box = impl_->Box();
  box.width = value;
  impl_->SetBox(box);
  impl_->Changed();
}

int32_t RectControl::Height() const {
  CheckUIThread("RectControl.Height");
  return impl_->Box().height;
}
void RectControl::SetHeight(int32_t value) {
  CheckUIThread("RectControl.Height");
  EdgeBox box = impl_->Box();
  box.height = value;
  impl_->SetBox(box);
  impl_->Changed();
}

namespace {

// Changing a lock re-anchors the control where it stands, so it does not jump.
void SetLock(RectControl::Impl& impl, bool EdgeLocks::*edge, bool value) {
  const EdgeBox box = impl.Box();
  impl.locks.*edge = value;
  impl.SetBox(box);
}

}  // namespace

bool RectControl::LockLeft() const {
  CheckUIThread("RectControl.LockLeft");
  return impl_->locks.left;
}
void RectControl::SetLockLeft(bool value) {
  CheckUIThread("RectControl.LockLeft");
  SetLock(*impl_, &EdgeLocks::left, value);
}

bool RectControl::LockTop() const {
  CheckUIThread("RectControl.LockTop");
  return impl_->locks.top;
}
void RectControl::SetLockTop(bool value) {
  CheckUIThread("RectControl.LockTop");
  SetLock(*impl_, &EdgeLocks::top, value);
}

bool RectControl::LockRight() const {
  CheckUIThread("RectControl.LockRight");
  return impl_->locks.right;
}
void RectControl::SetLockRight(bool value) {
  CheckUIThread("RectControl.LockRight");
  SetLock(*impl_, &EdgeLocks::right, value);
}

bool RectControl::LockBottom() const {
  CheckUIThread("RectControl.LockBottom");
  return impl_->locks.bottom;
}
void RectControl::SetLockBottom(bool value) {
  CheckUIThread("RectControl.LockBottom");
  SetLock(*impl_, &EdgeLocks::bottom, value);
}

int32_t RectControl::TabPanelIndex() const {
  CheckUIThread("RectControl.TabPanelIndex");
  return impl_->tab_panel_index;
}
void RectControl::SetTabPanelIndex(int32_t value) {
  CheckUIThread("RectControl.TabPanelIndex");
  const int32_t before = impl_->tab_panel_index;
  impl_->tab_panel_index = value;
  if (impl_->initial_parent.empty() || impl_->widget == nullptr) return;
  try {
    impl_->Attach();
  } catch (...) {
    impl_->tab_panel_index = before;  // a refused page changes nothing
    throw;
  }
}

int32_t RectControl::TabIndex() const {
  CheckUIThread("RectControl.TabIndex");
  return impl_->tab_index;
}
void RectControl::SetTabIndex(int32_t value) {
  CheckUIThread("RectControl.TabIndex");
  impl_->tab_index = value;
  impl_->Changed();
}

bool RectControl::TabStop() const {
  CheckUIThread("RectControl.TabStop");
  return impl_->tab_stop;
}
void RectControl::SetTabStop(bool value) {
  CheckUIThread("RectControl.TabStop");
  impl_->tab_stop = value;
  impl_->ApplyFocusPolicy();
  impl_->Changed();
}

bool RectControl::Visible() const {
  CheckUIThread("RectControl.Visible");
  return impl_->visible;
}
void RectControl::SetVisible(bool value) {
  CheckUIThread("RectControl.Visible");
  impl_->visible = value;
  if (impl_->widget != nullptr) impl_->widget->setVisible(value);
}

bool RectControl::Enabled() const {
  CheckUIThread("RectControl.Enabled");
  return impl_->enabled;
}
void RectControl::SetEnabled(bool value) {
  CheckUIThread("RectControl.Enabled");
  impl_->enabled = value;
  if (impl_->widget != nullptr) impl_->widget->setEnabled(value);
}

std::string RectControl::HelpTag() const {
  CheckUIThread("RectControl.HelpTag");
  return impl_->help_tag;
}
void RectControl::SetHelpTag(const std::string& value) {
  CheckUIThread("RectControl.HelpTag");
  impl_->help_tag = value;
  if (impl_->widget != nullptr) impl_->widget->setToolTip(FromUtf8(value));
}

bool RectControl::AutoDeactivate() const {
  CheckUIThread("RectControl.AutoDeactivate");
  return impl_->auto_deactivate;
}
void RectControl::SetAutoDeactivate(bool value) {
  CheckUIThread("RectControl.AutoDeactivate");
  impl_->auto_deactivate = value;
}

std::string RectControl::TextFont() const {
  CheckUIThread("RectControl.TextFont");
  return impl_->text_font;
}
void RectControl::SetTextFont(const std::string& value) {
  CheckUIThread("RectControl.TextFont");
  impl_->text_font = value;
  impl_->ApplyFont();
  impl_->Changed();  // a tab panel's bar may change height
}

bool RectControl::Bold() const {
  CheckUIThread("RectControl.Bold");
  return impl_->bold;
}
void RectControl::SetBold(bool value) {
  CheckUIThread("RectControl.Bold");
  impl_->bold = value;
  impl_->ApplyFont();
  impl_->Changed();
}

bool RectControl::Italic() const {
  CheckUIThread("RectControl.Italic");
  return impl_->italic;
}
void RectControl::SetItalic(bool value) {
  CheckUIThread("RectControl.Italic");
  impl_->italic = value;
  impl_->ApplyFont();
  impl_->Changed();
}

bool RectControl::Underline() const {
  CheckUIThread("RectControl.Underline");
  return impl_->underline;
}
void RectControl::SetUnderline(bool value) {
  CheckUIThread("RectControl.Underline");
  impl_->underline = value;
  impl_->ApplyFont();
}

std::string RectControl::InitialParent() const {
  CheckUIThread("RectControl.InitialParent");
  return impl_->initial_parent;
}
void RectControl::SetInitialParent(const std::string& value) {
  CheckUIThread("RectControl.InitialParent");
  const std::string before = impl_->initial_parent;
  impl_->initial_parent = value;
  if (impl_->widget == nullptr) return;
  try {
    impl_->Attach();
  } catch (...) {
    impl_->initial_parent = before;  // a refused parent changes nothing
    throw;
  }
}

uint8_t RectControl::TextUnit() const {
  CheckUIThread("RectControl.TextUnit");
  return impl_->text_unit;
}
void RectControl::SetTextUnit(uint8_t value) {
  CheckUIThread("RectControl.TextUnit");
  impl_->text_unit = value;
}

bool RectControl::IsShown() const {
  CheckUIThread("RectControl.IsShown");
  return impl_->widget != nullptr && impl_->widget->isVisible();
}
