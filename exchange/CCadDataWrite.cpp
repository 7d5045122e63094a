// CCadData's writing side: the direct road of the drawing export.
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <numbers>
#include <cstring>
#include <system_error>
#include <variant>

#include "exchange/CCadData.h"
#include "exchange/DrawingExport.h"
#include "exchange/DxfWriter.h"
#include "platform/AtomicFile.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardFormats.h"
#include "platform/Text.h"

namespace {

// Makes `folder` and every missing folder above it, each readable by the user alone; a folder
// that exists is left as it is. False, with the reason in `error`, when one cannot be made or a
// file stands in its place.
bool MakePrivateFolders(const std::filesystem::path& folder, std::string& error) {
    std::filesystem::path at;
    for (const auto& part : folder) {
        at /= part;
        const int err = ::mkdir(at.c_str(), 0700) == 0 ? 0 : errno;
        if (err == 0 || err == EEXIST) {
            std::error_code ec;
            if (std::filesystem::is_directory(at, ec)) continue;
            error = "cannot make the folder " + at.string() + ": " + std::strerror(ENOTDIR);
            return false;
        }
        error = "cannot make the folder " + at.string() + ": " + std::strerror(err);
        return false;
    }
    return true;
}

// An arc's angles again from its end points. The text gives the points to a millionth of a unit
// but the angles to a millionth of a radian, which on a circle of some tens of metres misses the
// points by more than that; the drawing keeps the points.
void AnglesFromEndPoints(CadEntities& entities) {
    for (CadEntity& e : entities) {
        auto* arc = std::get_if<CadArc>(&e);
        if (!arc || arc->circle) continue;
        auto angle = [&arc](const CadPoint& p, double& out) {
            const double dx = p.x - arc->centre.x, dy = p.y - arc->centre.y;
            if (dx == 0.0 && dy == 0.0) return;  // no direction: the text's angle stands
            double a = std::atan2(dy, dx);
            if (a < 0.0) a += 2.0 * std::numbers::pi;
            out = a;
        };
        angle(arc->start, arc->startAngle);
        angle(arc->end, arc->endAngle);
    }
}

}  // namespace

bool CCadData::WriteCadClipboard(const std::filesystem::path& path, const std::string& entitiesText,
                                 MessageList& msgs, double textHeight) {
    return WriteCadClipboard(SystemClipboard(), path, entitiesText, msgs, textHeight);
}

bool CCadData::WriteCadClipboard(Clipboard& clipboard, const std::filesystem::path& path,
                                 const std::string& entitiesText, MessageList& msgs, double textHeight) {
    auto fail = [&msgs](const std::string& reason) {
        msgs.push_back(Format(kDrawingFileFailed, WideFromUtf8(reason).c_str()));
        return false;
    };
    CadEntities entities;
    if (ReadEntitiesText(entitiesText, entities) != EntitiesTextStatus::Ok)
        return fail("the drawing is not an entities text");
    AnglesFromEndPoints(entities);
    const std::string dxf = WriteDxf(OnLayer(entities), {}, textHeight);

    std::string error;
    if (!MakePrivateFolders(path.parent_path(), error)) return fail(error);
    AtomicFile file(path, 0600);
    if (!file.Open() || !file.Write(dxf.data(), dxf.size()) || !file.Commit()) return fail(file.Error());

    ClipboardContent content;
    content.text = WideFromUtf8(entitiesText);
    content.Add(kDxfMime, std::vector<std::uint8_t>(dxf.begin(), dxf.end()));
    const std::string uris = FileUriList(path);
    content.Add(kUriListMime, std::vector<std::uint8_t>(uris.begin(), uris.end()));
    if (!clipboard.SetContent(content)) {
        msgs.push_back(kDrawingClipboardFailed);
        return false;
    }
    msgs.push_back(kDrawingCopied);
    return true;
}
