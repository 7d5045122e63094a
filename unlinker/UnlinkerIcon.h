// The tool's own icon: a document page whose chain link is broken.
#pragma once

#include <QIcon>

// Painted at the usual sizes of window, task-bar and about-box icons.
QIcon UnlinkerIcon();
