#include "framework/qt/controls/long_text_layout.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr char32_t kLineFeed = U'\n';
constexpr char32_t kCarriageReturn = U'\r';
constexpr char32_t kTab = U'\t';
constexpr char32_t kSpace = U' ';
constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kReplacement = 0xFFFD;
constexpr unsigned char kFirstNonAscii = 0x80;
// How many characters a checkpoint may move forward to avoid splitting a cluster.
constexpr int kMaxCheckpointNudge = 32;
// Spaces per tab stop.
constexpr int kTabStopSpaces = 4;
// Bytes a look-ahead for the end of a word may scan before it calls the word too long.
constexpr qsizetype kMaxWordScan = 4096;
// The longest UTF-8 sequence.
constexpr qsizetype kMaxSequenceLength = 4;

bool IsBreak(char32_t u) { return u == kLineFeed || u == kCarriageReturn; }
bool IsBlank(char32_t u) { return u == kSpace || u == kTab; }
bool IsContinuationByte(unsigned char b) { return (b & 0xC0) == 0x80; }
bool StartsWithByteOrderMark(const std::string& text) { return text.rfind("\xEF\xBB\xBF", 0) == 0; }

// Code points drawn on top of (or fused with) the character before them.
bool IsJoiningMark(char32_t cp) {
  if (cp < 0x300) return false;
  if (cp >= 0x1F3FB && cp <= 0x1F3FF) return true;  // skin-tone modifiers
  switch (QChar::category(cp)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
      return true;
    default:
      return false;
  }
}

bool HasNoAdvance(char32_t cp) {
  if (cp < 0x300) return false;
  const QChar::Category category = QChar::category(cp);
  return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

}  // namespace

LongTextLayout::LongTextLayout() : metrics_(font_) {
  SetText(nullptr);
  SetFont(font_);
}

void LongTextLayout::SetText(SharedText text) {
  text_ = text ? std::move(text) : std::make_shared<const std::string>();
  data_ = text_->data();
  size_ = static_cast<qsizetype>(text_->size());
  begin_ = StartsWithByteOrderMark(*text_) ? 3 : 0;
  const qsizetype blocks = std::max<qsizetype>(1, (size_ - begin_) / kBlockLength);
  checkpoints_.assign(static_cast<size_t>(blocks) + 1, begin_);
  for (qsizetype k = 1; k < blocks; ++k) {
    checkpoints_[static_cast<size_t>(k)] = NudgeCheckpoint(begin_ + k * kBlockLength);
  }
  checkpoints_.back() = size_;
  DropIndex();
}

QString LongTextLayout::Decoded(qsizetype from, qsizetype to) const {
  // Stateless, since every piece ends with a whole character; and a byte order mark is a
  // character like any other inside the text.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  return decoder.decode(QByteArrayView(data_ + from, to - from));
}

// Decodes as QString::fromUtf8 does: a sequence that is cut short, overlong, a surrogate or
// past U+10FFFF gives U+FFFD for its first byte alone, and decoding goes on at the next one.
char32_t LongTextLayout::CodePointAt(qsizetype i, qsizetype* length) const {
  // The least code point a sequence of each length may encode: anything less is overlong.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  const unsigned char lead = Byte(i);
  *length = 1;
  if (lead < kFirstNonAscii) return lead;
  // 0xC0 and 0xC1 only ever begin overlong sequences; past 0xF4 lies beyond U+10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return kReplacement;
  const qsizetype needed = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (size_ - i < needed) return kReplacement;
  char32_t cp = lead & (0x7F >> needed);
  for (qsizetype k = 1; k < needed; ++k) {
    const unsigned char b = Byte(i + k);
    if (!IsContinuationByte(b)) return kReplacement;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < kLeast[needed] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return kReplacement;
  *length = needed;
  return cp;
}

char32_t LongTextLayout::CodePointBefore(qsizetype i, qsizetype* length) const {
  // The nearest byte that is no continuation byte begins a character; the character before
  // `i` is the sequence it begins if that ends at `i`, else the single byte before `i`.
  for (qsizetype back = 1; back <= kMaxSequenceLength && i - back >= begin_; ++back) {
    if (IsContinuationByte(Byte(i - back))) continue;
    const char32_t cp = CodePointAt(i - back, length);
    if (*length == back) return cp;
    break;
  }
  *length = 1;
  return kReplacement;
}

void LongTextLayout::SetFont(const QFont& font) {
  font_ = font;
  // Rows are measured a character at a time, so they are drawn that way too.
  font_.setKerning(false);
  metrics_ = QFontMetricsF(font_);
  bmpWidths_.assign(0x10000, -1.0f);
  otherWidths_.clear();
  tabStop_ = std::max<qreal>(1, kTabStopSpaces * metrics_.horizontalAdvance(QChar(kSpace)));
  DropIndex();
}

void LongTextLayout::SetWidth(qreal width) {
  width = std::max<qreal>(1, width);
  if (width == width_) return;
  width_ = width;
  DropIndex();
}

qreal LongTextLayout::RowHeight() const {
  return std::max<qreal>(1, std::ceil(metrics_.lineSpacing()));
}

qreal LongTextLayout::Ascent() const { return metrics_.ascent(); }

void LongTextLayout::DropIndex() {
  blocks_.assign(checkpoints_.size() - 1, Block{});
  laidOutBytes_ = 0;
  laidOutRows_ = 0;
}

int LongTextLayout::RowCount(int block) {
  if (!IsLaidOut(block)) LayOut(block);
  return static_cast<int>(blocks_[static_cast<size_t>(block)].starts.size());
}

int LongTextLayout::EstimatedRowCount(int block) const {
  const Block& b = blocks_[static_cast<size_t>(block)];
  if (b.laidOut) return static_cast<int>(b.starts.size());
  const qreal bytes = static_cast<qreal>(Checkpoint(block + 1) - Checkpoint(block));
  const qreal rows = std::round(bytes / BytesPerRowEstimate());
  return static_cast<int>(std::clamp<qreal>(rows, 1, INT_MAX / 4));
}

qreal LongTextLayout::BytesPerRowEstimate() const {
  if (laidOutRows_ > 0) {
    return std::max<qreal>(1, static_cast<qreal>(laidOutBytes_) / laidOutRows_);
  }
  return std::max<qreal>(1, width_ / std::max<qreal>(1, metrics_.averageCharWidth()));
}

LongTextRow LongTextLayout::Row(LongTextRowRef ref) {
  RowCount(ref.block);
  const Block& b = blocks_[static_cast<size_t>(ref.block)];
  const auto index = static_cast<size_t>(ref.row);
  LongTextRow row;
  row.start = b.starts[index];
  row.end = index + 1 < b.starts.size() ? b.starts[index + 1] : b.end;
  row.shownEnd = row.end;
  if (row.shownEnd > row.start && Byte(row.shownEnd - 1) == kLineFeed) --row.shownEnd;
  if (row.shownEnd > row.start && Byte(row.shownEnd - 1) == kCarriageReturn) --row.shownEnd;
  return row;
}

LongTextRowRef LongTextLayout::FirstRow() const {
  // The first block always has a row at its start, where the text's first paragraph starts.
  return LongTextRowRef{0, 0};
}

LongTextRowRef LongTextLayout::LastRow() {
  int block = BlockCount() - 1;
  while (block > 0 && RowCount(block) == 0) --block;
  return LongTextRowRef{block, std::max(0, RowCount(block) - 1)};
}

std::optional<LongTextRowRef> LongTextLayout::Next(LongTextRowRef ref) {
  if (ref.row + 1 < RowCount(ref.block)) return LongTextRowRef{ref.block, ref.row + 1};
  for (int block = ref.block + 1; block < BlockCount(); ++block) {
    if (RowCount(block) > 0) return LongTextRowRef{block, 0};
  }
  return std::nullopt;
}

std::optional<LongTextRowRef> LongTextLayout::Previous(LongTextRowRef ref) {
  if (ref.row > 0) return LongTextRowRef{ref.block, ref.row - 1};
  for (int block = ref.block - 1; block >= 0; --block) {
    const int rows = RowCount(block);
    if (rows > 0) return LongTextRowRef{block, rows - 1};
  }
  return std::nullopt;
}

LongTextRowRef LongTextLayout::RowContaining(qsizetype offset) {
  offset = std::clamp<qsizetype>(offset, begin_, size_);
  const auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end() - 1, offset);
  const int block = static_cast<int>(after - checkpoints_.begin()) - 1;
  RowCount(block);
  const std::vector<qsizetype>& starts = blocks_[static_cast<size_t>(block)].starts;
  const auto row = std::upper_bound(starts.begin(), starts.end(), offset);
  if (row == starts.begin()) {
    // The row began in an earlier block and runs over this block's checkpoint.
    return Previous(LongTextRowRef{block, 0}).value_or(FirstRow());
  }
  return LongTextRowRef{block, static_cast<int>(row - starts.begin()) - 1};
}

bool LongTextLayout::IsParagraphStart(qsizetype p) const {
  if (p == begin_) return true;
  const unsigned char before = Byte(p - 1);
  if (before == kLineFeed) return true;
  if (before != kCarriageReturn) return false;
  return p == size_ || Byte(p) != kLineFeed;
}

// Whether a character starts at `p`: a continuation byte starts one only when no sequence
// that begins before it takes it in.
bool LongTextLayout::IsCharacterStart(qsizetype p) const {
  if (p <= begin_ || p >= size_ || !IsContinuationByte(Byte(p))) return true;
  for (qsizetype back = 1; back < kMaxSequenceLength && p - back >= begin_; ++back) {
    if (IsContinuationByte(Byte(p - back))) continue;
    qsizetype length = 0;
    CodePointAt(p - back, &length);
    return length <= back;
  }
  return true;
}

qsizetype LongTextLayout::NudgeCheckpoint(qsizetype c) const {
  while (!IsCharacterStart(c)) ++c;
  for (int step = 0; step < kMaxCheckpointNudge && c < size_; ++step) {
    const unsigned char u = Byte(c);
    if (u == kLineFeed) return c + 1;
    if (u == kCarriageReturn) return c + 1 < size_ && Byte(c + 1) == kLineFeed ? c + 2 : c + 1;
    if (!ContinuesCluster(c)) return c;
    qsizetype length = 0;
    CodePointAt(c, &length);
    c += length;
  }
  return c;
}

bool LongTextLayout::ContinuesCluster(qsizetype j) const {
  if (Byte(j) < kFirstNonAscii && Byte(j - 1) < kFirstNonAscii) return false;
  qsizetype length = 0;
  const char32_t u = CodePointAt(j, &length);
  const char32_t before = CodePointBefore(j, &length);
  if (u < 0x300 && before < 0x300) return false;
  if (IsBreak(u)) return false;
  if (u == kZeroWidthJoiner || before == kZeroWidthJoiner) return true;
  return IsJoiningMark(u);
}

qsizetype LongTextLayout::ClusterEnd(qsizetype i, qsizetype limit) const {
  qsizetype length = 0;
  CodePointAt(i, &length);
  qsizetype j = std::min(i + length, size_);
  while (j < limit && j - i < kMaxClusterLength && ContinuesCluster(j)) {
    CodePointAt(j, &length);
    j += length;
  }
  return j;
}

qreal LongTextLayout::CodePointWidth(char32_t cp) {
  if (cp < 0x10000) {
    float& width = bmpWidths_[cp];
    if (width < 0) {
      width =
          HasNoAdvance(cp)
              ? 0.0f
              : static_cast<float>(metrics_.horizontalAdvance(QChar(static_cast<char16_t>(cp))));
    }
    return width;
  }
  const auto found = otherWidths_.find(cp);
  if (found != otherWidths_.end()) return found->second;
  const qreal width = HasNoAdvance(cp) ? 0 : metrics_.horizontalAdvance(QString::fromUcs4(&cp, 1));
  otherWidths_.emplace(cp, width);
  return width;
}

qreal LongTextLayout::TabAdvance(qreal x) const {
  return (std::floor(x / tabStop_) + 1) * tabStop_ - x;
}

qreal LongTextLayout::Advance(qsizetype from, qsizetype to, qreal x) {
  const qreal start = x;
  qsizetype i = from;
  while (i < to) {
    const unsigned char u = Byte(i);
    if (u == kTab) {
      x += TabAdvance(x);
      ++i;
    } else if (IsBreak(u)) {
      ++i;
    } else {
      qsizetype length = 0;
      x += CodePointWidth(CodePointAt(i, &length));
      i += length;
    }
  }
  return x - start;
}

qsizetype LongTextLayout::OffsetAt(const LongTextRow& row, qreal x) {
  qreal left = 0;
  qsizetype i = row.start;
  while (i < row.shownEnd) {
    const qsizetype j = ClusterEnd(i, row.shownEnd);
    const qreal width = Advance(i, j, left);
    if (x < left + width / 2) return i;
    left += width;
    i = j;
  }
  return row.shownEnd;
}

qsizetype LongTextLayout::LayoutStart(int block) const {
  const qsizetype checkpoint = Checkpoint(block);
  if (block == 0 || IsParagraphStart(checkpoint)) return checkpoint;
  // A paragraph that began inside the previous block is wrapped from its start; one that ran
  // through the whole previous block restarts its rows at the checkpoint.
  const qsizetype previous = Checkpoint(block - 1);
  for (qsizetype p = checkpoint - 1; p > previous; --p) {
    if (Byte(p - 1) <= kCarriageReturn && IsParagraphStart(p)) return p;
  }
  return checkpoint;
}

void LongTextLayout::LayOut(int block) {
  Block& b = blocks_[static_cast<size_t>(block)];
  const qsizetype first = Checkpoint(block);
  const qsizetype next = Checkpoint(block + 1);
  const bool last = block + 1 == BlockCount();
  bool paragraphInside = false;  // a paragraph starts in (first, next)
  b.starts.clear();
  qsizetype start = LayoutStart(block);
  while (last || start < next) {
    if (start == size_) {
      // A text that ends with a line break (or is empty) ends with an empty row.
      if (IsParagraphStart(start) && start >= first) b.starts.push_back(start);
      break;
    }
    if (start >= first) b.starts.push_back(start);
    const qsizetype limit = !last && !paragraphInside ? next : size_;
    const qsizetype end = WrapRow(start, limit);
    if (end > first && end < next && IsParagraphStart(end)) paragraphInside = true;
    start = end;
  }
  b.end = start;
  b.laidOut = true;
  laidOutBytes_ += next - first;
  laidOutRows_ += static_cast<int64_t>(b.starts.size());
}

// The end of the character at `i` and, through `width`, its advance when drawn from x. Plain
// ASCII characters (no marks after them) take the short way.
inline qsizetype LongTextLayout::StepCluster(qsizetype i, qsizetype limit, qreal x, qreal* width) {
  const unsigned char u = Byte(i);
  const qsizetype j = i + 1;
  if (u >= kSpace && u < kFirstNonAscii && (j >= limit || Byte(j) < kFirstNonAscii)) {
    const float known = bmpWidths_[u];
    *width = known >= 0 ? known : CodePointWidth(u);
    return j;
  }
  const qsizetype end = ClusterEnd(i, limit);
  *width = Advance(i, end, x);
  return end;
}

qsizetype LongTextLayout::WrapRow(qsizetype start, qsizetype limit) {
  qreal x = 0;
  qsizetype afterBlank = -1;  // the row's last break opportunity, after a space or tab
  qreal xAfterBlank = 0;
  qsizetype i = start;
  while (i < limit) {
    const unsigned char u = Byte(i);
    if (u == kLineFeed) return i + 1;
    if (u == kCarriageReturn) return i + 1 < size_ && Byte(i + 1) == kLineFeed ? i + 2 : i + 1;
    if (i - start >= kMaxRowLength) return i;
    qreal width = 0;
    const qsizetype j = StepCluster(i, limit, x, &width);
    if (x + width > width_ && i > start) {
      // A blank that reaches past the edge hangs there; otherwise a word that fits on a row
      // of its own moves to the next row, and a longer one is cut where the row is full.
      if (IsBlank(u)) return j;
      if (afterBlank > start && WordFits(afterBlank, x - xAfterBlank, i, limit)) {
        return afterBlank;
      }
      return i;
    }
    x += width;
    if (IsBlank(u)) {
      afterBlank = j;
      xAfterBlank = x;
    }
    i = j;
  }
  return i;
}

bool LongTextLayout::WordFits(qsizetype from, qreal width, qsizetype i, qsizetype limit) {
  while (i < limit && i - from < kMaxWordScan) {
    const unsigned char u = Byte(i);
    if (IsBlank(u) || IsBreak(u)) return true;
    qreal advance = 0;
    i = StepCluster(i, limit, width, &advance);
    width += advance;
    if (width > width_) return false;
  }
  return i - from < kMaxWordScan;
}
