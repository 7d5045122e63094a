/*
 * Gives the fuzz targets a per-process work folder and ways to turn a section into comparable
 * forms (XML text, undo-file bytes, a count of drawing calls), plus checks that walk the model's
 * data and call Finding on any broken promise. FuzzInit must run first: it makes the folder once,
 * registers its removal at exit and points the settings store into it. SectionRecords writes its
 * work file inside that folder. Finding never returns, so each check can go on to use what it has
 * just tested.
 */
#include "fuzz/FuzzSupport.h"

#include <stdlib.h>
#include <unistd.h>

#include <boost/property_tree/xml_parser.hpp>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "model/CMySlide.h"
#include "model/SectionReader.h"
#include "model/SectionSize.h"
#include "platform/RecordingGraphics.h"
#include "platform/SettingsStore.h"

namespace {

// A function-local static holding the folder's name; it stays empty until FuzzInit succeeds, and
// that emptiness is what lets FuzzInit run only once.
std::string& Folder() {
    static std::string folder;
    return folder;
}

void RemoveFolder() {
    // The error_code overload of remove_all keeps a failed removal at exit from throwing.
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
}

}  // namespace

void FuzzInit() {
    if (!Folder().empty()) return;
    // In memory where the system offers it: the targets write their work files at every input,
    // and on a disk that costs more than the input's own work.
    const std::filesystem::path base = access("/dev/shm", W_OK) == 0 ? std::filesystem::path("/dev/shm")
                                                                     : std::filesystem::temp_directory_path();
    // mkdtemp replaces the trailing six X characters in place, so the string's own buffer is
    // passed and then holds the real name.
    std::string folder = (base / "korvane-fuzz-XXXXXX").string();
    if (!mkdtemp(folder.data())) Finding("cannot make the private folder " + folder);
    Folder() = folder;
    // Registered only after the name is stored, so RemoveFolder removes the folder that was
    // actually made.
    std::atexit(RemoveFolder);
    SettingsStore::Instance().SetFolder(std::filesystem::path(folder) / "settings");
}

const std::string& FuzzFolder() { return Folder(); }

void Finding(const std::string& what) {
    std::fprintf(stderr, "==korvane-fuzz== FINDING: %s\n", what.c_str());
    std::fflush(stderr);
    abort();
}

std::string SectionXml(CMySlide& s) {
    ptree tree;
    // False selects the writing direction; the open passes true to read.
    s.ReadWriteXml(tree, false);
    std::ostringstream out;
    boost::property_tree::write_xml(out, tree);
    return out.str();
}

std::vector<uint8_t> SectionRecords(CMySlide& s) {
    CArchiveFile file;
    // Every call uses the same work file, and its bytes are read back before the next call can
    // write it.
    if (!file.Open(FuzzFolder() + "/records.tmp", CArchiveFile::createReadWrite))
        Finding("cannot open the records work file");
    constexpr int kEveryDataSet = 0x3FF;
    s.ReadWriteUndo(file, kEveryDataSet, 0, false);
    std::vector<uint8_t> bytes(file.GetLength());
    // Rewinds after writing so the read starts at the records' first byte; the empty check skips a
    // read of zero bytes.
    file.Seek(0);
    if (!bytes.empty() && file.Read(bytes.data(), bytes.size()) != bytes.size()) Finding("short read of the records");
    return bytes;
}

size_t DrawSection(CMySlide& s) {
    RecordingGraphics g;
    s.Draw(g);
    return g.Calls().size();
}

namespace {

bool Finite(const CPntStr& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void CheckFinite(const std::vector<CPntStr>& points, const char* what) {
    for (const CPntStr& p : points)
        if (!Finite(p)) Finding(std::string(what) + " holds a coordinate that is not finite");
}

// Twice the signed area of a closed ring (first point repeated at the end).
double SignedArea2(const std::vector<CPntStr>& ring) {
    // Shoelace sum: for the ring (0,0),(1,0),(0,1),(0,0) the terms are 0, 1 and 0, giving 1, which
    // is positive for a counter-clockwise ring of area 0.5.
    double a = 0.0;
    for (size_t i = 1; i < ring.size(); ++i) a += ring[i - 1].x * ring[i].y - ring[i].x * ring[i - 1].y;
    return a;
}

}  // namespace

void CheckSection(const CMySlide& s) {
    for (const std::wstring& line : s.m_messages.Copy())
        if (line.rfind(L">>", 0) != 0) Finding("an output line does not begin with >>");

    const CGroundData& g = s.m_ground;
    // For example, 2 surface points must come with 5 outline points, and an outline needs at least
    // one surface point.
    if (!g.OutlinePoints.empty() && (g.Points.empty() || g.OutlinePoints.size() != g.Points.size() + 3))
        Finding("the outline holds " + std::to_string(g.OutlinePoints.size()) + " points for " +
                std::to_string(g.Points.size()) + " surface points");

    const CSoilPolygon& sp = s.m_soilPolygon;
    for (size_t i = 0; i < sp.m_polygons.size(); ++i) {
        const CPolygonInfo& r = sp.m_polygons[i];
        if (r.id != int(i)) Finding("region " + std::to_string(i) + " has id " + std::to_string(r.id));
        if (r.points.size() != r.PointId.size()) Finding("region points and point ids differ in number");
        for (size_t k = 0; k < r.PointId.size(); ++k) {
            const auto p = sp.m_points.find(r.PointId[k]);
            if (p == sp.m_points.end()) Finding("a region names a point that does not exist");
            // Only x is compared; two NaNs count as equal because NaN never compares equal to
            // itself.
            if (p->second.point.x != r.points[k].x && !(std::isnan(p->second.point.x) && std::isnan(r.points[k].x)))
                Finding("a region's points differ from its work points");
        }
        // A hole must name an existing region other than the region itself.
        for (int h : r.InnerPolygonId)
            if (h < 0 || size_t(h) >= sp.m_polygons.size() || h == int(i))
                Finding("a region's hole names no other region");
    }
}

void CheckImportedSection(const CMySlide& s) {
    CheckSection(s);
    if (!s.HasValidCoordinates()) Finding("the section holds a coordinate that is not valid");

    const std::vector<CPntStr>& o = s.m_ground.OriginPoints;
    for (size_t k = 1; k < o.size(); ++k)
        if (o[k].x < o[k - 1].x) Finding("the entered slope surface runs backwards in x");

    CheckFinite(s.m_ground.Points, "the relative slope surface");
    CheckFinite(s.m_ground.OutlinePoints, "the outline");
    CheckFinite(s.m_water.Points, "the relative water table");
    for (const auto& [key, line] : s.m_soil.SoilPntLists) CheckFinite(line.Points, "a relative soil line");
    for (const CPolygonInfo& r : s.m_soilPolygon.m_polygons) {
        CheckFinite(r.points, "a soil region");
        // A closed triangle repeats its first point at the end, so a closed ring needs 4 stored
        // points.
        if (r.points.size() < 4 || r.points.front().x != r.points.back().x || r.points.front().y != r.points.back().y)
            Finding("a soil region is not a closed ring of three points or more");
        // The negated test also fails a zero area and a NaN sum.
        if (!(SignedArea2(r.points) > 0.0)) Finding("a soil region does not run counter-clockwise");
    }
    if (SectionXmlNodes(s) > kMaxSectionXmlNodes) Finding("an import left a section too large for a document");
}

bool IsRefusalLine(const std::wstring& line) {
    // Compares the line with the format's text before its first '%', so numbers filled in later do
    // not matter; a format without '%' is compared whole, since substr with npos takes everything.
    auto startsAs = [&line](const wchar_t* format) {
        const std::wstring f(format);
        return line.starts_with(f.substr(0, f.find(L'%')));
    };
    return IsImportRefusal(line) || startsAs(CMySlide::kTooManyPastedPointsLine) ||
           startsAs(CMySlide::kImportTooLargeLine) || startsAs(CMySlide::kImportTooLargeAtLeastLine);
}
