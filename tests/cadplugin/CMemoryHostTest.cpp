// The in-memory host: its drawings and their notices, locks, the command line, and its angle.
#include "cadplugin/CMemoryHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace harvil {
namespace {

// Writes down each notice with the document count at that moment.
class NoticeLog : public IDocumentReactor {
public:
    explicit NoticeLog(const IHost& host) : host_(host) {}
    void DocumentActivated(DocumentId doc) override {
        lines.push_back("activated " + std::to_string(doc) + " of " + std::to_string(host_.DocumentCount()));
    }
    void DocumentToBeDestroyed(DocumentId doc) override {
        lines.push_back("closing " + std::to_string(doc) + " of " + std::to_string(host_.DocumentCount()));
    }
    std::vector<std::string> lines;

private:
    const IHost& host_;
};

TEST(CMemoryHost, DrawingsOpenSwitchAndCloseWithTheirNotices) {
    CMemoryHost host;
    EXPECT_EQ(host.CurrentDocument(), kNoDocument);
    NoticeLog log(host);
    host.AddReactor(&log);
    host.AddReactor(&log);  // once is enough
    EXPECT_EQ(host.ReactorCount(), 1);

    const DocumentId a = host.OpenDocument();
    const DocumentId b = host.OpenDocument();
    const DocumentId c = host.OpenDocument();
    EXPECT_EQ(host.CurrentDocument(), c);
    EXPECT_EQ(host.DocumentCount(), 3);
    EXPECT_TRUE(host.ActivateDocument(a));
    EXPECT_TRUE(host.ActivateDocument(a));  // already current: no notice
    EXPECT_FALSE(host.ActivateDocument(99));
    EXPECT_TRUE(host.CloseDocument(b));      // not current: a stays
    EXPECT_TRUE(host.CloseDocument(a));      // current: the last opened of the rest follows
    EXPECT_EQ(host.CurrentDocument(), c);
    EXPECT_TRUE(host.CloseDocument(c));
    EXPECT_FALSE(host.CloseDocument(c));
    EXPECT_EQ(host.CurrentDocument(), kNoDocument);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"activated 1 of 1", "activated 2 of 2", "activated 3 of 3",
                                                   "activated 1 of 3", "closing 2 of 3", "closing 1 of 2",
                                                   "activated 3 of 1", "closing 3 of 1"}));
    host.RemoveReactor(&log);
    host.OpenDocument();
    EXPECT_EQ(log.lines.size(), 8u);
    EXPECT_EQ(host.Documents(), std::vector<DocumentId>{4});  // ids are not reused
}

// A reactor that leaves the host while it is told does not stop the others from hearing.
TEST(CMemoryHost, ReactorsMayLeaveWhileTold) {
    CMemoryHost host;
    struct Leaver : IDocumentReactor {
        CMemoryHost* host = nullptr;
        int heard = 0;
        void DocumentActivated(DocumentId) override {
            ++heard;
            host->RemoveReactor(this);
        }
    } first, second;
    first.host = second.host = &host;
    host.AddReactor(&first);
    host.AddReactor(&second);
    host.OpenDocument();
    host.OpenDocument();
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(second.heard, 1);
}

TEST(CMemoryHost, LocksAreCountedAndReleasedByTheScope) {
    CMemoryHost host;
    {
        const CDocumentLock none(host);  // no drawing open
        EXPECT_FALSE(none.IsLocked());
    }
    const DocumentId a = host.OpenDocument();
    {
        const CDocumentLock lock(host);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_EQ(lock.Document(), a);
        EXPECT_EQ(host.LockCount(a), 1);
        host.OpenDocument();  // the lock stays with its drawing
        EXPECT_EQ(host.LockCount(a), 1);
    }
    EXPECT_EQ(host.LockCount(a), 0);
    host.RefuseLocks(true);
    {
        const CDocumentLock refused(host);
        EXPECT_FALSE(refused.IsLocked());
    }
    using Op = CMemoryHost::Call::Op;
    EXPECT_EQ(host.Calls(), (std::vector<CMemoryHost::Call>{{Op::LockDocument, L"", a},
                                                             {Op::UnlockDocument, L"", a},
                                                             {Op::LockDocument, L"", a + 1}}));
}

TEST(CMemoryHost, CommandLineAndErrorBoxesAreRecordedInOrder) {
    CMemoryHost host;
    host.Print(L"导出数据有：\n");
    host.PostCommandPrompt();
    host.ErrorBox(L"错误！");
    host.Print(L"请在Korvane导入数据\n");
    EXPECT_EQ(host.CommandLine(), L"导出数据有：\n请在Korvane导入数据\n");
    EXPECT_EQ(host.ErrorBoxes(), std::vector<std::wstring>{L"错误！"});
    EXPECT_EQ(host.Calls().size(), 4u);
    host.ClearCalls();
    EXPECT_TRUE(host.Calls().empty());
}

// Directions anticlockwise from the x axis, in [0, 2π).
TEST(CMemoryHost, AngleOfTwoPoints) {
    CMemoryHost host;
    constexpr double pi = std::numbers::pi;
    struct Case {
        const char* name;
        CPntStr from, to;
        double radians;
    };
    const Case cases[] = {
        {"along x", {1, 1}, {5, 1}, 0.0},
        {"up", {0, 0}, {0, 2}, pi / 2},
        {"back along x", {0, 0}, {-3, 0}, pi},
        {"down", {0, 0}, {0, -2}, 1.5 * pi},
        {"3, -4", {0, 0}, {3, -4}, 2 * pi - std::atan(4.0 / 3.0)},
        {"a hair below the x axis", {0, 0}, {1, -1e-300}, 0.0},
        {"coincident points", {2, 2}, {2, 2}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double a = host.Angle(c.from, c.to);
        EXPECT_NEAR(a, c.radians, 1e-15);  // a few units in the last place of atan2
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 2 * pi);
    }
    EXPECT_NEAR(host.Angle({0, 0}, {3, -4}), 5.3559, 5e-5);  // the figure given to four decimals
}

}  // namespace
}  // namespace harvil
