// The long-text view: rows wrapped a block at a time, characters decoded as QString::fromUtf8
// decodes them, exact copies of what is selected, line breaks, undecodable bytes, read-only
// input, re-wrapping on resize and scrolling through a multi-megabyte line.
#include "framework/qt/controls/long_text_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "framework/qt/controls/long_text_layout.h"

// What the tests read of a view's layout: the number of rows of the whole text (it lays all
// of it out), the shown text of row `index` counted from the top of the text, and the rows
// wholly on screen, top first.
struct LongTextViewProbe {
  // Asking for a block's row count lays that block out, so the cost grows with the whole text.
  // EnsureLayoutWidth runs first in each of these helpers so that rows are wrapped at the view's
  // present width, even just after a resize.
  static int DisplayLineCount(LongTextView& view) {
    view.EnsureLayoutWidth();
    int rows = 0;
    for (int block = 0; block < view.layout_.BlockCount(); ++block) {
      rows += view.layout_.RowCount(block);
    }
    return rows;
  }

  // Walks row by row from the top, so a high index is slow. Past the last row it returns a null
  // string, which compares equal to an empty row; callers that care check the row count first.
  static QString DisplayLine(LongTextView& view, int index) {
    view.EnsureLayoutWidth();
    LongTextRowRef ref = view.layout_.FirstRow();
    for (int i = 0; i < index; ++i) {
      const auto next = view.layout_.Next(ref);
      if (!next) return QString();
      ref = *next;
    }
    const LongTextRow row = view.layout_.Row(ref);
    // Decoding stops at shownEnd, which leaves out the line break that ends the row.
    return view.layout_.Decoded(row.start, row.shownEnd);
  }

  static QStringList VisibleLines(LongTextView& view) {
    view.EnsureLayoutWidth();
    QStringList lines;
    std::optional<LongTextRowRef> ref = view.top_;
    // Begins at the row the view has scrolled to and stops after a page of rows or at the end of
    // the text, so a short text gives fewer rows than fit on screen.
    for (int i = 0; ref && i < view.PageRows(); ++i, ref = view.layout_.Next(*ref)) {
      const LongTextRow row = view.layout_.Row(*ref);
      lines << view.layout_.Decoded(row.start, row.shownEnd);
    }
    return lines;
  }
};

namespace {

// Words of several kinds: plain, accented (precomposed and combining), wide, outside the BMP,
// after a tab, and now and then one too long for any row.
std::string MixedText(size_t size, uint32_t seed, bool withLineBreaks) {
  static const char* const kWords[] = {
      "var",
      "function",
      "return",
      "a.b(c)",
      "x=1;",
      "caf\xC3\xA9",
      "cafe\xCC\x81",
      "\xE4\xB8\xAD\xE6\x96\x87",
      "\xF0\x9F\x98\x80",
      "\tindent",
      "{}",
      "if(a){b()}else{c()}",
  };
  // The same seed gives the same text on each platform: the generator's output is fixed by the
  // standard, and plain remainders are used instead of library distributions, whose results may
  // differ.
  std::mt19937 random(seed);
  std::string text;
  text.reserve(size + 300);
  while (text.size() < size) {
    // Two picks in a hundred give a run of 200 to 499 equal letters, which has no blank to break
    // at and must be cut between characters.
    const uint32_t pick = random() % 100;
    if (pick < 2) {
      text.append(200 + random() % 300, static_cast<char>('a' + random() % 26));
    } else {
      text += kWords[random() % (sizeof(kWords) / sizeof(kWords[0]))];
    }
    // Of 40 values, 0 and 1 give the two kinds of line break, the rest below 30 a space, and 30 to
    // 39 nothing, so some words run together. Without line breaks 0 and 1 fall through to the
    // space, and the text is one single line.
    const uint32_t gap = random() % 40;
    if (withLineBreaks && gap == 0) {
      text += "\n";
    } else if (withLineBreaks && gap == 1) {
      text += "\r\n";
    } else if (gap < 30) {
      text += " ";
    }
  }
  return text;
}

// Bytes of every kind a decoder must tell apart: valid sequences of each length, combining
// marks and joiners, byte order marks, and bytes that begin no character (stray continuation
// bytes, cut, overlong and out-of-range sequences, encoded surrogates, bytes never in UTF-8).
std::string ByteSoup(size_t size, uint32_t seed) {
  static const char* const kPieces[] = {
      "a",
      " ",
      "\t",
      "\n",
      "\r",
      "\r\n",
      "\xC3\xA9",
      "\xCC\x81",
      "\xE2\x80\x8D",
      "\xE4\xB8\xAD",
      "\xF0\x9F\x98\x80",
      "\xEF\xBB\xBF",
      "\xEF\xBF\xBF",
      "\x80",
      "\xBF",
      "\xC3",
      "\xE4\xB8",
      "\xF0\x9F\x98",
      "\xC0\x80",
      "\xC1\xBF",
      "\xE0\x80\x80",
      "\xED\xA0\x80",
      "\xF4\x90\x80\x80",
      "\xF5",
      "\xFF",
      "\xFE",
  };
  // Pieces are joined with nothing between them, so a cut sequence can be completed by the stray
  // bytes after it: C3 followed by 80 is a valid character. What is right is therefore not known
  // per piece, and tests take it from QString::fromUtf8.
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) text += kPieces[random() % (sizeof(kPieces) / sizeof(kPieces[0]))];
  // The length is given because a string built from the bare literal would end at its zero byte
  // and add nothing.
  text += std::string("\0", 1);
  return text;
}

SharedText Shared(std::string bytes) {
  return std::make_shared<const std::string>(std::move(bytes));
}

// A single line of `size` bytes with no spaces, as a minifier writes it, ending in a marker.
std::string MinifiedLine(size_t size) {
  std::string text;
  text.reserve(size);
  const std::string piece = "function(a,b){return a+b*2;}var q=[1,2,3];";
  while (text.size() + piece.size() < size) text += piece;
  // At least seven bytes must be left after the last whole piece, or this unsigned subtraction
  // wraps round. For 1000000 bytes, 23809 pieces of 42 leave 22: 15 letters here and 7 for the
  // marker. The result is exactly size bytes long.
  text.append(size - text.size() - 7, 'z');
  text += "<<END>>";
  return text;
}

// In Qt, button is the one that caused the event and buttons are those held down afterwards. A
// move therefore passes NoButton with LeftButton held, and a release passes the reverse.
void SendMouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(position), QPointF(target->mapToGlobal(position)), button,
                    buttons, modifiers);
  // sendEvent delivers at once, without an event loop, so the effect can be checked on the next
  // line and the event can live on the stack.
  QCoreApplication::sendEvent(target, &event);
}

// Keys that would type something need their text passed too, because an editor takes the inserted
// characters from the text and not from the key code.
void SendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(target, &release);
}

// Rows are joined with nothing between them, so for a text without line breaks consecutive rows
// give back a piece of the original.
QString Joined(const QStringList& rows) { return rows.join(QString()); }

class LongTextViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed size and a shown view give each test a real width to wrap at. The clipboard is
    // shared by the whole process, so what an earlier test left there is removed.
    view_.resize(520, 242);
    view_.show();
    QGuiApplication::clipboard()->clear();
  }
  // Mouse tests use this to aim at a row, so it has to agree with the view's own row height: the
  // font's line spacing rounded up to whole pixels.
  int RowHeight() const {
    return static_cast<int>(std::ceil(QFontMetricsF(view_.font()).lineSpacing()));
  }
  QImage Rendered() {
    QImage image(view_.size(), QImage::Format_ARGB32);
    view_.render(&image);
    return image;
  }

  LongTextView view_;
};

// --- the layout on its own --------------------------------------------------------------------

// All rows from the top, one after another.
std::vector<LongTextRow> AllRows(LongTextLayout& layout) {
  std::vector<LongTextRow> rows;
  std::optional<LongTextRowRef> ref = layout.FirstRow();
  // Next returns nothing after the last row, which ends the loop.
  for (; ref; ref = layout.Next(*ref)) rows.push_back(layout.Row(*ref));
  return rows;
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

// Paragraphs that run through whole blocks (so rows restart at a checkpoint) and that begin
// shortly before a checkpoint, short lines with both kinds of line break, a pile of combining
// marks with no width at all, and blocks of bytes that are partly no UTF-8.
std::string CheckpointedText() {
  std::string bytes = MixedText(100000, 1, false) + "\n" + MixedText(250000, 2, false) + "\r\n" +
                      MixedText(300000, 3, true) + "\na";
  // Each mark is two bytes, so 40000 bytes pile up on the single letter before them. As they add
  // no width, the limit on a row's length has to end these rows.
  for (int i = 0; i < 20000; ++i) bytes += "\xCC\x81";
  bytes += MixedText(50000, 4, false);
  bytes += ByteSoup(200000, 5);
  return bytes;
}

TEST(LongTextLayout, RowsCoverTheTextAndFitTheWidth) {
  const std::string text = CheckpointedText();
  const auto firstBreak = static_cast<qsizetype>(text.find('\n'));
  // These three checks guard the text itself: the first line must end inside the second block and
  // the second line must run past the fourth. If the block length changed, the test could
  // otherwise pass without a row ever crossing a checkpoint.
  ASSERT_GT(firstBreak, LongTextLayout::kBlockLength);
  ASSERT_LT(firstBreak, 2 * LongTextLayout::kBlockLength);
  ASSERT_GT(static_cast<qsizetype>(text.find('\n', static_cast<size_t>(firstBreak) + 1)),
            4 * LongTextLayout::kBlockLength);
  LongTextLayout layout;
  layout.SetWidth(300);
  layout.SetText(Shared(text));
  const std::vector<LongTextRow> rows = AllRows(layout);
  ASSERT_GT(rows.size(), 1000u);
  // Together with the check that each row starts where the one before ended, this shows that the
  // rows cover each byte once, with no gap and no overlap.
  EXPECT_EQ(rows.front().start, 0);
  EXPECT_EQ(rows.back().end, static_cast<qsizetype>(text.size()));
  QString decoded;  // row after row
  for (size_t i = 0; i < rows.size(); ++i) {
    const LongTextRow& row = rows[i];
    if (i + 1 < rows.size()) {
      ASSERT_EQ(row.end, rows[i + 1].start) << "row " << i;
    }
    // An empty row here would mean that the layout made no progress.
    ASSERT_LT(row.start, row.end) << "row " << i;
    // A row may pass the length limit by up to one cluster, since a cluster is not split to meet
    // it.
    ASSERT_LE(row.end - row.start,
              LongTextLayout::kMaxRowLength + LongTextLayout::kMaxClusterLength)
        << "row " << i;
    for (qsizetype p = row.start; p < row.shownEnd; ++p) {
      ASSERT_FALSE(IsLineBreak(text[static_cast<size_t>(p)])) << "row " << i << " shows a break";
    }
    // A row is no wider than the view, but for a blank hanging at its end (with what is
    // joined to it) or a single character that is wider on its own.
    qsizetype lastCharacter = row.start;
    // Steps by whole clusters, so lastCharacter ends up at the start of the last one, with any
    // combining marks still attached to it.
    for (qsizetype p = row.start; p < row.shownEnd; p = layout.ClusterEnd(p, row.shownEnd)) {
      lastCharacter = p;
    }
    const char last = text[static_cast<size_t>(lastCharacter)];
    // A blank at the end may hang over the edge, so the width is measured up to it; a row that
    // ends in another character is measured in full.
    const qsizetype drawnEnd = last == ' ' || last == '\t' ? lastCharacter : row.shownEnd;
    if (lastCharacter > row.start) {
      ASSERT_LE(layout.Advance(row.start, drawnEnd, 0), 300) << "row " << i;
    }
    // This takes the row up to end and not shownEnd, so line breaks are included and the sum can
    // be compared with the whole text.
    decoded += layout.Decoded(row.start, row.end);
  }
  // A row that split a character would decode to replacement characters instead.
  EXPECT_TRUE(decoded == QString::fromUtf8(text)) << "the rows split no character";
}

// Every character as QString::fromUtf8 gives it, forwards and backwards, whatever the bytes;
// an opening byte order mark is not shown, one further on is a character like any other.
TEST(LongTextLayout, DecodesEveryByteAsQStringFromUtf8Does) {
  // Some literals are split in two because a hex escape takes in as many hex digits as follow:
  // written together, BF and "abc" would be read as one number.
  std::vector<std::string> texts = {"",
                                    "\xEF\xBB\xBF",
                                    "\xEF\xBB\xBF"
                                    "abc",
                                    "a\xEF\xBB\xBF"
                                    "b",
                                    "\xEF\xBB",
                                    "\xF0\x9F\x98",
                                    "x\xC3"};
  for (uint32_t seed = 1; seed <= 20; ++seed) texts.push_back(ByteSoup(5000, seed));
  for (const std::string& bytes : texts) {
    SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 40)));
    LongTextLayout layout;
    layout.SetText(Shared(bytes));
    const QString expected = QString::fromUtf8(bytes);
    // TextStart lies after an opening byte order mark, which is why the range matches fromUtf8, as
    // that drops the mark too.
    EXPECT_TRUE(layout.Decoded(layout.TextStart(), layout.TextEnd()) == expected);

    std::vector<char32_t> walked;
    std::vector<qsizetype> lengths;
    // CodePointAt also reports how many bytes the character took, and the walk moves on by that
    // amount. The lengths are kept for the way back.
    for (qsizetype i = layout.TextStart(), length = 0; i < layout.TextEnd(); i += length) {
      walked.push_back(layout.CodePointAt(i, &length));
      lengths.push_back(length);
    }
    // toUcs4 joins surrogate pairs, so a character outside the BMP counts once, as it does in the
    // walk.
    const QList<uint> codePoints = expected.toUcs4();
    ASSERT_EQ(walked, std::vector<char32_t>(codePoints.begin(), codePoints.end()));

    qsizetype i = layout.TextEnd();
    // Testing before decrementing lets the unsigned index run down to 0 without wrapping. Each
    // step back must find the same character and the same length as the walk forwards did.
    for (size_t k = walked.size(); k-- > 0;) {
      qsizetype length = 0;
      ASSERT_EQ(layout.CodePointBefore(i, &length), walked[k]) << "before " << i;
      ASSERT_EQ(length, lengths[k]) << "before " << i;
      i -= length;
    }
    // Arriving exactly at the start shows that the lengths add up to the whole text.
    EXPECT_EQ(i, layout.TextStart());
  }
}

TEST(LongTextLayout, JumpingAnywhereGivesTheRowsOfReadingFromTheTop) {
  const SharedText text = Shared(CheckpointedText());
  LongTextLayout reading;
  reading.SetWidth(250);
  reading.SetText(text);
  const std::vector<LongTextRow> rows = AllRows(reading);
  std::vector<qsizetype> starts;
  for (const LongTextRow& row : rows) starts.push_back(row.start);

  std::mt19937 random(11);
  for (int jump = 0; jump < 60; ++jump) {
    const qsizetype offset = static_cast<qsizetype>(random() % static_cast<uint32_t>(text->size()));
    // A new layout for each jump has read nothing yet, so its rows cannot lean on blocks laid out
    // by an earlier jump.
    LongTextLayout jumping;
    jumping.SetWidth(250);
    jumping.SetText(text);
    LongTextRowRef ref = jumping.RowContaining(offset);
    const LongTextRow first = jumping.Row(ref);
    ASSERT_LE(first.start, offset);
    ASSERT_TRUE(offset < first.end || first.end == static_cast<qsizetype>(text->size()));
    // upper_bound finds the first row that starts after the offset, and the one before it holds
    // the offset. With starts 0, 40 and 90, both 40 and 60 give 2 - 1 = 1. The first start is 0,
    // so the result does not fall below 0.
    const size_t index =
        static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                            starts.begin()) -
        1;
    // The rows from here on, and a few back, match row for row.
    for (int back = 0; back < 5; ++back) {
      const auto previous = jumping.Previous(ref);
      // Near the top there are fewer than five rows to go back, so the walk stops at row 0;
      // expected below is held at 0 to match.
      if (!previous) break;
      ref = *previous;
    }
    size_t expected = index >= 5 ? index - 5 : 0;
    // Two hundred rows are compared from there, across the jump and onwards, unless the text ends
    // sooner.
    for (int i = 0; i < 200 && expected < rows.size(); ++i, ++expected) {
      const LongTextRow row = jumping.Row(ref);
      ASSERT_EQ(row.start, rows[expected].start) << "jump to " << offset << ", row " << i;
      ASSERT_EQ(row.end, rows[expected].end) << "jump to " << offset << ", row " << i;
      const auto next = jumping.Next(ref);
      if (!next) break;
      ref = *next;
    }
  }
}

// The row width is given as a text that just fits, not in pixels, so the cases hold for whatever
// font the machine has.
struct WrapCase {
  const char* text;
  const char* fitting;  // the row is this wide
  std::vector<const char*> rows;
  const char* shows;
};

TEST(LongTextLayout, BreaksAfterBlanksWhenTheWordFitsAndAtCharactersOtherwise) {
  // In the first case the row is full after "alpha be", so it breaks after the last blank and
  // "beta" moves down whole. In the second the first blank hangs over the edge and the next one
  // opens the following row.
  const WrapCase cases[] = {
      {"alpha beta", "alpha be", {"alpha ", "beta"}, "a word that fits moves to the next row"},
      {"alpha  beta", "alpha", {"alpha ", " beta"}, "one blank past the edge hangs there"},
      {"ab", "", {"a", "b"}, "a character wider than the row takes a row of its own"},
      {"\xF0\x9F\x98\x80"
       "e\xCC\x81"
       "x",
       "",
       {"\xF0\x9F\x98\x80", "e\xCC\x81", "x"},
       "pairs and combining marks stay whole"},
      {"a\tb", "a\tb", {"a\tb"}, "a tab reaches the next tab stop"},
  };
  for (const WrapCase& c : cases) {
    LongTextLayout layout;
    layout.SetText(Shared(c.fitting));
    // The fitting text is loaded first only to be measured, then replaced by the real one. An
    // empty fitting text measures 0, so the width is held at 1 at least, which is narrower than a
    // letter.
    layout.SetWidth(std::max<qreal>(1, layout.Advance(0, layout.TextEnd(), 0)));
    layout.SetText(Shared(c.text));
    std::vector<QString> shown;
    for (const LongTextRow& row : AllRows(layout)) {
      shown.push_back(layout.Decoded(row.start, row.shownEnd));
    }
    std::vector<QString> expected;
    for (const char* row : c.rows) expected.push_back(QString::fromUtf8(row));
    EXPECT_EQ(shown, expected) << c.shows;
  }

  // A word longer than a row is cut where the row is full rather than left on a short row.
  LongTextLayout layout;
  layout.SetText(Shared(std::string(20, 'x')));
  // The row is as wide as 20 letters and the word has 60, so moving the word to the next row would
  // not make it fit.
  layout.SetWidth(layout.Advance(0, 20, 0));
  layout.SetText(Shared("a " + std::string(60, 'x')));
  const std::vector<LongTextRow> rows = AllRows(layout);
  ASSERT_GE(rows.size(), 3u);
  // "a " takes two bytes, so more than two shown means that part of the long word was placed
  // beside it.
  EXPECT_GT(rows[0].shownEnd - rows[0].start, 2) << "the long word starts on the first row";
}

// --- the view ---------------------------------------------------------------------------------

TEST_F(LongTextViewTest, SelectAllThenCopyGivesBackTheExactText) {
  const std::string text = MixedText(1000000, 5, false);
  for (const bool byKeys : {false, true}) {
    view_.setBytes(text);
    // Copying is only a real test if the text wraps. It has no line breaks, so one found in the
    // copy would have come from a wrap.
    ASSERT_GT(LongTextViewProbe::DisplayLineCount(view_), 1000);
    // Cleared for each pass, or the second could succeed with what the first had copied.
    QGuiApplication::clipboard()->clear();
    if (byKeys) {
      SendKey(&view_, Qt::Key_A, Qt::ControlModifier);
      SendKey(&view_, Qt::Key_C, Qt::ControlModifier);
    } else {
      view_.selectAll();
      view_.copy();
    }
    const QByteArray copied = QGuiApplication::clipboard()->text().toUtf8();
    // The size is compared first because it gives a readable failure; the contents are only
    // reported as equal or not.
    EXPECT_EQ(copied.size(), static_cast<qsizetype>(text.size())) << "by keys: " << byKeys;
    EXPECT_TRUE(copied == QByteArray::fromStdString(text)) << "by keys: " << byKeys;
  }
}

TEST_F(LongTextViewTest, MouseSelectionOverAWrapCopiesNoLineBreak) {
  std::string text;
  // Without blanks each row is cut at its right edge. The characters repeat every 36, so a
  // selection that is off by one gives a different text.
  for (int i = 0; i < 400; ++i) text += "abcdefghijklmnopqrstuvwxyz0123456789"[i % 36];
  view_.setBytes(text);
  const QString row0 = LongTextViewProbe::DisplayLine(view_, 0);
  const QString row1 = LongTextViewProbe::DisplayLine(view_, 1);
  const QString row2 = LongTextViewProbe::DisplayLine(view_, 2);
  ASSERT_FALSE(row1.isEmpty());
  int changes = 0;
  QObject::connect(&view_, &LongTextView::selectionChanged, [&changes] { ++changes; });

  QWidget* surface = view_.viewport();
  const int right = surface->width() - 1;
  // y0 lies within the first row and y1 one row height lower, within the second.
  const int y0 = 2 + RowHeight() / 2;
  const int y1 = y0 + RowHeight();
  // The press at x = 0 puts the anchor before the first character, and the drag to the right edge
  // reaches the end of the second row, so exactly two rows are selected.
  SendMouse(surface, QEvent::MouseButtonPress, QPoint(0, y0), Qt::LeftButton, Qt::LeftButton);
  SendMouse(surface, QEvent::MouseMove, QPoint(right / 2, y1), Qt::NoButton, Qt::LeftButton);
  SendMouse(surface, QEvent::MouseMove, QPoint(right, y1), Qt::NoButton, Qt::LeftButton);
  SendMouse(surface, QEvent::MouseButtonRelease, QPoint(right, y1), Qt::LeftButton, Qt::NoButton);
  ASSERT_TRUE(view_.hasSelection());
  EXPECT_GE(changes, 1);
  view_.copy();
  // The two rows are compared with nothing between them: a wrap is only on screen and must not
  // turn into a line break on the clipboard.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), row0 + row1);

  // Shift-click extends the same selection to the end of the next row.
  SendMouse(surface, QEvent::MouseButtonPress, QPoint(right, y1 + RowHeight()), Qt::LeftButton,
            Qt::LeftButton, Qt::ShiftModifier);
  SendMouse(surface, QEvent::MouseButtonRelease, QPoint(right, y1 + RowHeight()), Qt::LeftButton,
            Qt::NoButton, Qt::ShiftModifier);
  // The anchor stays at the first press; only the other end of the selection moves.
  EXPECT_EQ(view_.selectedText(), row0 + row1 + row2);
}

struct LineBreakCase {
  const char* text;
  std::vector<const char*> rows;
};

TEST_F(LongTextViewTest, CrLfLfAndCrEachEndOneLine) {
  // A break at the very end opens one more, empty row, and an empty text still has one. CR LF
  // counts once but LF CR twice, and "\r\r\n" is a CR and then a CR LF, so two breaks and three
  // rows.
  const LineBreakCase cases[] = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"", {""}},
      {"x\n", {"x", ""}},
      {"\r\n\r\n", {"", "", ""}},
      {"\n\r", {"", "", ""}},
      {"\r\r\n", {"", "", ""}},
      {"one\rtwo\r", {"one", "two", ""}},
  };
  for (const LineBreakCase& c : cases) {
    view_.setBytes(c.text);
    // The count is asserted before the rows are read, because DisplayLine past the end gives a
    // null string that would pass for an expected empty row.
    ASSERT_EQ(LongTextViewProbe::DisplayLineCount(view_), static_cast<int>(c.rows.size()))
        << "text " << testing::PrintToString(std::string(c.text));
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(LongTextViewProbe::DisplayLine(view_, static_cast<int>(i)),
                QString::fromUtf8(c.rows[i]))
          << "text " << testing::PrintToString(std::string(c.text)) << ", row " << i;
    }
  }
}

TEST_F(LongTextViewTest, UndecodableBytesShowAsReplacementAndAreKept) {
  const struct {
    std::string bytes;
    QString shown;
  } cases[] = {
      {"a\xFFz", QStringView(u"a\uFFFDz").toString()},
      {std::string("\xC3", 1), QStringView(u"\uFFFD").toString()},
      {"ok\xE2\x82"
       "end",
       QStringView(u"ok\uFFFD\uFFFDend").toString()},  // one for each byte of the cut sequence
      {std::string("nul\0byte", 8), QStringLiteral("nul") + QChar(0) + QStringLiteral("byte")},
      {"\xEF\xBB\xBF"
       "abc",
       QStringLiteral("abc")},  // an opening byte order mark is not shown
      {"a\xEF\xBB\xBF"
       "b",
       QStringView(u"a\uFEFFb").toString()},
  };
  for (const auto& c : cases) {
    view_.setBytes(c.bytes);
    // The stored bytes stay as given, with undecodable ones and an opening mark included, while
    // the row and the selection below give the decoded text. The two differ in most of these
    // cases.
    EXPECT_EQ(view_.bytes(), c.bytes);
    EXPECT_EQ(LongTextViewProbe::DisplayLine(view_, 0), c.shown);
    view_.selectAll();
    EXPECT_EQ(view_.selectedText(), c.shown);
  }
}

TEST_F(LongTextViewTest, KeepsTheBufferItIsGivenAndSharesIt) {
  const SharedText text = Shared(MinifiedLine(1000000));
  view_.setBytes(text);
  // Comparing addresses proves the sharing; equal contents would not.
  EXPECT_EQ(&view_.bytes(), text.get()) << "the view holds the caller's buffer, not a copy";
  EXPECT_TRUE(LongTextViewProbe::VisibleLines(view_).front().startsWith("function(a,b)"));
  view_.setBytes(std::string("other"));
  // A count of 1 leaves this test's own pointer as the only owner.
  EXPECT_EQ(text.use_count(), 1) << "a new text lets the old buffer go";
}

TEST_F(LongTextViewTest, TypingPastingCuttingAndDroppingChangeNothing) {
  const std::string text = "hello world";
  view_.setBytes(text);
  view_.setFocus();
  // A known clipboard text serves twice: it would show up in the view if pasting worked, and it
  // would be replaced if cutting copied.
  QGuiApplication::clipboard()->setText("PASTED");
  SendKey(&view_, Qt::Key_X, Qt::NoModifier, "x");
  SendKey(&view_, Qt::Key_Backspace);
  SendKey(&view_, Qt::Key_Delete);
  SendKey(&view_, Qt::Key_Return, Qt::NoModifier, "\r");
  SendKey(&view_, Qt::Key_V, Qt::ControlModifier);
  SendKey(&view_, Qt::Key_Insert, Qt::ShiftModifier);
  // Cut and delete now have the whole text to act on, so doing nothing is not for want of a
  // selection.
  view_.selectAll();
  SendKey(&view_, Qt::Key_X, Qt::ControlModifier);
  SendKey(&view_, Qt::Key_Delete);

  QMimeData dropped;
  dropped.setText("DROPPED");
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
  // The drop goes to the viewport because that is where a scroll area receives mouse and drop
  // events.
  QCoreApplication::sendEvent(view_.viewport(), &drop);

  EXPECT_EQ(view_.bytes(), text);
  EXPECT_EQ(LongTextViewProbe::DisplayLineCount(view_), 1);
  EXPECT_EQ(LongTextViewProbe::DisplayLine(view_, 0), QString::fromStdString(text));
  EXPECT_EQ(view_.selectedText(), QString::fromStdString(text)) << "cut removed nothing";
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "PASTED") << "cut copied nothing";
}

TEST_F(LongTextViewTest, ResizingRewrapsTheVisibleRows) {
  const std::string text = MixedText(20000, 9, false);
  view_.setBytes(text);
  // Both the row count and the visible rows at the first width are kept, to be compared after
  // going there and back.
  const int wideRows = LongTextViewProbe::DisplayLineCount(view_);
  const QStringList wide = LongTextViewProbe::VisibleLines(view_);

  view_.resize(260, 242);
  const int narrowRows = LongTextViewProbe::DisplayLineCount(view_);
  const QStringList narrow = LongTextViewProbe::VisibleLines(view_);
  EXPECT_GT(narrowRows, wideRows);
  EXPECT_LT(narrow.front().size(), wide.front().size());
  // The text has no line breaks, so the visible rows joined together must be its beginning: the
  // view stayed at the top and lost nothing between rows.
  EXPECT_TRUE(QString::fromStdString(text).startsWith(Joined(narrow)));

  view_.resize(520, 242);
  // Going back to the old width gives the old rows, so wrapping depends on the width and not on
  // the sizes the view had before.
  EXPECT_EQ(LongTextViewProbe::DisplayLineCount(view_), wideRows);
  EXPECT_EQ(LongTextViewProbe::VisibleLines(view_), wide);
}

TEST_F(LongTextViewTest, ALargerFontRewrapsTheRows) {
  const std::string text = MixedText(20000, 10, false);
  view_.setBytes(text);
  const int rows = LongTextViewProbe::DisplayLineCount(view_);
  const QStringList shown = LongTextViewProbe::VisibleLines(view_);
  const QFont original = view_.font();
  QFont larger = original;
  // A QFont is sized in points or in pixels, and the unused measure reads as -1, so the one in use
  // must be the one that is doubled.
  if (original.pointSizeF() > 0) {
    larger.setPointSizeF(original.pointSizeF() * 2);
  } else {
    larger.setPixelSize(original.pixelSize() * 2);
  }
  view_.setFont(larger);
  // Doubled letters need roughly twice the rows. Half as many again is asked for, which leaves
  // room for fonts that do not scale evenly.
  EXPECT_GT(LongTextViewProbe::DisplayLineCount(view_), rows * 3 / 2);
  EXPECT_TRUE(
      QString::fromStdString(text).startsWith(Joined(LongTextViewProbe::VisibleLines(view_))));
  view_.setFont(original);
  EXPECT_EQ(LongTextViewProbe::DisplayLineCount(view_), rows);
  EXPECT_EQ(LongTextViewProbe::VisibleLines(view_), shown);
}

TEST_F(LongTextViewTest, ScrollingToTheEndOfAFiveMegabyteLineShowsItsLastCharacters) {
  const std::string bytes = MinifiedLine(5000000);
  const QString text = QString::fromStdString(bytes);
  for (const bool byKey : {false, true}) {
    view_.setBytes(bytes);
    if (byKey) {
      SendKey(&view_, Qt::Key_End);
    } else {
      // This takes the path of dragging the scroll bar, while the End key goes through the view's
      // key handling. Both must arrive at the same last page.
      view_.verticalScrollBar()->setValue(view_.verticalScrollBar()->maximum());
    }
    const QStringList rows = LongTextViewProbe::VisibleLines(view_);
    ASSERT_GT(rows.size(), 3) << "by key: " << byKey;
    EXPECT_TRUE(rows.back().endsWith("<<END>>")) << "by key: " << byKey;
    // The visible rows are the exact tail of the text, so none was skipped or repeated in reaching
    // the end without reading from the top.
    EXPECT_TRUE(text.endsWith(Joined(rows))) << "by key: " << byKey;
    // After the End key this also shows that the scroll bar followed the view.
    EXPECT_EQ(view_.verticalScrollBar()->value(), view_.verticalScrollBar()->maximum());
    EXPECT_FALSE(Rendered().isNull());
  }
}

TEST_F(LongTextViewTest, AJumpIntoTheMiddleShowsConsecutiveRowsAndStepsByOne) {
  // Words in no repeating order, so the rows on screen occur once in the text.
  const std::string bytes = MixedText(5000000, 3, false);
  const QString text = QString::fromStdString(bytes);
  view_.setBytes(bytes);
  QScrollBar* bar = view_.verticalScrollBar();
  bar->setValue(bar->maximum() / 2);
  const QStringList middle = LongTextViewProbe::VisibleLines(view_);
  // indexOf gives -1 if the visible rows are not consecutive pieces of the text, and the first
  // check below then fails.
  const qsizetype at = text.indexOf(Joined(middle));
  // Half of the scroll range need not be exactly half of the text, so the middle third is
  // accepted.
  EXPECT_GT(at, text.size() / 3);
  EXPECT_LT(at, text.size() * 2 / 3);

  SendKey(&view_, Qt::Key_Down);
  const QStringList below = LongTextViewProbe::VisibleLines(view_);
  // One step down drops the first visible row and adds one at the bottom, so the rest must be the
  // same rows moved up by one.
  EXPECT_EQ(below.mid(0, below.size() - 1), middle.mid(1));
  SendKey(&view_, Qt::Key_Up);
  EXPECT_EQ(LongTextViewProbe::VisibleLines(view_), middle);
}

TEST_F(LongTextViewTest, AViewFilledWhileHiddenWrapsAtItsWidthOnceShown) {
  const std::string text = MixedText(300000, 6, true);
  view_.setBytes(text);
  LongTextView hidden;
  // The text is set before the view has its final size or is shown, so a layout fixed at this
  // moment would wrap at the wrong width. The shown view of equal size gives the expected rows.
  hidden.setBytes(text);
  hidden.resize(view_.size());
  hidden.show();
  EXPECT_EQ(LongTextViewProbe::VisibleLines(hidden), LongTextViewProbe::VisibleLines(view_));
  EXPECT_EQ(LongTextViewProbe::DisplayLineCount(hidden),
            LongTextViewProbe::DisplayLineCount(view_));
}

TEST_F(LongTextViewTest, PaintsWithTheTextAndBaseColours) {
  view_.setBytes("MMMM MMMM MMMM");
  view_.setTextColor(QColor(0, 255, 0));
  view_.setBaseColor(QColor(255, 0, 0));
  QImage image(view_.viewport()->size(), QImage::Format_RGB32);
  // Only the viewport is drawn, so the frame and the scroll bar do not count as background.
  view_.viewport()->render(&image);
  int base = 0;
  int text = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      // Smoothed edges of letters are blends of the two colours and match neither test, so only
      // pixels in the pure colours are counted.
      if (pixel == qRgb(255, 0, 0)) ++base;
      if (pixel == qRgb(0, 255, 0)) ++text;
    }
  }
  EXPECT_GT(base, image.width() * image.height() / 2);
  // The limit is low because thin strokes may leave few pixels in the full text colour.
  EXPECT_GT(text, 20);
}

TEST_F(LongTextViewTest, HiddenSelectionIsNotDrawnWithoutFocus) {
  view_.setBytes("some text to select");
  // Hiding the selection depends on the focus, so the test stops if the view has it.
  ASSERT_FALSE(view_.hasFocus());
  const QImage plain = Rendered();
  view_.selectAll();
  view_.setHideSelection(true);
  EXPECT_EQ(Rendered(), plain);
  view_.setHideSelection(false);
  // The selection was still there and only left undrawn: it shows again without being selected
  // anew.
  EXPECT_NE(Rendered(), plain);
}

}  // namespace
