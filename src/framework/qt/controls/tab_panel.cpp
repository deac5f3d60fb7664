// TabPanel: a TabPanelWidget whose tabs come from TabDefinition and whose selected tab is Value.
#include "framework/controls/tab_panel.h"

#include <QStringList>

#include "framework/controls/property_definitions.h"
#include "framework/core/exceptions.h"
#include "framework/qt/controls/rect_control.h"
#include "framework/qt/controls/tab_panel_widget.h"

namespace {

// Splits at carriage returns and keeps empty captions: "One\rTwo\r" gives three tabs, the last
// without a caption. The empty definition is handled first because split would turn it into one
// empty caption instead of no tabs.
QStringList Captions(const std::string& definition) {
  if (definition.empty()) return {};
  return QString::fromStdString(definition).split(QLatin1Char('\r'), Qt::KeepEmptyParts);
}

}  // namespace

struct TabPanel::Impl final : RectControl::Impl {
  QWidget* MakeWidget(QWidget* parent) override {
    auto* made = new TabPanelWidget(parent);  // owned by `parent`
    view = made;
    const Settings& s = panel().settings_;
    made->SetTabs(Captions(s.TabDefinition));
    // Value can lie beyond the tabs, since ApplyValue takes any non-negative one while there are
    // none; the first tab, selected by SetTabs, then stays.
    if (s.Value >= 0 && s.Value < made->Bar()->count()) made->Select(s.Value);
    // The callback holds the panel weakly, so the widget does not keep it alive and a late tab
    // change finds nothing to update.
    std::weak_ptr<TabPanel> weak = SharedFrom(&panel());
    made->selected = [weak](int index) {
      if (std::shared_ptr<TabPanel> picked = weak.lock()) picked->settings_.Value = index;
    };
    return made;
  }
  QWidget* FocusTarget() const override { return view != nullptr ? view->Bar() : nullptr; }
  void Placed() override {
    if (view != nullptr) view->Arrange();
  }

  TabPanel& panel() const { return static_cast<TabPanel&>(*self); }

  void ApplyTabs() {
    if (view == nullptr) return;
    view->SetTabs(Captions(panel().settings_.TabDefinition));
    // SetTabs blocks the bar's signals, so the callback does not run and Value is copied here: 0,
    // or -1 when no tabs are left.
    panel().settings_.Value = view->Selected();
    Changed();  // the bar's height may differ
  }

  // A Value that is no tab is refused.
  void ApplyValue() {
    const int32_t value = panel().settings_.Value;
    const int32_t count = panel().PanelCount();
    // With three tabs 0 to 2 pass; with no tabs yet, any non-negative value does.
    if (value < 0 || (count > 0 && value >= count)) {
      throw RuntimeException("TabPanel.Value: " + std::to_string(value) + " is not a tab of " +
                             Describe() + ", which has " + std::to_string(count));
    }
    if (view != nullptr) view->Select(value);
  }

  // Becomes null when Qt deletes the widget, hence the null checks before each use.
  QPointer<TabPanelWidget> view;
};

DEFINE_CONTROL_KIND(TabPanel, TAB_PANEL_PROPERTIES)

#define TAB_PANEL_SETTING(Type, Name, initial, after) \
  DEFINE_SETTING_ACCESSORS(TabPanel, Type, Name, after)
TAB_PANEL_PROPERTIES(TAB_PANEL_SETTING, SKIP_OWN, SKIP_PLAIN)

int32_t TabPanel::PanelCount() const {
  CheckMainThread("TabPanel.PanelCount");
  return static_cast<int32_t>(Captions(settings_.TabDefinition).size());
}
