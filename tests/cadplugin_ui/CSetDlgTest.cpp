// The settings page: the limits it shows, Apply with its checks, the spin arrows, and the
// auto-load switch.
#include "cadplugin/ui/CSetDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cadplugin/StoredLimits.h"
#include "cadplugin/ui/CLimitSpinBox.h"
#include "platform/SettingsStore.h"
#include "tests/cadplugin_ui/PageTestSupport.h"

namespace harvil {
namespace {

class SettingsPage : public PageTest {
protected:
    QStringList Shown(const CSetDlg& page) {
        return {page.soilEdit->text(), page.pntLoadEdit->text(), page.distLoadEdit->text(), page.anchorEdit->text()};
    }
    uint32_t Stored(const wchar_t* name) { return SettingsStore::Instance().Query(kHarvilKeyPath, name).dword; }
    std::string StoreFile() {
        std::ifstream in(SettingsStore::Instance().FilePath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// Every text of the page, and what a fresh installation shows once the palette has read the
// limits: the new record's 5, 10, 10, 10.
TEST_F(SettingsPage, AFreshInstallationShowsANewRecordsLimits) {
    ReadLimits(Doc());  // as the palette does when it opens
    CSetDlg page(host, records);
    EXPECT_EQ(Shown(page), QStringList({"5", "10", "10", "10"}));
    EXPECT_EQ(Stored(L"SoilNum"), 5u);
    EXPECT_EQ(Stored(L"AnthorNum"), 10u);
    QStringList labels;
    for (const QLabel* l : page.findChildren<QLabel*>()) labels << l->text();
    EXPECT_EQ(labels, QStringList({"岩土层数量上限(1-100)", "点荷载数量上限(1-500)", "线荷载数量上限(1-500)",
                                   "锚杆(索)数量上限(1-500)", "说明：数量上限大于你所需的数量即可"}));
    EXPECT_EQ(page.applyButton->text(), "应用");
    EXPECT_EQ(page.enableAutoLoadButton->text(), "启用自动加载");
    EXPECT_EQ(page.cancelAutoLoadButton->text(), "取消自动加载");
    EXPECT_EQ(page.size(), QSize(273, 354));  // 182 × 218 dialog units
}

// A stored limit beyond the page's offer is shown cut down; a limit below 1 as it is.
TEST_F(SettingsPage, LimitsAreShownCutToTheOffer) {
    ASSERT_TRUE(SettingsStore::Instance().SetDword(kHarvilKeyPath, L"PntLoadNum", 1000));
    ASSERT_TRUE(SettingsStore::Instance().SetDword(kHarvilKeyPath, L"SoilNum", 300));
    ASSERT_TRUE(SettingsStore::Instance().SetDword(kHarvilKeyPath, L"DistLoadNum", 0));
    CDataDlg data(host, records);  // its refresh reads the limits
    EXPECT_EQ(Doc().pntLoadNum, 1000);
    EXPECT_EQ(FindItem(*data.tree, 0, "点荷载数据")->childCount(), 500);
    CSetDlg page(host, records);
    EXPECT_EQ(Shown(page), QStringList({"100", "500", "0", "10"}));
}

// Apply refuses the first field that is no whole number in its range with the program's own
// message, and stores nothing; four good values go into the record and the store.
TEST_F(SettingsPage, ApplyChecksEachFieldAndStoresOnlyWhenAllPass) {
    ReadLimits(Doc());
    CSetDlg page(host, records);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    struct Case {
        CLimitSpinBox* field;
        const char* text;
        QString message;
    };
    const Case refused[] = {
        {page.soilEdit, "0", "请输入介于1和100之间的整数。"},
        {page.soilEdit, "101", "请输入介于1和100之间的整数。"},
        {page.pntLoadEdit, "501", "请输入介于1和500之间的整数。"},
        {page.anchorEdit, "2.5", "请输入介于1和500之间的整数。"},
        {page.distLoadEdit, "abc", "请输入一个数。"},
    };
    const std::string before = StoreFile();
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        page.soilEdit->SetText("7");
        page.pntLoadEdit->SetText("8");
        page.distLoadEdit->SetText("9");
        page.anchorEdit->SetText("11");
        c.field->SetText(c.text);
        QString shown;
        auto answer = AnswerNextModal<QMessageBox>([&](QMessageBox* box) {
            shown = box->text();
            box->accept();
        });
        QTest::mouseClick(page.applyButton, Qt::LeftButton);
        EXPECT_EQ(shown, c.message);
        EXPECT_EQ(Doc().soilNum, 5);
        EXPECT_EQ(Doc().pntLoadNum, 10);
        EXPECT_EQ(StoreFile(), before);
        // The page's focus, whether or not its window is active: in the field (its edit).
        EXPECT_TRUE(page.focusWidget() == c.field || page.focusWidget() == c.field->focusProxy());
    }

    page.soilEdit->SetText("7");
    page.pntLoadEdit->SetText("500");
    page.distLoadEdit->SetText("1");
    page.anchorEdit->SetText("12");
    QTest::mouseClick(page.applyButton, Qt::LeftButton);
    EXPECT_EQ(Doc().soilNum, 7);
    EXPECT_EQ(Doc().pntLoadNum, 500);
    EXPECT_EQ(Doc().distLoadNum, 1);
    EXPECT_EQ(Doc().anchorNum, 12);
    SettingsStore::Instance().Reload();
    EXPECT_EQ(Stored(L"SoilNum"), 7u);
    EXPECT_EQ(Stored(L"PntLoadNum"), 500u);
    EXPECT_EQ(Stored(L"DistLoadNum"), 1u);
    EXPECT_EQ(Stored(L"AnthorNum"), 12u);

    // Another drawing takes them at its data page's next refresh.
    host.OpenDocument();
    CDataDlg data(host, records);
    EXPECT_EQ(FindItem(*data.tree, 0, "岩土层数据")->childCount(), 7);
    EXPECT_EQ(FindItem(*data.tree, 0, "锚杆数据")->childCount(), 12);

    // Enter in a field applies, as the page's default button; Esc changes nothing.
    page.soilEdit->SetText("9");
    page.soilEdit->setFocus();
    QTest::keyClick(page.soilEdit, Qt::Key_Escape);
    EXPECT_EQ(Doc().soilNum, 7);
    QTest::keyClick(page.soilEdit, Qt::Key_Return);
    EXPECT_EQ(Doc().soilNum, 9);
}

// The arrows step the number within the field's range; a field without a number starts at 1.
TEST_F(SettingsPage, ArrowsStepWithinTheRange) {
    CSetDlg page(host, records);
    struct Case {
        CLimitSpinBox* field;
        const char* text;
        int steps;
        QString after;
    };
    const Case cases[] = {
        {page.soilEdit, "5", 1, "6"},      {page.soilEdit, "100", 1, "100"}, {page.soilEdit, "1", -1, "1"},
        {page.soilEdit, "300", -1, "100"}, {page.pntLoadEdit, "499", 5, "500"}, {page.anchorEdit, "x", 1, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.field->SetText(c.text);
        c.field->stepBy(c.steps);
        EXPECT_EQ(c.field->text(), c.after);
    }
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.pntLoadEdit->SetText("10");
    page.pntLoadEdit->setFocus();
    QTest::keyClick(page.pntLoadEdit, Qt::Key_Up);  // the arrow keys step too
    EXPECT_EQ(page.pntLoadEdit->text(), "11");
    page.pntLoadEdit->SetText("1000");  // the field itself takes any text
    EXPECT_EQ(page.pntLoadEdit->text(), "1000");
}

// The auto-load buttons write and remove the host's demand-load entry and report nothing.
TEST_F(SettingsPage, AutoLoadOnOffAndOffAgain) {
    CSetDlg page(host, records);
    const std::wstring entry = host.UserProductRootKey() + L"\\Applications\\Korvane";
    QTest::mouseClick(page.cancelAutoLoadButton, Qt::LeftButton);
    EXPECT_FALSE(std::filesystem::exists(SettingsStore::Instance().FilePath()));
    QTest::mouseClick(page.enableAutoLoadButton, Qt::LeftButton);
    EXPECT_EQ(SettingsStore::Instance().Query(entry, L"LOADCTRLS").dword, 2u);
    EXPECT_EQ(SettingsStore::Instance().Query(entry, L"LOADER").text,
              std::filesystem::read_symlink("/proc/self/exe").wstring());
    QTest::mouseClick(page.cancelAutoLoadButton, Qt::LeftButton);
    EXPECT_FALSE(SettingsStore::Instance().KeyExists(entry));
    const std::string off = StoreFile();
    QTest::mouseClick(page.cancelAutoLoadButton, Qt::LeftButton);
    EXPECT_EQ(StoreFile(), off);
    EXPECT_TRUE(host.Calls().empty());
}

}  // namespace
}  // namespace harvil
