// Qt's own texts in the program's language: the catalogue installed with Qt is loaded, and what Qt
// writes itself (the standard buttons of a message box) comes out in Chinese.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTranslator>

#include "app/QtTranslations.h"
#include "tests/TempFolder.h"

namespace {

// Takes the catalogue away again after the test: the rest of this program expects Qt's English.
class QtTranslationsTest : public ::testing::Test {
protected:
    ~QtTranslationsTest() override {
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
};

}  // namespace

TEST_F(QtTranslationsTest, MessageBoxButtonsSpeakChinese) {
    ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Korvane"), QStringLiteral("是否保存？"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No | QMessageBox::Save |
                        QMessageBox::Close);
    // The texts of Qt's simplified Chinese catalogue (qtbase_zh_CN), mnemonics included.
    struct Case {
        QMessageBox::StandardButton button;
        const char* text;
    };
    const Case cases[] = {{QMessageBox::Ok, "确定"},     {QMessageBox::Cancel, "取消"}, {QMessageBox::Yes, "是(&Y)"},
                          {QMessageBox::No, "否(&N)"},   {QMessageBox::Save, "保存"},   {QMessageBox::Close, "关闭"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QAbstractButton* button = box.button(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.text));
    }
}

TEST_F(QtTranslationsTest, WithoutTheCatalogueQtStaysEnglish) {
    const TempFolder empty{"korvane-no-translations"};
    EXPECT_FALSE(InstallQtTranslations(*QCoreApplication::instance(), QString::fromStdString(empty.Path().string())));
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<QTranslator*>().isEmpty());
    QMessageBox box(QMessageBox::Information, QStringLiteral("Korvane"), QString(), QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
}
