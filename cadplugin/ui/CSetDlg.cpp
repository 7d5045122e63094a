/*
 * Builds the settings page at dialog-unit positions: labels, four limit spin boxes, the apply
 * button and the two auto-load buttons inside a group box. It fills the members from the current
 * drawing's record and then shows them through Exchange(false). OnApply runs Exchange(true) and,
 * only when every field passes, copies the members into the drawing's record or a local one and
 * passes that to WriteLimits. The auto-load buttons pass the host and the settings store on to
 * EnableAutoLoad and CancelAutoLoad.
 */
#include "cadplugin/ui/CSetDlg.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

#include "cadplugin/AutoLoad.h"
#include "cadplugin/CDocData.h"
#include "cadplugin/CDocDataManager.h"
#include "cadplugin/DataItemCode.h"
#include "cadplugin/StoredLimits.h"
#include "cadplugin/ui/CLimitSpinBox.h"
#include "cadplugin/ui/DialogUnits.h"
#include "platform/FieldMessages.h"
#include "platform/SettingsStore.h"

namespace harvil {

CSetDlg::CSetDlg(IHost& host, CDocDataManager& records, QWidget* parent)
    : QWidget(parent), host_(host), records_(records) {
    // 182 × 218 dialog units come to 273 × 354 pixels, since 218 × 1.625 = 354.25 rounds to 354.
    resize(DialogRect(0, 0, 182, 218).size());

    // Places one static label; its text is aligned top-left unless told otherwise.
    auto label = [this](const QString& text, QRect rect, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop) {
        auto* l = new QLabel(text, this);
        l->setGeometry(rect);
        l->setAlignment(align);
        return l;
    };
    // Each field with its arrows at its right, in the field's place.
    auto field = [this](const char* name, int upper, QRect rect) {
        // Every field's lower bound is 1; its upper bound is the cap of its kind.
        auto* f = new CLimitSpinBox(1, upper, this);
        f->setObjectName(name);
        f->setGeometry(rect);
        return f;
    };
    // The range in each label's text is written out by hand and does not follow kSoilLineCap or
    // kItemCap.
    label(QStringLiteral("岩土层数量上限(1-100)"), DialogRect(16, 18, 97, 9));
    soilEdit = field("soilNum", kSoilLineCap, DialogRect(119, 16, 35, 15));
    label(QStringLiteral("点荷载数量上限(1-500)"), DialogRect(16, 40, 99, 9));
    pntLoadEdit = field("pntLoadNum", kItemCap, DialogRect(119, 37, 35, 15));
    label(QStringLiteral("线荷载数量上限(1-500)"), DialogRect(16, 62, 100, 9));
    distLoadEdit = field("distLoadNum", kItemCap, DialogRect(119, 59, 35, 15));
    label(QStringLiteral("锚杆(索)数量上限(1-500)"), DialogRect(16, 84, 101, 11));
    anchorEdit = field("anchorNum", kItemCap, DialogRect(119, 81, 35, 15));
    label(QStringLiteral("说明：数量上限大于你所需的数量即可"), DialogRect(7, 107, 168, 14), Qt::AlignHCenter | Qt::AlignTop);

    applyButton = new QPushButton(QStringLiteral("应用"), this);
    applyButton->setObjectName("apply");
    applyButton->setGeometry(DialogRect(61, 126, 50, 16));
    // setDefault only gives the button the default look; Enter is routed to it by keyPressEvent.
    applyButton->setDefault(true);
    auto* group = new QGroupBox(QStringLiteral("自动加载"), this);
    group->setGeometry(DialogRect(14, 149, 154, 38));
    enableAutoLoadButton = new QPushButton(QStringLiteral("启用自动加载"), this);
    enableAutoLoadButton->setObjectName("enableAutoLoad");
    enableAutoLoadButton->setGeometry(DialogRect(21, 161, 65, 18));
    cancelAutoLoadButton = new QPushButton(QStringLiteral("取消自动加载"), this);
    cancelAutoLoadButton->setObjectName("cancelAutoLoad");
    cancelAutoLoadButton->setGeometry(DialogRect(98, 161, 65, 18));
    for (QPushButton* b : {enableAutoLoadButton, cancelAutoLoadButton}) {
        // With autoDefault off, neither auto-load button takes the default role from "应用" when it
        // has the focus.
        b->setAutoDefault(false);
        b->raise();  // over the group box, as siblings in front of it
    }
    // Using the page as the context object disconnects these lambdas when the page is destroyed.
    connect(applyButton, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(enableAutoLoadButton, &QPushButton::clicked, this, [this] { OnEnableAutoLoad(); });
    connect(cancelAutoLoadButton, &QPushButton::clicked, this, [this] { OnCancelAutoLoad(); });

    // With no drawing open, the members keep their initial value of 5.
    if (const CDocData* doc = records_.DocData()) {
        // Cut down to the page's offer; a limit below 1 shows as it is.
        soilNum = std::min(doc->soilNum, kSoilLineCap);
        // Example: a stored limit of 800 shows as 500.
        pntLoadNum = std::min(doc->pntLoadNum, kItemCap);
        distLoadNum = std::min(doc->distLoadNum, kItemCap);
        anchorNum = std::min(doc->anchorNum, kItemCap);
    }
    Exchange(false);
}

bool CSetDlg::Exchange(bool save) {
    // The order of this list decides which refusal comes first: soil, point loads, line loads,
    // then anchors.
    const std::pair<CLimitSpinBox*, int*> fields[] = {
        {soilEdit, &soilNum}, {pntLoadEdit, &pntLoadNum}, {distLoadEdit, &distLoadNum}, {anchorEdit, &anchorNum}};
    for (const auto& [edit, member] : fields) {
        if (!save) {
            edit->SetText(QString::number(*member));
            continue;
        }
        QString message;
        // The bounds come from the spin box itself, so a "0" in the soil field gives the range
        // message with 1 and that field's upper bound.
        switch (ReadIntField(edit->text().toStdString(), edit->Lower(), edit->Upper(), *member)) {
        case IntField::Ok: continue;
        case IntField::OutOfRange:
            message = QString::fromUtf16(kIntegerRangeText).arg(edit->Lower()).arg(edit->Upper());
            break;
        case IntField::NotANumber: message = QString::fromUtf16(kNotANumberText); break;
        }
        // The box is modal and titled with the application's display name; exec blocks until the
        // user dismisses it.
        QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), message, QMessageBox::Ok,
                        this);
        box.exec();
        // The focus and the selection go back to the refused field so the user can retype it at
        // once.
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        return false;
    }
    return true;
}

void CSetDlg::OnApply() {
    // After any refusal nothing reaches the record or the store.
    if (!Exchange(true)) return;
    CDocData* doc = records_.DocData();
    CDocData noDrawing;  // with no drawing open the values still reach the store
    CDocData& target = doc ? *doc : noDrawing;
    target.soilNum = soilNum;
    target.pntLoadNum = pntLoadNum;
    target.distLoadNum = distLoadNum;
    target.anchorNum = anchorNum;
    // WriteLimits receives either the current drawing's record or the local one made above.
    WriteLimits(target);
}

void CSetDlg::OnEnableAutoLoad() { EnableAutoLoad(host_, SettingsStore::Instance()); }

void CSetDlg::OnCancelAutoLoad() { CancelAutoLoad(host_, SettingsStore::Instance()); }

void CSetDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:  // the default button's, as in a dialog
        event->accept();
        // click() emits clicked, so Enter runs OnApply exactly as a mouse click does.
        applyButton->click();
        return;
    case Qt::Key_Escape: event->accept(); return;  // a page closes nothing
    // Every other key gets the base widget's handling.
    default: QWidget::keyPressEvent(event);
    }
}

}  // namespace harvil
