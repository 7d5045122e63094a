/*
 * Lays a panel's buttons into a grid and draws its rounded ground. Large buttons each take a
 * column spanning kSmallPerColumn rows; small ones fill columns top to bottom. paintEvent draws
 * the frame and a darker strip behind the caption label, using that label's laid-out position.
 */
#include "app/CBarPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/CBarButton.h"

CBarPanel::CBarPanel(const BarPanel& layout, const std::function<QAction*(int)>& actionFor, QWidget* parent)
    : QFrame(parent), m_caption(layout.caption) {
    setObjectName(QStringLiteral("BarPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 3, 2, 1);
    outer->setSpacing(0);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(1);
    grid->setVerticalSpacing(0);
    int column = -1;
    // Example for large, four small: the large one is column 0; the small ones go to rows 0 to 2
    // of column 1, and the fourth to row 0 of column 2.
    int row = kSmallPerColumn;  // a small button after a large one starts a new column
    for (const BarButton& b : layout.buttons) {
        auto* button = new CBarButton(actionFor(b.id), b.text, b.size, this);
        m_buttons.append(button);
        if (b.size == ButtonSize::Large) {
            grid->addWidget(button, 0, ++column, kSmallPerColumn, 1);
            row = kSmallPerColumn;
        } else {
            if (row >= kSmallPerColumn) {
                ++column;
                row = 0;
            }
            grid->addWidget(button, row++, column, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    outer->addLayout(grid, 1);
    m_captionLabel = new QLabel(m_caption, this);
    m_captionLabel->setAlignment(Qt::AlignCenter);
    outer->addWidget(m_captionLabel);
}

void CBarPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel antialiased border on whole pixels, so it is not
    // blurred.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor ground = palette().color(QPalette::Button);
    p.setPen(QPen(palette().color(QPalette::Mid), 1.0));
    p.setBrush(ground);
    p.drawRoundedRect(box, 3, 3);
    // The caption's strip, a shade darker.
    const QRectF strip(box.left() + 1, m_captionLabel->geometry().top() - 1.0, box.width() - 2,
                       box.bottom() - m_captionLabel->geometry().top());
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::Window));
    p.drawRoundedRect(strip, 2, 2);
}
