#include "cli/SectionFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "model/SectionReader.h"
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
            error = path + ": not a Korvane document (no readable \"" + kSectionDataEntry + "\" entry)";
            return false;
        }
        stream.str(text);
    }
    stream.seekg(0);
    const SectionReadResult read = ReadSectionXml(stream, slide);
    if (!read.Ok()) {
        error = path + ": " + read.reason;
        return false;
    }
    // The runner calculates anew: whatever state the file was saved in.
    slide.m_result.Status = CALC_NONE;
    slide.m_displayState = DISP_CALC;
    return true;
}
