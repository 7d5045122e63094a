#include "cadplugin/ui/CReadDlg.h"

#include <QKeyEvent>
#include <QPlainTextEdit>

#include "cadplugin/HelpText.h"
#include "cadplugin/ModulePath.h"
#include "cadplugin/ui/DialogUnits.h"

namespace harvil {

CReadDlg::CReadDlg(QWidget* parent) : QWidget(parent) {
    std::filesystem::path probe;
    GetProbeLibraryPath(probe);  // unknown: no probe, the plug-in's own text
    Build(probe);
}

CReadDlg::CReadDlg(const std::filesystem::path& probeLibrary, QWidget* parent) : QWidget(parent) {
    Build(probeLibrary);
}

void CReadDlg::Build(const std::filesystem::path& probeLibrary) {
    resize(DialogRect(0, 0, 180, 289).size());
    text = new QPlainTextEdit(this);
    text->setObjectName("help");
    text->setGeometry(DialogRect(5, 5, 170, 279));
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text's lines end in a carriage return and a line feed; the field breaks at the feed.
    text->setPlainText(QString::fromStdWString(HelpText(probeLibrary)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void CReadDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();  // a page closes nothing
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace harvil
