// What the document and its view ask of the person at the screen: a message or an error to read,
// a question whether to save, and where to save a document or an export. The desktop program answers through real dialogs (CDialogPrompts);
// tests answer through a recording fake, so the document's open, save and close can be checked
// without a window.
//
// UI thread only. Every call returns when the person has answered.
#pragma once

#include <QString>

class CUserPrompts {
public:
    enum Answer { Yes, No, Cancel };

    virtual ~CUserPrompts() = default;

    // A message box with the single button OK and no icon.
    virtual void ShowMessage(const QString& text) = 0;
    // A message box with the single button OK and the error icon.
    virtual void ShowErrorBox(const QString& text) = 0;
    // A question with the buttons Yes, No and Cancel and no icon. Closing the box counts as Cancel.
    virtual Answer AskYesNoCancel(const QString& text) = 0;
    // A save-file dialog for documents ("*.kvan"), starting at `proposedPath` (a full path, or a
    // bare name in the current folder). The chosen path, with ".kvan" added when the name has no
    // suffix; empty when the person cancelled.
    virtual QString AskSavePath(const QString& proposedPath) = 0;
    // A save-file dialog for an export: `filters` in Qt's form ("名称(*.xls);;名称(*.xml)", the
    // first one chosen), starting at `proposedPath`. The chosen path, with the suffix of the
    // chosen filter added when the name has none (`defaultSuffix`, without its dot, when the
    // filter names no single suffix); the dialog asks before an existing file is replaced. Empty
    // when the person cancelled.
    virtual QString AskSaveFile(const QString& proposedPath, const QString& filters,
                                const QString& defaultSuffix) = 0;
};
