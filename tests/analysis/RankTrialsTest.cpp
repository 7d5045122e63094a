// The ranking of the trials after a run, and the output lines of the status codes.
#include "analysis/CSortOrderInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "model/CMySlide.h"
#include "tests/model/ModelTestSupport.h"

namespace {

std::vector<CScanArcInfo> Trials(const std::vector<double>& fs, const std::vector<double>& force) {
    std::vector<CScanArcInfo> out(fs.size());
    for (size_t j = 0; j < fs.size(); ++j) {
        out[j].id = static_cast<int>(j);
        out[j].Fs = fs[j];
        out[j].force = force[j];
        out[j].order = -7;  // must be overwritten
    }
    return out;
}

std::vector<int> Orders(const std::vector<CScanArcInfo>& trials) {
    std::vector<int> out;
    for (const CScanArcInfo& a : trials) out.push_back(a.order);
    return out;
}

}  // namespace

// Orders worked out by hand from the values: lowest Fs first, failed trials (Fs -1, or not a
// number) last; largest positive thrust first, zero and negative thrusts last.
TEST(RankTrials, OrdersByFsAscendingAndThrustDescending) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        int purpose;
        std::vector<double> fs, force;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"factor of safety, failed last", 0, {1.5, -1.0, 1.2, 2.0, -1.0}, {0, 0, 0, 0, 0}, {1, 3, 0, 2, 4}},
        // Equal values keep list order: the first of two Fs 1.2 ranks first.
        {"factor of safety, ties", 0, {1.2, 0.9, 1.2}, {0, 0, 0}, {1, 0, 2}},
        {"factor of safety, not a number", 0, {nan, 1.1, 3.0}, {0, 0, 0}, {2, 0, 1}},
        {"thrust, non-positive last", 1, {1, 1, 1, 1, 1}, {5.0, -3.0, 0.0, 12.0, 7.0}, {2, 4, 3, 0, 1}},
        {"thrust ignores Fs", 1, {-1.0, 5.0}, {1.0, 2.0}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CScanArcInfo> trials = Trials(c.fs, c.force);
        RankTrials(trials, c.purpose);
        EXPECT_EQ(Orders(trials), c.order);
    }
}

TEST(RankTrials, UnknownPurposeAndEmptyListChangeNothing) {
    std::vector<CScanArcInfo> trials = Trials({1.0, 2.0}, {0, 0});
    RankTrials(trials, 2);
    EXPECT_EQ(Orders(trials), (std::vector<int>{-7, -7}));
    std::vector<CScanArcInfo> none;
    RankTrials(none, 0);
    EXPECT_TRUE(none.empty());
}

TEST(CMySlide, GetStatusTextGivesEachCodesLine) {
    const std::pair<int, const wchar_t*> lines[] = {
        {102, L">>错误：缺坡面线数据"},     {103, L">>错误：缺岩土数据"},
        {104, L">>错误：缺指定圆弧数据"},   {105, L">>错误：缺圆心搜索范围数据"},
        {106, L">>错误：缺圆弧剪出入口数据"}, {107, L">>错误：缺折线滑面数据"},
        {108, L">>错误：计算失败"},         {110, L">>错误：滑面超出岩土层范围"},
        {111, L">>错误：锚杆超出岩土层范围"}, {112, L">>错误：滑面太小"},
        {113, L">>错误：无法收敛迭代失败"},  {101, L">>错误：未知错误"},
        {109, L">>错误：未知错误"},         {0, L">>错误：未知错误"},
        {-1, L">>错误：未知错误"},          {116, L">>错误：未知错误"},
        {114, L">>错误：折线滑面与边坡滑动方向相反（上坡一端低于下坡一端）"},
        {115, L">>错误：水位线的点未按X坐标从小到大排列"},
    };
    for (const auto& [code, line] : lines) EXPECT_EQ(CMySlide::GetStatusText(code), line) << code;
}

// Lines appended from several threads at once all arrive, each thread's in its own order, and a
// copy taken meanwhile is always a whole list (the welcome line first).
TEST(CMySlide, MessagesAppendedFromThreadsArriveWhole) {
    CMySlide slide;
    constexpr int kThreads = 4, kEach = 300;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&slide, t] {
            for (int i = 0; i < kEach; ++i) {
                if (i % 2)
                    slide.m_messages.Append(L">>" + std::to_wstring(t) + L":" + std::to_wstring(i));
                else
                    slide.m_messages.Append(MessageList{L">>" + std::to_wstring(t) + L":" + std::to_wstring(i)});
            }
        });
    for (int k = 0; k < 50; ++k) {
        const MessageList copy = slide.m_messages.Copy();
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(copy.front(), CMySlide::kWelcomeLine);
    }
    for (std::thread& w : writers) w.join();
    const MessageList all = slide.m_messages.Copy();
    ASSERT_EQ(all.size(), size_t(1 + kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (size_t k = 1; k < all.size(); ++k) {
        const int t = std::stoi(all[k].substr(2));
        const int i = std::stoi(all[k].substr(all[k].find(L':') + 1));
        EXPECT_EQ(i, next[t]++);
    }
}
