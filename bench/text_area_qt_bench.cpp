// How fast a result shows in a 520×242 text area: one multi-megabyte line as a minifier writes
// it, or megabytes of short lines; LongTextView against QPlainTextEdit doing the same. Every
// measured step ends with the view painted into an image and the event queue drained.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTextOption>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "framework/qt/controls/long_text_layout.h"
#include "framework/qt/controls/long_text_view.h"

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 242;

// Shows one of each view once, so that Qt's own lazily made globals (devices, fonts, styles)
// exist before the application's destructor is registered and outlive the application.
void WarmUp() {
  QPlainTextEdit edit;
  edit.setPlainText("warm up");
  LongTextView view;
  view.setBytes("warm up");
  for (QWidget* widget : {static_cast<QWidget*>(&edit), static_cast<QWidget*>(&view)}) {
    widget->show();
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    widget->render(&image);
  }
  QCoreApplication::processEvents();
}

// One QApplication on the offscreen platform for the whole run.
struct Application {
  static int& Argc() {
    static int argc = 1;
    return argc;
  }
  static char** Argv() {
    static char name[] = "pressling_bench";
    static char* argv[] = {name, nullptr};
    return argv;
  }
  static bool ChooseOffscreen() { return setenv("QT_QPA_PLATFORM", "offscreen", 1) == 0; }

  Application() : offscreen(ChooseOffscreen()), application(Argc(), Argv()) {
    WarmUp();
    QPointingDevice::primaryPointingDevice();
  }

  bool offscreen;
  QApplication application;
};

void EnsureApplication() { static Application application; }

// A single line of `size` bytes in the shape of minified script: few spaces, no breaks.
std::string LongLine(size_t size) {
  const std::string piece =
      "function(a,b){return a+b*2};var q=[1,2,3],r={k:\"v\",n:null};if(q.length>2)r.n=q[0];";
  std::string text;
  text.reserve(size + piece.size());
  while (text.size() < size) text += piece;
  text.resize(size);
  return text;
}

// `size` bytes of 80-character lines.
std::string ShortLines(size_t size) {
  std::string text;
  text.reserve(size + 81);
  for (int line = 0; text.size() < size; ++line) {
    std::string row = "line " + std::to_string(line) + ": ";
    while (row.size() < 80) row += "abcdefghij klmnopqrst "[row.size() % 22];
    text += row;
    text += '\n';
  }
  text.resize(size);
  return text;
}

// Paints `widget` as a window would and lets queued work (update requests, layout) run.
void Paint(QWidget& widget, QImage& image) {
  widget.render(&image);
  QCoreApplication::processEvents();
}

// True when the viewport shows something besides its background: the paint really drew text.
bool ShowsText(QWidget* viewport) {
  QImage probe(viewport->size(), QImage::Format_ARGB32_Premultiplied);
  viewport->render(&probe);
  const QRgb background = probe.pixel(probe.width() - 1, probe.height() - 1);
  for (int y = 0; y < probe.height(); ++y) {
    for (int x = 0; x < probe.width(); ++x) {
      if (probe.pixel(x, y) != background) return true;
    }
  }
  return false;
}

template <typename View>
void Place(View& view) {
  view.resize(kWidth, kHeight);
  view.show();
  QCoreApplication::processEvents();
}

void PreparePlainTextEdit(QPlainTextEdit& edit) {
  edit.setReadOnly(true);
  edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Place(edit);
}

void Show(benchmark::State& state, std::string bytes) {
  EnsureApplication();
  LongTextView view;
  Place(view);
  QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
  // The view keeps the caller's buffer, as a text area hands a result over.
  const SharedText text = std::make_shared<const std::string>(std::move(bytes));
  for (auto _ : state) {
    view.setBytes(text);
    Paint(view, image);
  }
  if (!ShowsText(view.viewport())) state.SkipWithError("the view painted no text");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

void ShowInPlainTextEdit(benchmark::State& state, const std::string& text) {
  EnsureApplication();
  QPlainTextEdit edit;
  PreparePlainTextEdit(edit);
  QImage image(edit.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    edit.setPlainText(QString::fromStdString(text));
    Paint(edit, image);
  }
  if (!ShowsText(edit.viewport())) state.SkipWithError("the editor painted no text");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_TextAreaShowLongLine(benchmark::State& state) {
  Show(state, LongLine(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_TextAreaShowLongLine)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond);

void BM_TextAreaShowLines(benchmark::State& state) {
  Show(state, ShortLines(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_TextAreaShowLines)->Arg(5000000)->Unit(benchmark::kMillisecond);

// A jump of the scroll bar to a random place, painted. Before each one the view's width changes
// by a pixel (not timed), which drops the row index, so every jump lays its rows out afresh.
void BM_TextAreaScrollLongLine(benchmark::State& state) {
  EnsureApplication();
  LongTextView view;
  Place(view);
  view.setBytes(LongLine(static_cast<size_t>(state.range(0))));
  QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
  Paint(view, image);
  QScrollBar* bar = view.verticalScrollBar();
  std::mt19937 random(20240601);
  int widen = 1;
  for (auto _ : state) {
    state.PauseTiming();
    view.resize(kWidth + widen, kHeight);
    widen = 1 - widen;
    QCoreApplication::processEvents();
    const int target = static_cast<int>(random() % static_cast<unsigned>(bar->maximum() + 1));
    state.ResumeTiming();
    bar->setValue(target);
    Paint(view, image);
  }
  if (!ShowsText(view.viewport())) state.SkipWithError("the view painted no text");
}
BENCHMARK(BM_TextAreaScrollLongLine)->Arg(5000000)->Unit(benchmark::kMillisecond);

// The layout alone: the rows around a random place of the line, from an empty index.
void BM_LongTextLayoutJump(benchmark::State& state) {
  EnsureApplication();
  LongTextLayout layout;
  layout.SetText(
      std::make_shared<const std::string>(LongLine(static_cast<size_t>(state.range(0)))));
  std::mt19937 random(20240601);
  qreal width = kWidth;
  for (auto _ : state) {
    state.PauseTiming();
    width = width == kWidth ? kWidth + 1 : kWidth;
    layout.SetWidth(width);  // drops the index
    const auto offset = static_cast<qsizetype>(random() % layout.Text().size());
    state.ResumeTiming();
    benchmark::DoNotOptimize(layout.Row(layout.RowContaining(offset)));
  }
}
BENCHMARK(BM_LongTextLayoutJump)->Arg(5000000)->Unit(benchmark::kMicrosecond);

// QPlainTextEdit lays out the whole paragraph before it paints, so it gets a few iterations.
void BM_PlainTextEditShowLongLine(benchmark::State& state) {
  ShowInPlainTextEdit(state, LongLine(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_PlainTextEditShowLongLine)
    ->Arg(1000000)
    ->Arg(5000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_PlainTextEditShowLines(benchmark::State& state) {
  ShowInPlainTextEdit(state, ShortLines(static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_PlainTextEditShowLines)->Arg(5000000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PlainTextEditScrollLongLine(benchmark::State& state) {
  EnsureApplication();
  QPlainTextEdit edit;
  PreparePlainTextEdit(edit);
  edit.setPlainText(QString::fromStdString(LongLine(static_cast<size_t>(state.range(0)))));
  QImage image(edit.size(), QImage::Format_ARGB32_Premultiplied);
  Paint(edit, image);
  QScrollBar* bar = edit.verticalScrollBar();
  std::mt19937 random(20240601);
  for (auto _ : state) {
    state.PauseTiming();
    const int target = static_cast<int>(random() % static_cast<unsigned>(bar->maximum() + 1));
    state.ResumeTiming();
    bar->setValue(target);
    Paint(edit, image);
  }
  if (!ShowsText(edit.viewport())) state.SkipWithError("the editor painted no text");
}
BENCHMARK(BM_PlainTextEditScrollLongLine)
    ->Arg(5000000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
