// The previous-version reader on any text: its parser and its XML writer, then the XML read as
// the program's open reads it.
//
// Nothing may escape the reader but running out of memory, and a damaged count must not make it
// run long or allocate much (-timeout and -malloc_limit_mb of scripts/fuzz catch that). A text
// the reader accepts gives XML that the program either refuses in the open's expected ways (the
// tree's errors, std::out_of_range of a region naming an unknown point, a region outline that
// visits a point twice or names more points than the section has, a value given twice, a code
// outside its set, which the open refuses with its field and value) or accepts as a section
// that keeps the container's promises.
#include <boost/property_tree/exceptions.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "model/CMySlide.h"
#include "model/CSoilPolygon.h"
#include "platform/XmlText.h"
#include "prevreader/CMySlide.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    pxfio::CMySlide old;
    if (!old.ReadPrevText(text)) return 0;
    std::stringstream xml;
    old.WriteXml(xml);
    if (xml.str().rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Korvane", 0) != 0)
        Finding("the reader's XML does not begin with the declaration and the root");

    CMySlide s;
    try {
        ptree tree;
        boost::property_tree::read_xml(xml, tree);
        s.ReadWriteXml(tree, true);
    } catch (const boost::property_tree::ptree_error&) {
        return 0;
    } catch (const std::out_of_range&) {
        return 0;
    } catch (const XmlValueError&) {
        return 0;
    } catch (const XmlRepeatedError&) {
        return 0;
    } catch (const RegionOutlineError&) {
        return 0;
    }
    CheckSection(s);
    return 0;
}
