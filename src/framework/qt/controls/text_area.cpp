// TextArea: holds the exact bytes it was given and shows them through its TextView, which
// shares the buffer.
#include "framework/controls/text_area.h"

#include "framework/qt/controls/text_area_impl.h"

namespace {

QColor ToQColor(Color color) { return QColor(color.red, color.green, color.blue); }

}  // namespace

QWidget* TextArea::AreaImpl::MakeWidget(QWidget* parent) {
  view = MakeTextView(parent);
  std::weak_ptr<TextArea> weak = SharedFrom(&owner);
  view->SetUserEditHandler([weak](std::string text) {
    std::shared_ptr<TextArea> area = weak.lock();
    // A read-only area keeps its bytes whatever reaches the view.
    if (area && !area->area_->read_only) {
      area->area_->bytes = std::make_shared<const std::string>(std::move(text));
    }
  });
  ApplyAll();
  view->SetBytes(bytes);
  return view->Widget();
}

void TextArea::AreaImpl::ApplyAll() {
  if (!view) return;
  view->SetReadOnly(read_only);  // before the bytes: the widget may change
  view->SetWrapsLines(!scroll_bar_horizontal);
  view->SetVerticalScrollBar(scroll_bar_vertical);
  view->SetFrameVisible(border);
  view->SetHideSelection(hide_selection);
  view->SetAcceptTabs(accept_tabs);
  ApplyColors();
}

// A read-only area and an editable one show their text in different widgets: a new one gets
// the bytes and takes the old one's place in the focus order.
void TextArea::AreaImpl::ApplyReadOnly() {
  if (!view || !view->SetReadOnly(read_only)) return;
  view->SetBytes(bytes);
  RectControl::Impl& common = owner.impl();
  if (QWidget* focus = view->FocusWidget()) common.default_focus = focus->focusPolicy();
  common.ApplyFocusPolicy();
  common.Changed();
}

void TextArea::AreaImpl::ApplyColors() {
  if (view) view->SetColors(ToQColor(text_color), ToQColor(back_color));
}

TextArea::TextArea() : area_(std::make_unique<AreaImpl>(*this)) { impl().kind = area_.get(); }

TextArea::~TextArea() { impl().kind = nullptr; }

const ClassInfo& TextArea::StaticClass() {
  using A = TextArea;
  static const ClassInfo info(
      "TextArea", &RectControl::StaticClass(),
      {
          BooleanProperty<A>("Border", &A::SetBorder),
          BooleanProperty<A>("MultiLine", &A::SetMultiLine),
          BooleanProperty<A>("ScrollBarHorizontal", &A::SetScrollBarHorizontal),
          BooleanProperty<A>("ScrollBarVertical", &A::SetScrollBarVertical),
          BooleanProperty<A>("Styled", &A::SetStyled),
          BooleanProperty<A>("UseFocusRing", &A::SetUseFocusRing),
          ColorProperty<A>("TextColor", &A::SetTextColor),
          ColorProperty<A>("BackColor", &A::SetBackColor),
          StringProperty<A>("Format", &A::SetFormat),
          BooleanProperty<A>("HideSelection", &A::SetHideSelection),
          StringProperty<A>("Text", &A::SetText),
          StringProperty<A>("Mask", &A::SetMask),
          BooleanProperty<A>("ReadOnly", &A::SetReadOnly),
          Int32Property<A>("LimitText", &A::SetLimitText),
          BooleanProperty<A>("AcceptTabs", &A::SetAcceptTabs),
          Int32Property<A>("Alignment", &A::SetAlignment),
          BooleanProperty<A>("AutomaticallyCheckSpelling", &A::SetAutomaticallyCheckSpelling),
          StringProperty<A>("DataSource", &A::SetDataSource),
          StringProperty<A>("DataField", &A::SetDataField),
      });
  return info;
}

const std::string& TextArea::Text() const {
  CheckUIThread("TextArea.Text");
  return *area_->bytes;
}

void TextArea::SetText(const std::string& value) {
  SetText(std::make_shared<const std::string>(value));
}

void TextArea::SetText(SharedText value) {
  CheckUIThread("TextArea.Text");
  area_->bytes = value ? std::move(value) : std::make_shared<const std::string>();
  if (area_->view) area_->view->SetBytes(area_->bytes);
}

double TextArea::LineSpacing() const {
  CheckUIThread("TextArea.LineSpacing");
  return area_->line_spacing;
}
void TextArea::SetLineSpacing(double value) {
  CheckUIThread("TextArea.LineSpacing");
  area_->line_spacing = value;
}

bool TextArea::Border() const {
  CheckUIThread("TextArea.Border");
  return area_->border;
}
void TextArea::SetBorder(bool value) {
  CheckUIThread("TextArea.Border");
  area_->border = value;
  if (area_->view) area_->view->SetFrameVisible(value);
}

bool TextArea::MultiLine() const {
  CheckUIThread("TextArea.MultiLine");
  return area_->multi_line;
}
void TextArea::SetMultiLine(bool value) {
  CheckUIThread("TextArea.MultiLine");
  area_->multi_line = value;
}

bool TextArea::ScrollBarHorizontal() const {
  CheckUIThread("TextArea.ScrollBarHorizontal");
  return area_->scroll_bar_horizontal;
}
void TextArea::SetScrollBarHorizontal(bool value) {
  CheckUIThread("TextArea.ScrollBarHorizontal");
  area_->scroll_bar_horizontal = value;
  if (area_->view) area_->view->SetWrapsLines(!value);
}

bool TextArea::ScrollBarVertical() const {
  CheckUIThread("TextArea.ScrollBarVertical");
  return area_->scroll_bar_vertical;
}
void TextArea::SetScrollBarVertical(bool value) {
  CheckUIThread("TextArea.ScrollBarVertical");
  area_->scroll_bar_vertical = value;
  if (area_->view) area_->view->SetVerticalScrollBar(value);
}

bool TextArea::Styled() const {
  CheckUIThread("TextArea.Styled");
  return area_->styled;
}
void TextArea::SetStyled(bool value) {
  CheckUIThread("TextArea.Styled");
  area_->styled = value;
}

bool TextArea::UseFocusRing() const {
  CheckUIThread("TextArea.UseFocusRing");
  return area_->use_focus_ring;
}
void TextArea::SetUseFocusRing(bool value) {
  CheckUIThread("TextArea.UseFocusRing");
  area_->use_focus_ring = value;
}

Color TextArea::TextColor() const {
  CheckUIThread("TextArea.TextColor");
  return area_->text_color;
}
void TextArea::SetTextColor(Color value) {
  CheckUIThread("TextArea.TextColor");
  area_->text_color = value;
  area_->ApplyColors();
}

Color TextArea::BackColor() const {
  CheckUIThread("TextArea.BackColor");
  return area_->back_color;
}
void TextArea::SetBackColor(Color value) {
  CheckUIThread("TextArea.BackColor");
  area_->back_color = value;
  area_->ApplyColors();
}

std::string TextArea::Format() const {
  CheckUIThread("TextArea.Format");
  return area_->format;
}
void TextArea::SetFormat(const std::string& value) {
  CheckUIThread("TextArea.Format");
  area_->format = value;
}

bool TextArea::HideSelection() const {
  CheckUIThread("TextArea.HideSelection");
  return area_->hide_selection;
}
void TextArea::SetHideSelection(bool value) {
  CheckUIThread("TextArea.HideSelection");
  area_->hide_selection = value;
  if (area_->view) area_->view->SetHideSelection(value);
}

std::string TextArea::Mask() const {
  CheckUIThread("TextArea.Mask");
  return area_->mask;
}
void TextArea::SetMask(const std::string& value) {
  CheckUIThread("TextArea.Mask");
  area_->mask = value;
}

bool TextArea::ReadOnly() const {
  CheckUIThread("TextArea.ReadOnly");
  return area_->read_only;
}
void TextArea::SetReadOnly(bool value) {
  CheckUIThread("TextArea.ReadOnly");
  area_->read_only = value;
  area_->ApplyReadOnly();
}

int32_t TextArea::LimitText() const {
  CheckUIThread("TextArea.LimitText");
  return area_->limit_text;
}
void TextArea::SetLimitText(int32_t value) {
  CheckUIThread("TextArea.LimitText");
  area_->limit_text = value;
}

bool TextArea::AcceptTabs() const {
  CheckUIThread("TextArea.AcceptTabs");
  return area_->accept_tabs;
}
void TextArea::SetAcceptTabs(bool value) {
  CheckUIThread("TextArea.AcceptTabs");
  area_->accept_tabs = value;
  if (area_->view) area_->view->SetAcceptTabs(value);
}

int32_t TextArea::Alignment() const {
  CheckUIThread("TextArea.Alignment");
  return area_->alignment;
}
void TextArea::SetAlignment(int32_t value) {
  CheckUIThread("TextArea.Alignment");
  area_->alignment = value;
}

bool TextArea::AutomaticallyCheckSpelling() const {
  CheckUIThread("TextArea.AutomaticallyCheckSpelling");
  return area_->automatically_check_spelling;
}
void TextArea::SetAutomaticallyCheckSpelling(bool value) {
  CheckUIThread("TextArea.AutomaticallyCheckSpelling");
  area_->automatically_check_spelling = value;
}

std::string TextArea::DataSource() const {
  CheckUIThread("TextArea.DataSource");
  return area_->data_source;
}
void TextArea::SetDataSource(const std::string& value) {
  CheckUIThread("TextArea.DataSource");
  area_->data_source = value;
}

std::string TextArea::DataField() const {
  CheckUIThread("TextArea.DataField");
  return area_->data_field;
}
void TextArea::SetDataField(const std::string& value) {
  CheckUIThread("TextArea.DataField");
  area_->data_field = value;
}
