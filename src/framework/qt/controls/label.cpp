// Label: a LabelWidget showing plain text, raising the mouse events through the runtime's guard.
#include "framework/controls/label.h"

#include <QPalette>
#include <QPointer>

#include "framework/controls/property_definitions.h"
#include "framework/qt/controls/label_widget.h"
#include "framework/qt/controls/rect_control.h"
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

// A label never takes the keyboard focus: it keeps the common part's FocusTarget (none).
struct Label::Impl final : RectControl::Impl {
  QWidget* MakeWidget(QWidget* parent) override {
    auto* made = new LabelWidget(parent);  // owned by `parent`
    view = made;
    made->setTextFormat(Qt::PlainText);
    Apply();
    std::weak_ptr<Label> weak = SharedFrom(&label());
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

  Label& label() const { return static_cast<Label&>(*self); }

  // Shows every setting of the label.
  void Apply() {
    if (view == nullptr) return;
    const Settings& s = label().settings_;
    const QString shown = QString::fromStdString(s.Text);
    view->setText(s.MultiLine ? shown : OneLine(shown));
    view->setWordWrap(s.MultiLine);
    view->setAlignment(AlignmentOf(s.TextAlign));
    view->setTextInteractionFlags(s.Selectable
                                      ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                      : Qt::NoTextInteraction);
    view->setAutoFillBackground(!s.Transparent);
    QPalette palette = view->palette();
    palette.setColor(QPalette::WindowText,
                     QColor(s.TextColor.red, s.TextColor.green, s.TextColor.blue));
    view->setPalette(palette);
  }

  QPointer<LabelWidget> view;
};

DEFINE_CONTROL_KIND(Label, LABEL_PROPERTIES)

#define LABEL_SETTING(Type, Name, initial, after) DEFINE_SETTING_ACCESSORS(Label, Type, Name, after)
LABEL_PROPERTIES(LABEL_SETTING, SKIP_OWN, SKIP_PLAIN)
