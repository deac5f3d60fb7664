// The engine alone on a large JavaScript text, against a local stand-in service that answers
// every request with the text itself: the peak memory of the whole run (VmHWM, which is per
// process, hence a program of its own), and how long killing a run in flight keeps its
// caller waiting, at moments spread over the run. Prints figures; decides nothing.
//
//   pressling_engine_memory [MEGABYTES]     (100 by default)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/minifier.h"
#include "framework/seams/testing.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kRealScriptPath = "/usr/share/javascript/jquery/jquery.js";

// A value of /proc/self/status ("VmHWM", "VmRSS") in MiB.
double StatusMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::atof(line.c_str() + prefix.size()) / 1024.0;
  }
  return 0;
}

std::string ScriptOfSize(size_t size) {
  std::ifstream in(kRealScriptPath, std::ios::binary);
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (source.empty()) source = "/* a comment */\nvar a = (b + c) * d; // note\n";
  std::string text;
  text.reserve(size + source.size());
  while (text.size() < size) text += source;
  text.resize(size);
  return text;
}

// The stand-in service, in a process of its own so that its memory is not counted: for each
// connection it reads the request and drops it as it comes, then sends `reply` back.
void ServeEcho(int listen_fd, const std::string& reply) {
  const std::string head =
      "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(reply.size()) + "\r\n\r\n";
  std::vector<char> buffer(1 << 20);
  while (true) {
    const int fd = ::accept(listen_fd, nullptr, nullptr);
    if (fd < 0) continue;
    std::string received;  // the head only; the body is counted and dropped
    size_t body_left = 0;
    bool have_head = false;
    bool ok = true;
    while (ok) {
      const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
      if (got <= 0) {
        ok = false;
        break;
      }
      if (have_head) {
        body_left -= std::min(body_left, static_cast<size_t>(got));
      } else {
        received.append(buffer.data(), static_cast<size_t>(got));
        const size_t end = received.find("\r\n\r\n");
        if (end == std::string::npos) continue;
        have_head = true;
        const size_t at = received.find("Content-length: ");
        body_left =
            at == std::string::npos ? 0 : std::strtoull(received.c_str() + at + 16, nullptr, 10);
        body_left -= std::min(body_left, received.size() - end - 4);
      }
      if (have_head && body_left == 0) break;
    }
    for (std::string_view part : {std::string_view(head), std::string_view(reply)}) {
      while (ok && !part.empty()) {
        const ssize_t sent = ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
        if (sent <= 0) ok = false;
        if (sent > 0) part.remove_prefix(static_cast<size_t>(sent));
      }
    }
    ::close(fd);
  }
}

// Counts the Complete events of a worker and lets the caller wait for the next one.
struct Completions {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;  // guarded by mutex: written by the worker's thread, read here

  void Add() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ++count;
    }
    changed.notify_all();
  }
  int Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return count;
  }
  bool WaitFor(int n, std::chrono::seconds timeout) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return count >= n; });
  }
};

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  const size_t megabytes = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 100;
  const size_t size = megabytes * 1000 * 1000;
  const double before_input = StatusMiB("VmRSS");

  std::string text = ScriptOfSize(size);

  // The service listens before any thread starts, so that it can be forked off cleanly.
  const int listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listen_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listen_fd, 16) != 0 ||
      ::getsockname(listen_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("cannot listen on 127.0.0.1");
    return 1;
  }
  const uint16_t port = ntohs(address.sin_port);
  const pid_t server = ::fork();
  if (server == 0) {
    ServeEcho(listen_fd, text);
    _exit(0);
  }
  ::close(listen_fd);
  testing_seams::SetResolver([port](const std::string&, uint16_t) {
    return std::optional<testing_seams::Endpoint>({"127.0.0.1", port});
  });

  auto worker = std::make_shared<Minifier>();
  Completions completions;
  worker->Complete.Attach([&completions](const std::shared_ptr<Minifier>&) { completions.Add(); });
  worker->MinifyType = MinifyTypeJavaScript;
  worker->InputText = std::move(text);

  // One whole run: the peak of the process is the engine's, the input text included.
  const double before_run = StatusMiB("VmHWM");
  const auto started = Clock::now();
  worker->Run();
  if (!completions.WaitFor(1, std::chrono::seconds(600))) {
    std::fprintf(stderr, "the run did not complete\n");
    ::kill(server, SIGTERM);
    return 1;
  }
  const double run_ms = Milliseconds(Clock::now() - started);
  const double peak = StatusMiB("VmHWM");
  const double input_mib = static_cast<double>(size) / (1024.0 * 1024.0);
  std::printf("input: %zu MB of JavaScript, echoed back by a local server\n", megabytes);
  std::printf("whole run: %.0f ms; result %zu bytes\n", run_ms, worker->Result.Share()->size());
  std::printf("resident before the input: %.1f MiB; peak before the run: %.1f MiB\n", before_input,
              before_run);
  std::printf(
      "peak (VmHWM) of the run: %.1f MiB = %.2f x the input (%.2f x without what was "
      "resident before the input)\n",
      peak, peak / input_mib, (peak - before_input) / input_mib);
  std::fflush(stdout);

  // Killing runs in flight: at each moment, how long KillAndJoin keeps its caller, and that
  // the killed run raises no Complete. The moments spread over a whole run.
  double longest = 0;
  std::printf("kill after (ms) -> KillAndJoin (ms):");
  for (int step = 0; step < 20; ++step) {
    const double at = run_ms * step / 20.0;
    const int completes_before = completions.Count();
    worker->Result = "before the run";
    worker->Run();
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(at * 1000)));
    const auto kill_started = Clock::now();
    worker->KillAndJoin();
    const double waited = Milliseconds(Clock::now() - kill_started);
    const bool completed = completions.Count() != completes_before;
    std::printf(" %.0f->%.1f%s", at, waited, completed ? "(had completed)" : "");
    if (!completed) longest = std::max(longest, waited);
  }
  std::printf("\nlongest KillAndJoin of a run in flight: %.1f ms\n", longest);

  // A second Run during a run in flight, as Open does: the old run is killed, and the new one
  // joins it on its own thread, so the caller should not wait.
  double longest_rerun = 0;
  std::printf("second Run after (ms) -> Run (ms):");
  for (int step = 1; step < 10; ++step) {
    worker->Run();
    std::this_thread::sleep_for(
        std::chrono::microseconds(static_cast<int64_t>(run_ms * step / 10.0 * 1000)));
    const auto rerun_started = Clock::now();
    worker->Run();
    const double waited = Milliseconds(Clock::now() - rerun_started);
    std::printf(" %.0f->%.1f", run_ms * step / 10.0, waited);
    longest_rerun = std::max(longest_rerun, waited);
    worker->KillAndJoin();
  }
  std::printf("\nlongest second Run during a run in flight: %.1f ms\n", longest_rerun);

  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  return 0;
}
