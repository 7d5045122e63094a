// The per-drawing records: made at a drawing's first request, one for each drawing, gone with it.
#include "cadplugin/CDocDataManager.h"

#include <gtest/gtest.h>

#include "cadplugin/CMemoryHost.h"
#include "cadplugin/DataItemCode.h"
#include "tests/cadplugin/CadPluginTestSupport.h"

namespace harvil {
namespace {

TEST(CDocDataManager, OneRecordPerDrawingMadeAtTheFirstRequest) {
    CMemoryHost host;
    CDocDataManager records(host);
    EXPECT_EQ(records.DocData(), nullptr);  // no drawing open

    const DocumentId a = host.OpenDocument();
    EXPECT_FALSE(records.HasRecord(a));  // opening makes none
    CDocData* ra = records.DocData();
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(records.DocData(), ra);  // the same record at every request
    EXPECT_EQ(ra->soilNum, 5);
    ASSERT_TRUE(ra->SetItemData(host, Pts("0 0, 10 5"), ITEM_GROUND, 0));

    // Switching drawings switches the data.
    const DocumentId b = host.OpenDocument();
    CDocData* rb = records.DocData();
    ASSERT_NE(rb, nullptr);
    EXPECT_NE(rb, ra);
    EXPECT_TRUE(rb->ground.points.empty());
    host.ActivateDocument(a);
    EXPECT_EQ(records.DocData()->ground.points.size(), 2u);
    EXPECT_EQ(records.RecordCount(), 2);

    // Closing a drawing discards what was picked in it; the other keeps its own.
    host.CloseDocument(a);
    EXPECT_FALSE(records.HasRecord(a));
    EXPECT_TRUE(records.HasRecord(b));
    EXPECT_EQ(records.RecordCount(), 1);
    EXPECT_EQ(records.DocData(), rb);
    host.CloseDocument(b);
    EXPECT_EQ(records.RecordCount(), 0);
    EXPECT_EQ(records.DocData(), nullptr);
}

TEST(CDocDataManager, LeavesTheHostWhenDestroyed) {
    CMemoryHost host;
    {
        CDocDataManager records(host);
        EXPECT_EQ(host.ReactorCount(), 1);
        host.OpenDocument();
        records.DocData();
    }
    EXPECT_EQ(host.ReactorCount(), 0);
    host.CloseDocument(host.CurrentDocument());  // no reactor left to reach a freed manager
}

}  // namespace
}  // namespace harvil
