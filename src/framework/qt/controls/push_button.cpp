// PushButton: a QPushButton whose click presses the button.
#include "framework/controls/push_button.h"

#include <QPointer>
#include <QPushButton>

#include "framework/controls/property_definitions.h"
#include "framework/qt/controls/rect_control.h"
#include "framework/runtime/runtime.h"

struct PushButton::Impl final : RectControl::Impl {
  QWidget* MakeWidget(QWidget* parent) override {
    auto* made = new QPushButton(parent);  // owned by `parent`
    // Set before Apply, which returns at once while view is null.
    view = made;
    Apply();
    // The click handler holds the button weakly, so the widget does not keep the control alive;
    // with the widget as its context, the connection ends with it.
    std::weak_ptr<PushButton> weak = SharedFrom(&button());
    QObject::connect(made, &QPushButton::clicked, made, [weak] {
      if (std::shared_ptr<PushButton> pressed = weak.lock()) pressed->Push();
    });
    return made;
  }
  QWidget* FocusTarget() const override { return widget; }

  // The cast holds because this Impl is made by PushButton's constructor, and self is the control
  // being constructed.
  PushButton& button() const { return static_cast<PushButton&>(*self); }

  // Shows every setting of the button.
  void Apply() {
    if (view == nullptr) return;
    const Settings& s = button().settings_;
    view->setText(QString::fromStdString(s.Caption));
    view->setAutoDefault(s.Default);
    view->setDefault(s.Default);
  }

  QPointer<QPushButton> view;
};

DEFINE_CONTROL_KIND(PushButton, PUSH_BUTTON_PROPERTIES)

#define PUSH_BUTTON_SETTING(Type, Name, initial, after) \
  DEFINE_SETTING_ACCESSORS(PushButton, Type, Name, after)
PUSH_BUTTON_PROPERTIES(PUSH_BUTTON_SETTING, SKIP_OWN, SKIP_PLAIN)

void PushButton::Push() {
  CheckMainThread("PushButton.Push");
  // Keeps the button alive while its handlers run, even if one of them drops the last other
  // reference.
  std::shared_ptr<PushButton> self = std::static_pointer_cast<PushButton>(weak_from_this().lock());
  CallProgramCode([this, &self] { Action.Raise(self); });
}
