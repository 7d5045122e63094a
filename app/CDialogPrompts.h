// The desktop program's answers to CUserPrompts: modal message boxes titled "Korvane" and Qt's
// save-file dialog titled "另存为", each over the given parent window (none: application-modal, centred).
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/CUserPrompts.h"

class CDialogPrompts : public CUserPrompts {
public:
    explicit CDialogPrompts(QWidget* parent = nullptr) : m_parent(parent) {}

    void ShowMessage(const QString& text) override;
    void ShowErrorBox(const QString& text) override;
    Answer AskYesNoCancel(const QString& text) override;
    QString AskSavePath(const QString& proposedPath) override;
    QString AskSaveFile(const QString& proposedPath, const QString& filters, const QString& defaultSuffix) override;

    // The filter of the document dialogs, and the title of this program's message boxes.
    static QString DocumentFilter() { return QStringLiteral("Korvane Files (*.kvan)"); }
    static QString BoxTitle() { return QStringLiteral("Korvane"); }

private:
    QPointer<QWidget> m_parent;  // may go before the prompts do
};
