/*
 * Drives one conversion. ReadPrevText wraps the stream in a PrevText, reads the document header,
 * and then calls each section reader in the text's order on that shared reader, so each one starts
 * where the previous one stopped. WriteXml builds one property tree from the header and every
 * section, and only then replaces the output stream's content.
 */
#include "prevreader/CMySlide.h"

#include <boost/property_tree/xml_parser.hpp>
#include <utility>

#include "model/DocumentFormat.h"
#include "platform/Text.h"
#include "prevreader/PrevText.h"

namespace pxfio {

namespace {
// Characters of the save-time token before the time.
constexpr size_t kSaveTimePrefix = 9;
}  // namespace

bool CMySlide::ReadPrevText(std::istream& stream) {
    PrevText in(stream);
    in.Label();
    in.Read(fileVer);
    in.Label();
    in.Read(displayStatus);
    in.Label();
    in.Read(calculateStatus);
    std::string token;
    in.Read(token);
    // A token of nine characters or fewer gives an empty save time; a 14-character token keeps its
    // last five characters.
    saveTime = token.size() > kSaveTimePrefix ? token.substr(kSaveTimePrefix) : std::string();

    // `&=`, not `&&`: each section reader runs whatever the ones before it found.
    bool ok = m_setting.ReadPrevText(in);
    ok &= m_soil.ReadPrevText(in);
    ok &= m_soilPolygon.ReadPrevText(in);
    ok &= m_ground.ReadPrevText(in);
    ok &= m_water.ReadPrevText(in);
    ok &= m_surface.ReadPrevText(in);
    ok &= m_pntLoad.ReadPrevText(in);
    ok &= m_distLoad.ReadPrevText(in);
    ok &= m_anchor.ReadPrevText(in);
    // Seismic and Convert read only values, so their headers are checked here; a missing header
    // clears ok but still lets later reads run.
    if (in.Header("Seismic:"))
        m_seismic.ReadPrevValues(in);
    else
        ok = false;
    if (in.Header("Convert:"))
        m_convert.ReadPrevValues(in);
    else
        ok = false;
    return ok;
}

bool CMySlide::WriteXml(std::stringstream& out) const {
    ptree tree;
    // The header first, so that fileVer is the root's attribute and Status its first child.
    tree.put(ptree::path_type(kSectionFileVerPath, '.'), FormatA("%u", static_cast<unsigned>(fileVer)));
    XmlPutInt(tree, kSectionDisplayStatusPath, displayStatus);
    XmlPutInt(tree, kSectionCalculateStatusPath, calculateStatus);
    XmlPutString(tree, kSectionSaveTimePath, WideFromGbk(saveTime));
    m_setting.WriteXml(tree);
    m_soil.WriteXml(tree);
    m_soilPolygon.WriteXml(tree);
    m_ground.WriteXml(tree);
    m_water.WriteXml(tree);
    m_surface.WriteXml(tree);
    m_pntLoad.WriteXml(tree);
    m_distLoad.WriteXml(tree);
    m_anchor.WriteXml(tree);
    m_seismic.WriteXml(tree);
    m_convert.WriteXml(tree);

    std::ostringstream text;
    boost::property_tree::write_xml(text, tree,
                                    boost::property_tree::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
    // The stream is replaced only after write_xml has finished. The error state is cleared and
    // both positions are reset, so a caller can read the XML from the start or append after it.
    out.str(std::move(text).str());
    out.clear();
    out.seekg(0);
    out.seekp(0, std::ios::end);
    return true;
}

}  // namespace pxfio
