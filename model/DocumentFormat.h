// What the desktop program's documents and the command-line runner agree on about a .kvan file:
// the entry that holds the section and the version stamped on its root element.
#pragma once

// The newest document version this program writes and reads (the root element's "fileVer").
inline constexpr unsigned kSectionFileVersion = 33;
// The container entry holding the section's model tree.
inline constexpr char kSectionDataEntry[] = "data.xml";
// Where the version stands in that tree.
inline constexpr char kSectionFileVerPath[] = "Korvane.<xmlattr>.fileVer";
