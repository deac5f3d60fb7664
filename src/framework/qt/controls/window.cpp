// Window: a top-level WindowWidget whose content area has the designed Width and Height, its
// controls held by name, its menu bar and cursor.
#include "framework/controls/window.h"

#include <QApplication>
#include <QCursor>
#include <QPalette>
#include <algorithm>

#include "framework/controls/menu_bar.h"
#include "framework/controls/mouse_cursor.h"
#include "framework/controls/rect_control.h"
#include "framework/core/exceptions.h"
#include "framework/qt/controls/menu_bar_view.h"
#include "framework/qt/controls/rect_control_impl.h"
#include "framework/qt/controls/window_impl.h"
#include "framework/runtime/open_windows.h"
#include "framework/runtime/runtime.h"

namespace {

// The largest size Qt accepts for a widget.
constexpr int32_t kLargestWidgetSize = 16777215;

int ToWidgetSize(int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, 0, kLargestWidgetSize));
}

}  // namespace

// --- Window::Impl ----------------------------------------------------------------------------

Window::Impl::~Impl() {
  if (widget) widget->Detach();
}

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

void Window::Impl::ApplyAll() {
  ApplyTitle();
  ApplyFlags();
  ApplyMenuBar();
  ApplySize();
  ApplyBackground();
  ApplyCursor();
}

void Window::Impl::ApplyTitle() {
  if (widget) widget->setWindowTitle(FromUtf8(title));
}

void Window::Impl::ApplyFlags() {
  if (!widget) return;
  Qt::WindowFlags flags =
      Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  if (close_button) flags |= Qt::WindowCloseButtonHint;
  if (minimize_button) flags |= Qt::WindowMinimizeButtonHint;
  if (maximize_button && resizeable) flags |= Qt::WindowMaximizeButtonHint;
  if (full_screen_button) flags |= Qt::WindowFullscreenButtonHint;
  if (widget->windowFlags() == flags) return;
  const bool shown = widget->isVisible();
  widget->setWindowFlags(flags);  // hides a shown window
  if (shown) widget->show();
}

int32_t Window::Impl::ClampedWidth(int32_t value) const {
  if (min_width > max_width) return value;
  return std::clamp(value, min_width, max_width);
}

int32_t Window::Impl::ClampedHeight(int32_t value) const {
  if (min_height > max_height) return value;
  return std::clamp(value, min_height, max_height);
}

void Window::Impl::ApplySize() {
  width = ClampedWidth(width);
  height = ClampedHeight(height);
  if (!widget) return;
  // The limits may resize the widget on the way; only the size set at the end counts.
  applying_size = true;
  const int menu_height = widget->MenuHeight();
  const int total_height = ToWidgetSize(int64_t{height} + menu_height);
  if (resizeable) {
    widget->setMinimumSize(ToWidgetSize(min_width),
                           ToWidgetSize(int64_t{min_height} + menu_height));
    widget->setMaximumSize(ToWidgetSize(max_width),
                           ToWidgetSize(int64_t{max_height} + menu_height));
  } else {
    widget->setFixedSize(ToWidgetSize(width), total_height);
  }
  widget->resize(ToWidgetSize(width), total_height);
  applying_size = false;
  widget->Arrange();
  PlaceControls();
}

void Window::Impl::ContentResized(QSize size) {
  if (applying_size) return;
  if (size.width() == width && size.height() == height) return;
  width = size.width();
  height = size.height();
  PlaceControls();
}

void Window::Impl::ApplyBackground() {
  if (!widget) return;
  QWidget* content = widget->Content();
  if (!has_back_color) {
    content->setAutoFillBackground(false);
    content->setPalette(QPalette());
    return;
  }
  QPalette palette = content->palette();
  palette.setColor(QPalette::Window, QColor(back_color.red, back_color.green, back_color.blue));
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
  widget->SetMenuBarShown(menu_bar_visible);
  widget->SetMenuBar(menu_bar ? BuildMenuBar(*menu_bar, widget.get()) : nullptr);
}

void Window::Impl::ApplyFullScreen() {
  if (!widget || !widget->isVisible()) return;
  if (full_screen) {
    widget->showFullScreen();
  } else if (widget->isFullScreen()) {
    widget->showNormal();
  }
}

void Window::Impl::PlaceControls() {
  for (const std::weak_ptr<RectControl>& weak : adopted) {
    if (std::shared_ptr<RectControl> control = weak.lock()) control->impl().Place();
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
    if (!control || !control->impl().tab_stop) continue;
    if (QWidget* target = control->impl().FocusTarget()) {
      stops.push_back({control->impl().tab_index, target});
    }
  }
  std::stable_sort(stops.begin(), stops.end(),
                   [](const Stop& a, const Stop& b) { return a.tab_index < b.tab_index; });
  std::vector<QWidget*> targets;
  for (const Stop& stop : stops) targets.push_back(stop.target);
  return targets;
}

void Window::Impl::ApplyTabOrder() {
  const std::vector<QWidget*> stops = TabStops();
  for (size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1], stops[i]);
}

void Window::Impl::ControlChanged() {
  PlaceControls();
  if (constructed) ApplyTabOrder();
}

void Window::Impl::Show() {
  if (!widget) return;
  if (full_screen) {
    widget->showFullScreen();
  } else {
    widget->show();
  }
}

void Window::Impl::Closed() {
  // The runtime's reference may be the last one: it goes only when this function is done.
  std::shared_ptr<Window> keep = open ? open_windows::Remove(&self) : nullptr;
  open = false;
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

const ClassInfo& Window::StaticClass() {
  using W = Window;
  static const ClassInfo info("Window", &Object::StaticClass(),
                              {
                                  Int32Property<W>("Placement", &W::SetPlacement),
                                  Int32Property<W>("Width", &W::SetWidth),
                                  Int32Property<W>("Height", &W::SetHeight),
                                  Int32Property<W>("MinWidth", &W::SetMinWidth),
                                  Int32Property<W>("MinHeight", &W::SetMinHeight),
                                  Int32Property<W>("MaxWidth", &W::SetMaxWidth),
                                  Int32Property<W>("MaxHeight", &W::SetMaxHeight),
                                  Int32Property<W>("Frame", &W::SetFrame),
                                  BooleanProperty<W>("Composite", &W::SetComposite),
                                  BooleanProperty<W>("HasBackColor", &W::SetHasBackColor),
                                  ColorProperty<W>("BackColor", &W::SetBackColor),
                                  StringProperty<W>("Title", &W::SetTitle),
                                  BooleanProperty<W>("Visible", &W::SetVisible),
                                  BooleanProperty<W>("FullScreen", &W::SetFullScreen),
                                  BooleanProperty<W>("MenuBarVisible", &W::SetMenuBarVisible),
                                  BooleanProperty<W>("CloseButton", &W::SetCloseButton),
                                  BooleanProperty<W>("Resizeable", &W::SetResizeable),
                                  BooleanProperty<W>("LiveResize", &W::SetLiveResize),
                                  BooleanProperty<W>("MaximizeButton", &W::SetMaximizeButton),
                                  BooleanProperty<W>("MinimizeButton", &W::SetMinimizeButton),
                                  BooleanProperty<W>("FullScreenButton", &W::SetFullScreenButton),
                                  Int32Property<W>("MacProcId", &W::SetMacProcId),
                              });
  return info;
}

void Window::CheckUIThread(const char* operation) const { CheckMainThread(operation); }

void Window::Constructor() {
  CheckUIThread("Window.Constructor");
  std::shared_ptr<Window> self = std::static_pointer_cast<Window>(weak_from_this().lock());
  if (!self) {
    throw RuntimeException("Window.Constructor: a window of class \"" + Class().Name() +
                           "\" must be held by a std::shared_ptr");
  }
  if (impl_->open || impl_->constructed) {
    throw RuntimeException("Window.Constructor: the window of class \"" + Class().Name() +
                           "\" has already been built");
  }
  impl_->Widget();
  impl_->open = true;
  open_windows::Add(self);

  // Shown only once its controls exist; an exception leaves it built as far as it got.
  struct Constructing {
    Impl& impl;
    explicit Constructing(Impl& i) : impl(i) { impl.constructing = true; }
    ~Constructing() { impl.constructing = false; }
  } constructing(*impl_);
  Layout();
  CreateControls();
  impl_->constructed = true;
  impl_->ApplyTabOrder();
  if (impl_->visible) impl_->Show();
}

void Window::Close() {
  CheckUIThread("Window.Close");
  // Holds the window while it closes: the runtime's reference goes in the middle of it.
  std::shared_ptr<Object> keep = weak_from_this().lock();
  if (impl_->widget) impl_->widget->close();
  impl_->Closed();
}

bool Window::IsOpen() const {
  CheckUIThread("Window.IsOpen");
  return impl_->open;
}

void Window::AdoptControl(RectControl& control) {
  std::shared_ptr<Window> self = std::static_pointer_cast<Window>(weak_from_this().lock());
  RectControl::Impl& part = control.impl();
  part.owner = self;
  part.container_then = impl_->ContentBox();
  if (!self) return;
  impl_->adopted.push_back(std::static_pointer_cast<RectControl>(control.weak_from_this().lock()));
}

void Window::AddControl(const std::string& name, std::shared_ptr<Object> control) {
  CheckUIThread("Window.AddControl");
  if (!control) {
    throw NilObjectException("Window.AddControl: the control \"" + name + "\" is nil");
  }
  std::shared_ptr<Window> self = std::static_pointer_cast<Window>(weak_from_this().lock());
  if (auto* child = dynamic_cast<PaneChild*>(control.get())) child->SetWindow(self);
  if (auto* rect = dynamic_cast<RectControl*>(control.get())) {
    if (rect->impl().owner.expired() && rect->impl().widget == nullptr) AdoptControl(*rect);
  }
  impl_->controls.emplace_back(name, std::move(control));
}

std::shared_ptr<Object> Window::ControlByName(std::string_view name) const {
  CheckUIThread("Window.ControlByName");
  for (auto it = impl_->controls.rbegin(); it != impl_->controls.rend(); ++it) {
    if (it->first == name) return it->second;
  }
  return nullptr;
}

std::shared_ptr<MenuBar> Window::MenuBar() const {
  CheckUIThread("Window.MenuBar");
  return impl_->menu_bar;
}

void Window::SetMenuBar(std::shared_ptr<::MenuBar> bar) {
  CheckUIThread("Window.MenuBar");
  impl_->menu_bar = std::move(bar);
  impl_->ApplyMenuBar();
  impl_->ApplySize();
}

std::shared_ptr<MouseCursor> Window::MouseCursor() const {
  CheckUIThread("Window.MouseCursor");
  return impl_->cursor;
}

void Window::SetMouseCursor(std::shared_ptr<::MouseCursor> cursor) {
  CheckUIThread("Window.MouseCursor");
  impl_->cursor = std::move(cursor);
  impl_->ApplyCursor();
}

// --- designed properties ---------------------------------------------------------------------

int32_t Window::Placement() const {
  CheckUIThread("Window.Placement");
  return impl_->placement;
}
void Window::SetPlacement(int32_t value) {
  CheckUIThread("Window.Placement");
  impl_->placement = value;
}

int32_t Window::Width() const {
  CheckUIThread("Window.Width");
  return impl_->width;
}
void Window::SetWidth(int32_t value) {
  CheckUIThread("Window.Width");
  impl_->width = value;
  impl_->ApplySize();
}

int32_t Window::Height() const {
  CheckUIThread("Window.Height");
  return impl_->height;
}
void Window::SetHeight(int32_t value) {
  CheckUIThread("Window.Height");
  impl_->height = value;
  impl_->ApplySize();
}

int32_t Window::MinWidth() const {
  CheckUIThread("Window.MinWidth");
  return impl_->min_width;
}
void Window::SetMinWidth(int32_t value) {
  CheckUIThread("Window.MinWidth");
  impl_->min_width = value;
  impl_->ApplySize();
}

int32_t Window::MinHeight() const {
  CheckUIThread("Window.MinHeight");
  return impl_->min_height;
}
void Window::SetMinHeight(int32_t value) {
  CheckUIThread("Window.MinHeight");
  impl_->min_height = value;
  impl_->ApplySize();
}

int32_t Window::MaxWidth() const {
  CheckUIThread("Window.MaxWidth");
  return impl_->max_width;
}
void Window::SetMaxWidth(int32_t value) {
  CheckUIThread("Window.MaxWidth");
  impl_->max_width = value;
  impl_->ApplySize();
}

int32_t Window::MaxHeight() const {
  CheckUIThread("Window.MaxHeight");
  return impl_->max_height;
}
void Window::SetMaxHeight(int32_t value) {
  CheckUIThread("Window.MaxHeight");
  impl_->max_height = value;
  impl_->ApplySize();
}

int32_t Window::Frame() const {
  CheckUIThread("Window.Frame");
  return impl_->frame;
}
void Window::SetFrame(int32_t value) {
  CheckUIThread("Window.Frame");
  impl_->frame = value;
}

bool Window::Composite() const {
  CheckUIThread("Window.Composite");
  return impl_->composite;
}
void Window::SetComposite(bool value) {
  CheckUIThread("Window.Composite");
  impl_->composite = value;
}

bool Window::HasBackColor() const {
  CheckUIThread("Window.HasBackColor");
  return impl_->has_back_color;
}
void Window::SetHasBackColor(bool value) {
  CheckUIThread("Window.HasBackColor");
  impl_->has_back_color = value;
  impl_->ApplyBackground();
}

Color Window::BackColor() const {
  CheckUIThread("Window.BackColor");
  return impl_->back_color;
}
void Window::SetBackColor(Color value) {
  CheckUIThread("Window.BackColor");
  impl_->back_color = value;
  impl_->ApplyBackground();
}

std::string Window::Title() const {
  CheckUIThread("Window.Title");
  return impl_->title;
}
void Window::SetTitle(const std::string& value) {
  CheckUIThread("Window.Title");
  impl_->title = value;
  impl_->ApplyTitle();
}

bool Window::Visible() const {
  CheckUIThread("Window.Visible");
  return impl_->visible;
}
void Window::SetVisible(bool value) {
  CheckUIThread("Window.Visible");
  impl_->visible = value;
  // While it is being built the window shows only at the end of Constructor.
  if (!impl_->constructed || !impl_->widget) return;
  if (value) {
    impl_->Show();
  } else {
    impl_->widget->hide();
  }
}

bool Window::FullScreen() const {
  CheckUIThread("Window.FullScreen");
  return impl_->full_screen;
}
void Window::SetFullScreen(bool value) {
  CheckUIThread("Window.FullScreen");
  impl_->full_screen = value;
  impl_->ApplyFullScreen();
}

bool Window::MenuBarVisible() const {
  CheckUIThread("Window.MenuBarVisible");
  return impl_->menu_bar_visible;
}
void Window::SetMenuBarVisible(bool value) {
  CheckUIThread("Window.MenuBarVisible");
  impl_->menu_bar_visible = value;
  if (!impl_->widget) return;
  impl_->widget->SetMenuBarShown(value);
  impl_->ApplySize();
}

bool Window::CloseButton() const {
  CheckUIThread("Window.CloseButton");
  return impl_->close_button;
}
void Window::SetCloseButton(bool value) {
  CheckUIThread("Window.CloseButton");
  impl_->close_button = value;
  impl_->ApplyFlags();
}

bool Window::Resizeable() const {
  CheckUIThread("Window.Resizeable");
  return impl_->resizeable;
}
void Window::SetResizeable(bool value) {
  CheckUIThread("Window.Resizeable");
  impl_->resizeable = value;
  impl_->ApplyFlags();
  impl_->ApplySize();
}

bool Window::LiveResize() const {
  CheckUIThread("Window.LiveResize");
  return impl_->live_resize;
}
void Window::SetLiveResize(bool value) {
  CheckUIThread("Window.LiveResize");
  impl_->live_resize = value;
}

bool Window::MaximizeButton() const {
  CheckUIThread("Window.MaximizeButton");
  return impl_->maximize_button;
}
void Window::SetMaximizeButton(bool value) {
  CheckUIThread("Window.MaximizeButton");
  impl_->maximize_button = value;
  impl_->ApplyFlags();
}

bool Window::MinimizeButton() const {
  CheckUIThread("Window.MinimizeButton");
  return impl_->minimize_button;
}
void Window::SetMinimizeButton(bool value) {
  CheckUIThread("Window.MinimizeButton");
  impl_->minimize_button = value;
  impl_->ApplyFlags();
}

bool Window::FullScreenButton() const {
  CheckUIThread("Window.FullScreenButton");
  return impl_->full_screen_button;
}
void Window::SetFullScreenButton(bool value) {
  CheckUIThread("Window.FullScreenButton");
  impl_->full_screen_button = value;
  impl_->ApplyFlags();
}

int32_t Window::MacProcId() const {
  CheckUIThread("Window.MacProcId");
  return impl_->mac_proc_id;
}
void Window::SetMacProcId(int32_t value) {
  CheckUIThread("Window.MacProcId");
  impl_->mac_proc_id = value;
}
