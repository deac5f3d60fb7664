// PushButton: a QPushButton whose click presses the button.
#include "framework/controls/push_button.h"

#include <QPointer>
#include <QPushButton>

#include "framework/qt/controls/rect_control_impl.h"
#include "framework/runtime/runtime.h"

struct PushButton::ButtonImpl final : ControlKind {
  explicit ButtonImpl(PushButton& button) : owner(button) {}

  QWidget* MakeWidget(QWidget* parent) override {
    auto* made = new QPushButton(parent);  // owned by `parent`
    view = made;
    Apply();
    std::weak_ptr<PushButton> weak = SharedFrom(&owner);
    QObject::connect(made, &QPushButton::clicked, made, [weak] {
      if (std::shared_ptr<PushButton> button = weak.lock()) button->Push();
    });
    return made;
  }

  void Apply() {
    if (view == nullptr) return;
    view->setText(FromUtf8(caption));
    view->setAutoDefault(is_default);
    view->setDefault(is_default);
  }

  PushButton& owner;
  QPointer<QPushButton> view;
  std::string caption;
  bool is_default = false;
  bool cancel = false;
  int32_t button_style = 0;
};

PushButton::PushButton() : button_(std::make_unique<ButtonImpl>(*this)) {
  impl().kind = button_.get();
}

PushButton::~PushButton() { impl().kind = nullptr; }

const ClassInfo& PushButton::StaticClass() {
  using B = PushButton;
  static const ClassInfo info("PushButton", &RectControl::StaticClass(),
                              {
                                  StringProperty<B>("Caption", &B::SetCaption),
                                  BooleanProperty<B>("Default", &B::SetDefault),
                                  BooleanProperty<B>("Cancel", &B::SetCancel),
                                  Int32Property<B>("ButtonStyle", &B::SetButtonStyle),
                              });
  return info;
}

std::string PushButton::Caption() const {
  CheckUIThread("PushButton.Caption");
  return button_->caption;
}
void PushButton::SetCaption(const std::string& value) {
  CheckUIThread("PushButton.Caption");
  button_->caption = value;
  button_->Apply();
}

bool PushButton::Default() const {
  CheckUIThread("PushButton.Default");
  return button_->is_default;
}
void PushButton::SetDefault(bool value) {
  CheckUIThread("PushButton.Default");
  button_->is_default = value;
  button_->Apply();
}

bool PushButton::Cancel() const {
  CheckUIThread("PushButton.Cancel");
  return button_->cancel;
}
void PushButton::SetCancel(bool value) {
  CheckUIThread("PushButton.Cancel");
  button_->cancel = value;
}

int32_t PushButton::ButtonStyle() const {
  CheckUIThread("PushButton.ButtonStyle");
  return button_->button_style;
}
void PushButton::SetButtonStyle(int32_t value) {
  CheckUIThread("PushButton.ButtonStyle");
  button_->button_style = value;
}

void PushButton::Push() {
  CheckUIThread("PushButton.Push");
  std::shared_ptr<PushButton> self = std::static_pointer_cast<PushButton>(weak_from_this().lock());
  CallProgramCode([this, &self] { Action.Raise(self); });
}
