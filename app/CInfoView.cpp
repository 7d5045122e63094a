#include "app/CInfoView.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/CKorvaneDoc.h"

CInfoView::CInfoView(QWidget* parent) : QWidget(parent), m_tree(new QTreeWidget(this)) {
    m_tree->setHeaderHidden(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
}

void CInfoView::FillInfo(const CKorvaneDoc& document) {
    m_tree->clear();
    m_tree->addTopLevelItem(new QTreeWidgetItem({QString::fromStdWString(document.m_slide.m_setting.Name)}));
}
