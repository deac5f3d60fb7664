// One large run through the real window, in process on the offscreen platform, measured: the
// peak memory of the process (VmHWM) and the longest time the main thread could not react,
// phase by phase, up to the result taken and shown. "Open" is pressed as a user would (the open
// dialog is answered through the test seam), the worker posts to a stand-in for the service on
// 127.0.0.1 and the window's own timer shows the result.
//
// The stand-in runs in a child process forked before anything else starts, so that its
// copies of the requests and replies are not counted in this process's figures; it also
// makes the large text and writes the large file. It answers a short text with the large
// reply and echoes a long one back as the reply.
//
//   pressling_window_run idle     the window shown, nothing run
//   pressling_window_run reply    a small file opened, a 20 MB reply shown
//   pressling_window_run echo     as "reply", then a 20 MB file opened and echoed back
//
// An optional second argument gives the size in MB instead of 20. One case per process:
// peak memory is per process.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/ft_css.h"
#include "app/ft_javascript.h"
#include "app/main_menu_bar.h"
#include "app/startup.h"
#include "engine/minifier.h"
#include "framework/runtime/platform_classes.h"
#include "framework/runtime/runtime.h"
#include "framework/seams/testing.h"
#include "support/qt/run_events.h"
#include "support/scripted_server.h"
#include "ui/window1.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kMB = 1000.0 * 1000.0;
// Texts shorter than this are answered with the large reply; longer ones are echoed.
constexpr size_t kEchoFrom = 4096;
constexpr const char* kScriptSource = "/usr/share/javascript/jquery/jquery.js";

// A field of /proc/self/status, in kB.
long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(field) + ":";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  }
  return -1;
}

double PeakMiB() { return StatusKilobytes("VmHWM") * 1024.0 / kMiB; }
double ResidentMiB() { return StatusKilobytes("VmRSS") * 1024.0 / kMiB; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Real JavaScript (a library's source, or a few lines of script where it is not installed),
// line after line, each line followed by a block comment a sixth of its length, to `size`
// bytes: the stripping of a JavaScript result then removes about a quarter of it (20 MB
// become 15).
std::string LargeScript(size_t size) {
  std::string source = ReadFile(kScriptSource);
  if (source.empty()) {
    source = "function add(a, b) {\n  return a + b * 2;\n}\nvar q = [1, 2, 3], r = {k: 'v'};\n";
  }
  std::string text;
  text.reserve(size + source.size());
  std::istringstream lines(source);
  for (std::string line; text.size() < size;) {
    if (!std::getline(lines, line)) {
      lines.clear();
      lines.seekg(0);
      continue;
    }
    text += line;
    text += "/*";
    text.append(line.size() * 16 / 100, '*');
    text += "*/\n";
  }
  text.resize(size);
  return text;
}

// The value of `name` in a form-encoded body.
std::string FormValue(std::string_view body, std::string_view name) {
  const std::string key = std::string(name) + "=";
  size_t at = body.rfind(key, 0) == 0 ? 0 : body.find("&" + key);
  if (at == std::string_view::npos) return std::string();
  at += body[at] == '&' ? key.size() + 1 : key.size();
  const size_t end = std::min(body.find('&', at), body.size());
  std::string value;
  value.reserve(end - at);
  for (size_t i = at; i < end; ++i) {
    if (body[i] == '+') {
      value += ' ';
    } else if (body[i] == '%' && i + 2 < end) {
      value += static_cast<char>(std::stoi(std::string(body.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      value += body[i];
    }
  }
  return value;
}

// The stand-in for the service, in a child process until this process ends: it makes the
// large text of `size` bytes, writes it to `largeFile` unless that is empty, and serves. It
// writes a byte to `progress` when it has read a whole request ('R') and when it has sent the
// whole reply ('S'), so that the figures can be told apart by phase.
struct StandIn {
  uint16_t port = 0;
  int progress = -1;  // the read end, non-blocking
};

StandIn StartStandIn(size_t size, const std::string& largeFile) {
  int portPipe[2];
  int lifePipe[2];
  int progressPipe[2];
  if (pipe(portPipe) != 0 || pipe(lifePipe) != 0 || pipe(progressPipe) != 0) std::exit(2);
  const pid_t child = fork();
  if (child < 0) std::exit(2);
  if (child == 0) {
    close(portPipe[0]);
    close(lifePipe[1]);
    close(progressPipe[0]);
    const std::string largeReply = LargeScript(size);
    if (!largeFile.empty()) std::ofstream(largeFile, std::ios::binary) << largeReply;
    const int progress = progressPipe[1];
    {
      ScriptedServer server([&](ServerConnection& connection) {
        const std::string request = connection.ReadRequest();
        if (write(progress, "R", 1) != 1) return;
        const size_t bodyAt = request.find("\r\n\r\n");
        if (bodyAt == std::string::npos) return;
        std::string text = FormValue(std::string_view(request).substr(bodyAt + 4), "js_code");
        connection.Send(HttpReply(200, text.size() < kEchoFrom ? largeReply : text));
        if (write(progress, "S", 1) != 1) return;
        connection.Close();
      });
      const uint16_t port = server.Port();
      if (write(portPipe[1], &port, sizeof port) != sizeof port) _exit(2);
      char byte;
      while (read(lifePipe[0], &byte, 1) > 0) {
      }  // the parent has ended
    }
    _exit(0);
  }
  close(portPipe[1]);
  close(lifePipe[0]);  // lifePipe[1] stays open, unused, until this process ends
  close(progressPipe[1]);
  StandIn standIn;
  if (read(portPipe[0], &standIn.port, sizeof standIn.port) != sizeof standIn.port) std::exit(2);
  close(portPipe[0]);
  standIn.progress = progressPipe[0];
  fcntl(standIn.progress, F_SETFL, O_NONBLOCK);
  return standIn;
}

// Ticks every millisecond on the main thread and keeps the longest gap between two ticks.
class StallMeter {
 public:
  explicit StallMeter(std::function<void()> onTick) : onTick_(std::move(onTick)) {
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(1);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      const Clock::time_point now = Clock::now();
      const double busy = ThreadCpuMs();
      longest_ = std::max(longest_, now - last_);
      longestBusy_ = std::max(longestBusy_, busy - lastBusy_);
      last_ = now;
      lastBusy_ = busy;
      onTick_();
    });
    last_ = Clock::now();
    lastBusy_ = ThreadCpuMs();
    ticker_.start();
  }
  // The longest gap since the last call (or the start), less the tick's own millisecond; and
  // the most processor time the main thread spent between two ticks. A gap with little
  // processor time in it was the machine's, not the window's.
  struct Longest {
    double stallMs;
    double busyMs;
  };
  Longest TakeLongest() {
    const Clock::time_point now = Clock::now();
    const double busy = ThreadCpuMs();
    const Clock::duration longest = std::max(longest_, now - last_);
    const Longest taken{
        std::max(0.0, std::chrono::duration<double, std::milli>(longest).count() - 1.0),
        std::max(longestBusy_, busy - lastBusy_)};
    last_ = now;
    lastBusy_ = busy;
    longest_ = Clock::duration::zero();
    longestBusy_ = 0;
    return taken;
  }

 private:
  static double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
  }

  QTimer ticker_;
  Clock::time_point last_;
  Clock::duration longest_{};
  double lastBusy_ = 0;
  double longestBusy_ = 0;
  std::function<void()> onTick_;
};

void LetEventsRun(std::chrono::milliseconds span) {
  const Clock::time_point end = Clock::now() + span;
  RunEventsUntil([&] { return Clock::now() >= end; }, span + std::chrono::seconds(1));
}

// What one run shows, phase by phase. A phase's peak is VmHWM at its end, so it is the peak
// of that phase or of one before it.
enum Phase { kSending, kReplying, kTaking, kShowing, kPhases };
constexpr const char* kPhaseNames[kPhases] = {
    "the request is read and sent",
    "the reply arrives",
    "the reply is taken and stripped",
    "the result is handed over and shown",
};

struct RunFigures {
  double openMs = 0;  // the press of Open itself: reading the file, starting the worker
  double peak[kPhases] = {};
  double resident[kPhases] = {};
  double stall[kPhases] = {};
  double busy[kPhases] = {};
};

// Presses Open on the JavaScript tab with `path` as the dialog's answer and lets the window
// run until its timer has shown the result, and a moment on (painting, anything queued).
RunFigures OpenAndShow(class Window1& window, const StandIn& standIn, const std::string& path,
                       std::string* answer) {
  RunFigures figures;
  int phase = kSending;
  auto endPhase = [&](StallMeter& meter) {
    figures.peak[phase] = PeakMiB();
    figures.resident[phase] = ResidentMiB();
    const StallMeter::Longest longest = meter.TakeLongest();
    figures.stall[phase] = longest.stallMs;
    figures.busy[phase] = longest.busyMs;
    ++phase;
  };
  *answer = path;
  const Clock::time_point pressed = Clock::now();
  window.btnJSLoad()->Push();
  figures.openMs = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();

  StallMeter* running = nullptr;
  StallMeter meter([&] {
    char byte;
    while (phase < kTaking && read(standIn.progress, &byte, 1) == 1) endPhase(*running);
    if (phase == kTaking && window.isComplete.load()) endPhase(*running);
  });
  running = &meter;
  if (!RunEventsUntil([&] { return phase == kShowing; }, std::chrono::seconds(120))) {
    std::fprintf(stderr, "no result within two minutes\n");
    std::exit(1);
  }
  RunEventsUntil([&] { return window.Timer1()->Mode() == Timer::kModeOff; },
                 std::chrono::seconds(5));
  LetEventsRun(std::chrono::milliseconds(500));
  endPhase(meter);
  return figures;
}

// The size of the worker's result, read without a copy.
double ResultMB(class Window1& window) {
  return static_cast<double>(window.Minifier1()->Result.Share()->size()) / kMB;
}

void PrintRun(const char* name, const RunFigures& figures, double resultMB) {
  std::printf("%s: Open returned after %.1f ms; result %.1f MB\n", name, figures.openMs, resultMB);
  std::printf("  %-36s %9s %9s %9s %9s\n", "until", "VmHWM", "VmRSS", "stall", "busy");
  for (int phase = 0; phase < kPhases; ++phase) {
    std::printf("  %-36s %5.1f MiB %5.1f MiB %6.1f ms %6.1f ms\n", kPhaseNames[phase],
                figures.peak[phase], figures.resident[phase], figures.stall[phase],
                figures.busy[phase]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "";
  if (which != "idle" && which != "reply" && which != "echo") {
    std::fprintf(stderr, "usage: %s idle|reply|echo [MB]\n", argv[0]);
    return 2;
  }
  const double megabytes = argc > 2 ? std::atof(argv[2]) : 20.0;
  const auto size = static_cast<size_t>(megabytes * kMB);

  char folder[] = "/tmp/pressling-window-run-XXXXXX";
  if (mkdtemp(folder) == nullptr) return 2;
  const std::string smallFile = std::string(folder) + "/small.js";
  const std::string largeFile = std::string(folder) + "/large.js";
  std::ofstream(smallFile, std::ios::binary) << "var answer = 42;\n";
  const StandIn standIn =
      StartStandIn(which == "idle" ? 0 : size, which == "echo" ? largeFile : "");

  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  RuntimeInit(argc, argv);
  RegisterPlatformClasses();
  RegisterProgramClasses();
  InitFileTypes();
  testing_seams::SetResolver([port = standIn.port](const std::string&, uint16_t) {
    return std::optional<testing_seams::Endpoint>(testing_seams::Endpoint{"127.0.0.1", port});
  });
  std::string answer;
  testing_seams::SetDialogAnswerer(
      [&answer](testing_seams::DialogKind, const std::string&) -> std::optional<std::string> {
        return answer;
      });

  std::shared_ptr<class Window1> window = Window1();
  LetEventsRun(std::chrono::milliseconds(300));
  std::printf("case %s, %.1f MB\n", which.c_str(), which == "idle" ? 0.0 : megabytes);
  std::printf("idle, the window shown: VmHWM %.1f MiB, VmRSS %.1f MiB\n", PeakMiB(), ResidentMiB());

  if (which != "idle") {
    const RunFigures reply = OpenAndShow(*window, standIn, smallFile, &answer);
    PrintRun("reply", reply, ResultMB(*window));
  }
  if (which == "echo") {
    const RunFigures echo = OpenAndShow(*window, standIn, largeFile, &answer);
    PrintRun("echo", echo, ResultMB(*window));
  }
  if (which != "idle") {
    // Last, since reading the area's text may copy it.
    const bool same = window->txtJSOutput()->Text() == *window->Minifier1()->Result.Share();
    std::printf("the area shows the result: %s\n", same ? "yes" : "NO");
  }

  window->Close();
  window.reset();
  ReleaseFrameworkState();
  ReleaseMainMenuBar();
  ftJavaScript::Release();
  ftCSS::Release();
  testing_seams::ResetSeams();
  std::remove(smallFile.c_str());
  std::remove(largeFile.c_str());
  rmdir(folder);
  return 0;
}
