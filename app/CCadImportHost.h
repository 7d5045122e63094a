// The desktop program's side of the section model's imports from a CAD program: the paste reads
// the system clipboard through the exchange library's CAD reader (exchange/CCadData.h), and the
// model's message boxes are modal error boxes, over the given window or through the given
// prompts.
//
// Each document owns one with its prompts and sets it on its model (CMySlide::SetImportHost) for
// its whole life; the model calls it on the UI thread from its paste and import commands.
#pragma once

#include <QPointer>
#include <QWidget>

#include <filesystem>

#include "app/CUserPrompts.h"
#include "model/CImportHost.h"

class CCadImportHost : public CImportHost {
public:
    // `parent` owns the boxes (none: application-modal, centred). `splineLibrary` is the spline
    // library's absolute path; empty: libBezal32.so beside the program.
    explicit CCadImportHost(QWidget* parent = nullptr, std::filesystem::path splineLibrary = {})
        : m_parent(parent), m_splineLibrary(std::move(splineLibrary)) {}
    // The boxes through `prompts` (CUserPrompts::ShowErrorBox), which must outlive the host.
    explicit CCadImportHost(CUserPrompts& prompts, std::filesystem::path splineLibrary = {})
        : m_prompts(&prompts), m_splineLibrary(std::move(splineLibrary)) {}

    // A fresh CCadData for each paste, reading SystemClipboard().
    bool ReadCadClipboard(int type, std::vector<std::vector<CPntStr>>& polylines, MessageList& msgs) override;
    // A box titled "Korvane" with the error icon and the single button OK (the prompts' error box).
    void ShowErrorBox(const std::wstring& text) override;

    void SetParent(QWidget* parent) { m_parent = parent; }

private:
    QPointer<QWidget> m_parent;  // may go before the host does
    CUserPrompts* m_prompts = nullptr;
    std::filesystem::path m_splineLibrary;
};
