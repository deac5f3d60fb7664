// Window: a top-level WindowWidget whose content area has the designed Width and Height, its
// controls held by name, its menu bar and cursor.
#include "framework/controls/window.h"

#include <QApplication>
#include <QCursor>
#include <QPalette>
#include <algorithm>

#include "framework/controls/menu_bar.h"
#include "framework/controls/mouse_cursor.h"
#include "framework/controls/property_definitions.h"
#include "framework/controls/rect_control.h"
#include "framework/core/exceptions.h"
#include "framework/qt/controls/menu_bar_view.h"
#include "framework/qt/controls/window.h"
#include "framework/runtime/open_windows.h"
#include "framework/runtime/runtime.h"

namespace {

// The largest size Qt accepts for a widget.
constexpr int32_t kLargestWidgetSize = 16777215;

// Takes 64 bits so that a height plus the menu bar's height can't overflow before it is clamped; a
// negative sum becomes 0.
int ToWidgetSize(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, 0, kLargestWidgetSize));
}

}  // namespace

// --- Window::Impl ----------------------------------------------------------------------------

Window::Impl::~Impl() {
  // The callbacks on the widget capture this Impl, and the widget is deleted later than this
  // destructor runs, so they have to be cleared here.
  if (widget) widget->Detach();
}

// `widget` is set before ApplyAll because the Apply functions do nothing to a widget that is still
// null. Settings changed before this point are only stored, and ApplyAll brings them all over at
// once.
WindowWidget& Window::Impl::Widget() {
  if (widget) return *widget;
  widget = MakeLater<WindowWidget>();
  widget->contentResized = [this](QSize size) { ContentResized(size); };
  widget->menuHeightChanged = [this] { ApplySize(); };
  widget->closed = [this] { Closed(); };
  widget->tabStops = [this] { return TabStops(); };
  ApplyAll();
  return *widget;
}

// The menu bar goes before the size: ApplySize adds the bar's height to the height of the content
// area.
void Window::Impl::ApplyAll() {
  ApplyTitle();
  ApplyFlags();
  ApplyMenuBar();
  ApplySize();
  ApplyBackground();
  ApplyCursor();
}

void Window::Impl::ApplyTitle() {
  if (widget) widget->setWindowTitle(QString::fromStdString(self.settings_.Title));
}

void Window::Impl::ApplyFlags() {
  if (!widget) return;
  const Settings& s = self.settings_;
  Qt::WindowFlags flags =
      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  if (s.CloseButton) flags |= Qt::WindowCloseButtonHint;
  if (s.MinimizeButton) flags |= Qt::WindowMinimizeButtonHint;
  // The maximize button depends on two settings, which is why ApplyResizeable goes through the
  // flags as well as the size.
  if (s.MaximizeButton && s.Resizeable) flags |= Qt::WindowMaximizeButtonHint;
  if (s.FullScreenButton) flags |= Qt::WindowFullscreenButtonHint;
  // Equal flags are left alone, so that a shown window isn't hidden and shown again for nothing.
  if (widget->windowFlags() == flags) return;
  const bool shown = widget->isVisible();
  widget->setWindowFlags(flags);  // hides a shown window
  if (shown) widget->show();
}

// With the limits the wrong way round (MinWidth 500, MaxWidth 400) a width of 450 stays 450;
// std::clamp has undefined behaviour when its lower bound is above its upper one.
int32_t Window::Impl::ClampedWidth(int32_t value) const {
  const Settings& s = self.settings_;
  if (s.MinWidth > s.MaxWidth) return value;
  return std::clamp(value, s.MinWidth, s.MaxWidth);
}

int32_t Window::Impl::ClampedHeight(int32_t value) const {
  const Settings& s = self.settings_;
  if (s.MinHeight > s.MaxHeight) return value;
  return std::clamp(value, s.MinHeight, s.MaxHeight);
}

// Writes the clamped size back to the settings even when there is no widget yet. Height measures
// the content alone, so the widget gets the menu bar's height on top: Height 300 with a bar of 22
// makes a widget 322 high, and the height limits move by the same 22.
void Window::Impl::ApplySize() {
  Settings& s = self.settings_;
  s.Width = ClampedWidth(s.Width);
  s.Height = ClampedHeight(s.Height);
  if (!widget) return;
  // The limits may resize the widget on the way; only the size set at the end counts.
  applying_size = true;
  const int menu_height = widget->MenuHeight();
  const int total_height = ToWidgetSize(int64_t{s.Height} + menu_height);
  if (s.Resizeable) {
    widget->setMinimumSize(ToWidgetSize(s.MinWidth),
                           ToWidgetSize(int64_t{s.MinHeight} + menu_height));
    widget->setMaximumSize(ToWidgetSize(s.MaxWidth),
                           ToWidgetSize(int64_t{s.MaxHeight} + menu_height));
  } else {
    widget->setFixedSize(ToWidgetSize(s.Width), total_height);
  }
  widget->resize(ToWidgetSize(s.Width), total_height);
  // ContentResized ignored the resize while the flag was set, and a hidden widget gets its resize
  // event only when it is shown, so the content area and the controls are placed here directly.
  applying_size = false;
  widget->Arrange();
  PlaceControls();
}

void Window::Impl::ApplyResizeable() {
  ApplyFlags();
  ApplySize();
}

// A resize by the user becomes the new Width and Height. An event that brings the size already
// stored changes nothing, so the controls aren't placed a second time.
void Window::Impl::ContentResized(QSize size) {
  Settings& s = self.settings_;
  if (applying_size) return;
  if (size.width() == s.Width && size.height() == s.Height) return;
  s.Width = size.width();
  s.Height = size.height();
  PlaceControls();
}

void Window::Impl::ApplyBackground() {
  if (!widget) return;
  const Settings& s = self.settings_;
  QWidget* content = widget->Content();
  if (!s.HasBackColor) {
    content->setAutoFillBackground(false);
    content->setPalette(QPalette());
    return;
  }
  // Starts from the current palette, so only the Window colour changes; the default palette set
  // above takes that colour away again.
  QPalette palette = content->palette();
  palette.setColor(QPalette::Window, QColor(s.BackColor.red, s.BackColor.green, s.BackColor.blue));
  content->setPalette(palette);
  content->setAutoFillBackground(true);
}

void Window::Impl::ApplyCursor() {
  if (!widget) return;
  if (!cursor) {
    widget->unsetCursor();
    return;
  }
  widget->setCursor(cursor->GetShape() == MouseCursor::Shape::Finger ? Qt::PointingHandCursor
                                                                     : Qt::ArrowCursor);
}

void Window::Impl::ApplyMenuBar() {
  if (!widget) return;
  // The shown state goes first, since the widget's SetMenuBar uses it for the visibility of the
  // new bar. The size isn't corrected here: ApplyAll and SetMenuBar both call ApplySize
  // afterwards.
  widget->SetMenuBarShown(self.settings_.MenuBarVisible);
  widget->SetMenuBar(menu_bar ? BuildMenuBar(*menu_bar, widget.get()) : nullptr);
}

void Window::Impl::SetMenuBar(std::shared_ptr<::MenuBar> bar) {
  menu_bar = std::move(bar);
  ApplyMenuBar();
  ApplySize();
}

void Window::Impl::SetCursor(std::shared_ptr<::MouseCursor> shape) {
  cursor = std::move(shape);
  ApplyCursor();
}

void Window::Impl::ApplyMenuBarVisible() {
  if (!widget) return;
  widget->SetMenuBarShown(self.settings_.MenuBarVisible);
  ApplySize();
}

void Window::Impl::ApplyVisible() {
  // While it is being built the window shows only at the end of Constructor.
  if (!constructed || !widget) return;
  if (self.settings_.Visible) {
    Show();
  } else {
    widget->hide();
  }
}

void Window::Impl::ApplyFullScreen() {
  // A window that isn't visible is left as it is; Show reads FullScreen when the window appears.
  if (!widget || !widget->isVisible()) return;
  if (self.settings_.FullScreen) {
    widget->showFullScreen();
  } else if (widget->isFullScreen()) {
    // Reached only from full screen, because showNormal would also undo a maximized or minimized
    // state.
    widget->showNormal();
  }
}

// `adopted` doesn't keep controls alive. An entry whose control is gone is skipped, and stays in
// the list until Closed empties it.
void Window::Impl::PlaceControls() {
  for (const std::weak_ptr<RectControl>& weak : adopted) {
    if (std::shared_ptr<RectControl> control = weak.lock()) control->Hosted().Place();
  }
}

std::vector<QWidget*> Window::Impl::TabStops() const {
  struct Stop {
    int32_t tab_index;
    QWidget* target;
  };
  std::vector<Stop> stops;
  for (const std::weak_ptr<RectControl>& weak : adopted) {
    std::shared_ptr<RectControl> control = weak.lock();
    if (!control) continue;
    const HostedControl& hosted = control->Hosted();
    if (QWidget* target = hosted.TabStop()) stops.push_back({hosted.TabOrder(), target});
  }
  // The sort must be stable to keep ties in order of making: controls A, B and C with indexes 2, 0
  // and 2 come out as B, A, C.
  std::stable_sort(stops.begin(), stops.end(),
                   [](const Stop& a, const Stop& b) { return a.tab_index < b.tab_index; });
  std::vector<QWidget*> targets;
  for (const Stop& stop : stops) targets.push_back(stop.target);
  return targets;
}

void Window::Impl::ApplyTabOrder() {
  const std::vector<QWidget*> stops = TabStops();
  // Each call puts the second widget straight after the first, so the pairs must run from front to
  // back: A-B, then B-C.
  for (size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
}

// During the build the tab order is left alone; Constructor sets it once, when all the controls
// exist.
void Window::Impl::ControlChanged() {
  PlaceControls();
  if (constructed) ApplyTabOrder();
}

void Window::Impl::Show() {
  if (!widget) return;
  if (self.settings_.FullScreen) {
    widget->showFullScreen();
  } else {
    widget->show();
  }
}

// May run twice for one closing, from the widget's close event and from Close. The second run
// finds `open` false, the lists empty and no widget, and does nothing.
void Window::Impl::Closed() {
  // The runtime's reference may be the last one: it goes only when this function is done.
  std::shared_ptr<Window> keep = open ? open_windows::Remove(&self) : nullptr;
  open = false;
  // Moved to a local so that the controls are let go last: code run by their destructors finds the
  // lists already empty and the widget detached and hidden.
  std::vector<std::pair<std::string, std::shared_ptr<Object>>> released = std::move(controls);
  controls.clear();
  adopted.clear();
  if (widget) {
    widget->Detach();
    widget->hide();
    widget.reset();  // deleted once the event that closed it is over
  }
  released.clear();
}

// --- Window ----------------------------------------------------------------------------------

Window::Window() : impl_(std::make_unique<Impl>(*this)) {}
Window::~Window() = default;

DEFINE_CLASS_INFO(Window, Object, WINDOW_PROPERTIES)

#define WINDOW_SETTING(Type, Name, initial, after) \
  DEFINE_SETTING_ACCESSORS(Window, Type, Name, after)
WINDOW_PROPERTIES(WINDOW_SETTING, SKIP_OWN, SKIP_PLAIN)

void Window::CheckUIThread(const char* operation) const { CheckMainThread(operation); }

void Window::Constructor() {
  CheckUIThread("Window.Constructor");
  std::shared_ptr<Window> self = std::static_pointer_cast<Window>(weak_from_this().lock());
  if (!self) {
    throw RuntimeException("Window.Constructor: a window of class \"" + Class().Name() +
                           "\" must be held by a std::shared_ptr");
  }
  // `constructed` stays true after Closed, so a closed window can't be built again. `open` also
  // refuses a second try after Layout or CreateControls threw.
  if (impl_->open || impl_->constructed) {
    throw RuntimeException("Window.Constructor: the window of class \"" + Class().Name() +
                           "\" has already been built");
  }
  impl_->Widget();
  impl_->open = true;
  open_windows::Add(self);

  // Shown only once its controls exist; an exception leaves it built as far as it got.
  Layout();
  CreateControls();
  impl_->constructed = true;
  impl_->ApplyTabOrder();
  if (settings_.Visible) impl_->Show();
}

void Window::Close() {
  CheckUIThread("Window.Close");
  // Holds the window while it closes: the runtime's reference goes in the middle of it.
  std::shared_ptr<Object> keep = weak_from_this().lock();
  // The close event normally runs Closed during this call. The direct call below covers a window
  // that never had a widget.
  if (impl_->widget) impl_->widget->close();
  impl_->Closed();
}

bool Window::IsOpen() const {
  CheckUIThread("Window.IsOpen");
  return impl_->open;
}

// The list gets a weak reference only, and only when Join returns true and a shared_ptr holds this
// window.
void Window::AdoptControl(RectControl& control) {
  std::shared_ptr<Window> self = std::static_pointer_cast<Window>(weak_from_this().lock());
  if (!control.Hosted().Join(self, *impl_) || !self) return;
  impl_->adopted.push_back(std::static_pointer_cast<RectControl>(control.weak_from_this().lock()));
}

void Window::AddControl(const std::string& name, std::shared_ptr<Object> control) {
  CheckUIThread("Window.AddControl");
  if (!control) {
    throw NilObjectException("Window.AddControl: the control \"" + name + "\" is nil");
  }
  std::shared_ptr<Window> self = std::static_pointer_cast<Window>(weak_from_this().lock());
  // The two casts are independent: an object that is neither kind is still registered by name.
  // Both use the raw pointer, so they come before `control` is moved into the list.
  if (auto* child = dynamic_cast<PaneChild*>(control.get())) child->SetWindow(self);
  if (auto* rect = dynamic_cast<RectControl*>(control.get())) AdoptControl(*rect);
  impl_->controls.emplace_back(name, std::move(control));
}

// Searches from the back, comparing names exactly, including case. A closed window has an empty
// list, so every name gives null.
std::shared_ptr<Object> Window::ControlByName(std::string_view name) const {
  CheckUIThread("Window.ControlByName");
  for (auto it = impl_->controls.rbegin(); it != impl_->controls.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return nullptr;
}

DEFINE_ACCESSORS(Window, std::shared_ptr<::MenuBar>, MenuBar, impl_->menu_bar,
                 impl_->SetMenuBar(std::move(value)))
DEFINE_ACCESSORS(Window, std::shared_ptr<::MouseCursor>, MouseCursor, impl_->cursor,
                 impl_->SetCursor(std::move(value)))
