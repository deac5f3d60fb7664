// A tab panel whose pages hold the controls that name it as their InitialParent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/controls/rect_control.h"

class TabPanel : public RectControl {
 public:
  TabPanel();
  ~TabPanel() override;

  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

  // The captions of the tabs, separated by carriage returns.
  std::string TabDefinition() const;
  void SetTabDefinition(const std::string& value);
  bool SmallTabs() const;
  void SetSmallTabs(bool value);
  // The selected tab, 0-based.
  int32_t Value() const;
  void SetValue(int32_t value);
  int32_t PanelCount() const;

  struct PanelImpl;  // the toolkit side (framework/qt)

 private:
  std::unique_ptr<PanelImpl> panel_;
};
