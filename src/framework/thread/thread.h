// A worker thread. Run starts a new std::thread that calls the Run event (Event_Run) once;
// Sleep suspends only the calling worker and wakes early when the thread is killed, in which
// case it throws ThreadEndException so that the run unwinds and ends quietly.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "framework/core/object.h"

struct ThreadRun;  // one run: its std::thread and the flags that Kill, Suspend and Resume set

class Thread : public Subclass<Thread, Object> {
 public:
  Thread();
  ~Thread() override;  // kills a run still in flight and joins it

  static const ClassInfo& StaticClass();

  // Asks the run to end: it throws ThreadEndException out of its next Sleep or YieldPoint.
  // Returns without waiting for the run to unwind, but once it has returned the run raises
  // none of its events any more (RaiseUnlessKilled). The destructor joins.
  void Kill();
  void Resume();
  // Starts a run and returns at once. A run still in flight is killed; the new run joins it
  // on its own thread before it calls Event_Run, so two runs never overlap. While it runs,
  // the thread holds its object alive (when a std::shared_ptr owns it). Throws
  // RuntimeException when called from the run's own thread.
  void Run();
  // Called by the worker on itself: suspends it for `milliseconds`. `wakeEarly` is accepted
  // for compatibility and ignored.
  void Sleep(int32_t milliseconds, bool wakeEarly = false);
  // The run blocks at its next Sleep or YieldPoint until Resume (or Kill).
  void Suspend();
  bool IsRunning() const;

  int32_t Priority() const { return priority_; }
  void SetPriority(int32_t priority) { priority_ = priority; }
  int32_t StackSize() const { return stack_size_; }
  void SetStackSize(int32_t size) { stack_size_ = size; }

  // A loop end in the current worker: throws ThreadEndException when it has been killed.
  // Does nothing on a thread that is not a Thread's run.
  static void YieldPoint();

  // Shutdown: kills every run still in flight, of every Thread, and waits for each to end.
  static void KillAndJoinAll();

  // Kills a run in flight and waits for it to end (also what a subclass's destructor calls,
  // so that the run ends before the subclass's fields go). Does nothing on the run's own
  // thread.
  void KillAndJoin();

 protected:
  // The Run event: the body of one run, on the worker's own thread.
  virtual void Event_Run() {}

  // For a run's own events: calls `raise` on the run's thread unless the run has been killed.
  // A Kill waits for a raise in progress, so a killed run raises nothing after Kill returns.
  // Off a run, it just calls `raise`.
  static void RaiseUnlessKilled(const std::function<void()>& raise);

 private:
  static void Body(Thread* self, std::shared_ptr<Thread> keepAlive, std::shared_ptr<ThreadRun> run,
                   std::shared_ptr<ThreadRun> previous);
  std::shared_ptr<ThreadRun> CurrentRun() const;

  // Priority and StackSize are kept for the designed settings (written by the settings or any
  // caller, read by any); the system schedules every run alike and gives it the default stack.
  std::atomic<int32_t> priority_{5};
  std::atomic<int32_t> stack_size_{0};

  // Held by Run while it replaces the run, so that two Runs do not interleave.
  std::mutex start_mutex_;
  // Guards run_: written by Run and the destructor; read by Kill, Suspend, Resume, IsRunning.
  mutable std::mutex mutex_;
  std::shared_ptr<ThreadRun> run_;  // the latest run, finished or not; null before the first
};
