// The results block's running state shared by a calculation worker and the user interface, run
// under ThreadSanitizer: the writer does what a run does to the block (reset it, fill the trial
// list, which moves its storage, and publish each better trial), while the reader draws the
// running state and reads it as the view does. Any unguarded access between the two is reported
// as a data race and ends the program with a failure.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "analysis/CResultData.h"
#include "platform/RecordingGraphics.h"
#include "platform/Text.h"

// Stop at the first report, so a race fails the test instead of only printing a warning.
extern "C" const char* __tsan_default_options() { return "halt_on_error=1:abort_on_error=1"; }

namespace {

constexpr int kRuns = 20;
constexpr int kTrials = 500;

std::wstring ProgressText(int index) { return Format(L">>计算中，稳定系数Fs=%.3f（%d/%d）", 1.0 + index, index + 1, kTrials); }

CScanArcInfo Trial(int index) {
    CScanArcInfo a;
    a.id = index;
    a.centre = CPntStr(10.0 + index, 20.0);
    a.r = 5.0 + index;
    a.Fs = 1.0 + index;
    a.start = CPntStr(a.centre.x - 3.0, a.centre.y - 4.0);
    a.end = CPntStr(a.centre.x + 3.0, a.centre.y - 4.0);
    return a;
}

TEST(CResultData, WorkerAndDrawingShareOnlyTheGuardedState) {
    CResultData block;
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> seenCritical{0};
    std::atomic<int> torn{0};

    std::thread reader([&] {
        RecordingGraphics g;
        CConvert conv;
        while (!done) {
            block.Draw(g, conv, DISP_CALC);
            g.ClearCalls();
            const CResultData::RunState s = block.GetRunState();
            if (s.critical >= 0) {
                ++seenCritical;
                // Index, trial copy and text belong to one publication.
                if (s.criticalArc.id != s.critical || s.criticalArc.r != 5.0 + s.critical ||
                    s.statusText != ProgressText(s.critical))
                    ++torn;
            }
            ++reads;
        }
    });

    std::thread writer([&] {
        for (int run = 0; run < kRuns; ++run) {
            block.Status = CALC_RUNNING;  // the start command
            block.Reset();                // the worker's first step
            for (int i = 0; i < kTrials; ++i) {
                block.scanArcs.push_back(Trial(i));
                block.SetRunState(i, block.scanArcs[i], ProgressText(i));
                if (i == kTrials / 2) {  // let the drawing see this run at least once
                    const int before = reads;
                    while (reads == before) std::this_thread::yield();
                }
            }
            block.Status = run % 2 ? CALC_DONE : CALC_NONE;
        }
        done = true;
    });

    writer.join();
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(seenCritical.load(), 0);
    EXPECT_EQ(block.scanArcs.size(), size_t(kTrials));
}

}  // namespace
