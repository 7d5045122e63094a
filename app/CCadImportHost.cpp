/*
 * Reads CAD clipboard geometry through a fresh CCadData on each call, routing the reader's error
 * texts to ShowErrorBox, which uses the given prompts when present and otherwise a modal box over
 * the parent window.
 */
#include "app/CCadImportHost.h"

#include <QMessageBox>
#include <QString>

#include "app/CDialogPrompts.h"
#include "exchange/CCadData.h"

bool CCadImportHost::ReadCadClipboard(int type, std::vector<std::vector<CPntStr>>& polylines, MessageList& msgs,
                                      int* drawingUnit) {
    CCadData reader([this](const std::wstring& text) { ShowErrorBox(text); }, m_splineLibrary);
    if (reader.ReadCadClipboard(type, polylines, msgs, drawingUnit)) return true;
    polylines.clear();  // the section takes nothing from a failed read
    return false;
}

void CCadImportHost::ShowErrorBox(const std::wstring& text) {
    if (m_prompts) {
        m_prompts->ShowErrorBox(QString::fromStdWString(text));
        return;
    }
    QMessageBox box(QMessageBox::Critical, CDialogPrompts::BoxTitle(), QString::fromStdWString(text),
                    QMessageBox::Ok, m_parent);
    box.exec();
}
