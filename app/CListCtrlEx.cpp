/*
 * Table with in-place cell editing: a left click on a cell opens a text box, a drop-down list or a
 * colour button, depending on the cell's or the column's type. EditSubItem checks the cell and
 * builds the editor hidden over it. OpenCellEditor shows it, focuses it and keeps it as
 * m_activeEditor. Each editor's link reports back to OnCellEndEdit, which stores the text and
 * emits EndLabelEdit, and to OnEditorClosed, which forgets the editor. Scroll-bar clicks and wheel
 * turns first take the focus, so any open editor ends before the rows move.
 */
#include "app/CListCtrlEx.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <string>

#include "app/CHeaderCtrlEx.h"
#include "app/CListCellColor.h"
#include "app/CListCellCombo.h"
#include "app/CListCellEdit.h"
#include "app/CListCellLink.h"
#include "app/ListCtrlSupport.h"
#include "platform/Text.h"

namespace {

// Passed to AutoSizeTableColumns as the widest width it may give a column.
constexpr int kWidestAutoColumn = 150;   // pixels, AutoSizeColumns
constexpr int kNarrowestEditable = 4;    // pixels: a column this narrow or narrower is hidden
// Column tips are cut to this many characters before they are shown.
constexpr int kMaxTipChars = 79;

// The stored form of a number typed into a numeric column: the text's value (CellNumber) in
// "%.6f", without trailing zeros and then without a trailing point: "1.50" -> "1.5", "007" -> "7",
// "100" -> "100".
QString NumberCellText(const QString& text) {
    // For example, "2" becomes "2.000000", the zeros are stripped to give "2.", and the point is
    // dropped to give "2".
    std::string out = FormatA("%.6f", CellNumber(text));
    if (out.find('.') != std::string::npos) {
        while (!out.empty() && out.back() == '0') out.pop_back();
        // Only a text with a point loses its zeros, so the zeros of "100" stay.
        if (!out.empty() && out.back() == '.') out.pop_back();
    }
    return QString::fromStdString(out);
}

}  // namespace

// The delegate is told which columns hold colours through IsColorColumn.
CListCtrlEx::CListCtrlEx(QWidget* parent) : QTableWidget(parent), m_header(new CHeaderCtrlEx(this)) {
    InitListView(*this, m_header);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new CListRowDelegate(this, [this](int column) { return IsColorColumn(column); }));
    // Scrolling by the scroll bars first takes the focus, which ends an open edit: the editor
    // would otherwise float over another cell.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { setFocus(Qt::OtherFocusReason); });
}

CListCtrlEx::~CListCtrlEx() {
    // An editor still open ends with the table, unheard: the table is half gone by the time
    // Qt deletes its children.
    if (m_activeEditor) {
        // The signals are cut before the editor is deleted. Otherwise a list editor's destructor
        // would report through EndInDestructor into a table that is half destroyed.
        for (CListCellLink* link : m_activeEditor->findChildren<CListCellLink*>()) disconnect(link, nullptr, this, nullptr);
        delete m_activeEditor;
    }
}

// The key is column × 65536 + row: row 3 of column 2 gives 131075. Keys differ only while rows
// stay below 65536.
int CListCtrlEx::CellKey(int row, int column) {
    return column * 65536 + (row % 65536);
}

void CListCtrlEx::SetCellReadOnly(int row, int column, int flag) {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return;
    // A zero flag removes the entry, so the map holds only cells that are read-only.
    if (flag) m_readOnlyCells[CellKey(row, column)] = flag;
    else m_readOnlyCells.erase(CellKey(row, column));
}

void CListCtrlEx::SetColumnTip(int column, const QString& text) {
    if (column < 0 || column >= columnCount()) return;
    // An empty text removes the column's tip.
    if (text.isEmpty()) m_colTips.erase(column);
    else m_colTips[column] = text;
}

void CListCtrlEx::SetColumnChars(int column, const QString& chars) {
    if (column < 0 || column >= columnCount()) return;
    // An empty set removes the column's character check and its number formatting.
    if (chars.isEmpty()) m_colChars.erase(column);
    else m_colChars[column] = chars;
}

void CListCtrlEx::SetHeaderHeight(double factor) {
    m_header->SetHeightFactor(factor);
    updateGeometries();
}

void CListCtrlEx::AutoSizeColumns() {
    AutoSizeTableColumns(*this, kWidestAutoColumn);
}

int CListCtrlEx::IsColumnReadOnly(int column) const {
    // Column -1, which HitTestEx reports off the columns, is never read-only.
    if (column == -1) return 0;
    const auto it = m_readOnlyCols.find(column);
    return it == m_readOnlyCols.end() ? 0 : it->second;
}

bool CListCtrlEx::IsColorColumn(int column) const {
    if (column < 0 || column >= columnCount()) return false;
    const auto it = m_colTypes.find(column);
    return it != m_colTypes.end() && it->second.type == kCellTypeColor;
}

void CListCtrlEx::HitTestEx(const QPoint& pos, int& row, int& column) const {
    row = rowAt(pos.y());
    column = columnAt(pos.x());
    // A point to the right of the last column reports no row either, so a click there opens
    // nothing.
    if (column == -1) row = -1;  // right of the last column is not on the row
}

QString CListCtrlEx::CellText(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

Qt::Alignment CListCtrlEx::ColumnAlignment(int column) const {
    const QVariant a = model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    // Only the horizontal alignment bits are kept; each editor adds its own vertical centring.
    return Qt::Alignment(a.toInt()) & Qt::AlignHorizontal_Mask;
}

QStringList CListCtrlEx::SplitEntries(const QString& items) {
    // Every "\n" ends an entry; a part after the last one is an entry too when it is not empty.
    QStringList entries = items.split(QLatin1Char('\n'));
    // "a\nb\n" and "a\nb" both give two entries. An empty text gives none, and then no list opens.
    if (entries.back().isEmpty()) entries.pop_back();
    return entries;
}

template <class Editor>
Editor* CListCtrlEx::Adopt(Editor* editor) {
    // The lambdas capture the editor, so the table can check that the report comes from the editor
    // it still holds.
    connect(editor->Link(), &CListCellLink::CellEndEdit, this,
            [this, editor](const CellEndEditInfo& info) { OnCellEndEdit(editor, info); });
    connect(editor->Link(), &CListCellLink::EditorClosed, this, [this, editor] { OnEditorClosed(editor); });
    return editor;
}

QWidget* CListCtrlEx::EditSubItem(int row, int column) {
    if (row < 0 || column < 0) return nullptr;
    if (column >= columnCount() || row >= rowCount()) return nullptr;
    // A column 4 pixels wide or narrower holds no editor.
    if (columnWidth(column) <= kNarrowestEditable) return nullptr;
    // The cell's own read-only flag is checked first, then the column's.
    if (const auto it = m_readOnlyCells.find(CellKey(row, column)); it != m_readOnlyCells.end() && it->second)
        return nullptr;
    if (IsColumnReadOnly(column)) return nullptr;

    // The cell's own editor, else the column's; types other than the two fall through.
    int type = 0;
    QString items;
    // A combo or colour type set on the cell wins over the column's. Any other type gives a text
    // box.
    if (const auto it = m_cellTypes.find(CellKey(row, column));
        it != m_cellTypes.end() && (it->second.type == kCellTypeCombo || it->second.type == kCellTypeColor)) {
        type = it->second.type;
        items = it->second.items;
    } else if (const auto col = m_colTypes.find(column);
               col != m_colTypes.end() && (col->second.type == kCellTypeCombo || col->second.type == kCellTypeColor)) {
        type = col->second.type;
        items = col->second.items;
    }
    QStringList entries;
    if (type == kCellTypeCombo) {
        entries = SplitEntries(items);
        if (entries.isEmpty()) return nullptr;
    }

    const QModelIndex index = model()->index(row, column);
    // Scrolling comes before visualRect, so the editor's rectangle is the cell's place on screen.
    scrollTo(index);
    const QRect rect = visualRect(index);
    const QString text = CellText(row, column);
    QWidget* editor = nullptr;
    if (type == kCellTypeCombo) {
        editor = Adopt(new CListCellCombo(this, row, column, entries, text, ColumnAlignment(column)));
    } else if (type == kCellTypeColor) {
        editor = Adopt(new CListCellColor(this, row, column, ColorFromCellText(text)));
    } else {
        editor = Adopt(new CListCellEdit(this, row, column, text, ColumnAlignment(column)));
    }
    editor->setGeometry(rect);
    return editor;
}

bool CListCtrlEx::OpenCellEditor(int row, int column) {
    // The result replaces m_activeEditor even when EditSubItem opens nothing.
    m_activeEditor = EditSubItem(row, column);
    if (!m_activeEditor) return false;
    m_activeEditor->show();
    m_activeEditor->setFocus(Qt::OtherFocusReason);
    return true;
}

void CListCtrlEx::TakeFocusFrom(QWidget* editor) {
    // Only an editor that holds the focus passes it back, so the table does not take the focus
    // from elsewhere in the dialog.
    if (editor && editor->hasFocus()) setFocus(Qt::OtherFocusReason);
}

void CListCtrlEx::StoreCellText(int row, int column, const QString& committed) {
    // An empty commit leaves the cell unchanged.
    if (committed.isEmpty()) return;
    QString text = committed;
    if (const auto chars = m_colChars.find(column); chars != m_colChars.end()) {
        for (const QChar ch : text) {
            // Any character outside the column's set brings back the cell's current text, which is
            // then formatted. With the set "0123456789.", "1.50" is stored as "1.5", and "1a"
            // keeps the old value.
            if (!chars->second.contains(ch)) {
                text = CellText(row, column);
                break;
            }
        }
        text = NumberCellText(text);
    }
    // A cell with no item gets a new one.
    if (QTableWidgetItem* cell = item(row, column)) cell->setText(text);
    else setItem(row, column, new QTableWidgetItem(text));
}

void CListCtrlEx::OnCellEndEdit(QWidget* editor, const CellEndEditInfo& info) {
    if (info.hasText) StoreCellText(info.row, info.column, info.text);
    // The focus is taken back even from an editor that is no longer m_activeEditor.
    if (QApplication::focusWidget() == editor) setFocus(Qt::OtherFocusReason);
    if (m_activeEditor == editor) m_activeEditor = nullptr;
    Q_EMIT EndLabelEdit(info.row, info.column);
}

void CListCtrlEx::CommitCellText(int row, int column, const QString& text) {
    // Writes a cell as if an editor had committed it, with the same checks and formatting and the
    // same EndLabelEdit. Out-of-range cells are ignored.
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return;
    StoreCellText(row, column, text);
    Q_EMIT EndLabelEdit(row, column);
}

void CListCtrlEx::OnEditorClosed(QWidget* editor) {
    // Every way an editor closes forgets it, the colour button's silent ones included.
    if (m_activeEditor == editor) m_activeEditor = nullptr;
}

void CListCtrlEx::mousePressEvent(QMouseEvent* event) {
    // The base class runs first, so the selection follows the click before an editor opens.
    QTableWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    int row = -1;
    int column = -1;
    HitTestEx(event->position().toPoint(), row, column);
    if (row == -1) return;
    // Taking the focus makes any open editor lose it, so that editor's focus-out handling runs
    // before the new one is made.
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    OpenCellEditor(row, column);
}

void CListCtrlEx::wheelEvent(QWheelEvent* event) {
    const QPoint at = viewport()->mapFromGlobal(event->globalPosition().toPoint());
    if (!viewport()->rect().contains(at)) {
        // The event is accepted so a turn over the header or the frame does not pass on to the
        // parent.
        event->accept();  // a turn outside the rows scrolls nothing
        return;
    }
    // Taking the focus ends an open editor before the rows scroll under it.
    setFocus(Qt::OtherFocusReason);
    QTableWidget::wheelEvent(event);
}

bool CListCtrlEx::viewportEvent(QEvent* event) {
    // All events other than tooltips go to the table as usual.
    if (event->type() != QEvent::ToolTip) return QTableWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    int row = -1;
    int column = -1;
    HitTestEx(help->pos(), row, column);
    // Colour columns never show a tip. The tip's area is the cell, so it hides once the mouse
    // leaves that cell.
    if (row != -1 && !IsColorColumn(column)) {
        if (const auto tip = m_colTips.find(column); tip != m_colTips.end()) {
            QToolTip::showText(help->globalPos(), tip->second.left(kMaxTipChars), viewport(),
                               visualRect(model()->index(row, column)));
            return true;
        }
    }
    QToolTip::hideText();
    // Where there is no tip, any tip still shown is hidden. The event is marked ignored but still
    // counts as handled, so the table shows no default tip.
    event->ignore();
    return true;
}
