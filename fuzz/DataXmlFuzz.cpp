// The document's "data.xml" entry as the document's open reads it: the text parsed into a
// property tree, the whole tree read through the container, then the first paint.
//
// Expected refusals: the XML parser's errors and the tree's errors (a missing list, bad data, a
// coordinate that is not valid), and std::out_of_range from a soil region naming an unknown point.
// An accepted document must keep the container's promises (CheckSection) and reach a fixed
// point: written out and read back, it writes the same text again.
#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "model/CMySlide.h"

namespace {

// Reads `text` into `s`; false when the open refuses it.
bool ReadDocument(const std::string& text, CMySlide& s) {
    ptree tree;
    try {
        std::istringstream in(text);
        boost::property_tree::read_xml(in, tree);
        s.ReadWriteXml(tree, true);
    } catch (const boost::property_tree::ptree_error&) {  // parser, bad path, bad data
        return false;
    } catch (const std::out_of_range&) {
        return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMySlide s;
    if (!ReadDocument(std::string(reinterpret_cast<const char*>(data), size), s)) return 0;
    CheckSection(s);
    DrawSection(s);

    const std::string once = SectionXml(s);
    CMySlide again;
    if (!ReadDocument(once, again)) Finding("a document written by the container is refused on reading");
    CheckSection(again);
    if (SectionXml(again) != once) Finding("a document read back writes other text");
    return 0;
}
