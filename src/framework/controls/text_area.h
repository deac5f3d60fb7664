// A text area. Text returns exactly the String last assigned (bytes, UTF-8 by convention);
// the area shows it decoded as UTF-8, with U+FFFD for bytes that are not. When the user edits
// an area that is not read-only, Text is what the area then shows, as UTF-8. A text handed
// over as a SharedText is kept as that buffer, not copied: a large result exists once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/controls/rect_control.h"
#include "framework/core/color.h"
#include "framework/core/shared_string.h"

class TextArea : public RectControl {
 public:
  TextArea();
  ~TextArea() override;

  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

  // The text itself, valid until the text next changes.
  const std::string& Text() const;
  void SetText(const std::string& value);
  // The same, keeping the shared buffer itself; null stands for "".
  void SetText(SharedText value);

  double LineSpacing() const;
  void SetLineSpacing(double value);
  bool Border() const;
  void SetBorder(bool value);
  bool MultiLine() const;
  void SetMultiLine(bool value);
  bool ScrollBarHorizontal() const;
  void SetScrollBarHorizontal(bool value);
  bool ScrollBarVertical() const;
  void SetScrollBarVertical(bool value);
  bool Styled() const;
  void SetStyled(bool value);
  bool UseFocusRing() const;
  void SetUseFocusRing(bool value);
  Color TextColor() const;
  void SetTextColor(Color value);
  Color BackColor() const;
  void SetBackColor(Color value);
  std::string Format() const;
  void SetFormat(const std::string& value);
  bool HideSelection() const;
  void SetHideSelection(bool value);
  std::string Mask() const;
  void SetMask(const std::string& value);
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  int32_t LimitText() const;
  void SetLimitText(int32_t value);
  bool AcceptTabs() const;
  void SetAcceptTabs(bool value);
  int32_t Alignment() const;
  void SetAlignment(int32_t value);
  bool AutomaticallyCheckSpelling() const;
  void SetAutomaticallyCheckSpelling(bool value);
  std::string DataSource() const;
  void SetDataSource(const std::string& value);
  std::string DataField() const;
  void SetDataField(const std::string& value);

  struct AreaImpl;  // the toolkit side (framework/qt)
  AreaImpl& area() const { return *area_; }

 private:
  std::unique_ptr<AreaImpl> area_;
};
