// The worker's stripping step: the stripper applied to Result, and to nothing else.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/minifier.h"

namespace {

TEST(KillComments, LeavesInputTextAlone) {
  Minifier m;
  m.InputText = "a/*x*/\nb";
  m.Result = "c/*y*/\nd";
  m.KillComments();
  EXPECT_EQ(m.InputText.Get(), "a/*x*/\nb");
  EXPECT_EQ(m.Result.Get(), "cd");
}

// A worker that has been told to end stops in the middle of stripping a long result.
class KilledWhileStripping : public Minifier {
 public:
  std::atomic<bool> stripped_all{false};
  void Event_Run() override {
    Result = std::string(16u << 20, 'x');
    Kill();
    KillComments();
    stripped_all = true;
  }
};

TEST(KillComments, AKilledRunStopsStripping) {
  auto worker = std::make_shared<KilledWhileStripping>();
  worker->Run();
  worker->KillAndJoin();
  EXPECT_FALSE(worker->stripped_all);
  EXPECT_EQ(worker->Result.Get(), "") << "the text taken out was not put back";
}

}  // namespace
