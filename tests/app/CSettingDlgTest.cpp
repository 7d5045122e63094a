// "工程设置" as a user meets it: shown offscreen, radios and check boxes clicked, fields typed
// into, entries chosen from the lists, "默认值", "设为默认", "确定" and "取消" pressed, message
// boxes answered as the active modal window. Tests that store defaults use a private settings
// folder.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DialogTestSupport.h"
#include "app/CSettingDlg.h"
#include "model/CSetting.h"
#include "model/KorvaneCodes.h"
#include "model/StoredDefaults.h"
#include "tests/MethodRuleCases.h"
#include "tests/TempFolder.h"

namespace {

const QString kExplicit = QStringLiteral("传递系数法(KT显式)");
const QString kImplicit = QStringLiteral("传递系数法(R/K隐式)");
const QString kSwedish = QStringLiteral("瑞典条分法");
const QString kBishop = QStringLiteral("简化BISHOP");

// Check boxes by their bit: box i stands for 1 << i.
enum CheckBox { kSwedishBox = 0, kBishopBox, kExplicitBox, kImplicitBox, kCorpsBox, kSpencerBox, kMorgenBox };

// Answers every message box that comes while it lives, with OK, and keeps count and the last
// text (AnswerEveryBox, with its guard against any other modal window).
class BoxAnswerer {
public:
    BoxAnswerer()
        : m_answer(AnswerEveryBox([this](QMessageBox* box) {
              ++count;
              text = box->text();
              box->accept();
          })) {}
    int count = 0;
    QString text;

private:
    std::unique_ptr<QTimer> m_answer;
};

// Clicks a button or radio; returns the text of the message box the click brought, empty when
// none came.
QString ClickRadio(QAbstractButton* button) {
    BoxAnswerer boxes;
    if (button) QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    return boxes.text;
}

QString Click(QWidget& dlg, const QString& buttonText) { return ClickRadio(FindButton(dlg, buttonText)); }

// Chinese text arrives through the input method, as a committed string.
void TypeChinese(QLineEdit& edit, const QString& text) {
    edit.setFocus();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(&edit, &commit);
}

// Clicks a check box on its box (a wide check box's middle may lie beyond its text).
void ClickBox(QAbstractButton* box) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    Settle();
}

void ChooseEntry(QComboBox& combo, const QString& text) {
    const int index = combo.findText(text);
    ASSERT_GE(index, 0) << "no entry " << text.toStdString();
    ChooseEntry(combo, index);
}

QStringList Entries(const QComboBox& combo) {
    QStringList out;
    for (int i = 0; i < combo.count(); ++i) out << combo.itemText(i);
    return out;
}

// The bits of the ticked boxes, and of the enabled ones.
int Ticked(const CSettingDlg& dlg) {
    int mask = 0;
    for (size_t i = 0; i < dlg.m_checks.size(); ++i)
        if (dlg.m_checks[i]->isChecked()) mask |= 1 << i;
    return mask;
}
int Enabled(const CSettingDlg& dlg) {
    int mask = 0;
    for (size_t i = 0; i < dlg.m_checks.size(); ++i)
        if (dlg.m_checks[i]->isEnabled()) mask |= 1 << i;
    return mask;
}

// The thirteen values "设为默认" stores.
const wchar_t* const kStoredNames[] = {L"PrjName",      L"CalPurpose",      L"AnalysisMethod", L"GetSurface",
                                       L"SurfaceType",  L"CCalMethod",      L"CCalMethodCheck", L"NCalMethod",
                                       L"NCalMethodCheck", L"ForceFs",      L"SliceNum",       L"SetZero",
                                       L"SetParallel"};

SettingsValue Stored(const wchar_t* name) {
    return SettingsStore::Instance().Query(kSettingsKeyPath, name);
}

}  // namespace

// The methods offered for each surface type and purpose, against the table the engine's rule and
// the command-line runner are checked against: the main-method list holds exactly the offered
// methods in their order, exactly the offered check boxes are enabled, and OK hands back the
// surface type's mask with every bit it keeps (all boxes start ticked).
TEST(CSettingDlg, OffersTheMethodsOfTheRulesTable) {
    const std::pair<int, QString> names[] = {{CALMETHOD_SWEDISH, kSwedish}, {CALMETHOD_BISHOP, kBishop},
                                             {CALMETHOD_TRF_EXPLICIT, kExplicit}, {CALMETHOD_TRF_IMPLICIT, kImplicit}};
    for (const method_rules::Case& c : method_rules::kCases) {
        SCOPED_TRACE(c.name);
        CSettingDlg dlg;
        dlg.Purpose = static_cast<CalcPurpose>(c.purpose);
        dlg.SurfaceType = static_cast<SlipSurfaceType>(c.surfaceType);
        dlg.CMethodCheck = method_rules::kAllChecks;
        dlg.NMethodCheck = method_rules::kAllChecks;
        ASSERT_TRUE(ShowDialog(dlg));
        QStringList offered;
        for (const auto& [bit, name] : names)
            if (c.mainMethods & bit) offered << name;
        EXPECT_EQ(Entries(*dlg.m_methodList), offered);
        EXPECT_EQ(Enabled(dlg), c.offeredChecks);
        EXPECT_EQ(Ticked(dlg), c.keptChecks) << "the shown pair's mask, greyed boxes included";

        EXPECT_EQ(Click(dlg, QStringLiteral("确定")), QString());
        ASSERT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(c.surfaceType == SURFACE_CIRCULAR ? dlg.CMethodCheck : dlg.NMethodCheck, c.keptChecks);
        EXPECT_NE(c.mainMethods & (c.surfaceType == SURFACE_CIRCULAR ? dlg.CMethod : dlg.NMethod), 0)
            << "the main method taken back is one offered";
    }
}

// Residual thrust for a circle whose main method is Bishop: the list offers the two transfer-
// coefficient forms only, R/K chosen, and only their boxes stay enabled; OK stores R/K.
TEST(CSettingDlg, ResidualThrustOffersTheTransferFormsOnly) {
    CSettingDlg dlg;
    dlg.CMethod = CALMETHOD_BISHOP;
    dlg.CMethodCheck = CALMETHOD_TRF_IMPLICIT;
    ASSERT_TRUE(ShowDialog(dlg));
    EXPECT_EQ(Entries(*dlg.m_methodList), QStringList({kSwedish, kBishop, kExplicit, kImplicit}));
    EXPECT_EQ(dlg.m_methodList->currentText(), kBishop);
    EXPECT_EQ(Enabled(dlg), 0x7F);
    EXPECT_FALSE(dlg.m_fstEdit->isEnabled());

    EXPECT_EQ(ClickRadio(dlg.m_purposeThrust), QString());
    EXPECT_EQ(Entries(*dlg.m_methodList), QStringList({kExplicit, kImplicit}));
    EXPECT_EQ(dlg.m_methodList->currentText(), kImplicit);
    EXPECT_EQ(Enabled(dlg), CALMETHOD_TRF_EXPLICIT | CALMETHOD_TRF_IMPLICIT);
    EXPECT_TRUE(dlg.m_fstEdit->isEnabled());
    EXPECT_TRUE(SaveScreenshot(dlg, QStringLiteral("CSettingDlg-thrust.png")));

    EXPECT_EQ(Click(dlg, QStringLiteral("确定")), QString());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Purpose, 1);
    EXPECT_EQ(dlg.CMethod, CALMETHOD_TRF_IMPLICIT);
    EXPECT_EQ(dlg.NMethod, CALMETHOD_TRF_IMPLICIT) << "the polyline pair goes back unchanged";
}

// Greyed boxes keep showing the circle's check methods and hand them back: after a switch to
// residual thrust, when the dialog opens in that mode, and after a detour through the polyline
// pair (whose Spencer tick must not slip into the circle's mask).
TEST(CSettingDlg, GreyedCheckBoxesKeepTheCircleMask) {
    {
        SCOPED_TRACE("switched to residual thrust");
        CSettingDlg dlg;
        dlg.CMethodCheck = CALMETHOD_SWEDISH | CALMETHOD_TRF_IMPLICIT;
        ASSERT_TRUE(ShowDialog(dlg));
        ClickRadio(dlg.m_purposeThrust);
        EXPECT_FALSE(dlg.m_checks[kSwedishBox]->isEnabled());
        EXPECT_TRUE(dlg.m_checks[kSwedishBox]->isChecked());
        Click(dlg, QStringLiteral("确定"));
        EXPECT_EQ(dlg.CMethodCheck, CALMETHOD_SWEDISH | CALMETHOD_TRF_IMPLICIT);
    }
    {
        SCOPED_TRACE("opened in residual thrust");
        CSettingDlg dlg;
        dlg.Purpose = PURPOSE_THRUST;
        dlg.CMethod = CALMETHOD_TRF_EXPLICIT;
        dlg.CMethodCheck = CALMETHOD_SWEDISH | CALMETHOD_TRF_IMPLICIT | CALMETHOD_SPENCER;
        ASSERT_TRUE(ShowDialog(dlg));
        EXPECT_EQ(dlg.m_methodList->currentText(), kExplicit);
        EXPECT_EQ(Ticked(dlg), CALMETHOD_SWEDISH | CALMETHOD_TRF_IMPLICIT | CALMETHOD_SPENCER);
        Click(dlg, QStringLiteral("确定"));
        EXPECT_EQ(dlg.CMethod, CALMETHOD_TRF_EXPLICIT);
        EXPECT_EQ(dlg.CMethodCheck, CALMETHOD_SWEDISH | CALMETHOD_TRF_IMPLICIT | CALMETHOD_SPENCER);
    }
    {
        SCOPED_TRACE("through the polyline pair");
        CSettingDlg dlg;
        dlg.CMethodCheck = CALMETHOD_TRF_IMPLICIT;
        dlg.NMethodCheck = CALMETHOD_TRF_EXPLICIT | CALMETHOD_SPENCER;
        ASSERT_TRUE(ShowDialog(dlg));
        ClickRadio(dlg.m_polyline);
        EXPECT_EQ(Ticked(dlg), CALMETHOD_TRF_EXPLICIT | CALMETHOD_SPENCER);
        ClickRadio(dlg.m_purposeThrust);
        ClickRadio(dlg.m_circular);
        EXPECT_EQ(Ticked(dlg), CALMETHOD_TRF_IMPLICIT);
        Click(dlg, QStringLiteral("确定"));
        EXPECT_EQ(dlg.CMethodCheck, CALMETHOD_TRF_IMPLICIT);
        EXPECT_EQ(dlg.NMethodCheck, CALMETHOD_TRF_EXPLICIT | CALMETHOD_SPENCER);
    }
}

// A polyline's mask is read from the five boxes that apply to it: Swedish and Bishop bits never
// enter it, whether they came with the caller's mask or stood ticked for the circle. The circle's
// pair goes back unchanged, and the circle-only fields are greyed.
TEST(CSettingDlg, PolylineMaskNeverHoldsSwedishOrBishop) {
    {
        CSettingDlg dlg;
        dlg.SurfaceType = SURFACE_POLYLINE;
        dlg.NMethod = CALMETHOD_TRF_EXPLICIT;
        dlg.NMethodCheck = CALMETHOD_SWEDISH | CALMETHOD_BISHOP | CALMETHOD_TRF_IMPLICIT;
        ASSERT_TRUE(ShowDialog(dlg));
        EXPECT_EQ(Entries(*dlg.m_methodList), QStringList({kExplicit, kImplicit}));
        EXPECT_EQ(dlg.m_methodList->currentText(), kExplicit);
        EXPECT_EQ(Enabled(dlg), 0x7C);
        EXPECT_FALSE(dlg.m_sliceEdit->isEnabled());
        EXPECT_FALSE(dlg.m_searchList->isEnabled());
        EXPECT_TRUE(SaveScreenshot(dlg, QStringLiteral("CSettingDlg-polyline.png")));
        Click(dlg, QStringLiteral("确定"));
        EXPECT_EQ(dlg.NMethod, CALMETHOD_TRF_EXPLICIT);
        EXPECT_EQ(dlg.NMethodCheck, CALMETHOD_TRF_IMPLICIT);
    }
    {
        CSettingDlg dlg;
        dlg.CMethodCheck = CALMETHOD_SWEDISH | CALMETHOD_BISHOP;
        dlg.NMethodCheck = CALMETHOD_CORPS;
        ASSERT_TRUE(ShowDialog(dlg));
        ClickRadio(dlg.m_polyline);
        ClickBox(dlg.m_checks[kMorgenBox]);
        Click(dlg, QStringLiteral("确定"));
        EXPECT_EQ(dlg.NMethodCheck, CALMETHOD_CORPS | CALMETHOD_MORGENSTERN);
        EXPECT_EQ(dlg.CMethodCheck, CALMETHOD_SWEDISH | CALMETHOD_BISHOP);
        EXPECT_EQ(dlg.SurfaceType, 1);
    }
}

// The entry a stored main method selects, and what OK then takes back: a value the list does not
// offer falls back to Bishop for a circle and to R/K for the transfer-form lists.
TEST(CSettingDlg, StoredMainMethodSelectsItsEntry) {
    struct Case {
        const char* name;
        int purpose, surfaceType, cMethod, nMethod;
        QString shown;
        int cBack, nBack;
    };
    const Case cases[] = {
        {"circle, Swedish", 0, 0, CALMETHOD_SWEDISH, 8, kSwedish, CALMETHOD_SWEDISH, 8},
        {"circle, R/K", 0, 0, CALMETHOD_TRF_IMPLICIT, 8, kImplicit, CALMETHOD_TRF_IMPLICIT, 8},
        {"circle, Corps is no main method", 0, 0, CALMETHOD_CORPS, 8, kBishop, CALMETHOD_BISHOP, 8},
        {"polyline, Bishop is no transfer form", 0, 1, 2, CALMETHOD_BISHOP, kImplicit, 2, CALMETHOD_TRF_IMPLICIT},
        {"polyline, KT", 0, 1, 2, CALMETHOD_TRF_EXPLICIT, kExplicit, 2, CALMETHOD_TRF_EXPLICIT},
        {"thrust circle, KT", 1, 0, CALMETHOD_TRF_EXPLICIT, 8, kExplicit, CALMETHOD_TRF_EXPLICIT, 8},
        {"thrust circle, Swedish", 1, 0, CALMETHOD_SWEDISH, 8, kImplicit, CALMETHOD_TRF_IMPLICIT, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSettingDlg dlg;
        dlg.Purpose = static_cast<CalcPurpose>(c.purpose);
        dlg.SurfaceType = static_cast<SlipSurfaceType>(c.surfaceType);
        dlg.CMethod = c.cMethod;
        dlg.NMethod = c.nMethod;
        ASSERT_TRUE(ShowDialog(dlg));
        EXPECT_EQ(dlg.m_methodList->currentText(), c.shown);
        Click(dlg, QStringLiteral("确定"));
        EXPECT_EQ(dlg.CMethod, c.cBack);
        EXPECT_EQ(dlg.NMethod, c.nBack);
    }
}

// Choices made in the method controls count only once OK (or "设为默认") takes them over: a
// rebuild by the surface radios drops a Spencer tick and a main method chosen before it. The
// dialog's own "Morgenstern" choice after the rebuild is kept.
TEST(CSettingDlg, RebuildDropsUnconfirmedChoices) {
    CSettingDlg dlg;
    dlg.CMethodCheck = CALMETHOD_TRF_IMPLICIT;
    ASSERT_TRUE(ShowDialog(dlg));
    ClickBox(dlg.m_checks[kSpencerBox]);
    ChooseEntry(*dlg.m_methodList, kSwedish);
    ASSERT_TRUE(dlg.m_checks[kSpencerBox]->isChecked());
    ASSERT_EQ(dlg.m_methodList->currentText(), kSwedish);
    ClickRadio(dlg.m_polyline);
    ClickRadio(dlg.m_circular);
    EXPECT_FALSE(dlg.m_checks[kSpencerBox]->isChecked());
    EXPECT_EQ(dlg.m_methodList->currentText(), kBishop);
    ClickBox(dlg.m_checks[kMorgenBox]);
    Click(dlg, QStringLiteral("确定"));
    EXPECT_EQ(dlg.CMethod, CALMETHOD_BISHOP);
    EXPECT_EQ(dlg.CMethodCheck, CALMETHOD_TRF_IMPLICIT | CALMETHOD_MORGENSTERN);
}

// Every field and control read back on OK: name, stress method, direction, slice count, search
// mode and the two transfer-coefficient options; the name field takes at most 259 UTF-16 units.
TEST(CSettingDlg, OkReadsEveryField) {
    CSettingDlg dlg;
    dlg.Name = L"北坡";
    ASSERT_TRUE(ShowDialog(dlg));
    EXPECT_EQ(dlg.m_nameEdit->text(), "北坡");
    EXPECT_EQ(dlg.m_sliceEdit->text(), "10");
    EXPECT_EQ(dlg.m_fstEdit->text(), "1.3");
    EXPECT_EQ(Entries(*dlg.m_searchList), QStringList({QStringLiteral("指定圆心与半径"), QStringLiteral("指定圆心搜索范围"),
                                                        QStringLiteral("指定圆弧入口与出口"), QStringLiteral("全自动搜索")}));
    TypeChinese(*dlg.m_nameEdit, QString(300, QChar(u'坡')));
    EXPECT_EQ(dlg.m_nameEdit->text().size(), 259);
    TypeInto(*dlg.m_sliceEdit, QStringLiteral("500"));
    ClickRadio(dlg.m_effectiveStress);
    ClickRadio(dlg.m_right);
    ChooseEntry(*dlg.m_searchList, QStringLiteral("全自动搜索"));
    ClickBox(dlg.m_setZeroCheck);
    EXPECT_EQ(Click(dlg, QStringLiteral("确定")), QString());
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Name, std::wstring(259, L'坡'));
    EXPECT_EQ(dlg.SliceNum, 500);
    EXPECT_EQ(dlg.AnalysisMethod, 1);
    EXPECT_EQ(dlg.Direction, 1);
    EXPECT_EQ(dlg.GetSurface, 3);
    EXPECT_FALSE(dlg.SetZero);
    EXPECT_TRUE(dlg.SetParallel);
}

// A value out of range on OK: the field's range message, the dialog stays open with the field
// focused, and the member keeps its value. One message per press.
TEST(CSettingDlg, OutOfRangeKeepsTheDialogOpen) {
    struct Case {
        const char* name;
        QLineEdit* CSettingDlg::*field;
        QString typed, message;
    };
    const Case cases[] = {
        {"Fst 12", &CSettingDlg::m_fstEdit, QStringLiteral("12"), QStringLiteral("请输入介于0.01和10之间的数。")},
        {"Fst 0", &CSettingDlg::m_fstEdit, QStringLiteral("0"), QStringLiteral("请输入介于0.01和10之间的数。")},
        {"4 slices", &CSettingDlg::m_sliceEdit, QStringLiteral("4"), QStringLiteral("请输入介于5和500之间的整数。")},
        {"501 slices", &CSettingDlg::m_sliceEdit, QStringLiteral("501"), QStringLiteral("请输入介于5和500之间的整数。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSettingDlg dlg;
        dlg.Purpose = PURPOSE_THRUST;
        ASSERT_TRUE(ShowDialog(dlg));
        QLineEdit* field = dlg.*c.field;
        TypeInto(*field, c.typed);
        BoxAnswerer boxes;
        QTest::mouseClick(FindButton(dlg, QStringLiteral("确定")), Qt::LeftButton);
        Settle();
        EXPECT_EQ(boxes.text, c.message);
        EXPECT_EQ(boxes.count, 1);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.focusWidget(), field);
        EXPECT_EQ(dlg.Fst, 1.3);
        EXPECT_EQ(dlg.SliceNum, 10);
    }
}

// "默认值" shows the built-in values, never the stored ones: 10 slices (a new section's own count
// is 30), direction left, Fs (so the Fst field greys), and OK hands them back.
TEST(CSettingDlg, DefaultButtonShowsTheBuiltInValues) {
    ScopedSettingsFolder folder;
    CSetting stored;
    stored.SliceNum = 77;
    stored.Name = L"存的名称";
    ASSERT_TRUE(StoredDefaults::WriteSettingDefaults(stored));

    CSettingDlg dlg;
    dlg.Name = L"北坡";
    dlg.Purpose = PURPOSE_THRUST;
    dlg.Fst = 1.25;
    dlg.AnalysisMethod = STRESS_EFFECTIVE;
    dlg.Direction = SLIDE_RIGHT;
    dlg.SurfaceType = SURFACE_POLYLINE;
    dlg.SliceNum = 50;
    dlg.GetSurface = SEARCH_ENTRY_EXIT;
    dlg.CMethod = CALMETHOD_SWEDISH;
    dlg.CMethodCheck = 0x7F;
    dlg.NMethod = CALMETHOD_TRF_EXPLICIT;
    dlg.NMethodCheck = 0x7C;
    dlg.SetZero = false;
    dlg.SetParallel = false;
    ASSERT_TRUE(ShowDialog(dlg));
    Click(dlg, QStringLiteral("默认值"));
    EXPECT_EQ(dlg.m_nameEdit->text(), "工程名称");
    EXPECT_EQ(dlg.m_sliceEdit->text(), "10");
    EXPECT_EQ(dlg.m_fstEdit->text(), "1.3");
    EXPECT_FALSE(dlg.m_fstEdit->isEnabled());
    EXPECT_TRUE(dlg.m_purposeFs->isChecked());
    EXPECT_TRUE(dlg.m_left->isChecked());
    EXPECT_TRUE(dlg.m_circular->isChecked());
    EXPECT_TRUE(dlg.m_totalStress->isChecked());
    EXPECT_EQ(dlg.m_searchList->currentIndex(), 0);
    EXPECT_EQ(dlg.m_methodList->currentText(), kBishop);
    EXPECT_EQ(Ticked(dlg), CALMETHOD_TRF_IMPLICIT);
    EXPECT_TRUE(dlg.m_setZeroCheck->isChecked());
    EXPECT_TRUE(dlg.m_setParallelCheck->isChecked());
    EXPECT_TRUE(SaveScreenshot(dlg, QStringLiteral("CSettingDlg-defaults.png")));

    Click(dlg, QStringLiteral("确定"));
    EXPECT_EQ(dlg.Name, L"工程名称");
    EXPECT_EQ(dlg.Purpose, 0);
    EXPECT_EQ(dlg.Fst, 1.3);
    EXPECT_EQ(dlg.AnalysisMethod, 0);
    EXPECT_EQ(dlg.Direction, 0);
    EXPECT_EQ(dlg.SurfaceType, 0);
    EXPECT_EQ(dlg.SliceNum, 10);
    EXPECT_EQ(dlg.GetSurface, 0);
    EXPECT_EQ(dlg.CMethod, 2);
    EXPECT_EQ(dlg.CMethodCheck, 8);
    EXPECT_EQ(dlg.NMethod, 8);
    EXPECT_EQ(dlg.NMethodCheck, 4);
    EXPECT_TRUE(dlg.SetZero);
    EXPECT_TRUE(dlg.SetParallel);
}

// "设为默认" with residual thrust and Fst 1.25: the next new section starts with them, the factor
// stored as text with three decimals; the direction is never stored; the dialog stays open.
TEST(CSettingDlg, SetDefaultStoresForTheNextSection) {
    ScopedSettingsFolder folder;
    CSettingDlg dlg;
    dlg.Direction = SLIDE_RIGHT;
    ASSERT_TRUE(ShowDialog(dlg));
    ClickRadio(dlg.m_purposeThrust);
    TypeInto(*dlg.m_fstEdit, QStringLiteral("1.25"));
    TypeInto(*dlg.m_sliceEdit, QStringLiteral("40"));
    ClickBox(dlg.m_checks[kCorpsBox]);  // greyed: the click does nothing
    EXPECT_EQ(Click(dlg, QStringLiteral("设为默认")), QString());
    EXPECT_TRUE(dlg.isVisible());

    for (const wchar_t* name : kStoredNames) EXPECT_NE(Stored(name).type, SettingsType::None) << name;
    EXPECT_EQ(Stored(L"Direction").type, SettingsType::None);
    EXPECT_EQ(Stored(L"ForceFs").text, L"1.250");
    EXPECT_EQ(Stored(L"CCalMethod").dword, 8u);

    CSetting next;
    next.LoadRegistry();
    EXPECT_EQ(next.Purpose, 1);
    EXPECT_EQ(next.Fst, 1.25);
    EXPECT_EQ(next.SliceNum, 40);
    EXPECT_EQ(next.CMethod, CALMETHOD_TRF_IMPLICIT);
    EXPECT_EQ(next.CMethodCheck, CALMETHOD_TRF_IMPLICIT);
    EXPECT_EQ(next.Name, L"设置工程名称");
    EXPECT_EQ(next.Direction, 0);
}

// A refused field stores nothing at all, not the other values beside an old Fst.
TEST(CSettingDlg, SetDefaultWithARefusedFieldStoresNothing) {
    ScopedSettingsFolder folder;
    CSettingDlg dlg;
    ASSERT_TRUE(ShowDialog(dlg));
    ClickRadio(dlg.m_purposeThrust);
    TypeInto(*dlg.m_fstEdit, QStringLiteral("12"));
    EXPECT_EQ(Click(dlg, QStringLiteral("设为默认")), QStringLiteral("请输入介于0.01和10之间的数。"));
    EXPECT_TRUE(dlg.isVisible());
    for (const wchar_t* name : kStoredNames) EXPECT_EQ(Stored(name).type, SettingsType::None) << name;
}

// The caller's road with exec(): "设为默认" and then "取消" keeps what was stored, and the section
// on screen is left as it was.
TEST(CSettingDlg, CancelAfterSetDefaultKeepsTheStoreAndReturnsNothing) {
    ScopedSettingsFolder folder;
    CSetting section;
    section.Name = L"北坡";
    CSettingDlg dlg;
    dlg.SetFrom(section);
    auto user = AnswerNextModal<CSettingDlg>([](CSettingDlg* d) {
        ClickRadio(d->m_purposeThrust);
        TypeInto(*d->m_fstEdit, QStringLiteral("1.25"));
        Click(*d, QStringLiteral("设为默认"));
        Click(*d, QStringLiteral("取消"));
    });
    if (dlg.exec() == QDialog::Accepted) dlg.CopyTo(section);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(section.Purpose, 0);
    EXPECT_EQ(section.Fst, 1.3);
    CSetting next;
    next.LoadRegistry();
    EXPECT_EQ(next.Purpose, 1);
    EXPECT_EQ(next.Fst, 1.25);
    EXPECT_EQ(next.Name, L"北坡");
}

// The direction buttons show our pictures: drawn, and the right one the mirror of the left.
TEST(CSettingDlg, DirectionIconsAreMirrorImages) {
    CSettingDlg dlg;
    ASSERT_TRUE(ShowDialog(dlg));
    ASSERT_FALSE(dlg.m_left->icon().isNull());
    ASSERT_FALSE(dlg.m_right->icon().isNull());
    const QImage left = dlg.m_left->icon().pixmap(QSize(64, 48), 2.0).toImage();
    const QImage right = dlg.m_right->icon().pixmap(QSize(64, 48), 2.0).toImage();
    EXPECT_NE(left, left.mirrored(true, false)) << "a picture of a slope is not symmetric";
    EXPECT_EQ(right, left.mirrored(true, false));
    EXPECT_TRUE(SaveScreenshot(dlg, QStringLiteral("CSettingDlg.png")));
}
