// The plug-in's palette set "Korvane": a dock window of the host's main window holding its
// palettes as tabs named after them. It docks at any side or floats, and is never narrower than
// 288 nor wider than 400 pixels, nor lower than 450 nor higher than 1000.
//
// Where it stands is kept in the layout file (PaletteLayoutFile.h) in the host's roamable folder:
// read when the set is made, written when the last drawing closes.
#pragma once

#include <QDockWidget>

#include <filesystem>

#include "cadplugin/PaletteLayoutFile.h"

class QMainWindow;
class QTabWidget;

namespace harvil {

class CMyPalette;

class CMyPaletteSet : public QDockWidget {
    Q_OBJECT
public:
    static constexpr QSize kMinimumSize{288, 450};
    static constexpr QSize kMaximumSize{400, 1000};

    CMyPaletteSet(const QString& title, QMainWindow* frame);

    QSize GetMinimumSize() const { return kMinimumSize; }
    QSize GetMaximumSize() const { return kMaximumSize; }

    // Adds a palette as a tab of the set.
    void AddPalette(CMyPalette* palette);
    // The sides it may dock at.
    void EnableDocking(Qt::DockWidgetAreas areas) { setAllowedAreas(areas); }
    // Docks it at a side of the main window.
    void RestoreControlBar(Qt::DockWidgetArea area);
    // Opacity in percent (100: opaque).
    int GetOpacity() const;
    void SetOpacity(int percent);

    // Where it stands now, and a move to where a layout says (sizes held within the limits).
    PaletteLayout Save() const;
    void Load(const PaletteLayout& layout);

    QMainWindow* Frame() const { return frame_; }
    QTabWidget* Palettes() const { return palettes_; }

private:
    QMainWindow* frame_;
    QTabWidget* palettes_;
};

// Reads the layout file in `folder` and moves the set there; a missing or unusable file, or a
// folder that is not absolute, leaves the set where it is.
void LoadPaletteLayout(CMyPaletteSet& set, const std::filesystem::path& folder);
// Writes a fresh layout file for the set; false when it cannot be written (the old file stays)
// or the folder is not absolute.
bool SavePaletteLayout(const CMyPaletteSet& set, const std::filesystem::path& folder);

}  // namespace harvil
