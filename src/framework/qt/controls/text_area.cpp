// TextArea: holds the exact bytes it was given and shows them through its TextView, which
// shares the buffer.
#include "framework/controls/text_area.h"

#include "framework/controls/property_definitions.h"
#include "framework/qt/controls/text_area.h"

namespace {

QColor ToQColor(Color color) { return QColor(color.red, color.green, color.blue); }

}  // namespace

QWidget* TextArea::Impl::MakeWidget(QWidget* parent) {
  view = MakeTextView(parent);
  std::weak_ptr<TextArea> weak = SharedFrom(&area());
  view->SetUserEditHandler([weak](std::string text) {
    std::shared_ptr<TextArea> edited = weak.lock();
    // A read-only area keeps its bytes whatever reaches the view.
    if (edited && !edited->settings_.ReadOnly) {
      edited->text_ = std::make_shared<const std::string>(std::move(text));
    }
  });
  const Settings& s = settings();
  view->SetReadOnly(s.ReadOnly);  // before the bytes: the widget may change
  view->SetWrapsLines(!s.ScrollBarHorizontal);
  view->SetVerticalScrollBar(s.ScrollBarVertical);
  view->SetFrameVisible(s.Border);
  view->SetHideSelection(s.HideSelection);
  view->SetAcceptTabs(s.AcceptTabs);
  ApplyColors();
  view->SetBytes(area().text_);
  return view->Widget();
}

void TextArea::Impl::ApplyText() {
  if (view) view->SetBytes(area().text_);
}

void TextArea::Impl::ApplyBorder() {
  if (view) view->SetFrameVisible(settings().Border);
}

void TextArea::Impl::ApplyLineWrap() {
  if (view) view->SetWrapsLines(!settings().ScrollBarHorizontal);
}

void TextArea::Impl::ApplyVerticalScrollBar() {
  if (view) view->SetVerticalScrollBar(settings().ScrollBarVertical);
}

void TextArea::Impl::ApplyColors() {
  if (view) view->SetColors(ToQColor(settings().TextColor), ToQColor(settings().BackColor));
}

void TextArea::Impl::ApplyHideSelection() {
  if (view) view->SetHideSelection(settings().HideSelection);
}

// A read-only area and an editable one show their text in different widgets: a new one gets
// the bytes and takes the old one's place in the focus order.
void TextArea::Impl::ApplyReadOnly() {
  if (!view || !view->SetReadOnly(settings().ReadOnly)) return;
  view->SetBytes(area().text_);
  FocusTargetReplaced();
}

void TextArea::Impl::ApplyAcceptTabs() {
  if (view) view->SetAcceptTabs(settings().AcceptTabs);
}

DEFINE_CONTROL_KIND(TextArea, TEXT_AREA_PROPERTIES)

#define TEXT_AREA_SETTING(Type, Name, initial, after) \
  DEFINE_SETTING_ACCESSORS(TextArea, Type, Name, after)
#define TEXT_AREA_PLAIN(Type, Name, initial) DEFINE_PLAIN_ACCESSORS(TextArea, Type, Name)
TEXT_AREA_PROPERTIES(TEXT_AREA_SETTING, SKIP_OWN, TEXT_AREA_PLAIN)

const std::string& TextArea::Text() const {
  CheckMainThread("TextArea.Text");
  return *text_;
}

void TextArea::SetText(const std::string& value) {
  SetText(std::make_shared<const std::string>(value));
}

void TextArea::SetText(SharedText value) {
  CheckMainThread("TextArea.Text");
  text_ = value ? std::move(value) : std::make_shared<const std::string>();
  ToolkitOf<Impl>(*this).ApplyText();
}
