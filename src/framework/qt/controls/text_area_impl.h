// The toolkit side of a TextArea: the bytes it holds (shared with its view), its settings and
// its view.
#pragma once

#include <memory>
#include <string>

#include "framework/controls/text_area.h"
#include "framework/core/color.h"
#include "framework/qt/controls/rect_control_impl.h"
#include "framework/qt/controls/text_view.h"

struct TextArea::AreaImpl final : ControlKind {
  explicit AreaImpl(TextArea& area) : owner(area) {}

  QWidget* MakeWidget(QWidget* parent) override;
  QWidget* FocusTarget(QWidget*) override { return view ? view->FocusWidget() : nullptr; }
  // Gives the view every setting the area holds.
  void ApplyAll();
  void ApplyColors();
  void ApplyReadOnly();

  TextArea& owner;
  std::unique_ptr<TextView> view;  // made with the widget

  SharedText bytes = std::make_shared<const std::string>();  // never null
  double line_spacing = 1.0;
  bool border = true;
  bool multi_line = true;
  bool scroll_bar_horizontal = false;
  bool scroll_bar_vertical = true;
  bool styled = false;
  bool use_focus_ring = true;
  Color text_color{0, 0, 0};
  Color back_color{255, 255, 255};
  std::string format;
  bool hide_selection = true;
  std::string mask;
  bool read_only = false;
  int32_t limit_text = 0;
  bool accept_tabs = false;
  int32_t alignment = 0;
  bool automatically_check_spelling = false;
  std::string data_source;
  std::string data_field;
};
