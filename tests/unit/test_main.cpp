// test_main.cpp -- the unit tests' main: every test starts from the state a fresh process has,
// whatever ran before it in this process. Owns the listener that sees to it.
//
// The reset runs from a listener rather than from the fixtures' SetUp: a listener sees every
// test, plain TESTs and fixtures of every kind alike, so no test can miss it, and OnTestStart
// runs before the test's fixture is made, so a fixture's members and SetUp build on the fresh
// state. Death tests' children (which run their test again in a new process) get it as well.
#include <gtest/gtest.h>

#include <filesystem>

#include "fresh_process.h"

namespace {

class FreshProcessListener : public ::testing::EmptyTestEventListener {
 public:
  // The current folder is process state too: every test starts in the one the run started in.
  FreshProcessListener() : start_folder_(std::filesystem::current_path()) {}

  void OnTestStart(const ::testing::TestInfo&) override {
    std::filesystem::current_path(start_folder_);
    FRESH_PROCESS();
  }

 private:
  std::filesystem::path start_folder_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessListener);
  return RUN_ALL_TESTS();
}
