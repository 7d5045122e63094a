/*
 * Builds the palette set's dock window, with its palettes as tabs down the west side of a
 * document-mode tab widget, and turns where it stands into a PaletteLayout and back. Save records
 * the floating flag, the dock side's name from kSides and the geometry. Load holds the sizes
 * within the limits, maps the name back to a side, and then either floats the set or docks it
 * through RestoreControlBar before sizing the dock. The two free functions wrap Save and Load with
 * the layout file of an absolute folder.
 */
#include "cadplugin/ui/CMyPaletteSet.h"

#include <QMainWindow>
#include <QTabWidget>

#include <algorithm>
#include <cmath>

#include "cadplugin/ui/CMyPalette.h"

namespace harvil {

namespace {

// A dock side with the name it takes in the layout; kSides is searched both ways, from side to
// name in Save and from name to side in Load.
struct Side {
    Qt::DockWidgetArea area;
    const char* name;
};
constexpr Side kSides[] = {
    {Qt::LeftDockWidgetArea, "left"},
    {Qt::RightDockWidgetArea, "right"},
    {Qt::TopDockWidgetArea, "top"},
    {Qt::BottomDockWidgetArea, "bottom"},
};

}  // namespace

CMyPaletteSet::CMyPaletteSet(const QString& title, QMainWindow* frame) : QDockWidget(title, frame), frame_(frame) {
    setObjectName("KorvanePaletteSet");
    setMinimumSize(kMinimumSize);
    setMaximumSize(kMaximumSize);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    palettes_ = new QTabWidget(this);
    palettes_->setObjectName("palettes");
    palettes_->setTabPosition(QTabWidget::West);
    palettes_->setDocumentMode(true);
    setWidget(palettes_);
    // Starts at the minimum width and 600 pixels high, a height inside the 450 to 1000 limits.
    resize(kMinimumSize.width(), 600);
}

void CMyPaletteSet::AddPalette(CMyPalette* palette) {
    palettes_->addTab(palette, palette->windowTitle());
    palette->SetPaletteSet(this);
}

void CMyPaletteSet::RestoreControlBar(Qt::DockWidgetArea area) {
    // With no main window there is nothing to dock into, and the set is left as it is.
    if (!frame_) return;
    setFloating(false);
    frame_->addDockWidget(area, this);
    // Docked at a side, as wide as the palettes' pages need within the limits.
    if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
        frame_->resizeDocks({this}, {std::clamp(sizeHint().width(), kMinimumSize.width(), kMaximumSize.width())},
                            Qt::Horizontal);
}

// The opacity is a fraction from 0 to 1 that is rounded to whole percent; for example 0.754 gives
// 75.4, which becomes 75.
int CMyPaletteSet::GetOpacity() const { return int(std::lround(windowOpacity() * 100.0)); }

// Out-of-range percentages are clamped first, so 150 becomes fully opaque and -5 fully
// transparent.
void CMyPaletteSet::SetOpacity(int percent) { setWindowOpacity(std::clamp(percent, 0, 100) / 100.0); }

PaletteLayout CMyPaletteSet::Save() const {
    PaletteLayout layout;
    layout.floating = isFloating();
    if (frame_ && !layout.floating) {
        // The const_cast is needed only because dockWidgetArea takes a non-const pointer.
        const Qt::DockWidgetArea area = frame_->dockWidgetArea(const_cast<CMyPaletteSet*>(this));
        // An area with no entry here leaves dock empty, and Load reads an empty name as the left
        // side.
        for (const Side& s : kSides)
            if (s.area == area) layout.dock = s.name;
    }
    // For a floating window, geometry() excludes the window frame while pos() includes it; a
    // docked set keeps its position relative to the main window.
    const QRect g = layout.floating ? geometry() : QRect(pos(), size());
    layout.x = g.x();
    layout.y = g.y();
    layout.width = g.width();
    layout.height = g.height();
    return layout;
}

void CMyPaletteSet::Load(const PaletteLayout& layout) {
    // Example: a stored width of 500 becomes 400, and a height of 100 becomes 450.
    const int width = std::clamp(layout.width, kMinimumSize.width(), kMaximumSize.width());
    const int height = std::clamp(layout.height, kMinimumSize.height(), kMaximumSize.height());
    Qt::DockWidgetArea area = Qt::LeftDockWidgetArea;
    // When no name matches, including an empty name, the left side is kept.
    for (const Side& s : kSides)
        if (layout.dock == s.name) area = s.area;
    if (layout.floating) {
        setFloating(true);
        // A floating set takes the clamped size at the saved position; the saved dock side is not
        // used.
        setGeometry(layout.x, layout.y, width, height);
        return;
    }
    RestoreControlBar(area);
    if (!frame_) return;
    const bool across = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    // After RestoreControlBar has sized a side dock from sizeHint, the saved width replaces that
    // size; a top or bottom dock takes the saved height instead.
    frame_->resizeDocks({this}, {across ? width : height}, across ? Qt::Horizontal : Qt::Vertical);
}

void LoadPaletteLayout(CMyPaletteSet& set, const std::filesystem::path& folder) {
    if (!folder.is_absolute()) return;  // no folder from the host: no file in the working folder
    PaletteLayout layout;
    // When the file cannot be read, Load is never called and the set stays where it is.
    if (ReadPaletteLayout(PaletteLayoutPath(folder), layout)) set.Load(layout);
}

bool SavePaletteLayout(const CMyPaletteSet& set, const std::filesystem::path& folder) {
    if (!folder.is_absolute()) return false;
    return WritePaletteLayout(PaletteLayoutPath(folder), set.Save());
}

}  // namespace harvil
