#include "app/COutputWnd.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <vector>

#include "analysis/SliceTableValues.h"
#include "app/AppMessages.h"
#include "app/CKorvaneDoc.h"
#include "app/CListCtrlMLine.h"
#include "app/ListCtrlSupport.h"
#include "app/PaneSupport.h"
#include "platform/Text.h"

namespace {

// One column of a result table: its title, its width in pixels and its value of a record.
template <class Record>
struct Column {
    const char* title;
    int width;
    std::function<double(const Record&)> value;
};

QString Number(double value) { return QString::fromStdString(FormatA("%.3f", value)); }

// The common part of both tables: columns, one row per record (the number of the first column
// from `number`, the others "%.3f"), rows 20 pixels high, the taller header, widths fitted.
template <class Record>
void FillTable(CListCtrlMLine& list, const std::vector<Column<Record>>& columns, const std::vector<Record>& records,
               const std::function<int(const Record&, int)>& number, const std::function<int(const Record&)>& key) {
    list.setUpdatesEnabled(false);
    list.clear();
    list.setRowCount(0);
    list.setColumnCount(0);
    list.setShowGrid(true);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    for (size_t c = 0; c < columns.size(); ++c)
        InsertListColumn(list, int(c), QString::fromUtf8(columns[c].title), Qt::AlignHCenter, columns[c].width);
    list.SetHeaderHeight(COutputWnd::kHeaderHeightFactor);
    list.verticalHeader()->setMinimumSectionSize(COutputWnd::kRowHeight);
    list.verticalHeader()->setDefaultSectionSize(COutputWnd::kRowHeight);
    list.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list.setRowCount(int(records.size()));
    for (size_t r = 0; r < records.size(); ++r) {
        const Record& record = records[r];
        auto* first = new QTableWidgetItem(QString::number(number(record, int(r))));
        first->setData(COutputWnd::kRecordRole, key(record));
        list.setItem(int(r), 0, first);
        for (size_t c = 1; c < columns.size(); ++c)
            list.setItem(int(r), int(c), new QTableWidgetItem(Number(columns[c].value(record))));
    }
    list.AutoSizeColumns();
    list.setUpdatesEnabled(true);
}

}  // namespace

COutputWnd::COutputWnd(QWidget* parent)
    : QWidget(parent), m_tabs(new QTabWidget(this)), m_messages(new QListWidget),
      m_sliceList(new CListCtrlMLine), m_anchorList(new CListCtrlMLine) {
    setObjectName(QStringLiteral("OutputWnd"));
    m_tabs->setObjectName(QStringLiteral("OutputTabs"));
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setTabsClosable(false);
    m_tabs->setDocumentMode(true);  // the flat look
    m_messages->setObjectName(QStringLiteral("MessageList"));
    // Both scroll bars, shown when the lines need them.
    m_messages->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_messages->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_messages->setUniformItemSizes(true);
    m_sliceList->setObjectName(QStringLiteral("SliceList"));
    m_anchorList->setObjectName(QStringLiteral("AnchorList"));
    for (CListCtrlMLine* list : {m_sliceList, m_anchorList}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setShowGrid(true);
    }
    m_tabs->addTab(m_messages, QStringLiteral("输出"));
    m_tabs->addTab(m_sliceList, QStringLiteral("条块信息"));
    m_tabs->addTab(m_anchorList, QStringLiteral("锚杆信息"));
    connect(m_sliceList, &CListCtrlMLine::ListSelect, this, [this](int row) { OnListSelect(kSliceListId, row); });
    connect(m_anchorList, &CListCtrlMLine::ListSelect, this, [this](int row) { OnListSelect(kAnchorListId, row); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    UpdateFonts();
    ShowTabs(true, false, false);
}

COutputWnd::~COutputWnd() = default;

void COutputWnd::UpdateFonts() {
    const QFont font = QApplication::font();
    m_messages->setFont(font);
    m_sliceList->setFont(font);
    m_anchorList->setFont(font);
    ++m_fontUpdates;
}

void COutputWnd::SetDocument(CKorvaneDoc* doc) {
    if (m_pDoc == doc) return;
    if (m_pDoc) disconnect(m_pDoc, &QObject::destroyed, this, nullptr);
    m_pDoc = doc;
    // The pane never shows a document that is gone.
    if (doc) connect(doc, &QObject::destroyed, this, &COutputWnd::ClearOutput);
}

void COutputWnd::ShowTabs(bool messages, bool slices, bool anchors) {
    const bool slicesBefore = m_tabs->isTabVisible(kSliceTab);
    m_tabs->setTabVisible(kMessageTab, messages);
    m_tabs->setTabVisible(kSliceTab, slices);
    m_tabs->setTabVisible(kAnchorTab, anchors);
    // A hidden tab never stays the current one.
    if (!m_tabs->isTabVisible(m_tabs->currentIndex())) {
        for (int i = 0; i < m_tabs->count(); ++i) {
            if (m_tabs->isTabVisible(i)) {
                m_tabs->setCurrentIndex(i);
                break;
            }
        }
    }
    if (slices != slicesBefore) Q_EMIT sliceTableShown(slices);
}

void COutputWnd::UpdateOutput(CKorvaneDoc* doc) {
    if (!doc) return;
    SetDocument(doc);
    const CMySlide& s = doc->m_slide;
    if (s.m_displayState == DISP_QUERY && s.m_result.showSliceInfo) {
        FillSliceTable(doc);
        FillAnchorTable(doc);
        ShowTabs(false, true, !s.m_anchor.AnchorPoint.empty());
        return;
    }
    m_messages->setUpdatesEnabled(false);
    m_messages->clear();
    // A copy taken under the list's lock: a calculation worker may be appending.
    for (const std::wstring& line : s.m_messages.Copy()) m_messages->addItem(QString::fromStdWString(line));
    m_messages->setUpdatesEnabled(true);
    ShowTabs(true, false, false);
    m_messages->scrollToBottom();
}

void COutputWnd::FillSliceTable(CKorvaneDoc* doc) {
    if (!doc) return;
    SetDocument(doc);
    const CMySlide& s = doc->m_slide;
    const CSetting& set = s.m_setting;
    using C = Column<CSliceForceInfo>;
    std::vector<C> columns = {
        {"滑块\n编号", 50, nullptr},
        {"重量\nW(kN)", 90, [](const CSliceForceInfo& f) { return f.w; }},
        {"滑面倾角\nα(°)", 70, [](const CSliceForceInfo& f) { return f.dalf; }},
        {"滑面长\n(L(m)", 70, [](const CSliceForceInfo& f) { return f.dl; }},
        {"C值\n(kPa)", 70, [](const CSliceForceInfo& f) { return f.c; }},
        {"φ值\n(°)", 70, [](const CSliceForceInfo& f) { return f.fi; }},
    };
    // The pore pressure and the forces by the report's rules: the two tables agree cell for cell.
    if (set.AnalysisMethod == STRESS_EFFECTIVE)
        columns.push_back({"孔隙水\n压力(kPa)", 70, [](const CSliceForceInfo& f) { return SlicePorePressure(f); }});
    if (s.m_seismic.SeismicOn()) {
        columns.push_back({"地震力\nQh(kN)", 70, [](const CSliceForceInfo& f) { return ShownForce(f.Qh); }});
        columns.push_back({"地震力\nQv(kN)", 70, [](const CSliceForceInfo& f) { return ShownForce(f.Qv); }});
    }
    if (!s.m_pntLoad.PntLoadList.empty() || !s.m_distLoad.DistLoadList.empty()) {
        columns.push_back({"外荷载\nPh(kN)", 70, [](const CSliceForceInfo& f) { return ShownForce(f.Ph); }});
        columns.push_back({"外荷载\nPv(kN)", 70, [](const CSliceForceInfo& f) { return ShownForce(f.Pv); }});
    }
    if (!s.m_anchor.AnchorPoint.empty()) {
        columns.push_back({"锚杆法向\n抗力(kN)", 90, [](const CSliceForceInfo& f) { return ShownForce(f.AFnr); }});
        columns.push_back({"锚杆切向\n抗力(kN)", 90, [](const CSliceForceInfo& f) { return ShownForce(f.AFtr); }});
    }
    columns.push_back({"抗滑力\ndR(kN)", 90, [](const CSliceForceInfo& f) { return f.dR; }});
    columns.push_back({"下滑力\ndT(kN)", 90, [](const CSliceForceInfo& f) { return f.dT; }});
    const bool transfer = IsTransferMethod(set.Method);
    if (transfer) columns.push_back({"传递\n系数ψ", 70, [](const CSliceForceInfo& f) { return f.psi; }});
    if (set.Method == CALMETHOD_BISHOP) columns.push_back({"系数\nmθ", 70, [](const CSliceForceInfo& f) { return f.m; }});
    columns.push_back({set.Method == CALMETHOD_BISHOP ? "累计抗滑力\nR/mθ(kN)" : "累计抗滑力\nR(kN)", 90,
                       [](const CSliceForceInfo& f) { return f.R; }});
    columns.push_back({"累计下滑力\nT(kN)", 90, [](const CSliceForceInfo& f) { return f.T; }});
    if (set.Purpose == PURPOSE_FS) columns.push_back({"本块稳定\n系数F", 70, [](const CSliceForceInfo& f) { return f.dFs; }});
    if (transfer) columns.push_back({"剩余下滑力\nF(kN)", 90, [](const CSliceForceInfo& f) { return f.dF; }});
    if (set.Purpose == PURPOSE_THRUST) columns.push_back({"桩前抗力\nP(kN)", 90, [](const CSliceForceInfo& f) { return f.dP; }});
    FillTable<CSliceForceInfo>(*m_sliceList, columns, s.m_result.slices,
                               [](const CSliceForceInfo&, int row) { return row + 1; },
                               [](const CSliceForceInfo& f) { return f.id; });
}

void COutputWnd::FillAnchorTable(CKorvaneDoc* doc) {
    if (!doc) return;
    SetDocument(doc);
    using C = Column<CAnchorResultInfo>;
    const std::vector<C> columns = {
        {"编号", 40, nullptr},
        {"有效锚固\n长度(m)", 80, [](const CAnchorResultInfo& a) { return a.EBL; }},
        {"锚固段\n抗拔力(kN)", 90, [](const CAnchorResultInfo& a) { return a.BC; }},
        {"材料\n抗拉力(kN)", 90, [](const CAnchorResultInfo& a) { return a.TC; }},
        {"计算\n采用值(kN)", 90, [](const CAnchorResultInfo& a) { return a.F; }},
        {"与滑面\n夹角(°)", 90, [](const CAnchorResultInfo& a) { return a.BA; }},
        {"水平\n间距(m)", 70, [](const CAnchorResultInfo& a) { return a.PS; }},
        {"滑面处\n法向力(kN)", 90, [](const CAnchorResultInfo& a) { return a.Fn; }},
        {"滑面处\n切向力(kN)", 90, [](const CAnchorResultInfo& a) { return a.Ftr; }},
    };
    // The anchor's own number, as the tree and the force labels in the view show it.
    FillTable<CAnchorResultInfo>(*m_anchorList, columns, doc->m_slide.m_result.anchorResults,
                                 [](const CAnchorResultInfo& a, int) { return a.id; },
                                 [](const CAnchorResultInfo& a) { return a.id; });
}

void COutputWnd::ClearOutput() {
    SetDocument(nullptr);
    m_messages->clear();
    for (CListCtrlMLine* list : {m_sliceList, m_anchorList}) {
        list->clear();
        list->setRowCount(0);
        list->setColumnCount(0);
    }
    ShowTabs(true, false, false);
}

void COutputWnd::ShowMessages(const QStringList& lines) {
    ClearOutput();
    m_messages->addItems(lines);
    m_messages->scrollToBottom();
}

void COutputWnd::OnListSelect(int listId, int row) {
    if (!m_pDoc) return;
    CResultData& r = m_pDoc->m_slide.m_result;
    CListCtrlMLine* list = listId == kSliceListId ? m_sliceList : listId == kAnchorListId ? m_anchorList : nullptr;
    if (!list) return;
    // The record number kept in the row when the table was filled.
    const QTableWidgetItem* first = row >= 0 ? list->item(row, 0) : nullptr;
    const int record = first ? first->data(kRecordRole).toInt() : -1;
    if (list == m_sliceList) {
        r.selSlice = record;
        r.selAnchor = -1;
    } else {
        r.selAnchor = record;
        r.selSlice = -1;
    }
    RepaintView(ViewOfDocument(PaneFrame(this), m_pDoc, false));
}

void COutputWnd::SelectSliceRow(int row) {
    if (row < 0) return;
    m_tabs->setCurrentIndex(kSliceTab);
    if (row < m_sliceList->rowCount()) {
        m_sliceList->scrollToItem(m_sliceList->item(row, 0), QAbstractItemView::EnsureVisible);
        m_sliceList->selectRow(row);
    }
    m_sliceList->setFocus();
}

bool COutputWnd::event(QEvent* event) {
    if (event->type() == WM_SELECT_SLICE) {
        const auto* message = static_cast<CAppMessage*>(event);
        SelectSliceRow(int(message->WParam()));
        return true;
    }
    return QWidget::event(event);
}

CKorvaneDoc* COutputWnd::Document() const { return m_pDoc; }
