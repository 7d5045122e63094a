// The data page's tree icons, 16 × 16 pixels, drawn here: a closed folder for a group, a blank
// page for an item without data, a page with a red tick for an item that holds data.
#pragma once

#include <QIcon>

namespace harvil {

enum DataPageImage : int {
    kFolderImage = 0,
    kBlankImage = 1,
    kTickImage = 2,
};

// The icon of an image index; an index of no image gives an empty icon.
QIcon DataPageIcon(int image);

}  // namespace harvil
