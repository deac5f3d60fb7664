// The toolkit side of a TextArea: its view, which shares the area's bytes, and the Apply
// functions that give the view the area's settings.
#pragma once

#include <memory>

#include "framework/controls/text_area.h"
#include "framework/qt/controls/rect_control.h"
#include "framework/qt/controls/text_view.h"

struct TextArea::Impl final : RectControl::Impl {
  QWidget* MakeWidget(QWidget* parent) override;
  QWidget* FocusTarget() const override { return view ? view->FocusWidget() : nullptr; }

  TextArea& area() const { return static_cast<TextArea&>(*self); }
  // The area's own settings; RectControl::Impl::settings() are those it has as a control.
  const Settings& settings() const { return area().settings_; }
  void ApplyText();
  void ApplyBorder();
  void ApplyLineWrap();
  void ApplyVerticalScrollBar();
  void ApplyColors();
  void ApplyHideSelection();
  void ApplyReadOnly();
  void ApplyAcceptTabs();

  std::unique_ptr<TextView> view;  // made with the widget
};
