// A tab panel whose pages hold the controls that name it as their InitialParent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/controls/properties.h"
#include "framework/controls/rect_control.h"

// The designed settings of a tab panel, rows as properties.h reads them. TabDefinition holds
// the captions of the tabs, separated by carriage returns; Value is the selected tab, 0-based.
#define TAB_PANEL_PROPERTIES(SETTING, OWN, PLAIN)    \
  SETTING(std::string, TabDefinition, "", ApplyTabs) \
  SETTING(bool, SmallTabs, false, StoredOnly)        \
  SETTING(int32_t, Value, 0, ApplyValue)

class TabPanel : public Subclass<TabPanel, RectControl> {
 public:
  PROPERTY_CLASS_MEMBERS(TAB_PANEL_PROPERTIES)

  TabPanel();
  int32_t PanelCount() const;

  struct Impl;  // the toolkit side (framework/qt), which extends RectControl's

 private:
  Settings settings_;
};
