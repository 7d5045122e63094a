// The seismic dialog as a user meets it: an intensity chosen from the drop-down list, the
// coefficients typed, OK and Cancel pressed; what the caller takes back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "DialogTestSupport.h"
#include "app/CSeismicDlg.h"
#include "model/KorvaneCodes.h"

namespace {

enum Entry { kNone, k7a, k7b, k8a, k8b, k9 };

}  // namespace

// The list of intensities, the labels and the note; a section's intensity selected on opening
// with its coefficients in the field exchange's form, the fields locked only for "不考虑".
TEST(CSeismicDlg, OpensOnTheSectionsIntensity) {
    struct Case { const char* name; int code; int entry; bool enabled; };
    const Case cases[] = {
        {"none", 0, kNone, false}, {"7度0.10g", 10, k7a, true}, {"7度0.15g", 15, k7b, true},
        {"8度0.20g", 20, k8a, true}, {"8度0.30g", 25, k8b, true}, {"9度0.40g", 30, k9, true},
        {"a code the list lacks", 12, kNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSeismicDlg dlg;
        dlg.seismic = static_cast<SeismicIntensity>(c.code);
        dlg.seismicFh = 0.05;
        dlg.seismicFv = 0.0125;
        ASSERT_TRUE(ShowDialog(dlg));
        EXPECT_EQ(dlg.m_intensity->currentIndex(), c.entry);
        EXPECT_EQ(dlg.m_editFh->isEnabled(), c.enabled);
        EXPECT_EQ(dlg.m_editFv->isEnabled(), c.enabled);
        EXPECT_EQ(dlg.m_editFh->text(), "0.05");
        EXPECT_EQ(dlg.m_editFv->text(), "0.0125");
    }

    CSeismicDlg dlg;
    dlg.seismic = SEISMIC_8_020G;
    dlg.seismicFh = 0.05;
    ASSERT_TRUE(ShowDialog(dlg));
    EXPECT_EQ(dlg.windowTitle(), "地震烈度");
    QStringList entries;
    for (int i = 0; i < dlg.m_intensity->count(); ++i) entries << dlg.m_intensity->itemText(i);
    EXPECT_EQ(entries, QStringList({"不考虑", "7度0.10g", "7度0.15g", "8度0.20g", "8度0.30g", "9度0.40g"}));
    QStringList labels;
    for (const QLabel* l : dlg.findChildren<QLabel*>()) labels << l->text();
    for (const char* text : {"地震烈度：", "水平加荷系数：", "垂直加荷系数：", "说明：地震力=条块重量×水平(垂直)加荷系数"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
    ASSERT_TRUE(SaveScreenshot(dlg, QStringLiteral("CSeismicDlg.png")));
}

// A choice sets the code and the table's horizontal coefficient, resets the vertical one to 0
// and shows both in "%.4f"; what is typed afterwards is returned.
TEST(CSeismicDlg, ChoiceSetsTheCoefficients) {
    struct Case { int entry; int code; const char* fh; double fhValue; };
    const Case cases[] = {{k7a, 10, "0.0250", 0.025}, {k7b, 15, "0.0375", 0.0375}, {k8a, 20, "0.0500", 0.05},
                          {k8b, 25, "0.0750", 0.075}, {k9, 30, "0.1000", 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CSeismicDlg dlg;
        ASSERT_TRUE(ShowDialog(dlg));
        TypeInto(*dlg.m_editFv, QStringLiteral("0.3"));  // typed first, reset by the choice
        ChooseEntry(*dlg.m_intensity, c.entry);
        EXPECT_EQ(dlg.m_editFh->text(), QString::fromUtf8(c.fh));
        EXPECT_EQ(dlg.m_editFv->text(), "0.0000");
        EXPECT_TRUE(dlg.m_editFh->isEnabled());
        EXPECT_TRUE(dlg.m_editFv->isEnabled());
        EXPECT_EQ(PressOk(dlg), QString());
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.seismic, c.code);
        EXPECT_EQ(dlg.seismicFh, c.fhValue);
        EXPECT_EQ(dlg.seismicFv, 0.0);
    }

    CSeismicDlg typed;
    ASSERT_TRUE(ShowDialog(typed));
    ChooseEntry(*typed.m_intensity, k8a);
    TypeInto(*typed.m_editFh, QStringLiteral("0.2"));
    TypeInto(*typed.m_editFv, QStringLiteral("0.05"));
    EXPECT_EQ(PressOk(typed), QString());
    ASSERT_EQ(typed.result(), QDialog::Accepted);
    EXPECT_EQ(typed.seismic, 20);
    EXPECT_EQ(typed.seismicFh, 0.2);
    EXPECT_EQ(typed.seismicFv, 0.05);
}

// "不考虑" locks both fields and returns 0, 0, 0, also for a section stored with a code the list
// lacks; without a choice such a code comes back unchanged.
TEST(CSeismicDlg, NoneClearsAndUnknownCodesSurvive) {
    CSeismicDlg dlg;
    dlg.seismic = SEISMIC_8_030G;
    dlg.seismicFh = 0.075;
    dlg.seismicFv = 0.02;
    ASSERT_TRUE(ShowDialog(dlg));
    ChooseEntry(*dlg.m_intensity, kNone);
    EXPECT_FALSE(dlg.m_editFh->isEnabled());
    EXPECT_FALSE(dlg.m_editFv->isEnabled());
    EXPECT_EQ(dlg.m_editFh->text(), "0.0000");
    EXPECT_EQ(PressOk(dlg), QString());
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.seismic, 0);
    EXPECT_EQ(dlg.seismicFh, 0.0);
    EXPECT_EQ(dlg.seismicFv, 0.0);

    CSeismicDlg kept;
    kept.seismic = static_cast<SeismicIntensity>(12);
    kept.seismicFh = 0.04;
    kept.seismicFv = 0.01;
    ASSERT_TRUE(ShowDialog(kept));
    EXPECT_EQ(PressOk(kept), QString());
    ASSERT_EQ(kept.result(), QDialog::Accepted);
    EXPECT_EQ(kept.seismic, 12);
    EXPECT_EQ(kept.seismicFh, 0.04);
    EXPECT_EQ(kept.seismicFv, 0.01);

    CSeismicDlg cleared;
    cleared.seismic = static_cast<SeismicIntensity>(12);
    cleared.seismicFh = 0.04;
    ASSERT_TRUE(ShowDialog(cleared));
    ChooseEntry(*cleared.m_intensity, kNone);  // the entry already shown, chosen on purpose
    EXPECT_EQ(PressOk(cleared), QString());
    EXPECT_EQ(cleared.seismic, 0);
    EXPECT_EQ(cleared.seismicFh, 0.0);
}

// A coefficient outside 0..1 is refused on OK with the range message; the dialog stays open
// until it is corrected. Cancel ends with Rejected, so the caller takes nothing.
TEST(CSeismicDlg, CoefficientOutsideZeroToOneIsRefused) {
    struct Case { const char* name; QLineEdit* CSeismicDlg::*field; const char* text; };
    const Case cases[] = {{"horizontal 1.5", &CSeismicDlg::m_editFh, "1.5"},
                          {"vertical 1.5", &CSeismicDlg::m_editFv, "1.5"},
                          {"horizontal negative", &CSeismicDlg::m_editFh, "-0.1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSeismicDlg dlg;
        dlg.seismic = SEISMIC_8_020G;
        dlg.seismicFh = 0.05;
        ASSERT_TRUE(ShowDialog(dlg));
        TypeInto(*(dlg.*(c.field)), QString::fromUtf8(c.text));
        EXPECT_EQ(PressOk(dlg), "请输入介于0和1之间的数。");
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.focusWidget(), dlg.*(c.field));
        TypeInto(*(dlg.*(c.field)), QStringLiteral("1"));
        EXPECT_EQ(PressOk(dlg), QString());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }

    CSeismicDlg dlg;
    dlg.seismic = SEISMIC_8_020G;
    dlg.seismicFh = 0.05;
    QTimer::singleShot(0, &dlg, [&dlg] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        ChooseEntry(*dlg.m_intensity, k9);
        ClickButton(dlg, QStringLiteral("取消"));
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
}
