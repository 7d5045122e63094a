// The application object: the program's start-up, its document kinds and the commands that
// belong to the application (new, open, recent documents, print setup, about, exit).
//
// InitInstance, in this order: the recent-document list is read from the per-user settings
// ("Software\Veltrasoft\Korvane", six entries); the main frame is built; it takes dropped files;
// the command line is parsed (app/CommandLine.h); the file association is written; the program
// listens for documents that later starts hand over (app/CShellOpenServer.h) unless another
// Korvane already does; the frame is shown; the start page opens; then the command line's
// document, if any, opens and becomes the active tab. A document that cannot be opened reports
// why and leaves the start page. A handed-over document opens (or its tab is activated) as one
// from the command line does, and the window comes to the front.
//
// Two kinds of documents: section documents (CKorvaneDoc with CKorvaneView) and the start page
// (CStartDoc with CStartView). "新建" always makes a section document, named Korvane1, Korvane2,
// ... in the order they are made; opening a file that is already open activates its tab, and a
// section document may not be saved onto a file that another tab holds
// (CKorvaneDoc::SetOpenElsewhere).
//
// UI thread only. One object for the life of the program; tests make one per test.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "app/CCommandTarget.h"
#include "app/CMainFrame.h"
#include "app/CRecentFileList.h"
#include "app/CommandLine.h"

class QMenu;
class QPrinter;
class QWidget;
class CChildFrame;
class CDialogPrompts;
class CFrameDoc;
class CKorvaneDoc;
class CShellOpenServer;

class CKorvaneApp : public QObject, public CCommandTarget {
    Q_OBJECT
public:
    // The name of new documents before their number, and the program's title.
    static constexpr const char* kNewDocumentName = "Korvane";
    static constexpr const char* kAppTitle = "Korvane";

    explicit CKorvaneApp(CFrameOptions frameOptions = CFrameOptions(), QObject* parent = nullptr);
    ~CKorvaneApp() override;

    // The start-up above. `args` without the program's name; relative paths are taken from
    // `workingFolder`. False when the main frame could not be built (the program then ends).
    bool InitInstance(const QStringList& args, const QString& workingFolder);
    // After the event loop: nothing of the platform's to release. The exit code.
    int ExitInstance();

    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    const CCommandLineInfo& CommandLine() const { return m_cmdInfo; }
    CRecentFileList& RecentFiles() { return m_recentFiles; }
    // True while this program receives the documents that later starts hand over.
    bool ReceivesHandedDocuments() const;
    // The printer and page settings that print setup chooses and the views print with.
    QPrinter& Printer();

    // "新建": a new section document in a new tab.
    CChildFrame* OnFileNew();
    // Opens `path` as a section document in a new tab, or activates its tab when it is open
    // already. Null when it cannot be opened (the document has said why).
    CChildFrame* OpenDocumentFile(const QString& path);
    // A start page in a new tab.
    CChildFrame* OpenStartPage();

    // The project tree's context menus: kEditContextMenu (119, "删除(Delete)" and "修改(双击)") or
    // kExplorerContextMenu (349, "修改(双击)"). Each action carries its command id as data; the
    // caller connects them. Null for any other number.
    static std::unique_ptr<QMenu> CreateContextMenu(int menuId, QWidget* parent = nullptr);

    bool OnUpdateCommand(CCmdUI& ui) override;
    void OnCommand(int id) override;

private:
    // A tab for a section document that is new or has just been read.
    CChildFrame* CreateSectionWindow(std::unique_ptr<CKorvaneDoc> document);
    // The tab of the section document at `absolutePath` (the same path, or the same file under
    // another name), other than the tab of `except`; null when there is none.
    CChildFrame* FindOpenDocument(const QString& absolutePath, const CFrameDoc* except = nullptr) const;
    void OnFileOpen();
    // A document handed over by a later start.
    void OnShellOpen(const QString& absolutePath);
    void OnOpenRecentFile(int index);
    void OnFilePrintSetup();
    void OnAppAbout();

    CFrameOptions m_frameOptions;
    // Declared before the frame: the documents the frame holds answer through it to the last.
    std::unique_ptr<CDialogPrompts> m_prompts;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    CRecentFileList m_recentFiles;
    CCommandLineInfo m_cmdInfo;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<CShellOpenServer> m_shellOpen;
    int m_untitledCount = 0;
};
