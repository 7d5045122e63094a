/*
 * Shows a cell's colour as a button with a drop-down arrow, and edits it through a pop-up palette.
 * The first click builds the palette of 40 swatches and an other-colours button, and later clicks
 * reuse it. Picking a swatch, or a valid colour from the colour dialog, sets m_color and commits
 * it through the link. Esc, or the focus leaving for anything but a button, the palette or the
 * colour dialog, closes the editor through the link without a report. Once the link has ended, the
 * button ignores further clicks and focus changes.
 */
#include "app/CListCellColor.h"

#include <QApplication>
#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/CListCellLink.h"
#include "app/CListCtrlEx.h"
#include "app/ListCtrlSupport.h"

namespace {

// The palette: five rows of eight, dark to light, greys in the last column.
constexpr uint32_t kPaletteRgb[5][8] = {
    {0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399, 0x333333},
    {0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF, 0x666699, 0x808080},
    {0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC, 0x3366FF, 0x800080, 0x999999},
    {0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0},
    {0xFF99CC, 0xFFCC99, 0xFFFF99, 0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF},
};
// Each swatch button is 18 pixels square and shows a 12-pixel icon, which leaves a 3-pixel border
// on each side.
constexpr int kSwatchSize = 18;  // pixels, one palette button

// Builds a 12×12 pixmap filled with the colour and outlined in grey. The rectangle is shrunk by
// one pixel right and below so the outline's last row and column stay inside the pixmap.
QIcon SwatchIcon(const QColor& color) {
    QPixmap pm(kSwatchSize - 6, kSwatchSize - 6);
    pm.fill(color);
    QPainter p(&pm);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

}  // namespace

// The button is a child of the table's viewport so it can sit over the cell. It stays hidden until
// the table places and shows it.
CListCellColor::CListCellColor(CListCtrlEx* list, int row, int column, const QColor& color)
    : QPushButton(list->viewport()), m_color(color) {
    // Made in the body: making it sends the editor a child event, which event() must see with
    // m_link still null rather than unset.
    m_link = new CListCellLink(this, list, row, column);
    setObjectName(QStringLiteral("CListCellColor"));
    hide();
    setFont(list->font());
    // Strong focus lets the button hold the focus, which it needs so that focusOutEvent can notice
    // the focus leaving.
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, &CListCellColor::ShowPalette);
}

CListCellColor::~CListCellColor() {
    // The palette is made lazily, so m_palette may still be null here; deleting a null QPointer
    // does nothing.
    delete m_palette;
}

void CListCellColor::SetColor(const QColor& color) {
    m_color = color;
    update();
}

QFrame* CListCellColor::Palette() const {
    // Null both before the first click and after the palette has hidden again.
    return m_palette && m_palette->isVisible() ? m_palette.data() : nullptr;
}

void CListCellColor::ShowPalette() {
    // After the edit has ended, a click while the button is waiting for deletion opens nothing.
    if (m_link->Ended()) return;
    // The palette is built once and kept; later clicks only resize, move and show it.
    if (!m_palette) {
        // A Qt::Popup frame closes itself on a click outside it. Showing it takes the focus with
        // Qt::PopupFocusReason, which focusOutEvent lets pass.
        m_palette = new QFrame(this, Qt::Popup);
        m_palette->setObjectName(QStringLiteral("CListCellColorPalette"));
        m_palette->setFrameShape(QFrame::StyledPanel);
        auto* outer = new QVBoxLayout(m_palette);
        outer->setContentsMargins(4, 4, 4, 4);
        outer->setSpacing(4);
        auto* grid = new QGridLayout;
        grid->setSpacing(1);
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 8; ++c) {
                // The table holds only red, green and blue bits, so the alpha byte is forced to
                // opaque.
                const QColor color = QColor::fromRgb(0xFF000000u | kPaletteRgb[r][c]);
                auto* swatch = new QToolButton(m_palette);
                swatch->setAutoRaise(true);
                swatch->setFixedSize(kSwatchSize, kSwatchSize);
                swatch->setIcon(SwatchIcon(color));
                swatch->setIconSize(QSize(kSwatchSize - 6, kSwatchSize - 6));
                // Each swatch carries its colour as the number behind the cell text that
                // CellTextFromColor makes for it.
                swatch->setProperty("colorref", CellTextFromColor(color).toUInt());
                // The colour is captured by value, so each swatch commits its own colour.
                connect(swatch, &QToolButton::clicked, this, [this, color] { ChooseColor(color); });
                grid->addWidget(swatch, r, c);
            }
        }
        outer->addLayout(grid);
        auto* other = new QPushButton(QStringLiteral("其它颜色"), m_palette);
        other->setObjectName(QStringLiteral("其它颜色"));
        connect(other, &QPushButton::clicked, this, &CListCellColor::ChooseOtherColor);
        outer->addWidget(other);
    }
    m_palette->adjustSize();
    // The palette opens directly under the button, at the global position of its bottom-left
    // corner.
    m_palette->move(mapToGlobal(QPoint(0, height())));
    m_palette->show();
}

void CListCellColor::ChooseColor(const QColor& color) {
    if (m_palette) m_palette->hide();
    SetColor(color);
    EndEdit(true);
}

void CListCellColor::ChooseOtherColor() {
    if (m_palette) m_palette->hide();
    // The flag stays set for as long as the modal dialog runs. While it holds the focus,
    // CloseIfFocusLeft keeps the button open.
    m_inColorDialog = true;
    const QColor chosen = QColorDialog::getColor(m_color, this, QStringLiteral("颜色"));
    m_inColorDialog = false;
    // The edit may have ended while the dialog was open; a colour chosen after that is dropped.
    if (m_link->Ended()) return;
    if (chosen.isValid()) {
        ChooseColor(chosen);
    } else {
        // Taking the focus back means a later focus loss closes the button as usual.
        setFocus(Qt::OtherFocusReason);  // cancelled: the button stays open on the cell
    }
}

// Unlike the text and list editors, a commit here always carries a text, even when the colour did
// not change.
void CListCellColor::EndEdit(bool commit) {
    CellEndEditInfo info = m_link->Info();
    if (commit) {
        info.hasText = true;
        info.text = CellTextFromColor(m_color);
    }
    if (m_palette) m_palette->hide();
    // Every call reports to the table, with a text or without one; the link makes any second call
    // do nothing.
    m_link->End(true, info);
}

void CListCellColor::CloseSilently() {
    if (m_palette) m_palette->hide();
    // No report is sent, so the table emits no EndLabelEdit, but EditorClosed still makes it
    // forget the editor.
    m_link->End(false, {});
}

bool CListCellColor::event(QEvent* event) {
    // The link's construction sends a child event before m_link is set, so until then events go
    // straight to the base class.
    if (!m_link) return QPushButton::event(event);
    // Accepting the ShortcutOverride keeps Esc from triggering a shortcut, such as a dialog's
    // cancel, and lets it arrive as a KeyPress.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        CloseSilently();
        return true;
    }
    return QPushButton::event(event);
}

void CListCellColor::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    // Showing the palette takes the focus with PopupFocusReason, and that is not a reason to
    // close.
    if (event->reason() == Qt::PopupFocusReason || m_link->Ended()) return;
    // Where the focus went is known only once it has arrived (a window change passes through
    // no focus at all).
    QTimer::singleShot(0, this, &CListCellColor::CloseIfFocusLeft);
}

void CListCellColor::CloseIfFocusLeft() {
    // The check runs one event-loop turn after the focus loss. It stops if the edit has ended, the
    // colour dialog is running, or the focus has come back.
    if (m_link->Ended() || m_inColorDialog || hasFocus()) return;
    QWidget* now = QApplication::focusWidget();
    // The focus moving to any button, into the palette, or into a colour dialog's window keeps the
    // editor open; anywhere else, or no focus at all, closes it.
    if (now && (qobject_cast<QAbstractButton*>(now) || (m_palette && m_palette->isAncestorOf(now)) ||
                qobject_cast<QColorDialog*>(now->window())))
        return;
    CloseSilently();
}

void CListCellColor::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    // The colour fills the button but for a margin and the drop-down arrow at the right.
    QPainter p(this);
    // The arrow is 12 pixels wide, or a third of the width on narrow buttons: 30 pixels wide gives
    // 10, and 60 gives 12.
    const int arrow = std::min(12, width() / 3);
    // For a 60×20 button, the arrow is 12 wide, so the swatch runs from x 4 to 44 and from y 4 to
    // 16. On a button too small for that, only the arrow is drawn.
    const QRect swatch = rect().adjusted(4, 4, -(4 + arrow), -4);
    if (swatch.width() > 0 && swatch.height() > 0) {
        p.fillRect(swatch, m_color);
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    QStyleOption opt;
    opt.initFrom(this);
    // The arrow fills the full height of a strip 4 pixels in from the right edge.
    opt.rect = QRect(width() - 4 - arrow, 0, arrow, height());
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, &p, this);
}
