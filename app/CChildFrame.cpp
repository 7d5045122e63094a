/*
 * Holds one document and its view in a document-area sub-window that deletes itself once closed.
 * The constructor connects the document's notifier, when it has one, to UpdateFrameTitle, so the
 * title and the modified mark follow the document, and frameTitleChanged passes each update on.
 * closeEvent asks the document through SaveModified and hands it StopCalculation to run before any
 * save. Only a close that goes ahead stops the view's run and sets m_closeConfirmed, so a repeated
 * close event does not ask again. Each change into the active state posts WM_UPDATE_PANES to the
 * view.
 */
#include "app/CChildFrame.h"

#include <QCloseEvent>

#include "app/AppMessages.h"
#include "app/CommandIcons.h"
#include "app/CKorvaneView.h"
#include "app/CommandTable.h"

CChildFrame::CChildFrame(std::unique_ptr<CFrameDoc> document, QWidget* view, QWidget* parent)
    : QMdiSubWindow(parent), m_document(std::move(document)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(view);
    setWindowIcon(ProgramIcon());
    connect(this, &QMdiSubWindow::windowStateChanged, this, &CChildFrame::OnWindowStateChanged);
    if (QObject* notifier = m_document ? m_document->Notifier() : nullptr) {
        // Old-style names: the notifier's class is not known here.
        connect(notifier, SIGNAL(titleChanged(QString)), this, SLOT(UpdateFrameTitle()));
        connect(notifier, SIGNAL(modifiedChanged(bool)), this, SLOT(UpdateFrameTitle()));
    }
    UpdateFrameTitle();
}

CChildFrame::~CChildFrame() {
    // The view refers to the document: it goes first.
    delete widget();
}

void CChildFrame::UpdateFrameTitle() {
    QString title = m_document ? m_document->GetTitle() : QString();
    // Qt reads "[*]" in a window title as the place of the modified mark and "[*][*]" as a plain
    // "[*]", so the name's own brackets stay text while the appended one carries the mark.
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));  // a literal "[*]" in a name
    setWindowTitle(title + QStringLiteral("[*]"));
    setWindowModified(m_document && m_document->IsModified());
    Q_EMIT frameTitleChanged();
}

bool CChildFrame::OnUpdateCommand(CCmdUI& ui) {
    return ui.id == ID_FILE_CLOSE;
}

void CChildFrame::OnCommand(int id) {
    if (id == ID_FILE_CLOSE) close();
}

void CChildFrame::StopCalculation() {
    if (auto* view = qobject_cast<CKorvaneView*>(widget())) view->OnAnalyseStop();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    // Asked before anything stops: a window closed by mistake keeps its run going on Cancel.
    if (!m_closeConfirmed && m_document && !m_document->SaveModified([this] { StopCalculation(); })) {
        event->ignore();
        return;
    }
    StopCalculation();
    m_closeConfirmed = true;
    QMdiSubWindow::closeEvent(event);
}

void CChildFrame::OnWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState) {
    // Only the step from inactive to active posts, so a maximise or minimise of a window that is
    // already active sends nothing.
    if (!(oldState & Qt::WindowActive) && (newState & Qt::WindowActive) && widget())
        PostAppMessage(widget(), WM_UPDATE_PANES, 0, 0);
}
