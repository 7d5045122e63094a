#include "app/CInfoView.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

CInfoView::CInfoView(QWidget* parent) : QWidget(parent), m_tree(new QTreeWidget(this)) {
    m_tree->setHeaderHidden(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
}
