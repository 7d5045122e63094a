// The parallel search of a circular run under ThreadSanitizer, in the std::thread loop (the
// oneTBB library of the system is not built for the sanitizer): the bodies evaluate real trials
// side by side and share the run's lock, while this thread does what the user interface does
// during a run: it draws the section as the view renders it (CMySlide::Draw into the recording
// back end), and reads what the output pane and the project tree show (the output lines, the
// running state, the settings and the data sets' counts) and what the commands' gate reads (the
// status). Any unguarded access between them is reported as a data race and fails the program.
#include <gtest/gtest.h>

#include <thread>

#include "analysis/CCalcRun.h"
#include "platform/RecordingCalcHost.h"
#include "platform/RecordingGraphics.h"
#include "tests/analysis/SectionTestSupport.h"

using namespace section_test;

TEST(CCalcRun, ParallelSearchSharesOnlyGuardedState) {
    CMySlide s;
    ASSERT_TRUE(MakeGridSection(s));  // 25 trials
    RecordingCalcHost host;
    CCalcRun run(&s, &host, ParallelMode::Threads);
    int reads = 0;
    size_t drawCalls = 0;
    s.m_convert.Screen = {800, 600};
    s.ZoomAll();
    RecordingGraphics g;
    run.OnAnalyseCalc();
    ASSERT_EQ(s.m_result.Status.load(), CALC_RUNNING);
    while (s.m_result.Status == CALC_RUNNING) {
        s.Draw(g);  // the view's picture: the data sets and the best trial so far
        drawCalls += g.Calls().size();
        g.ClearCalls();
        (void)s.m_result.GetRunState();
        (void)s.m_messages.Copy();  // the output pane
        // The project tree's reads.
        (void)s.m_setting.Name.size();
        (void)s.m_soil.SoilList.size();
        (void)s.m_ground.Points.size();
        (void)s.m_pntLoad.PntLoadList.size();
        (void)host.Events();
        ++reads;
    }
    run.WaitForWorker();
    EXPECT_EQ(s.m_result.Status.load(), CALC_DONE);
    EXPECT_GE(s.m_result.GetCritical(), 0);
    EXPECT_GT(reads, 0);
    EXPECT_GT(drawCalls, 0u);
    EXPECT_EQ(host.ProgressDone().size(), 25u);
}
