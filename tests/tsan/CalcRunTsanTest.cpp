// The parallel search of a circular run under ThreadSanitizer, in the std::thread loop (the
// oneTBB library of the system is not built for the sanitizer): the bodies evaluate real trials
// side by side and share the run's lock, while this thread reads what the user interface reads
// during a run (the running state, the output list, the status). Any unguarded access between
// them is reported as a data race and fails the program.
#include <gtest/gtest.h>

#include <thread>

#include "analysis/CCalcRun.h"
#include "platform/RecordingCalcHost.h"
#include "tests/analysis/SectionTestSupport.h"

using namespace section_test;

TEST(CCalcRun, ParallelSearchSharesOnlyGuardedState) {
    CMySlide s;
    ASSERT_TRUE(MakeGridSection(s));  // 25 trials
    RecordingCalcHost host;
    CCalcRun run(&s, &host, ParallelMode::Threads);
    int reads = 0;
    run.OnAnalyseCalc();
    ASSERT_EQ(s.m_result.Status.load(), CALC_RUNNING);
    while (s.m_result.Status == CALC_RUNNING) {
        (void)s.m_result.GetRunState();
        (void)s.CopyMessages();
        (void)host.Events();
        ++reads;
    }
    run.WaitForWorker();
    EXPECT_EQ(s.m_result.Status.load(), CALC_DONE);
    EXPECT_GE(s.m_result.GetCritical(), 0);
    EXPECT_GT(reads, 0);
    EXPECT_EQ(host.ProgressDone().size(), 25u);
}
