// The palette layout file "KorvanePosition.xml" in the host's roamable folder: an XML document
// whose element "HARVIL" holds where the palette set stood when the last drawing closed, written
// as <PaletteSet dock="left" floating="0" x="0" y="0" width="288" height="600"/>. The element is
// looked for as the document element or one of its children (FindChildElement), its name compared
// ignoring case; a save always writes a fresh document with "HARVIL" as its root.
#pragma once

#include <boost/property_tree/ptree.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace harvil {

inline constexpr const char* kPaletteLayoutFileName = "KorvanePosition.xml";
inline constexpr const char* kPaletteLayoutElement = "HARVIL";
// A layout file is a few hundred bytes; anything much larger is not ours and is not parsed.
inline constexpr std::uintmax_t kMaxPaletteLayoutFileSize = 16 * 1024;

// An XML element: its name and its attributes and children as the property tree holds them.
struct XmlElement {
    std::string name;
    const boost::property_tree::ptree* content = nullptr;
};

// `node` itself when its name equals `name` ignoring case, else its first child element of that
// name. False, with `out` unchanged, when neither.
bool FindChildElement(const XmlElement& node, const std::string& name, XmlElement& out);

// Where the palette set stands.
struct PaletteLayout {
    std::string dock = "left";  // "left", "right", "top", "bottom": the edge it is docked at
    bool floating = false;
    int x = 0, y = 0, width = 0, height = 0;  // a floating set's frame; a docked set's size
    bool operator==(const PaletteLayout&) const = default;
};

// The layout file in `folder`.
std::filesystem::path PaletteLayoutPath(const std::filesystem::path& folder);

// Reads the layout from the file's "HARVIL" element. False, with `layout` unchanged, for a
// missing, oversized or unparsable file, one the XML reading refuses (platform/XmlText.h: a
// document type, elements nested deeper than kMaxXmlNesting, an attribute given twice), a file
// without the element, or an element without one readable <PaletteSet> (given twice, an unknown
// dock side, a number that is not one).
bool ReadPaletteLayout(const std::filesystem::path& file, PaletteLayout& layout);

// Replaces the file with a fresh document holding the layout. False when it cannot be written;
// the old file then stays as it was.
bool WritePaletteLayout(const std::filesystem::path& file, const PaletteLayout& layout);

}  // namespace harvil
