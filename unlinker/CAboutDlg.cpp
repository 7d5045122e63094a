/*
 * Builds the about box in its constructor: the program icon at 32 pixels, the name and version,
 * and a default "确定" button that accepts the dialog, all in one row.
 */
#include "unlinker/CAboutDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "unlinker/UnlinkerIcon.h"

namespace {
constexpr int kIconSide = 32;  // pixels, the size of an about box's program icon
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("关于 Unlinker"));
    auto* icon = new QLabel(this);
    icon->setPixmap(UnlinkerIcon().pixmap(kIconSide, kIconSide));
    auto* version = new QLabel(QStringLiteral("Unlinker，版本 1.0"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addSpacing(12);
    row->addWidget(version, 1, Qt::AlignVCenter);
    row->addSpacing(12);
    row->addWidget(ok, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    // The dialog takes the row's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(row);
}
