// One old document, read from its text and written as the program's current document XML.
//
// The reader's own container: it carries the name of the program's model container but holds
// only what an old text has, in the reader's own types, and builds nothing of the program's
// model. A new one holds the start values of its members; one is made for each conversion.
#pragma once

#include <cstdint>
#include <istream>
#include <sstream>
#include <string>

#include "prevreader/CAnchorData.h"
#include "prevreader/CConvert.h"
#include "prevreader/CDistLoadData.h"
#include "prevreader/CGroundData.h"
#include "prevreader/CPntLoadData.h"
#include "prevreader/CSeismicData.h"
#include "prevreader/CSetting.h"
#include "prevreader/CSoilData.h"
#include "prevreader/CSoilPolygon.h"
#include "prevreader/CSurfaceData.h"
#include "prevreader/CWaterData.h"

namespace pxfio {

class CMySlide {
public:
    virtual ~CMySlide() = default;

    // Reads the whole text from the stream's current position: the document header (a label and
    // fileVer, a label and displayStatus, a label and calculateStatus, and the save-time token,
    // whose first nine characters are a prefix), then the sections in their fixed order:
    // "Setting:", "SoilList:" and "SoilPntList:", "SoilPolygonPnt:" and "SoilPolygon:",
    // "Ground:", "Water:", "Surface:", "PntLoad:", "DistLoad:", "Anchor:", "Seismic:" with its three
    // values and "Convert:" with its twelve; anything after those is ignored. Every section reader
    // runs even when one before it failed. True when every header stood where it belongs, every
    // name converted and every region's point keys were found; then the members hold the
    // document. The stream is read in the classic locale, as bytes: no line ends or characters
    // are converted but the names.
    bool ReadPrevText(std::istream& in);

    // Replaces the content of `out` with the document XML of this container (UTF-8, declared
    // "utf-8", one tab per level), as the program's save writes its "data.xml": the root Korvane
    // with fileVer, the element Status with displayStatus, calculateStatus and saveTime, then the
    // sections in the save's order. The header's values are the old text's, judged by nobody
    // here (the program applies its version rules); the save time is converted from GBK, a byte
    // that is not GBK becoming '?'. `out` is left with its error state cleared, read position at
    // the XML declaration and write position at the end; it is changed only once the whole text
    // has been made, so an exception on the way leaves it as it was. True.
    bool WriteXml(std::stringstream& out) const;

    uint32_t fileVer = 0;
    int displayStatus = 0;
    int calculateStatus = 0;
    std::string saveTime;  // the old text's bytes (GBK)

    CConvert m_convert;
    CSetting m_setting;
    CGroundData m_ground;
    CSoilData m_soil;
    CSoilPolygon m_soilPolygon;
    CWaterData m_water;
    CSeismicData m_seismic;
    CDistLoadData m_distLoad;
    CPntLoadData m_pntLoad;
    CSurfaceData m_surface;
    CAnchorData m_anchor;
};

}  // namespace pxfio
