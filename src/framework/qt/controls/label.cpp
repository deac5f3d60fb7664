// Label: a LabelWidget showing plain text, raising the mouse events through the runtime's guard.
#include "framework/controls/label.h"

#include <QPalette>
#include <QPointer>

#include "framework/qt/controls/label_widget.h"
#include "framework/qt/controls/rect_control_impl.h"
#include "framework/runtime/runtime.h"

namespace {

Qt::Alignment AlignmentOf(int32_t textAlign) {
  switch (textAlign) {
    case 1:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case 2:
      return Qt::AlignRight | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// One line: every line break shows as a blank.
QString OneLine(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

}  // namespace

struct Label::LabelImpl final : ControlKind {
  explicit LabelImpl(Label& label) : owner(label) {}

  QWidget* MakeWidget(QWidget* parent) override {
    auto* made = new LabelWidget(parent);  // owned by `parent`
    view = made;
    made->setTextFormat(Qt::PlainText);
    Apply();
    std::weak_ptr<Label> weak = SharedFrom(&owner);
    made->entered = [weak] {
      if (std::shared_ptr<Label> label = weak.lock()) {
        CallProgramCode([&label] { label->MouseEnter.Raise(label); });
      }
    };
    made->left = [weak] {
      if (std::shared_ptr<Label> label = weak.lock()) {
        CallProgramCode([&label] { label->MouseExit.Raise(label); });
      }
    };
    made->pressed = [weak](int x, int y) {
      if (std::shared_ptr<Label> label = weak.lock()) {
        // The handler's answer (whether it takes the press) changes nothing here.
        CallProgramCode([&label, x, y] { static_cast<void>(label->MouseDown.Raise(label, x, y)); });
      }
    };
    return made;
  }

  // A label never takes the keyboard focus.
  QWidget* FocusTarget(QWidget*) override { return nullptr; }

  void Apply() {
    if (view == nullptr) return;
    const QString shown = FromUtf8(text);
    view->setText(multi_line ? shown : OneLine(shown));
    view->setWordWrap(multi_line);
    view->setAlignment(AlignmentOf(text_align));
    view->setTextInteractionFlags(selectable
                                      ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                      : Qt::NoTextInteraction);
    view->setAutoFillBackground(!transparent);
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText,
                     QColor(text_color.red, text_color.green, text_color.blue));
    view->setPalette(palette);
  }

  Label& owner;
  QPointer<LabelWidget> view;
  std::string text;
  int32_t text_align = 0;
  Color text_color{0, 0, 0};
  bool multi_line = false;
  bool selectable = false;
  bool transparent = true;
  std::string data_source;
  std::string data_field;
};

Label::Label() : label_(std::make_unique<LabelImpl>(*this)) { impl().kind = label_.get(); }

Label::~Label() { impl().kind = nullptr; }

const ClassInfo& Label::StaticClass() {
  using L = Label;
  static const ClassInfo info("Label", &RectControl::StaticClass(),
                              {
                                  StringProperty<L>("Text", &L::SetText),
                                  Int32Property<L>("TextAlign", &L::SetTextAlign),
                                  ColorProperty<L>("TextColor", &L::SetTextColor),
                                  BooleanProperty<L>("MultiLine", &L::SetMultiLine),
                                  BooleanProperty<L>("Selectable", &L::SetSelectable),
                                  BooleanProperty<L>("Transparent", &L::SetTransparent),
                                  StringProperty<L>("DataSource", &L::SetDataSource),
                                  StringProperty<L>("DataField", &L::SetDataField),
                              });
  return info;
}

std::string Label::Text() const {
  CheckUIThread("Label.Text");
  return label_->text;
}
void Label::SetText(const std::string& value) {
  CheckUIThread("Label.Text");
  label_->text = value;
  label_->Apply();
}

int32_t Label::TextAlign() const {
  CheckUIThread("Label.TextAlign");
  return label_->text_align;
}
void Label::SetTextAlign(int32_t value) {
  CheckUIThread("Label.TextAlign");
  label_->text_align = value;
  label_->Apply();
}

Color Label::TextColor() const {
  CheckUIThread("Label.TextColor");
  return label_->text_color;
}
void Label::SetTextColor(Color value) {
  CheckUIThread("Label.TextColor");
  label_->text_color = value;
  label_->Apply();
}

bool Label::MultiLine() const {
  CheckUIThread("Label.MultiLine");
  return label_->multi_line;
}
void Label::SetMultiLine(bool value) {
  CheckUIThread("Label.MultiLine");
  label_->multi_line = value;
  label_->Apply();
}

bool Label::Selectable() const {
  CheckUIThread("Label.Selectable");
  return label_->selectable;
}
void Label::SetSelectable(bool value) {
  CheckUIThread("Label.Selectable");
  label_->selectable = value;
  label_->Apply();
}

bool Label::Transparent() const {
  CheckUIThread("Label.Transparent");
  return label_->transparent;
}
void Label::SetTransparent(bool value) {
  CheckUIThread("Label.Transparent");
  label_->transparent = value;
  label_->Apply();
}

std::string Label::DataSource() const {
  CheckUIThread("Label.DataSource");
  return label_->data_source;
}
void Label::SetDataSource(const std::string& value) {
  CheckUIThread("Label.DataSource");
  label_->data_source = value;
}

std::string Label::DataField() const {
  CheckUIThread("Label.DataField");
  return label_->data_field;
}
void Label::SetDataField(const std::string& value) {
  CheckUIThread("Label.DataField");
  label_->data_field = value;
}
