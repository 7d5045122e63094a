/*
 * Reads and writes the palette's saved position as a small XML document through a Boost property
 * tree. Reading checks the file's size, parses it through ReadXmlText with size and nesting
 * limits, finds HARVIL with FindChildElement, and fills a scratch PaletteLayout that is copied out
 * only when every attribute parsed. Writing builds a fresh tree and passes its text to AtomicFile
 * as one Open, Write and Commit sequence.
 */
#include "cadplugin/PaletteLayoutFile.h"

#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/XmlText.h"

namespace harvil {

namespace {

namespace pt = boost::property_tree;

bool SameNameNoCase(const std::string& a, const std::string& b) {
    // The four-iterator std::equal also requires equal lengths. The unsigned char cast keeps
    // std::tolower defined for bytes above 127, which are compared one byte at a time.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// The property tree keeps attributes, comments and text under these keys; they are no elements.
bool IsElementName(const std::string& key) { return !key.empty() && key.front() != '<'; }

std::optional<int> ReadInt(const pt::ptree& attributes, const char* name) {
    const auto text = attributes.get_optional<std::string>(name);
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    in.imbue(std::locale::classic());
    int value = 0;
    // Leading and trailing whitespace are allowed but any other leftover fails: " 12 " gives 12,
    // while "12px" and a number too large for int give nothing.
    if (!(in >> value) || !(in >> std::ws).eof()) return std::nullopt;
    return value;
}

}  // namespace

bool FindChildElement(const XmlElement& node, const std::string& name, XmlElement& out) {
    // A node with no content finds nothing. This covers a root left empty when the document has no
    // element at all.
    if (!node.content) return false;
    if (SameNameNoCase(node.name, name)) {
        out = node;
        return true;
    }
    // Only direct children are searched, and the first match wins.
    for (const auto& [key, child] : *node.content)
        if (IsElementName(key) && SameNameNoCase(key, name)) {
            out = {key, &child};
            return true;
        }
    return false;
}

std::filesystem::path PaletteLayoutPath(const std::filesystem::path& folder) { return folder / kPaletteLayoutFileName; }

bool ReadPaletteLayout(const std::filesystem::path& file, PaletteLayout& layout) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // The size is checked before the file is read, so an oversized file is never loaded into
    // memory.
    if (ec || size > kMaxPaletteLayoutFileSize) return false;
    std::string text;
    try {
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return false;
    } catch (const std::exception&) {
        return false;
    }
    // Scanned before it is parsed, as every XML text from outside: a nest of thousands of levels
    // fits within the size, and the parser recurses once per level. Every node takes some bytes
    // of text, so the size bounds the nodes already.
    pt::ptree doc;
    if (!ReadXmlText(text, {kMaxPaletteLayoutFileSize, kMaxXmlNesting}, doc).Ok()) return false;
    // The document element: the first element at the top.
    XmlElement root;
    for (const auto& [key, child] : doc)
        if (IsElementName(key)) {
            root = {key, &child};
            break;
        }
    XmlElement harvil;
    if (!FindChildElement(root, kPaletteLayoutElement, harvil)) return false;
    const pt::ptree* set = nullptr;
    try {
        set = XmlOnlyChild(*harvil.content, "PaletteSet.<xmlattr>");
    } catch (const XmlRepeatedError&) {
        return false;  // two layouts: neither is the one
    }
    if (!set) return false;
    PaletteLayout read;
    read.dock = set->get<std::string>("dock", "");
    if (read.dock != "left" && read.dock != "right" && read.dock != "top" && read.dock != "bottom") return false;
    const auto floating = ReadInt(*set, "floating");
    const auto x = ReadInt(*set, "x"), y = ReadInt(*set, "y");
    const auto width = ReadInt(*set, "width"), height = ReadInt(*set, "height");
    if (!floating || !x || !y || !width || !height) return false;
    // Any nonzero number counts as floating, so "2" does too.
    read.floating = *floating != 0;
    read.x = *x;
    read.y = *y;
    read.width = *width;
    read.height = *height;
    // layout is assigned only here, so every earlier return leaves the caller's value as it was.
    layout = read;
    return true;
}

bool WritePaletteLayout(const std::filesystem::path& file, const PaletteLayout& layout) {
    pt::ptree set;
    set.put("<xmlattr>.dock", layout.dock);
    set.put("<xmlattr>.floating", layout.floating ? 1 : 0);
    set.put("<xmlattr>.x", layout.x);
    set.put("<xmlattr>.y", layout.y);
    set.put("<xmlattr>.width", layout.width);
    set.put("<xmlattr>.height", layout.height);
    pt::ptree doc;
    // The dotted path creates HARVIL with a PaletteSet child, so HARVIL becomes the document
    // element.
    doc.add_child(std::string(kPaletteLayoutElement) + ".PaletteSet", set);
    std::ostringstream text;
    text.imbue(std::locale::classic());
    try {
        pt::write_xml(text, doc, pt::xml_writer_make_settings<std::string>(' ', 2));
    } catch (const std::exception&) {
        return false;
    }
    const std::string bytes = text.str();
    AtomicFile out(file);
    // Each step runs only when the one before it succeeded, so a failed Open or Write never
    // reaches Commit.
    return out.Open() && out.Write(bytes.data(), bytes.size()) && out.Commit();
}

}  // namespace harvil
