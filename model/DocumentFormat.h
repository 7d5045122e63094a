// What the desktop program's documents, the command-line runner and the previous-version reader
// agree on about a .kvan file: the entry that holds the section, the version stamped on its root
// element and the header that stands before the model's sections (model/SectionReader.h reads
// them for the program and the runner alike).
#pragma once

// The newest document version this program writes and reads (the root element's "fileVer").
inline constexpr unsigned kSectionFileVersion = 33;
// The version of a root element without "fileVer".
inline constexpr unsigned kUnversionedSectionFile = 30;
// The container entry holding the section's model tree.
inline constexpr char kSectionDataEntry[] = "data.xml";
// Where the version stands in that tree.
inline constexpr char kSectionFileVerPath[] = "Korvane.<xmlattr>.fileVer";
// The header's element Status, the root's first child: the display and the calculation state,
// and the local time of the save ("%Y-%m-%d/%H:%M:%S", written, never read).
inline constexpr char kSectionDisplayStatusPath[] = "Korvane.Status.<xmlattr>.displayStatus";
inline constexpr char kSectionCalculateStatusPath[] = "Korvane.Status.<xmlattr>.calculateStatus";
inline constexpr char kSectionSaveTimePath[] = "Korvane.Status.<xmlattr>.saveTime";
