#include "app/CDialogPrompts.h"

#include <QFileDialog>
#include <QMessageBox>

void CDialogPrompts::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, BoxTitle(), text, QMessageBox::Ok, m_parent);
    box.exec();
}

CUserPrompts::Answer CDialogPrompts::AskYesNoCancel(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, BoxTitle(), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes: return Yes;
        case QMessageBox::No: return No;
        default: return Cancel;
    }
}

QString CDialogPrompts::AskSavePath(const QString& proposedPath) {
    QFileDialog dialog(m_parent, QStringLiteral("另存为"), proposedPath, DocumentFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("kvan"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}
