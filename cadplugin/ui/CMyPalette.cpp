/*
 * Holds one child dialog that is resized to the palette on every resize; its size hint is the
 * child's, and its focus rule follows the set it was added to.
 */
#include "cadplugin/ui/CMyPalette.h"

#include "cadplugin/ui/CMyPaletteChildDlg.h"
#include "cadplugin/ui/CMyPaletteSet.h"

namespace harvil {

CMyPalette::CMyPalette(const QString& name, IHost& host, CDocDataManager& records, QWidget* parent,
                       const std::filesystem::path* probeLibrary)
    : QWidget(parent) {
    setObjectName("palette");
    setWindowTitle(name);
    // A given path wins; otherwise the child dialog looks for the library beside the module.
    childDlg = probeLibrary ? new CMyPaletteChildDlg(host, records, *probeLibrary, this)
                            : new CMyPaletteChildDlg(host, records, this);
    childDlg->move(0, 0);
    childDlg->resize(size());
}

// False before SetPaletteSet is called and while the set is docked.
bool CMyPalette::CanFrameworkTakeFocus() const { return set_ && set_->isFloating(); }

QSize CMyPalette::sizeHint() const { return childDlg->sizeHint(); }

void CMyPalette::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    childDlg->setGeometry(0, 0, width(), height());
}

}  // namespace harvil
