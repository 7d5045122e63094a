#include "cli/SectionFile.h"

#include <boost/property_tree/xml_parser.hpp>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>

#include "xfio/xfio.h"

namespace {

// The whole file, or false with the system's reason.
bool ReadWholeFile(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = path + ": read error";
        return false;
    }
    return true;
}

// A plain entry text begins, after a byte-order mark and blanks, with its XML declaration or root.
bool LooksLikeXml(const std::string& text) {
    size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    return i < text.size() && text[i] == '<';
}

}  // namespace

bool LoadSectionFile(const std::string& path, CMySlide& slide, std::string& error) {
    std::stringstream stream;
    if (!OpenFileXML(path.c_str(), kSectionDataEntry, &stream)) {
        std::string text;
        if (!ReadWholeFile(path, text, error)) return false;
        if (!LooksLikeXml(text)) {
            error = path + ": not a Korvane document (no readable \"data.xml\" entry)";
            return false;
        }
        stream.str(text);
    }
    try {
        stream.seekg(0);
        ptree tree;
        boost::property_tree::read_xml(stream, tree);
        if (!tree.get_child_optional("Korvane")) {
            error = path + ": not a Korvane section (no root element \"Korvane\")";
            return false;
        }
        // A version that is not a number throws (ptree_bad_data) and refuses the file.
        const unsigned fileVer =
            tree.get_child_optional(kSectionFileVerPath) ? tree.get<unsigned>(kSectionFileVerPath) : 0;
        if (fileVer > kSectionFileVersion) {
            error = path + ": 错误！较高版本文件 (fileVer " + std::to_string(fileVer) + ")";
            return false;
        }
        slide.ReadWriteXml(tree, true);
    } catch (const std::exception& e) {
        error = path + ": damaged section: " + e.what();
        return false;
    }
    slide.m_result.Status = CALC_NONE;
    slide.m_displayState = DISP_CALC;
    return true;
}
