/*
 * Wraps a long text into rows one block at a time, so that only the blocks asked about are
 * measured. SetText cuts the text at checkpoints; RowCount lays a block out on first use, and the
 * row lookups go through it. A new text, font or width drops the rows, while measured character
 * widths last until the font is set again. A row belongs to the block it starts in: it may end in
 * a later block, and a block may own no row.
 */
#include "framework/qt/long_text_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kTab = u'\t';
constexpr char16_t kSpace = u' ';
constexpr char16_t kZeroWidthJoiner = 0x200D;
// How far a checkpoint may move forward to avoid splitting a character.
constexpr int kMaxCheckpointNudge = 32;
// Spaces per tab stop.
constexpr int kTabStopSpaces = 4;
// Units a look-ahead for the end of a word may scan before it calls the word too long.
constexpr qsizetype kMaxWordScan = 4096;

bool IsBreak(char16_t u) { return u == kLineFeed || u == kCarriageReturn; }
bool IsBlank(char16_t u) { return u == kSpace || u == kTab; }

// Code points drawn on top of (or fused with) the character before them.
bool IsJoiningMark(char32_t cp) {
  // Unicode has no combining marks below U+0300, so common text skips the category lookup.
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

// Narrower than IsJoiningMark: spacing marks and skin-tone modifiers join the character before
// them but are still measured.
bool HasNoAdvance(char32_t cp) {
  if (cp < 0x300) return false;
  const QChar::Category category = QChar::category(cp);
  return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

}  // namespace

// SetFont ends in DropIndex, which sizes the blocks by the checkpoints, so SetText has to fill
// those first.
LongTextLayout::LongTextLayout() : metrics_(font_) {
  SetText(QString());
  SetFont(font_);
}

void LongTextLayout::SetText(QString text) {
  text_ = std::move(text);
  // Points into the buffer of text_, so it must be fetched again whenever text_ changes.
  data_ = text_.constData();
  size_ = text_.size();
  // Rounds down, so the last block also takes the remainder. If kBlockLength were 100, a text of
  // 250 units would have two blocks with checkpoints 0, 100 and 250. An empty text still gets one
  // block.
  const qsizetype blocks = std::max<qsizetype>(1, size_ / kBlockLength);
  checkpoints_.assign(static_cast<size_t>(blocks) + 1, 0);
  for (qsizetype k = 1; k < blocks; ++k) {
    checkpoints_[static_cast<size_t>(k)] = NudgeCheckpoint(k * kBlockLength);
  }
  checkpoints_.back() = size_;
  DropIndex();
}

void LongTextLayout::SetFont(const QFont& font) {
  font_ = font;
  // Rows are measured a character at a time, so they are drawn that way too.
  font_.setKerning(false);
  metrics_ = QFontMetricsF(font_);
  // -1 marks a width not yet measured; there is one entry for each 16-bit code unit.
  bmpWidths_.assign(0x10000, -1.0f);
  otherWidths_.clear();
  // Kept at 1 or more because TabAdvance divides by it.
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
  laidOutUnits_ = 0;
  laidOutRows_ = 0;
}

int LongTextLayout::RowCount(int block) {
  if (!IsLaidOut(block)) LayOut(block);
  return static_cast<int>(blocks_[static_cast<size_t>(block)].starts.size());
}

int LongTextLayout::EstimatedRowCount(int block) const {
  const Block& b = blocks_[static_cast<size_t>(block)];
  if (b.laidOut) return static_cast<int>(b.starts.size());
  const qreal units = static_cast<qreal>(Checkpoint(block + 1) - Checkpoint(block));
  const qreal rows = std::round(units / CharsPerRowEstimate());
  return static_cast<int>(std::clamp<qreal>(rows, 1, INT_MAX / 4));
}

// Uses the average of the rows laid out so far, such as 12000 units in 200 rows giving 60. Before
// there are any, it divides the width by the font's average character width.
qreal LongTextLayout::CharsPerRowEstimate() const {
  if (laidOutRows_ > 0) {
    return std::max<qreal>(1, static_cast<qreal>(laidOutUnits_) / laidOutRows_);
  }
  return std::max<qreal>(1, width_ / std::max<qreal>(1, metrics_.averageCharWidth()));
}

LongTextRow LongTextLayout::Row(LongTextRowRef ref) {
  // Called for its effect: it makes sure the block is laid out. The row number itself isn't
  // checked and must be below the count.
  RowCount(ref.block);
  const Block& b = blocks_[static_cast<size_t>(ref.block)];
  const auto index = static_cast<size_t>(ref.row);
  LongTextRow row;
  row.start = b.starts[index];
  row.end = index + 1 < b.starts.size() ? b.starts[index + 1] : b.end;
  row.shownEnd = row.end;
  // Line feed first, then carriage return, so that both units of a pair go: "ab\r\n" has end 4 and
  // shownEnd 2.
  if (row.shownEnd > row.start && data_[row.shownEnd - 1] == kLineFeed) --row.shownEnd;
  if (row.shownEnd > row.start && data_[row.shownEnd - 1] == kCarriageReturn) --row.shownEnd;
  return row;
}

LongTextRowRef LongTextLayout::FirstRow() const {
  // The first block always has a row at 0, where the text's first paragraph starts.
  return LongTextRowRef{0, 0};
}

LongTextRowRef LongTextLayout::LastRow() {
  // The last block owns no row when a row from an earlier block runs to the end of the text.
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
  offset = std::clamp<qsizetype>(offset, 0, size_);
  // The search leaves out the final checkpoint, so an offset at the very end falls in the last
  // block. With checkpoints 0, 100 and 250, offset 250 gives block 1.
  const auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end() - 1, offset);
  const int block = static_cast<int>(after - checkpoints_.begin()) - 1;
  RowCount(block);
  const std::vector<qsizetype>& starts = blocks_[static_cast<size_t>(block)].starts;
  // An offset on a boundary belongs to the row that starts there: with starts 100, 130 and 160,
  // offset 130 gives row 1.
  const auto row = std::upper_bound(starts.begin(), starts.end(), offset);
  if (row == starts.begin()) {
    // The row began in an earlier block and runs over this block's checkpoint.
    return Previous(LongTextRowRef{block, 0}).value_or(FirstRow());
  }
  return LongTextRowRef{block, static_cast<int>(row - starts.begin()) - 1};
}

// The place between a carriage return and its line feed is no start: in "a\r\nb" position 3 is one
// and position 2 isn't.
bool LongTextLayout::IsParagraphStart(qsizetype p) const {
  if (p == 0) return true;
  const char16_t before = data_[p - 1].unicode();
  if (before == kLineFeed) return true;
  if (before != kCarriageReturn) return false;
  return p == size_ || data_[p] != kLineFeed;
}

// Expects c above 0, since ContinuesCluster looks at the unit before. A checkpoint on a line break
// moves past the whole break, so a pair isn't split. After kMaxCheckpointNudge steps the place is
// taken as it is.
qsizetype LongTextLayout::NudgeCheckpoint(qsizetype c) const {
  for (int step = 0; step < kMaxCheckpointNudge && c < size_; ++step) {
    const char16_t u = data_[c].unicode();
    if (u == kLineFeed) return c + 1;
    if (u == kCarriageReturn) return c + 1 < size_ && data_[c + 1] == kLineFeed ? c + 2 : c + 1;
    if (!ContinuesCluster(c)) return c;
    ++c;
  }
  return c;
}

bool LongTextLayout::ContinuesCluster(qsizetype j) const {
  const char16_t u = data_[j].unicode();
  const char16_t before = data_[j - 1].unicode();
  if (u < 0x300 && before < 0x300) return false;
  if (QChar::isLowSurrogate(u) && QChar::isHighSurrogate(before)) return true;
  // Tested before the joiner, so that a line break after a joiner still ends the character.
  if (IsBreak(u)) return false;
  if (u == kZeroWidthJoiner || before == kZeroWidthJoiner) return true;
  qsizetype length = 0;
  return IsJoiningMark(CodePointAt(j, &length));
}

char32_t LongTextLayout::CodePointAt(qsizetype i, qsizetype* length) const {
  const char16_t u = data_[i].unicode();
  if (QChar::isHighSurrogate(u) && i + 1 < size_ && data_[i + 1].isLowSurrogate()) {
    *length = 2;
    return QChar::surrogateToUcs4(u, data_[i + 1].unicode());
  }
  *length = 1;
  return u;
}

// Takes at least the code point at i, so loops that step by it always move on. kMaxClusterLength
// stops a long run of marks from being taken as one character.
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

// A tab already on a stop moves a whole stop on: with stops every 32, x 40 advances 24 and x 32
// advances 32.
qreal LongTextLayout::TabAdvance(qreal x) const {
  return (std::floor(x / tabStop_) + 1) * tabStop_ - x;
}

// Adds up the widths of single code points, so the parts of a joined sequence each count. Line
// breaks add nothing, and x matters only to tabs.
qreal LongTextLayout::Advance(qsizetype from, qsizetype to, qreal x) {
  const qreal start = x;
  qsizetype i = from;
  while (i < to) {
    const char16_t u = data_[i].unicode();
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

qreal LongTextLayout::XAt(const LongTextRow& row, qsizetype offset) {
  return Advance(row.start, std::clamp(offset, row.start, row.shownEnd), 0);
}

qsizetype LongTextLayout::OffsetAt(const LongTextRow& row, qreal x) {
  qreal left = 0;
  qsizetype i = row.start;
  while (i < row.shownEnd) {
    const qsizetype j = ClusterEnd(i, row.shownEnd);
    const qreal width = Advance(i, j, left);
    // The middle of a character divides its two sides: with widths of 10, x 14 gives the second
    // character's offset and x 15 the one after it.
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
  // Leaves out a start exactly at the previous checkpoint, matching the range LayOut uses for
  // paragraphInside, so both blocks agree on where rows continue. The comparison with
  // kCarriageReturn is a quick filter: both break characters pass it and ordinary text doesn't.
  for (qsizetype p = checkpoint - 1; p > previous; --p) {
    if (data_[p - 1].unicode() <= kCarriageReturn && IsParagraphStart(p)) return p;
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
    // Rows before `first` are wrapped only to find where this block's own rows begin; the previous
    // block lists them.
    if (start >= first) b.starts.push_back(start);
    // Without a paragraph start inside, rows stop at the next checkpoint, where the next block
    // begins afresh. With one, the last row may cross it: if a paragraph starts at 1990 and its
    // first row ends at 2040, the block after checkpoint 2000 wraps again from 1990 and lists 2040
    // as its first row.
    const qsizetype limit = !last && !paragraphInside ? next : size_;
    const qsizetype end = WrapRow(start, limit);
    if (end > first && end < next && IsParagraphStart(end)) paragraphInside = true;
    start = end;
  }
  b.end = start;
  b.laidOut = true;
  laidOutUnits_ += next - first;
  laidOutRows_ += static_cast<int64_t>(b.starts.size());
}

// The end of the character at `i` and, through `width`, its advance when drawn from x. Plain
// characters (no marks after them) take the short way.
inline qsizetype LongTextLayout::StepCluster(qsizetype i, qsizetype limit, qreal x, qreal* width) {
  const char16_t u = data_[i].unicode();
  const qsizetype j = i + 1;
  // Tabs and other control characters are below kSpace and take the long way, where Advance can
  // use x.
  if (u >= kSpace && u < 0x300 && (j >= limit || data_[j].unicode() < 0x300)) {
    const float known = bmpWidths_[u];
    *width = known >= 0 ? known : CodePointWidth(u);
    return j;
  }
  const qsizetype end = ClusterEnd(i, limit);
  *width = Advance(i, end, x);
  return end;
}

// Returns where the next row starts. With a width of 100 and characters of 10, "hello worlds"
// overflows at the "d"; the last word needs only 60, so the row ends after the blank, at 6.
qsizetype LongTextLayout::WrapRow(qsizetype start, qsizetype limit) {
  qreal x = 0;
  qsizetype afterBlank = -1;  // the row's last break opportunity, after a space or tab
  qreal xAfterBlank = 0;
  qsizetype i = start;
  while (i < limit) {
    const char16_t u = data_[i].unicode();
    if (u == kLineFeed) return i + 1;
    if (u == kCarriageReturn) return i + 1 < size_ && data_[i + 1] == kLineFeed ? i + 2 : i + 1;
    // Comes after the break tests, so a line break right at the cap still ends this row instead of
    // making a row of its own.
    if (i - start >= kMaxRowLength) return i;
    qreal width = 0;
    const qsizetype j = StepCluster(i, limit, x, &width);
    // The first character is taken however wide it is; otherwise a very narrow width would return
    // `start` and the layout would never move on.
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

// `width` already covers the word from `from` to i, so measuring goes on from i. Reaching `limit`
// counts as the end of the word, while scanning kMaxWordScan units without an end counts as too
// long.
bool LongTextLayout::WordFits(qsizetype from, qreal width, qsizetype i, qsizetype limit) {
  while (i < limit && i - from < kMaxWordScan) {
    const char16_t u = data_[i].unicode();
    if (IsBlank(u) || IsBreak(u)) return true;
    qreal advance = 0;
    i = StepCluster(i, limit, width, &advance);
    width += advance;
    if (width > width_) return false;
  }
  return i - from < kMaxWordScan;
}
