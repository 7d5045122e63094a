/*
 * Answers CUserPrompts with modal QMessageBox and QFileDialog objects created on the stack over
 * m_parent. AskYesNoCancel maps Yes and No directly and any other result, Escape or closing the
 * box included, to Cancel. Both save prompts return the first selected path, or an empty string
 * when the dialog is cancelled or nothing is selected. AskSaveFile keeps the default suffix in
 * step with the file type the person picks.
 */
#include "app/CDialogPrompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>

void CDialogPrompts::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, BoxTitle(), text, QMessageBox::Ok, m_parent);
    box.exec();
}

void CDialogPrompts::ShowErrorBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, BoxTitle(), text, QMessageBox::Ok, m_parent);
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
    // A name typed without a suffix is saved as a .kvan document.
    dialog.setDefaultSuffix(QStringLiteral("kvan"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

namespace {

// The one suffix a filter such as "导出结果文件(*.xml)" names, without its dot; empty when it
// names none or several.
QString FilterSuffix(const QString& filter) {
    // The filter must end in "(*.ext)" naming exactly one suffix; "(*.xml *.txt)" does not match,
    // because the space before the last "*." breaks the pattern, so defaultSuffix is used.
    static const QRegularExpression one(QStringLiteral(R"(\(\*\.([^\s*.()]+)\)$)"));
    const QRegularExpressionMatch m = one.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

QString CDialogPrompts::AskSaveFile(const QString& proposedPath, const QString& filters, const QString& defaultSuffix) {
    QFileDialog dialog(m_parent, QStringLiteral("另存为"), proposedPath, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without a suffix takes the one of the file type chosen, as the person sees it.
    const auto suffixFor = [&defaultSuffix](const QString& filter) {
        const QString own = FilterSuffix(filter);
        return own.isEmpty() ? defaultSuffix : own;
    };
    // Set for the filter selected when the dialog opens; filterSelected below covers later
    // choices.
    dialog.setDefaultSuffix(suffixFor(dialog.selectedNameFilter()));
    // The dialog is also the connection's context object, so the connection ends with the dialog
    // when this function returns.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, suffixFor](const QString& filter) { dialog.setDefaultSuffix(suffixFor(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}
