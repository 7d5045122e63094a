// Removal of the per-user association of ".kvan" documents, as the main program writes it
// (names in platform/AssociationNames.h).
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The folders of one user that hold the association.
struct AssociationFolders {
    std::filesystem::path dataHome;    // MIME package and database, desktop files, icon
    std::filesystem::path configHome;  // mimeapps.list
    // The current user's: $XDG_DATA_HOME and $XDG_CONFIG_HOME or their defaults below the home
    // folder, read when called.
    static AssociationFolders OfUser();
};

// The text of a mimeapps.list with `ids` taken out of every "key=id;id;..." line below a section
// header; a line whose list is left empty is dropped. Lines before the first section, comments,
// blank lines, other ids (in their order and spelling) and line ends stay as they are; a line
// that names none of `ids` stays byte for byte.
std::string RemoveDesktopIds(std::string_view text, std::span<const std::string_view> ids);

// Removes the association from `folders`, each item on its own, so one that cannot go keeps
// none of the others: the MIME package (the user's MIME database is then rebuilt, which forgets
// the type), both desktop files, the icon, and both desktop ids from the user's mimeapps.list
// files (the config folder's and the older one below applications/). Never removes a folder,
// never creates one, and touches nothing else: other files and lines stay. Paths outside
// `folders` (the system's) are never looked at.
// Returns the paths of what is left of the association afterwards, in the order above: a file
// that could not be removed, the MIME database's entry of the type when the rebuild could not
// run, a mimeapps.list that still names one of the ids. Empty when nothing is left, which
// includes the case of nothing having been there.
std::vector<std::filesystem::path> UnregisterFileType(const AssociationFolders& folders);
