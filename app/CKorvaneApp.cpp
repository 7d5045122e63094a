/*
 * Runs the application. InitInstance reads the recent-file list, loads the main frame, creates the
 * shared prompts, registers the file type and listens for files handed over by the shell; then it
 * opens the start page and any file named on the command line. New, opened and shell-handed
 * documents all end in CreateSectionWindow, which wraps the document in a CSectionFrameDoc and
 * adds a tab whose CKorvaneView shares the one printer. A file that a tab already holds brings
 * that tab forward instead of being read again, and FindOpenDocument compares paths both as given
 * and canonically. OnUpdateCommand and OnCommand answer the application commands, including six
 * recent-file slots.
 */
#include "app/CKorvaneApp.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>

#include "app/CAboutDlg.h"
#include "app/CChildFrame.h"
#include "app/CDialogPrompts.h"
#include "app/CKorvaneDoc.h"
#include "app/CKorvaneView.h"
#include "app/CRegFileType.h"
#include "app/CSectionFrameDoc.h"
#include "app/CShellOpenServer.h"
#include "app/CStartDoc.h"
#include "app/CStartView.h"
#include "app/CommandIcons.h"
#include "app/CommandTable.h"

CKorvaneApp::CKorvaneApp(CFrameOptions frameOptions, QObject* parent)
    : QObject(parent), m_frameOptions(std::move(frameOptions)) {}

CKorvaneApp::~CKorvaneApp() {
    m_pMainWnd.reset();  // the documents go with their tabs, while the prompts still exist
}

bool CKorvaneApp::InitInstance(const QStringList& args, const QString& workingFolder) {
    m_recentFiles.ReadList();
    m_pMainWnd = std::make_unique<CMainFrame>(this, m_frameOptions);
    // On failure the frame is destroyed and startup ends before any prompts or listener exist.
    if (!m_pMainWnd->LoadFrame()) {
        m_pMainWnd.reset();
        return false;
    }
    m_prompts = std::make_unique<CDialogPrompts>(m_pMainWnd.get());
    m_pMainWnd->setAcceptDrops(true);
    m_cmdInfo = ParseCommandLine(args, workingFolder);
    {
        // The association object lives only for its Register call.
        CRegFileType association;
        association.Register();
    }
    m_shellOpen = std::make_unique<CShellOpenServer>();
    connect(m_shellOpen.get(), &CShellOpenServer::OpenRequested, this, &CKorvaneApp::OnShellOpen);
    // A failed Listen is not fatal; ReceivesHandedDocuments then reports false.
    m_shellOpen->Listen(CShellOpenServer::SocketPath());
    m_pMainWnd->show();
    // The start page tab is added before the tab of the command-line file.
    OpenStartPage();
    if (!m_cmdInfo.fileName.isEmpty()) OpenDocumentFile(m_cmdInfo.fileName);
    m_pMainWnd->UpdateCommandStates();
    return true;
}

int CKorvaneApp::ExitInstance() {
    return 0;
}

bool CKorvaneApp::ReceivesHandedDocuments() const {
    return m_shellOpen && m_shellOpen->IsListening();
}

QPrinter& CKorvaneApp::Printer() {
    // The printer is created on first use, and every view and the page setup dialog get this same
    // object, so settings chosen in setup carry over to printing.
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

CChildFrame* CKorvaneApp::CreateSectionWindow(std::unique_ptr<CKorvaneDoc> document) {
    // The raw pointer is taken before the move, and it stays valid while frameDoc owns the
    // document.
    CKorvaneDoc* raw = document.get();
    auto frameDoc = std::make_unique<CSectionFrameDoc>(std::move(document),
                                                       [this](const QString& path) { m_recentFiles.Add(path); });
    // A save may not take a file that another tab holds, as an open of it brings that tab
    // forward: both compare the files alike. The document goes with its tab, before this object.
    raw->SetOpenElsewhere([this, self = frameDoc.get()](const QString& path) {
        // The path is made absolute and cleaned just as OpenDocumentFile does, and the document's
        // own tab is excluded; no holder gives an empty title.
        const CChildFrame* holder = FindOpenDocument(QDir::cleanPath(QFileInfo(path).absoluteFilePath()), self);
        return holder ? holder->GetDocument()->GetTitle() : QString();
    });
    return m_pMainWnd->AddDocumentWindow(std::move(frameDoc), new CKorvaneView(raw, &Printer()));
}

CChildFrame* CKorvaneApp::OnFileNew() {
    if (!m_pMainWnd) return nullptr;
    auto document = std::make_unique<CKorvaneDoc>(m_prompts.get());
    if (!document->OnNewDocument()) return nullptr;
    // Titles are numbered from 1, and the count rises only after OnNewDocument succeeds.
    document->SetTitle(QString::fromLatin1(kNewDocumentName) + QString::number(++m_untitledCount));
    return CreateSectionWindow(std::move(document));
}

CChildFrame* CKorvaneApp::FindOpenDocument(const QString& absolutePath, const CFrameDoc* except) const {
    if (!m_pMainWnd) return nullptr;
    const QFileInfo wanted(absolutePath);
    // canonicalFilePath is empty for a file that does not exist, and then only an exact path
    // matches.
    const QString canonical = wanted.canonicalFilePath();
    for (CChildFrame* child : m_pMainWnd->ChildFrames()) {
        if (except && child->GetDocument() == except) continue;
        const QString open = child->GetDocument() ? child->GetDocument()->GetPathName() : QString();
        // Documents without a path, such as untitled ones, never match.
        if (open.isEmpty()) continue;
        if (open == absolutePath) return child;
        // The same file under another name (a link, "..") is the same document.
        if (!canonical.isEmpty() && QFileInfo(open).canonicalFilePath() == canonical) return child;
    }
    return nullptr;
}

CChildFrame* CKorvaneApp::OpenDocumentFile(const QString& path) {
    if (!m_pMainWnd || path.isEmpty()) return nullptr;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (CChildFrame* open = FindOpenDocument(absolute)) {
        m_pMainWnd->ActivateChild(open);
        // The recent list gets the tab's own path, which may be spelt differently from the one
        // requested.
        m_recentFiles.Add(open->GetDocument()->GetPathName());
        return open;
    }
    auto document = std::make_unique<CKorvaneDoc>(m_prompts.get());
    // On failure the document is destroyed here and no tab is made.
    if (!document->OpenDocumentFile(absolute)) return nullptr;  // the document has said why
    m_recentFiles.Add(document->GetPathName());
    return CreateSectionWindow(std::move(document));
}

CChildFrame* CKorvaneApp::OpenStartPage() {
    if (!m_pMainWnd) return nullptr;
    return m_pMainWnd->AddDocumentWindow(std::make_unique<CStartDoc>(), new CStartView);
}

std::unique_ptr<QMenu> CKorvaneApp::CreateContextMenu(int menuId, QWidget* parent) {
    const ContextMenuLayout* layout = ContextMenu(menuId);
    // An unknown menu id gives null.
    if (!layout) return nullptr;
    auto menu = std::make_unique<QMenu>(layout->name, parent);
    for (const BarButton& item : layout->items) {
        QAction* action = menu->addAction(CommandIcon(item.id), item.text);
        // Each action carries its command id so the chosen entry maps back to a command.
        action->setData(item.id);
    }
    return menu;
}

bool CKorvaneApp::OnUpdateCommand(CCmdUI& ui) {
    const int id = ui.id;
    // Slot n is enabled only while the list holds at least n paths: ID_FILE_MRU_FILE3 has index 2
    // and needs Count() of 3 or more.
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE6) {
        ui.Enable(id - ID_FILE_MRU_FILE1 < m_recentFiles.Count());
        return true;
    }
    switch (id) {
    case ID_APP_ABOUT:
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_PRINT_SETUP:
    // These ids are claimed here without changing the state ui holds.
    case ID_APP_EXIT: return true;
    default: return false;
    }
}

void CKorvaneApp::OnCommand(int id) {
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE6) {
        OnOpenRecentFile(id - ID_FILE_MRU_FILE1);
        return;
    }
    switch (id) {
    case ID_APP_ABOUT: OnAppAbout(); break;
    case ID_FILE_NEW: OnFileNew(); break;
    case ID_FILE_OPEN: OnFileOpen(); break;
    case ID_FILE_PRINT_SETUP: OnFilePrintSetup(); break;
    case ID_APP_EXIT:
        // Closing the main window runs its own close handling instead of quitting at once.
        if (m_pMainWnd) m_pMainWnd->close();
        break;
    default: break;
    }
}

void CKorvaneApp::OnFileOpen() {
    const QString path = QFileDialog::getOpenFileName(m_pMainWnd.get(), QStringLiteral("打开"), QString(),
                                                      CDialogPrompts::DocumentFilter() + QStringLiteral(";;所有文件 (*)"));
    // A cancelled dialog returns an empty path.
    if (!path.isEmpty()) OpenDocumentFile(path);
}

void CKorvaneApp::OnShellOpen(const QString& absolutePath) {
    if (!m_pMainWnd) return;
    // The window comes forward even when the file fails to open.
    OpenDocumentFile(absolutePath);
    // The user double-clicked a document: the window that shows it comes forward, out of the
    // task bar if need be, keeping its maximised or full-screen state.
    m_pMainWnd->setWindowState(m_pMainWnd->windowState() & ~Qt::WindowMinimized);
    m_pMainWnd->show();
    m_pMainWnd->raise();
    m_pMainWnd->activateWindow();
}

void CKorvaneApp::OnOpenRecentFile(int index) {
    // An index the list no longer covers does nothing.
    if (index < 0 || index >= m_recentFiles.Count()) return;
    // A document that no longer opens leaves the list.
    if (!OpenDocumentFile(m_recentFiles.Paths()[index])) m_recentFiles.Remove(index);
}

void CKorvaneApp::OnFilePrintSetup() {
    QPageSetupDialog dlg(&Printer(), m_pMainWnd.get());
    dlg.exec();
}

void CKorvaneApp::OnAppAbout() {
    CAboutDlg dlg(m_pMainWnd.get());
    dlg.exec();
}
