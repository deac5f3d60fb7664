#include "framework/thread/thread.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/runtime/runtime.h"

struct ThreadRun {
  // Written under `mutex` by Kill, Suspend and Resume (any thread); read by the run at its
  // Sleeps and YieldPoints. Atomic so that a YieldPoint with nothing to do takes no lock.
  std::atomic<bool> killed{false};
  std::atomic<bool> suspended{false};
  // Written under `mutex` by the run as its very last step; read by IsRunning and
  // KillAndJoinAll.
  bool finished = false;
  std::mutex mutex;
  std::condition_variable changed;  // notified on every change of the three flags
  // Held by Kill while it sets `killed` and by RaiseUnlessKilled while it tests the flag and
  // raises, so that a killed run raises nothing once Kill has returned. Recursive: a handler
  // may kill its own run.
  std::recursive_mutex raise_mutex;

  // Guards `thread`: assigned by Run, joined by Run, the destructor and KillAndJoinAll, or
  // detached by the destructor when it runs on this very thread.
  std::mutex join_mutex;
  std::thread thread;

  void Kill() {
    std::lock_guard<std::recursive_mutex> raising(raise_mutex);
    {
      std::lock_guard<std::mutex> lock(mutex);
      killed = true;
    }
    changed.notify_all();
  }
  void SetSuspended(bool value) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      suspended = value;
    }
    changed.notify_all();
  }
  void MarkFinished() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      finished = true;
    }
    changed.notify_all();
  }
  bool IsFinished() {
    std::lock_guard<std::mutex> lock(mutex);
    return finished;
  }
  void WaitUntilFinished() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return finished; });
  }
  // Never called on the run's own thread.
  void Join() {
    std::lock_guard<std::mutex> lock(join_mutex);
    if (thread.joinable()) thread.join();
  }
  void Detach() {
    std::lock_guard<std::mutex> lock(join_mutex);
    if (thread.joinable()) thread.detach();
  }
};

namespace {

// The run executing on the calling thread and the Thread it belongs to; null on every thread
// that is not a Thread's run. Each is touched only by its own thread.
thread_local ThreadRun* current_run = nullptr;
thread_local const Thread* current_owner = nullptr;

// Every run started and not yet ended, for KillAndJoinAll. Guarded by all_runs_mutex: runs
// add themselves in Run and remove themselves as they end; KillAndJoinAll reads.
std::mutex all_runs_mutex;
std::vector<std::shared_ptr<ThreadRun>>& AllRuns() {
  static std::vector<std::shared_ptr<ThreadRun>> runs;
  return runs;
}

void AddRun(const std::shared_ptr<ThreadRun>& run) {
  std::lock_guard<std::mutex> lock(all_runs_mutex);
  AllRuns().push_back(run);
}

void RemoveRun(const ThreadRun* run) {
  std::lock_guard<std::mutex> lock(all_runs_mutex);
  auto& runs = AllRuns();
  runs.erase(std::remove_if(runs.begin(), runs.end(),
                            [run](const std::shared_ptr<ThreadRun>& r) { return r.get() == run; }),
             runs.end());
}

// Blocks while `run` is suspended; throws ThreadEndException once it has been killed. Called
// with run.mutex held by `lock`.
void StopIfKilled(ThreadRun& run, std::unique_lock<std::mutex>& lock) {
  run.changed.wait(lock, [&run] { return run.killed || !run.suspended; });
  if (run.killed) throw ThreadEndException();
}

}  // namespace

const ClassInfo& Thread::StaticClass() {
  static const ClassInfo info("Thread", &Object::StaticClass(),
                              {Int32Property("Priority", &Thread::SetPriority),
                               Int32Property("StackSize", &Thread::SetStackSize)});
  return info;
}

Thread::Thread() = default;

Thread::~Thread() {
  std::shared_ptr<ThreadRun> run;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    run = std::move(run_);
  }
  if (!run) return;
  if (current_owner == this) {
    // The run dropped the last reference itself: it cannot join itself, and it touches
    // nothing of this object after this point.
    run->Detach();
    return;
  }
  run->Kill();
  run->Join();
}

void Thread::KillAndJoin() {
  if (current_owner == this) return;
  if (std::shared_ptr<ThreadRun> run = CurrentRun()) {
    run->Kill();
    run->Join();
  }
}

std::shared_ptr<ThreadRun> Thread::CurrentRun() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return run_;
}

void Thread::Kill() {
  if (std::shared_ptr<ThreadRun> run = CurrentRun()) run->Kill();
}

void Thread::Suspend() {
  if (std::shared_ptr<ThreadRun> run = CurrentRun()) run->SetSuspended(true);
}

void Thread::Resume() {
  if (std::shared_ptr<ThreadRun> run = CurrentRun()) run->SetSuspended(false);
}

bool Thread::IsRunning() const {
  std::shared_ptr<ThreadRun> run = CurrentRun();
  return run && !run->IsFinished();
}

void Thread::Run() {
  if (current_owner == this) {
    throw RuntimeException(
        "cannot start a new run of the " + Class().Name() +
        " from its own run: the running run would have to wait for itself to end");
  }
  std::lock_guard<std::mutex> start(start_mutex_);
  // The caller does not wait for a run in flight to unwind (a long one may take a while to
  // hand back its memory): it is killed here, and the new run joins it before it begins.
  std::shared_ptr<ThreadRun> previous = CurrentRun();
  if (previous) previous->Kill();

  auto run = std::make_shared<ThreadRun>();
  std::shared_ptr<Thread> keepAlive = std::static_pointer_cast<Thread>(weak_from_this().lock());
  {
    std::lock_guard<std::mutex> lock(mutex_);
    run_ = run;
  }
  AddRun(run);
  std::lock_guard<std::mutex> join(run->join_mutex);
  try {
    run->thread = std::thread(&Thread::Body, this, std::move(keepAlive), run, previous);
  } catch (const std::system_error& e) {
    RemoveRun(run.get());
    run->MarkFinished();
    if (previous) previous->Join();
    throw RuntimeException("cannot start a run of the " + Class().Name() + ": " + e.what());
  }
}

void Thread::Body(Thread* self, std::shared_ptr<Thread> keepAlive, std::shared_ptr<ThreadRun> run,
                  std::shared_ptr<ThreadRun> previous) {
  if (previous) {
    // Waiting for the end first, as KillAndJoinAll does, then joining.
    previous->WaitUntilFinished();
    previous->Join();
    previous.reset();
  }
  current_run = run.get();
  current_owner = self;
  try {
    // A run killed before it began (superseded again, or shut down) does not begin.
    if (!run->killed) self->Event_Run();
  } catch (const ThreadEndException&) {
    // Killed: the run has unwound, which is all a kill asks for.
  } catch (...) {
    UnhandledException(std::current_exception());
  }
  // This may be the last reference; the destructor then sees current_owner and detaches.
  keepAlive.reset();
  current_owner = nullptr;
  current_run = nullptr;
  RemoveRun(run.get());
  run->MarkFinished();
}

void Thread::Sleep(int32_t milliseconds, bool wakeEarly) {
  (void)wakeEarly;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, milliseconds));
  ThreadRun* run = current_run;
  if (run == nullptr) {
    // Not a run (a caller on the main thread, say): nothing can kill it, it only waits.
    std::this_thread::sleep_until(deadline);
    return;
  }
  std::unique_lock<std::mutex> lock(run->mutex);
  while (true) {
    StopIfKilled(*run, lock);
    if (std::chrono::steady_clock::now() >= deadline) return;
    run->changed.wait_until(lock, deadline);
  }
}

void Thread::RaiseUnlessKilled(const std::function<void()>& raise) {
  ThreadRun* run = current_run;
  if (run == nullptr) {
    raise();
    return;
  }
  std::lock_guard<std::recursive_mutex> raising(run->raise_mutex);
  if (run->killed) return;
  raise();
}

void Thread::YieldPoint() {
  ThreadRun* run = current_run;
  if (run == nullptr) return;
  if (!run->killed && !run->suspended) return;
  std::unique_lock<std::mutex> lock(run->mutex);
  StopIfKilled(*run, lock);
}

void Thread::KillAndJoinAll() {
  std::vector<std::shared_ptr<ThreadRun>> runs;
  {
    std::lock_guard<std::mutex> lock(all_runs_mutex);
    runs = AllRuns();
  }
  runs.erase(
      std::remove_if(runs.begin(), runs.end(),
                     [](const std::shared_ptr<ThreadRun>& r) { return r.get() == current_run; }),
      runs.end());
  for (const auto& run : runs) run->Kill();
  for (const auto& run : runs) {
    // Waiting for the end first: a run whose last step destroys its own Thread detaches its
    // std::thread under join_mutex, which Join would hold while it waits.
    run->WaitUntilFinished();
    run->Join();
  }
}
