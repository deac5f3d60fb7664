// The worker thread: one Event_Run per Run on a thread of its own, Kill ending a run at its
// next Sleep or YieldPoint, Run superseding a run in flight, the destructor and shutdown
// joining, and escaped exceptions going to the unhandled-exception report.
#include "framework/thread/thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/seams/testing.h"
#include "support/reported_exceptions.h"

namespace {

using namespace std::chrono_literals;
constexpr auto kDeadline = 10s;

// What the runs of a test did. Outlives the threads that write it.
struct Log {
  std::mutex mutex;  // guards the fields below: written by runs, read by the test
  std::condition_variable changed;
  int started = 0;
  int ended = 0;   // runs that left Event_Run, whichever way
  int killed = 0;  // runs that saw ThreadEndException
  int destroyed = 0;
  bool released = false;  // set by the test to let a waiting run go on
  std::vector<std::thread::id> run_threads;
  std::vector<std::string> notes;

  template <class Predicate>
  bool WaitUntil(Predicate predicate) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, kDeadline, predicate);
  }
  template <class Change>
  void Update(Change change) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      change();
    }
    changed.notify_all();
  }
  void Release() {
    Update([this] { released = true; });
  }
  // Called by a run: blocks until the test calls Release (or the deadline passes).
  void AwaitRelease() {
    WaitUntil([this] { return released; });
  }
};

// A Thread whose run is the test's function; it counts its starts, ends and kills.
class ProbeThread : public Thread {
 public:
  using Body = std::function<void(ProbeThread&)>;
  ProbeThread(Log& log, Body body) : log_(log), body_(std::move(body)) {}
  ~ProbeThread() override {
    KillAndJoin();
    log_.Update([this] { ++log_.destroyed; });
  }

  Log& log() { return log_; }
  using Thread::RaiseUnlessKilled;

 protected:
  void Event_Run() override {
    log_.Update([this] {
      ++log_.started;
      log_.run_threads.push_back(std::this_thread::get_id());
    });
    try {
      body_(*this);
    } catch (const ThreadEndException&) {
      log_.Update([this] {
        ++log_.killed;
        ++log_.ended;
      });
      throw;
    } catch (...) {
      log_.Update([this] { ++log_.ended; });
      throw;
    }
    log_.Update([this] { ++log_.ended; });
  }

 private:
  Log& log_;
  Body body_;
};

// Sleeps until killed.
void SleepForever(ProbeThread& self) {
  while (true) self.Sleep(10, false);
}

class ThreadTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Thread::KillAndJoinAll();
    testing_seams::ResetSeams();
  }

  Log log_;
  ReportedExceptions reports_;
};

TEST_F(ThreadTest, RunCallsEventRunOnceOnAnotherThread) {
  auto thread = std::make_shared<ProbeThread>(log_, [](ProbeThread&) {});
  thread->Run();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.ended == 1; }));
  thread.reset();  // ends when the run has let go of it too
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.destroyed == 1; }));
  std::lock_guard<std::mutex> lock(log_.mutex);
  EXPECT_EQ(log_.started, 1);
  ASSERT_EQ(log_.run_threads.size(), 1u);
  EXPECT_NE(log_.run_threads[0], std::this_thread::get_id());
  EXPECT_TRUE(reports_.Messages().empty());
}

TEST_F(ThreadTest, KilledSleepThrowsThreadEndAndTheRunEndsQuietly) {
  auto thread = std::make_shared<ProbeThread>(log_, [](ProbeThread& self) {
    self.log().Update([&] { self.log().notes.push_back("sleeping"); });
    self.Sleep(600'000, false);  // only a kill ends this within the test's deadline
  });
  thread->Run();
  ASSERT_TRUE(log_.WaitUntil([&] { return !log_.notes.empty(); }));
  thread->Kill();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.ended == 1; }));
  EXPECT_EQ(log_.killed, 1);
  thread.reset();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.destroyed == 1; }));
  EXPECT_TRUE(reports_.Messages().empty()) << "a kill is not an unhandled exception";
}

TEST_F(ThreadTest, SleepAfterAKillThrowsWithoutWaiting) {
  auto thread = std::make_shared<ProbeThread>(log_, [](ProbeThread& self) {
    self.log().AwaitRelease();
    self.Sleep(600'000, false);
  });
  thread->Run();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.started == 1; }));
  thread->Kill();  // before the run reaches its Sleep
  log_.Release();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.ended == 1; }));
  EXPECT_EQ(log_.killed, 1);
}

TEST_F(ThreadTest, YieldPointEndsAKilledRunAndIsANoOpElsewhere) {
  EXPECT_NO_THROW(Thread::YieldPoint()) << "the test's own thread is no Thread's run";

  auto thread = std::make_shared<ProbeThread>(log_, [](ProbeThread& self) {
    Thread::YieldPoint();  // not killed yet: goes on
    self.log().Update([&] { self.log().notes.push_back("passed the first"); });
    self.log().AwaitRelease();
    Thread::YieldPoint();
    self.log().Update([&] { self.log().notes.push_back("passed the second"); });
  });
  thread->Run();
  ASSERT_TRUE(log_.WaitUntil([&] { return !log_.notes.empty(); }));
  thread->Kill();
  log_.Release();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.ended == 1; }));
  EXPECT_EQ(log_.killed, 1);
  EXPECT_EQ(log_.notes, std::vector<std::string>{"passed the first"});
}

TEST_F(ThreadTest, RunOnARunningThreadKillsItAndStartsANewRun) {
  auto thread = std::make_shared<ProbeThread>(log_, SleepForever);
  thread->Run();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.started == 1; }));

  auto second = std::async(std::launch::async, [&] { thread->Run(); });
  ASSERT_EQ(second.wait_for(kDeadline), std::future_status::ready)
      << "Run must not wait for the old run to end by itself";
  second.get();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.started == 2; }));
  {
    std::lock_guard<std::mutex> lock(log_.mutex);
    EXPECT_EQ(log_.killed, 1) << "the first run was killed";
    EXPECT_EQ(log_.ended, 1) << "and had ended before the second started";
  }
  EXPECT_TRUE(thread->IsRunning());
  thread->Kill();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.ended == 2; }));
}

// Blocks, as it is destroyed, until the test releases it: a run whose unwinding takes long.
struct SlowToUnwind {
  Log& log;
  ~SlowToUnwind() {
    log.AwaitRelease();
    log.Update([this] { log.notes.push_back("unwound"); });
  }
};

TEST_F(ThreadTest, RunDoesNotWaitForAKilledRunToUnwindButTheNewRunDoes) {
  auto thread = std::make_shared<ProbeThread>(log_, [](ProbeThread& self) {
    bool first;
    self.log().Update([&] { first = self.log().started == 1; });
    if (!first) return;
    SlowToUnwind slow{self.log()};
    SleepForever(self);
  });
  thread->Run();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.started == 1; }));

  auto second = std::async(std::launch::async, [&] { thread->Run(); });
  ASSERT_EQ(second.wait_for(kDeadline), std::future_status::ready)
      << "Run returns while the killed run is still unwinding";
  second.get();
  {
    std::lock_guard<std::mutex> lock(log_.mutex);
    EXPECT_EQ(log_.started, 1) << "the new run has not begun: the old one has not ended";
    EXPECT_TRUE(log_.notes.empty());
  }
  log_.Release();
  // The second run ends right after it starts; both are awaited, not the start alone.
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.started == 2 && log_.ended == 2; }));
  std::lock_guard<std::mutex> lock(log_.mutex);
  EXPECT_EQ(log_.notes, std::vector<std::string>{"unwound"}) << "the old run ended first";
  EXPECT_EQ(log_.ended, 2) << "the second run ended by itself";
}

TEST_F(ThreadTest, AKilledRunRaisesNothingOnceKillHasReturned) {
  auto thread = std::make_shared<ProbeThread>(log_, [](ProbeThread& self) {
    self.log().AwaitRelease();  // killed meanwhile, but no Sleep or YieldPoint notices yet
    ProbeThread::RaiseUnlessKilled(
        [&] { self.log().Update([&] { self.log().notes.push_back("raised"); }); });
  });
  thread->Run();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.started == 1; }));
  thread->Kill();
  log_.Release();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.ended == 1; }));
  std::lock_guard<std::mutex> lock(log_.mutex);
  EXPECT_TRUE(log_.notes.empty()) << "the killed run raised an event after Kill returned";
}

TEST_F(ThreadTest, ARunRaisesItsEventsWhileNotKilled) {
  auto thread = std::make_shared<ProbeThread>(log_, [](ProbeThread& self) {
    ProbeThread::RaiseUnlessKilled(
        [&] { self.log().Update([&] { self.log().notes.push_back("raised"); }); });
  });
  thread->Run();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.ended == 1; }));
  std::lock_guard<std::mutex> lock(log_.mutex);
  EXPECT_EQ(log_.notes, std::vector<std::string>{"raised"});
}

TEST_F(ThreadTest, RunFromTheRunItselfThrowsRuntimeException) {
  auto thread = std::make_shared<ProbeThread>(log_, [](ProbeThread& self) { self.Run(); });
  thread->Run();
  ASSERT_TRUE(reports_.WaitForCount(1));
  const std::vector<std::string> messages = reports_.Messages();
  EXPECT_NE(messages[0].find("RuntimeException: "), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("own run"), std::string::npos) << messages[0];
  std::lock_guard<std::mutex> lock(log_.mutex);
  EXPECT_EQ(log_.started, 1);
}

TEST_F(ThreadTest, DestructorKillsAndJoinsTheRun) {
  // Not shared-owned, so the run does not keep it alive: the destructor must end the run.
  auto thread = std::make_unique<ProbeThread>(log_, SleepForever);
  thread->Run();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.started == 1; }));
  thread.reset();
  std::lock_guard<std::mutex> lock(log_.mutex);
  EXPECT_EQ(log_.ended, 1) << "the run had ended by the time the destructor returned";
  EXPECT_EQ(log_.killed, 1);
}

TEST_F(ThreadTest, ARunKeepsItsObjectAliveUntilItEnds) {
  auto thread = std::make_shared<ProbeThread>(log_, [](ProbeThread& self) {
    self.log().AwaitRelease();
    self.log().Update([&] { self.log().notes.push_back(self.Class().Name()); });
  });
  thread->Run();
  thread.reset();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.started == 1; }));
  {
    std::lock_guard<std::mutex> lock(log_.mutex);
    EXPECT_EQ(log_.destroyed, 0) << "the run still holds its object";
  }
  log_.Release();
  // The run drops the last reference on its own thread: the object goes, without a join of
  // the thread by itself.
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.destroyed == 1; }));
  EXPECT_EQ(log_.notes, std::vector<std::string>{"Thread"});
}

TEST_F(ThreadTest, AnExceptionEscapingTheRunIsReportedAndTheThreadGoesOn) {
  int runs = 0;  // touched only by the runs, one after the other
  auto thread = std::make_shared<ProbeThread>(log_, [&runs](ProbeThread&) {
    if (++runs == 1) throw IOException("cannot read \"/tmp/x.js\": Permission denied", 13);
  });
  thread->Run();
  ASSERT_TRUE(reports_.WaitForCount(1));
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.ended == 1; }));
  EXPECT_EQ(reports_.Messages(),
            std::vector<std::string>{"IOException: cannot read \"/tmp/x.js\": Permission denied"});

  thread->Run();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.ended == 2; }));
  EXPECT_EQ(reports_.Messages().size(), 1u);
}

TEST_F(ThreadTest, ASuspendedRunGoesOnAfterResume) {
  auto thread = std::make_shared<ProbeThread>(log_, [](ProbeThread& self) {
    self.log().AwaitRelease();
    self.Sleep(1, false);
    self.log().Update([&] { self.log().notes.push_back("resumed"); });
  });
  thread->Run();
  thread->Suspend();
  log_.Release();
  thread->Resume();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.ended == 1; }));
  EXPECT_EQ(log_.notes, std::vector<std::string>{"resumed"});
  EXPECT_EQ(log_.killed, 0);
}

TEST_F(ThreadTest, KillEndsASuspendedRun) {
  auto thread = std::make_shared<ProbeThread>(log_, [](ProbeThread& self) {
    self.Suspend();
    Thread::YieldPoint();  // blocks here until a Resume or a Kill
    self.log().Update([&] { self.log().notes.push_back("went on"); });
  });
  thread->Run();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.started == 1; }));
  thread->Kill();
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.ended == 1; }));
  EXPECT_EQ(log_.killed, 1);
  EXPECT_TRUE(log_.notes.empty());
}

TEST_F(ThreadTest, KillAndJoinAllEndsEveryRunInFlight) {
  auto first = std::make_shared<ProbeThread>(log_, SleepForever);
  auto second = std::make_shared<ProbeThread>(log_, SleepForever);
  first->Run();
  second->Run();
  second.reset();  // only its run holds it now
  ASSERT_TRUE(log_.WaitUntil([&] { return log_.started == 2; }));

  Thread::KillAndJoinAll();
  std::lock_guard<std::mutex> lock(log_.mutex);
  EXPECT_EQ(log_.ended, 2);
  EXPECT_EQ(log_.killed, 2);
  EXPECT_EQ(log_.destroyed, 1) << "the run that held the last reference has let it go";
  EXPECT_FALSE(first->IsRunning());
}

TEST(ThreadClass, RegistersItsNameBaseAndProperties) {
  const ClassInfo& info = Thread::StaticClass();
  EXPECT_EQ(info.Name(), "Thread");
  ASSERT_NE(info.Base(), nullptr);
  EXPECT_EQ(info.Base()->Name(), "Object");

  Thread thread;
  EXPECT_EQ(thread.Priority(), 5);
  EXPECT_EQ(thread.StackSize(), 0);
  const PropertyDef* priority = info.FindProperty("priority");
  const PropertyDef* stack_size = info.FindProperty("StackSize");
  ASSERT_NE(priority, nullptr);
  ASSERT_NE(stack_size, nullptr);
  EXPECT_EQ(priority->type, PropertyType::Int32);
  priority->set(thread, PropertyValue(int32_t{7}));
  stack_size->set(thread, PropertyValue(int32_t{65536}));
  EXPECT_EQ(thread.Priority(), 7);
  EXPECT_EQ(thread.StackSize(), 65536);
}

}  // namespace
