// Wraps a text, possibly one line of many megabytes, into display rows a block at a time, so
// that showing any part of it costs the layout of one or two blocks around that part.
//
// The text stays the UTF-8 bytes it was given, shared with its other owners: characters are
// decoded where they are measured, and only what is drawn or copied becomes UTF-16. Offsets
// are byte offsets, always at the start of a character. A byte that begins no UTF-8 sequence
// is a character of its own, U+FFFD, as QString::fromUtf8 decodes it; a byte order mark that
// opens the text is not shown, as QString::fromUtf8 drops it.
//
// The text is cut at fixed checkpoints, every kBlockLength bytes (nudged forward so that no
// character, combining sequence or CR LF is split). A row begins at every paragraph start
// and, inside a paragraph that already ran through a whole block, at the checkpoint;
// everywhere else rows are wrapped greedily. So the rows of a block depend only on the text
// near it, and the same rows come out whichever way the view got there.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/shared_string.h"

// One display row: the bytes [start, end) of the text, of which [start, shownEnd) are drawn;
// the rest is the line break that ends the paragraph, if any.
struct LongTextRow {
  qsizetype start = 0;
  qsizetype shownEnd = 0;
  qsizetype end = 0;
};

// Where a row sits in the index: its block and its place among the rows that begin there.
struct LongTextRowRef {
  int block = 0;
  int row = 0;
};
inline bool operator==(LongTextRowRef a, LongTextRowRef b) {
  return a.block == b.block && a.row == b.row;
}
inline bool operator!=(LongTextRowRef a, LongTextRowRef b) { return !(a == b); }

class LongTextLayout {
 public:
  // Bytes between checkpoints: a jump lays out at most two blocks' worth of text.
  static constexpr qsizetype kBlockLength = qsizetype{1} << 16;
  // A row never holds more bytes than this, so rows stay cheap to draw and every block but a
  // short text's only one has rows of its own, even in a run of zero-width characters.
  static constexpr qsizetype kMaxRowLength = 4096;
  // Bytes one character may gather with its marks; a longer pile of marks goes on as another.
  static constexpr qsizetype kMaxClusterLength = 32;

  LongTextLayout();

  // Each of these drops the index; the next query lays out again what it needs. The text is
  // shared, not copied; null stands for the empty text.
  void SetText(SharedText text);
  void SetFont(const QFont& font);
  void SetWidth(qreal width);

  const std::string& Text() const { return *text_; }
  // The shown text is [TextStart(), TextEnd()): it starts after an opening byte order mark.
  qsizetype TextStart() const { return begin_; }
  qsizetype TextEnd() const { return size_; }
  // The characters of [from, to) in UTF-16; both ends lie at the start of a character.
  QString Decoded(qsizetype from, qsizetype to) const;
  // The character that starts at byte `i` and, through `length`, its bytes; and the one that
  // ends at byte `i`.
  char32_t CodePointAt(qsizetype i, qsizetype* length) const;
  char32_t CodePointBefore(qsizetype i, qsizetype* length) const;

  const QFont& Font() const { return font_; }
  qreal Width() const { return width_; }
  qreal RowHeight() const;
  qreal Ascent() const;

  int BlockCount() const { return static_cast<int>(blocks_.size()); }
  bool IsLaidOut(int block) const { return blocks_[static_cast<size_t>(block)].laidOut; }
  int RowCount(int block);                 // lays the block out first if needed
  int EstimatedRowCount(int block) const;  // exact once the block is laid out

  LongTextRow Row(LongTextRowRef ref);
  LongTextRowRef FirstRow() const;
  LongTextRowRef LastRow();
  std::optional<LongTextRowRef> Next(LongTextRowRef ref);
  std::optional<LongTextRowRef> Previous(LongTextRowRef ref);
  LongTextRowRef RowContaining(qsizetype offset);

  // Geometry inside a row, in pixels from the row's left edge.
  qreal Advance(qsizetype from, qsizetype to, qreal x);  // width of [from, to) drawn from x
  qsizetype OffsetAt(const LongTextRow& row, qreal x);   // nearest character boundary
  // The end of the character (with its combining marks) that starts at `i`, not past `limit`.
  qsizetype ClusterEnd(qsizetype i, qsizetype limit) const;

 private:
  struct Block {
    bool laidOut = false;
    std::vector<qsizetype> starts;  // rows that begin in [checkpoint, next checkpoint)
    qsizetype end = 0;              // where the row after the last one begins
  };

  void DropIndex();
  void LayOut(int block);
  qsizetype LayoutStart(int block) const;
  qsizetype StepCluster(qsizetype i, qsizetype limit, qreal x, qreal* width);
  qsizetype WrapRow(qsizetype start, qsizetype limit);
  bool WordFits(qsizetype from, qreal width, qsizetype i, qsizetype limit);
  qsizetype Checkpoint(int k) const { return checkpoints_[static_cast<size_t>(k)]; }
  qsizetype NudgeCheckpoint(qsizetype c) const;
  bool IsParagraphStart(qsizetype p) const;
  bool IsCharacterStart(qsizetype p) const;
  bool ContinuesCluster(qsizetype j) const;
  unsigned char Byte(qsizetype i) const { return static_cast<unsigned char>(data_[i]); }
  qreal CodePointWidth(char32_t cp);
  qreal TabAdvance(qreal x) const;
  qreal BytesPerRowEstimate() const;

  SharedText text_;             // never null
  const char* data_ = nullptr;  // text_'s bytes
  qsizetype size_ = 0;
  qsizetype begin_ = 0;                 // past an opening byte order mark
  std::vector<qsizetype> checkpoints_;  // BlockCount() + 1 entries, the last is size_
  std::vector<Block> blocks_;
  qsizetype laidOutBytes_ = 0;  // bytes and rows of the blocks laid out, for the estimate
  int64_t laidOutRows_ = 0;

  QFont font_;
  QFontMetricsF metrics_;
  qreal width_ = 1;
  qreal tabStop_ = 1;
  std::vector<float> bmpWidths_;  // per BMP code point, negative until measured
  std::unordered_map<char32_t, qreal> otherWidths_;
};
