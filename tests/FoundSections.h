// Documents as users came upon them, built from the samples by the tests that open them in the
// runner and in the window, so that both roads read the same files:
// - a soil name of 50 MB in a 50 KB document: read, drawn and calculated after 14.6 s at 863 MB;
//   one of 200 MB ran out of memory and was refused as "damaged section: std::bad_alloc";
// - an attribute or an element given twice: the first was read, the second dropped without a
//   word, and the section calculated.
#pragma once

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "xfio/xfio.h"

namespace found_sections {

// The soil's name in the sample homogeneous_slope.
inline constexpr std::string_view kSoilName = "name=\"粉质黏土\"";

// The size of data.xml of a document WriteLongSoilName writes.
inline std::size_t LongSoilNameSize(const std::string& homogeneous, std::size_t bytes) {
    return homogeneous.size() - kSoilName.size() + std::string_view("name=\"\"").size() + bytes;
}

// Writes at `path` a document whose data.xml is `homogeneous` (the sample's text) with its soil's
// name `bytes` letters long; the text is packed as it is made, never held whole.
inline bool WriteLongSoilName(const std::string& homogeneous, std::size_t bytes, const std::string& path) {
    const std::size_t at = homogeneous.find(kSoilName);
    if (at == std::string::npos) return false;
    const auto write = [&](std::ostream& os) {
        os << homogeneous.substr(0, at) << "name=\"";
        const std::string letters(1 << 20, 'a');
        for (std::size_t done = 0; done < bytes && os; done += letters.size())
            os.write(letters.data(), static_cast<std::streamsize>(std::min(letters.size(), bytes - done)));
        os << "\"" << homogeneous.substr(at + kSoilName.size());
        return static_cast<bool>(os);
    };
    return xfio::SaveFileEntries(path, {xfio::SaveEntry{"data.xml", write}}).ok;
}

// A sample with one value given twice: `from`, which stands in the sample once, becomes `to`.
struct Repeat {
    const char* label;
    const char* example;  // the sample's name
    const char* from;
    const char* to;
    const char* place;    // how the refusal names what is repeated
};
inline constexpr Repeat kRepeats[] = {
    {"seismicFh given twice, the second 45", "loads_anchor_seismic", "seismicFh=\"0.100000\"",
     "seismicFh=\"0.100000\" seismicFh=\"45\"", "Korvane/Seismic/Info/@seismicFh"},
    {"a soil's fi given twice, the second no number", "homogeneous_slope", "fi=\"18.000\"", "fi=\"18.000\" fi=\"abc\"",
     "Korvane/SoilList/Soil/@fi"},
    {"SliceNum given twice, the second 999", "loads_anchor_seismic", "<SliceNum>30</SliceNum>",
     "<SliceNum>30</SliceNum><SliceNum>999</SliceNum>", "Korvane/Setting/SliceNum"},
};

// `sample` with the repeat made; empty when `from` does not stand in it once.
inline std::string WithRepeat(std::string sample, const Repeat& r) {
    const std::size_t at = sample.find(r.from);
    if (at == std::string::npos || sample.find(r.from, at + 1) != std::string::npos) return {};
    return sample.replace(at, std::string_view(r.from).size(), r.to);
}

}  // namespace found_sections
