/*
 * Builds the palette's content: a tab host with the data, settings and notes pages above a centred
 * version line. Both constructors go through Init and differ only in where the probe library's
 * path comes from. Init asks the library for a version text, keeping the built-in note otherwise,
 * and tells the host when the library is missing. Returning to the first tab refreshes the data
 * page for whatever drawing is current.
 */
#include "cadplugin/ui/CMyPaletteChildDlg.h"

#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <string>

#include "cadplugin/IHost.h"
#include "cadplugin/ModulePath.h"
#include "cadplugin/ui/CDataDlg.h"
#include "cadplugin/ui/CReadDlg.h"
#include "cadplugin/ui/CSetDlg.h"
#include "cadplugin/ui/CTabSheet.h"
#include "cadplugin/ui/DialogUnits.h"

namespace harvil {

namespace {

// The page numbers the tab host records beside each page.
constexpr int kDataPageId = 103;
constexpr int kReadPageId = 104;
constexpr int kSetPageId = 105;

std::filesystem::path ProbeBesideModule() {
    std::filesystem::path probe;
    GetProbeLibraryPath(probe);  // unknown: no path, so no library
    return probe;
}

}  // namespace

CMyPaletteChildDlg::CMyPaletteChildDlg(IHost& host, CDocDataManager& records, QWidget* parent)
    : QWidget(parent) {
    Init(host, records, ProbeBesideModule());
}

CMyPaletteChildDlg::CMyPaletteChildDlg(IHost& host, CDocDataManager& records,
                                       const std::filesystem::path& probeLibrary, QWidget* parent)
    : QWidget(parent) {
    Init(host, records, probeLibrary);
}

void CMyPaletteChildDlg::Init(IHost& host, CDocDataManager& records, const std::filesystem::path& probeLibrary) {
    // 180 × 337 dialog units, widened at the end of Init to fit the data page.
    initialSize_ = DialogRect(0, 0, 180, 337).size();
    resize(initialSize_);
    tabs = new CTabSheet(this);
    tabs->setObjectName("tabs");
    tabs->setGeometry(DialogRect(5, 5, 170, 311));
    versionLabel = new QLabel(this);
    versionLabel->setObjectName("version");
    versionLabel->setAlignment(Qt::AlignCenter);
    versionLabel->setGeometry(DialogRect(8, 321, 163, 11));

    std::wstring text = QString::fromUtf8(kVersionNote).toStdWString();
    // Only a missing library prints the note; the label shows whatever `text` holds after the
    // call.
    if (CallProbeText(probeLibrary, "GetArxVer", text) == ProbeCall::NoLibrary)
        host.Print(L"注意: 未发现" + QString::fromUtf8(kProbeLibraryName).toStdWString() + L"文件\n");

    dataPage = new CDataDlg(host, records);
    setPage = new CSetDlg(host, records);
    readPage = new CReadDlg(probeLibrary, nullptr);
    // Added first, so the data page is index 0, the tab that OnTabChanged tests.
    tabs->AddPage(QStringLiteral("  获取数据  "), dataPage, kDataPageId);
    tabs->AddPage(QStringLiteral("  设置  "), setPage, kSetPageId);
    tabs->AddPage(QStringLiteral("  简要说明  "), readPage, kReadPageId);
    tabs->Show();
    // Connected after the pages are added, so building the tabs triggers no refresh beyond the
    // data page's own.
    connect(tabs, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });

    versionLabel->setText(QString::fromStdWString(text));
    // Wide enough for the widest page inside the tab host's margins and frame.
    constexpr int kTabHostSlack = 20;
    // Example: a data page 300 pixels wide makes the initial width at least 320.
    initialSize_.setWidth(std::max(initialSize_.width(), dataPage->width() + kTabHostSlack));
}

void CMyPaletteChildDlg::OnTabChanged(int index) {
    if (index == 0) dataPage->Refresh();
}

void CMyPaletteChildDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int cx = width(), cy = height();
    // Example: at 400 × 600 the tabs take 390 × 570 at (5, 5) and the version line sits at y 578.
    tabs->setGeometry(5, 5, cx - 10, cy - 30);
    versionLabel->setGeometry(5, cy - 22, cx - 10, 20);
}

void CMyPaletteChildDlg::keyPressEvent(QKeyEvent* event) {
    // Accepted here so these keys go no further up to the palette.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();  // the palette closes nothing
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace harvil
