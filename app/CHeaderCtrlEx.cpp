#include "app/CHeaderCtrlEx.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMaxTitleChars = 256;              // longer titles are cut
constexpr int kTitleMargin = 4;                  // pixels around the tallest title, together
const QColor kSectionEdgeColor(190, 190, 190);   // right and bottom edge of each section

}  // namespace

CHeaderCtrlEx::CHeaderCtrlEx(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void CHeaderCtrlEx::SetHeightFactor(double factor) {
    m_heightFactor = factor;
    m_ownerDrawn = true;
    updateGeometry();
    viewport()->update();
}

// The height of the header with every title cut to its first line: Qt would otherwise grow the
// plain height with the number of lines, and the factor is what makes room for a second line.
// (Chinese titles take the taller line of the CJK font, so the titles themselves are measured.)
int CHeaderCtrlEx::PlainHeight() const {
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.fontMetrics = fontMetrics();
    opt.text = QStringLiteral("0");
    int height = style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this).height();
    for (int i = 0; model() && i < count(); ++i) {
        opt.text = model()->headerData(i, orientation(), Qt::DisplayRole).toString().section(QLatin1Char('\n'), 0, 0);
        height = std::max(height, style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this).height());
    }
    return height;
}

int CHeaderCtrlEx::TitleHeight(const QString& title) const {
    return fontMetrics().size(0, title).height();
}

QSize CHeaderCtrlEx::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    if (!m_ownerDrawn) return s;
    // The factor makes room for a second title line where a line is about 13 pixels high; the
    // lines of Chinese titles here are taller, so the header also grows to show its tallest
    // title whole, with a little margin.
    int tallest = 0;
    for (int i = 0; model() && i < count(); ++i)
        tallest = std::max(tallest, TitleHeight(model()->headerData(i, orientation(), Qt::DisplayRole).toString()));
    s.setHeight(std::max(static_cast<int>(std::trunc(PlainHeight() * m_heightFactor)), tallest + kTitleMargin));
    return s;
}

void CHeaderCtrlEx::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!m_ownerDrawn) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    if (!rect.isValid()) return;
    const QString text =
        model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString().left(kMaxTitleChars)
                : QString();
    painter->save();
    painter->fillRect(rect, palette().button());
    painter->setPen(QPen(kSectionEdgeColor, 1));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    // Titles are drawn from the top of the section, moved so that one or two lines sit about
    // the middle of the taller header: up by e pixels (down when e < 0), but never so far that
    // the title's last line would be cut.
    const bool twoLines = text.indexOf(QLatin1Char('\n'), 1) > 0;
    const int e = static_cast<int>(std::trunc((twoLines ? 12.0 : 6.0) - 12.0 * m_heightFactor));
    const int room = std::max(0, rect.height() - TitleHeight(text));
    QRect textRect = rect;
    textRect.setTop(rect.top() + std::clamp(-e, 0, room));
    painter->setFont(font());
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, text);
    painter->restore();
}
