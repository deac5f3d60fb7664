// A worker thread. Run starts a new std::thread that calls the Run event (Event_Run) once;
// Sleep suspends only the calling worker and wakes early when the thread is killed, in which
// case it throws ThreadEndException so that the run unwinds and ends quietly.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "framework/object.h"

class Thread : public Object {
 public:
  Thread();
  ~Thread() override;  // kills a run still in flight and joins it

  static const ClassInfo& StaticClass();
  const ClassInfo& Class() const override { return StaticClass(); }

  // Asks the run to end: it throws ThreadEndException out of its next Sleep or YieldPoint.
  // Returns at once; Run and the destructor join.
  void Kill();
  void Resume();
  // Starts a run. A run still in flight is killed and joined first; the new run then starts.
  // While it runs, the thread holds its object alive.
  void Run();
  // Called by the worker on itself: suspends it for `milliseconds`. `wakeEarly` is accepted
  // for compatibility and ignored.
  void Sleep(int32_t milliseconds, bool wakeEarly = false);
  void Suspend();
  bool IsRunning() const;

  int32_t Priority() const { return priority_; }
  void SetPriority(int32_t priority) { priority_ = priority; }
  int32_t StackSize() const { return stack_size_; }
  void SetStackSize(int32_t size) { stack_size_ = size; }

  // A loop end in the current worker: throws ThreadEndException when it has been killed.
  // Does nothing on a thread that is not a Thread's run.
  static void YieldPoint();

 protected:
  // The Run event: the body of one run, on the worker's own thread.
  virtual void Event_Run() {}

 private:
  void Body(std::shared_ptr<Thread> keepAlive);
  void StopAndJoin();
  void WaitWhileSuspended(std::unique_lock<std::mutex>& lock);

  std::atomic<int32_t> priority_{5};
  std::atomic<int32_t> stack_size_{0};

  mutable std::mutex mutex_;          // guards the fields below
  std::condition_variable wake_;      // signalled by Kill and Resume
  std::thread thread_;
  bool running_ = false;
  bool killed_ = false;
  bool suspended_ = false;
};
