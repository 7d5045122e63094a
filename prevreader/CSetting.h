// Project settings of an old document: the project name and the calculation options, passed
// through as the old text holds them.
//
// Text: "Setting:", the rest of that line skipped, then the name line, whose first five
// characters are a prefix and whose rest (blanks kept, the line feed and a CR before it dropped)
// is the name in GBK; then thirteen label and value pairs in the order of the members below.
#pragma once

#include <cstdint>
#include <string>

#include "model/PersistKit.h"
#include "prevreader/PrevText.h"

namespace pxfio {

class CSetting {
public:
    virtual ~CSetting() = default;

    // False when the header does not match (only it is consumed then). A name line shorter than
    // its prefix, or a name that is not GBK, fails the text.
    bool ReadPrevText(PrevText& in);
    // "Korvane.Setting" as the program writes it, without SetZero and SetParallel, which the old
    // format does not have (the program reads both as true when they are missing).
    void WriteXml(ptree& tree) const;

    std::wstring Name;
    uint32_t Purpose = 0;
    uint32_t SurfaceType = 0;
    uint32_t GetSurface = 0;
    uint32_t AnalysisMethod = 0;
    uint32_t Direction = 0;
    double Fst = 0.0;
    int SliceNum = 0;
    uint32_t CMethod = 0;
    uint32_t CMethodCheck = 0;
    uint32_t NMethod = 0;
    uint32_t NMethodCheck = 0;
    uint32_t Method = 0;
    uint32_t MethodCheck = 0;
};

}  // namespace pxfio
