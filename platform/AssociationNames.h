// The names of the per-user association of ".kvan" documents with Korvane, in the freedesktop
// form: a shared-mime-info package, a default in mimeapps.list, a desktop file and a document
// icon. The main program's association writer creates these at start-up and Unlinker removes
// them again; both take every name and path from here, so the two cannot drift apart. Header
// only and Qt-free: Unlinker links nothing of the main program.
#pragma once

#include <array>
#include <string_view>

namespace association {

// --- names -------------------------------------------------------------------------------
inline constexpr std::string_view kExtension = ".kvan";
inline constexpr std::string_view kGlob = "*.kvan";                  // the MIME package's glob
inline constexpr std::string_view kMimeType = "application/x-korvane";
inline constexpr std::string_view kDescription = "Korvane Document File";  // the type's comment
inline constexpr std::string_view kProgId = "Korvane.File.30";      // the document type's name
inline constexpr std::string_view kAppName = "Korvane";             // the desktop file's Name
// The desktop file that opens the documents, named for the document type.
inline constexpr std::string_view kDesktopId = "Korvane.File.30.desktop";
// A second name of the document type that a Korvane association can carry; nothing of ours
// writes it now, but removing the association removes it too.
inline constexpr std::string_view kOtherDesktopId = "Korvane.Document.desktop";
// Both ids as they may stand in a mimeapps.list line.
inline constexpr std::array<std::string_view, 2> kDesktopIds = {kDesktopId, kOtherDesktopId};
// The document icon's theme name: the MIME type with "/" as "-", the name desktops look up
// for a type's icon; the desktop file's Icon names it too.
inline constexpr std::string_view kIconName = "application-x-korvane";

// --- below the user's data folder ($XDG_DATA_HOME, see platform/XdgFolders.h) ---------------
inline constexpr std::string_view kMimeFolder = "mime";  // update-mime-database runs on it
inline constexpr std::string_view kMimePackage = "mime/packages/korvane.xml";
// Written by update-mime-database from the package; present while the user's MIME database
// still knows the type.
inline constexpr std::string_view kMimeTypeFile = "mime/application/x-korvane.xml";
inline constexpr std::string_view kDesktopFile = "applications/Korvane.File.30.desktop";
inline constexpr std::string_view kOtherDesktopFile = "applications/Korvane.Document.desktop";
inline constexpr std::string_view kIconFile = "icons/hicolor/48x48/mimetypes/application-x-korvane.png";
inline constexpr int kIconSize = 48;  // pixels, the side of kIconFile's picture
// The older place of a user's mimeapps.list, still read by the desktops.
inline constexpr std::string_view kLegacyMimeAppsList = "applications/mimeapps.list";

// --- below the user's config folder ($XDG_CONFIG_HOME) -----------------------------------
inline constexpr std::string_view kMimeAppsList = "mimeapps.list";
inline constexpr std::string_view kDefaultsSection = "[Default Applications]";

// The program that rebuilds a MIME folder's database from its packages.
inline constexpr std::string_view kUpdateMimeDatabase = "update-mime-database";

}  // namespace association
