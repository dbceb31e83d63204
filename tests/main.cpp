#include <gtest/gtest.h>

#include "tests/fixtures/ProcessState.h"

namespace {

// Every test starts from the state of a new process, whatever ran before it
// in this one (ctest runs one test a process; CI also runs the binary whole
// and shuffled).
class FreshProcessState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetProcessState(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
    return RUN_ALL_TESTS();
}
