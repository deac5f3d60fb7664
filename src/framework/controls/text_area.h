// A text area. Text returns exactly the String last assigned (bytes, UTF-8 by convention);
// the area shows it decoded as UTF-8, with U+FFFD for bytes that are not. When the user edits
// an area that is not read-only, Text is what the area then shows, as UTF-8. A text handed
// over as a SharedText is kept as that buffer, not copied: a large result exists once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/controls/properties.h"
#include "framework/controls/rect_control.h"
#include "framework/core/color.h"
#include "framework/core/shared_string.h"

// The designed settings of a text area, rows as properties.h reads them. Text() is valid until
// the text next changes.
#define TEXT_AREA_PROPERTIES(SETTING, OWN, PLAIN)                \
  PLAIN(double, LineSpacing, 1.0)                                \
  SETTING(bool, Border, true, ApplyBorder)                       \
  SETTING(bool, MultiLine, true, StoredOnly)                     \
  SETTING(bool, ScrollBarHorizontal, false, ApplyLineWrap)       \
  SETTING(bool, ScrollBarVertical, true, ApplyVerticalScrollBar) \
  SETTING(bool, Styled, false, StoredOnly)                       \
  SETTING(bool, UseFocusRing, true, StoredOnly)                  \
  SETTING(Color, TextColor, (Color{0, 0, 0}), ApplyColors)       \
  SETTING(Color, BackColor, (Color{255, 255, 255}), ApplyColors) \
  SETTING(std::string, Format, "", StoredOnly)                   \
  SETTING(bool, HideSelection, true, ApplyHideSelection)         \
  OWN(std::string, Text)                                         \
  SETTING(std::string, Mask, "", StoredOnly)                     \
  SETTING(bool, ReadOnly, false, ApplyReadOnly)                  \
  SETTING(int32_t, LimitText, 0, StoredOnly)                     \
  SETTING(bool, AcceptTabs, false, ApplyAcceptTabs)              \
  SETTING(int32_t, Alignment, 0, StoredOnly)                     \
  SETTING(bool, AutomaticallyCheckSpelling, false, StoredOnly)   \
  DATA_BINDING_SETTINGS(SETTING)

class TextArea : public Subclass<TextArea, RectControl> {
 public:
  PROPERTY_CLASS_MEMBERS(TEXT_AREA_PROPERTIES)

  TextArea();

  // Text, keeping the shared buffer itself; null stands for "".
  void SetText(SharedText value);

  struct Impl;  // the toolkit side (framework/qt), which extends RectControl's

 private:
  Settings settings_;
  SharedText text_ = std::make_shared<const std::string>();  // never null; shared with the view
};
