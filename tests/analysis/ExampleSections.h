// The sample sections of examples/ for the engine's tests, as their documents hold them.
#pragma once

#include <fstream>
#include <string>

#include "model/CMySlide.h"
#include "model/SectionReader.h"

// Reads the sample section `name` (examples/NAME.xml) into `s` with the program's reader; false
// when it cannot be read or is refused.
inline bool ReadExample(const std::string& name, CMySlide& s) {
    std::ifstream in(std::string(KORVANE_EXAMPLES_SOURCE_DIR) + "/" + name + ".xml", std::ios::binary);
    return in && ReadSectionXml(in, s).Ok();
}
