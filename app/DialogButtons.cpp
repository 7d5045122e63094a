/*
 * Builds the closing buttons of the data dialogs, each widget parented to the dialog; the row's
 * layout has no parent until the caller adds it.
 */
#include "app/DialogButtons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>

QDialogButtonBox* OkCancelButtons(QDialog& dlg) {
    auto* buttons = new QDialogButtonBox(&dlg);
    // As the default button, OK takes Enter pressed in any field.
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    return buttons;
}

DefaultsButtonRow MakeDefaultsButtonRow(QDialog& dlg) {
    DefaultsButtonRow r;
    r.defaults = new QPushButton(QStringLiteral("默认值"), &dlg);
    r.setDefault = new QPushButton(QStringLiteral("设为默认"), &dlg);
    r.defaults->setAutoDefault(false);
    r.setDefault->setAutoDefault(false);
    r.okCancel = OkCancelButtons(dlg);
    r.row = new QHBoxLayout;
    r.row->addWidget(r.defaults);
    r.row->addWidget(r.setDefault);
    // The stretch pushes the OK/Cancel box to the right end.
    r.row->addStretch(1);
    r.row->addWidget(r.okCancel);
    return r;
}
