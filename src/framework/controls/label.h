// A text label. MouseEnter, MouseExit and MouseDown (with the press's position; the handler
// answers whether it takes the press) are raised on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/controls/rect_control.h"
#include "framework/core/color.h"
#include "framework/core/event.h"

class Label : public RectControl {
 public:
  Label();
  ~Label() override;

  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

  Event<void(const std::shared_ptr<Label>&)> MouseEnter;
  Event<void(const std::shared_ptr<Label>&)> MouseExit;
  Event<bool(const std::shared_ptr<Label>&, int32_t, int32_t)> MouseDown;

  std::string Text() const;
  void SetText(const std::string& value);
  int32_t TextAlign() const;  // 0 left, 1 centre, 2 right
  void SetTextAlign(int32_t value);
  Color TextColor() const;
  void SetTextColor(Color value);
  bool MultiLine() const;
  void SetMultiLine(bool value);
  bool Selectable() const;
  void SetSelectable(bool value);
  bool Transparent() const;
  void SetTransparent(bool value);
  std::string DataSource() const;
  void SetDataSource(const std::string& value);
  std::string DataField() const;
  void SetDataField(const std::string& value);

  struct LabelImpl;  // the toolkit side (framework/qt)

 private:
  std::unique_ptr<LabelImpl> label_;
};
