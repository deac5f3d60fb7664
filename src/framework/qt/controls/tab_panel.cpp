// TabPanel: a TabPanelWidget whose tabs come from TabDefinition and whose selected tab is Value.
#include "framework/controls/tab_panel.h"

#include <QStringList>

#include "framework/core/exceptions.h"
#include "framework/qt/controls/rect_control_impl.h"
#include "framework/qt/controls/tab_panel_widget.h"

namespace {

QStringList Captions(const std::string& definition) {
  if (definition.empty()) return {};
  return FromUtf8(definition).split(QLatin1Char('\r'), Qt::KeepEmptyParts);
}

}  // namespace

struct TabPanel::PanelImpl final : ControlKind {
  explicit PanelImpl(TabPanel& panel) : owner(panel) {}

  QWidget* MakeWidget(QWidget* parent) override {
    auto* made = new TabPanelWidget(parent);  // owned by `parent`
    view = made;
    made->SetTabs(Captions(definition));
    if (value >= 0 && value < made->Bar()->count()) made->Select(value);
    std::weak_ptr<TabPanel> weak = SharedFrom(&owner);
    made->selected = [weak](int index) {
      if (std::shared_ptr<TabPanel> panel = weak.lock()) panel->panel_->value = index;
    };
    return made;
  }
  QWidget* FocusTarget(QWidget*) override { return view != nullptr ? view->Bar() : nullptr; }
  void Placed() override {
    if (view != nullptr) view->Arrange();
  }

  TabPanel& owner;
  QPointer<TabPanelWidget> view;
  std::string definition;
  bool small_tabs = false;
  int32_t value = 0;
};

TabPanel::TabPanel() : panel_(std::make_unique<PanelImpl>(*this)) { impl().kind = panel_.get(); }

TabPanel::~TabPanel() { impl().kind = nullptr; }

const ClassInfo& TabPanel::StaticClass() {
  using P = TabPanel;
  static const ClassInfo info("TabPanel", &RectControl::StaticClass(),
                              {
                                  StringProperty<P>("TabDefinition", &P::SetTabDefinition),
                                  BooleanProperty<P>("SmallTabs", &P::SetSmallTabs),
                                  Int32Property<P>("Value", &P::SetValue),
                              });
  return info;
}

std::string TabPanel::TabDefinition() const {
  CheckUIThread("TabPanel.TabDefinition");
  return panel_->definition;
}

void TabPanel::SetTabDefinition(const std::string& value) {
  CheckUIThread("TabPanel.TabDefinition");
  panel_->definition = value;
  if (panel_->view == nullptr) return;
  panel_->view->SetTabs(Captions(value));
  panel_->value = panel_->view->Selected();
  impl().Changed();  // the bar's height may differ
}

bool TabPanel::SmallTabs() const {
  CheckUIThread("TabPanel.SmallTabs");
  return panel_->small_tabs;
}

void TabPanel::SetSmallTabs(bool value) {
  CheckUIThread("TabPanel.SmallTabs");
  panel_->small_tabs = value;
}

int32_t TabPanel::Value() const {
  CheckUIThread("TabPanel.Value");
  return panel_->value;
}

void TabPanel::SetValue(int32_t value) {
  CheckUIThread("TabPanel.Value");
  const int32_t count = PanelCount();
  if (value < 0 || (count > 0 && value >= count)) {
    throw RuntimeException("TabPanel.Value: " + std::to_string(value) + " is not a tab of " +
                           impl().Describe() + ", which has " + std::to_string(count));
  }
  panel_->value = value;
  if (panel_->view != nullptr) panel_->view->Select(value);
}

int32_t TabPanel::PanelCount() const {
  CheckUIThread("TabPanel.PanelCount");
  return static_cast<int32_t>(Captions(panel_->definition).size());
}
