// How large a section's "data.xml" text will be, counted from its data sets without writing it.
// The commands that bring the CAD host's data in (the pastes and the plug-in's stream,
// CMySlide::ImportPolyline and ImportArchive) count with it, so that a section they leave is
// always one the section reader takes (kMaxSectionXmlNodes, model/SectionReader.h): what would
// go beyond is refused where it comes in, not at the next open.
#pragma once

#include <cstddef>
#include <map>

#include "model/CSoilPntInfo.h"

class CMySlide;

// The nodes (as ScanXml counts them: each element, each attribute and the XML declaration) of
// the section's text as the document's save writes it, header included. Each list entry is
// counted as its writer puts it; what every section writes whatever it holds (the header, the
// settings, the seismic data, the view transform, the scalars of the data sets and the list
// elements themselves) counts as kFixedSectionXmlNodes, which is more than it is. So the count is
// never below the written text's, and above it by less than kFixedSectionXmlNodes. Time linear in
// the number of soil lines and regions, no allocation.
std::size_t SectionXmlNodes(const CMySlide& s);

// The nodes the soil lines will take once the re-basing has made them relative, at the least:
// the entered points as they stay after their consecutive duplicates go, and as many relative
// points (a rebuild of the soil regions only inserts crossings). A lower bound on the count of
// any section holding these lines, cheap before the rebuild: a paste far beyond the bound is
// refused without first splitting a million points at their crossings.
std::size_t SoilLineXmlNodesAtLeast(const std::map<int, CSoilPntInfo>& lines);

// The most relative points (CSoilPntInfo::Points) the soil lines may hold together while their
// own nodes stay within kMaxSectionXmlNodes: what the bound leaves after their elements and
// entered points. The region rebuild stops splitting the lines at their crossings past it, for
// a section beyond it cannot be written; 0 when the entered points alone take the bound.
std::size_t SoilLinePointBudget(const std::map<int, CSoilPntInfo>& lines);

// The nodes every section writes, whatever it holds, with room for more fields: the program
// writes 210 today.
inline constexpr std::size_t kFixedSectionXmlNodes = 400;
