// The help page: the plug-in's own text, or what the probe library leaves.
#include "cadplugin/ui/CReadDlg.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include "cadplugin/HelpText.h"
#include "cadplugin/ui/DialogUnits.h"

namespace harvil {
namespace {

TEST(HelpPage, ShowsThePluginsOwnTextWithoutAProbe) {
    CReadDlg page;
    const QString shown = page.text->toPlainText();
    // Each CRLF pair of the default text is compared as one newline, the form the edit returns.
    EXPECT_EQ(shown, QString::fromStdWString(DefaultHelpText()).replace("\r\n", "\n"));
    EXPECT_TRUE(shown.startsWith("简要说明\n    1、首先选择“边坡特征数据”中所需的项目"));
    EXPECT_TRUE(shown.endsWith("    7、设置中数量上限大于你常用的所需数量即可。\n\n"));
    EXPECT_FALSE(page.text->isReadOnly());
    EXPECT_EQ(page.text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(page.text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(page.text->geometry(), DialogRect(5, 5, 170, 279));
}

TEST(HelpPage, ShowsWhatTheProbeLeaves) {
    CReadDlg page(KORVANE_FAKE_PROBE, nullptr);
    // The fake GetManual replaces the text with its label, the version it got and the length the
    // string held on entry, so this shows the page passed 30 and a string already holding the
    // default help text.
    EXPECT_EQ(page.text->toPlainText().toStdWString(),
              L"探针手册 30 字数 " + std::to_wstring(DefaultHelpText().size()));
}

}  // namespace
}  // namespace harvil
