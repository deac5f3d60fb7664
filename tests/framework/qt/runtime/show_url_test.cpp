/*
 * Checks that ShowURL passes its string on unchanged, from the test's thread or from a worker. The
 * fixture installs a recorder through the test seam, so each call lands in a vector. The recorder
 * captures the fixture, so TearDown resets the seams before the fixture is destroyed.
 */
#include "framework/runtime/show_url.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/seams/testing.h"

namespace {

class ShowURLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_seams::SetShowURLRecorder([this](const std::string& url) { opened_.push_back(url); });
  }
  void TearDown() override { testing_seams::ResetSeams(); }
  std::vector<std::string> opened_;  // written by the recorder; each test reads it after joining
};

}  // namespace

TEST_F(ShowURLTest, EveryCallHandsOverTheAddressAsGiven) {
  ShowURL("http://example.org/home");
  ShowURL("http://example.org/home");
  // Text that is no URL is passed on too, and the equal calls above stay two entries.
  ShowURL("not even an address");
  const std::vector<std::string> expected = {"http://example.org/home", "http://example.org/home",
                                             "not even an address"};
  EXPECT_EQ(opened_, expected);
}

TEST_F(ShowURLTest, AWorkerThreadMayCallIt) {
  std::thread worker([] { ShowURL("http://example.org/"); });
  worker.join();
  EXPECT_EQ(opened_, std::vector<std::string>{"http://example.org/"});
}
