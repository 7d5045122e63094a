// The desktop program's reader of geometry copied in a CAD program, for the section's paste
// commands: it reads the system clipboard through the exchange library's CAD reader
// (exchange/CCadData.h), whose error boxes (the missing spline library) are modal error boxes
// over the given window or through the given prompts. A paste reads with it before its edit of
// the section begins, so that no box comes up while the edit is under way, and hands what it
// read to the section (CMySlide::ImportPolyline).
//
// Each document owns one with its prompts (CKorvaneDoc::CadReader). UI thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CUserPrompts.h"
#include "model/CPntStr.h"
#include "model/PersistKit.h"

class CCadImportHost {
public:
    // `parent` owns the boxes (none: application-modal, centred). `splineLibrary` is the spline
    // library's absolute path; empty: libBezal32.so beside the program.
    explicit CCadImportHost(QWidget* parent = nullptr, std::filesystem::path splineLibrary = {})
        : m_parent(parent), m_splineLibrary(std::move(splineLibrary)) {}
    // The boxes through `prompts` (CUserPrompts::ShowErrorBox), which must outlive the reader.
    explicit CCadImportHost(CUserPrompts& prompts, std::filesystem::path splineLibrary = {})
        : m_prompts(&prompts), m_splineLibrary(std::move(splineLibrary)) {}

    // Reads SystemClipboard() with a fresh CCadData and turns its copy into the polylines of
    // paste type `type` (a CadPasteType) in `polylines`; the reader's report lines are appended
    // to `msgs`. True when at least one polyline resulted; on failure `polylines` is empty and
    // `msgs` ends with the reader's error line (such as ">>获取数据失败"). `drawingUnit`, when
    // given, takes the unit of the drawing copied from (CCadData::ReadCadClipboard; 0 unknown).
    bool ReadCadClipboard(int type, std::vector<std::vector<CPntStr>>& polylines, MessageList& msgs,
                          int* drawingUnit = nullptr);
    // A box titled "Korvane" with the error icon and the single button OK (the prompts' error box).
    void ShowErrorBox(const std::wstring& text);

    void SetParent(QWidget* parent) { m_parent = parent; }

private:
    QPointer<QWidget> m_parent;  // may go before the reader does
    CUserPrompts* m_prompts = nullptr;
    std::filesystem::path m_splineLibrary;
};
