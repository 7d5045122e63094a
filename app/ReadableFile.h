// Whether a file can be read as a document now, for the document's open and the soil table's
// import: only a regular file is read. A folder, a FIFO (whose open waits for a writer) or a
// device such as /dev/zero (which never ends) is refused before anything is read.
#pragma once

#include <QString>

// Why a file of this mode cannot be a document ("不是普通文件", or the system's text for a
// folder); empty for a regular file.
QString NotRegularFileReason(unsigned mode);

// Why the file at `path` cannot be read as a document now, or an empty text when it can: a
// regular file that opens for reading. Opened without blocking and closed at once; nothing is
// read.
QString UnreadableFileReason(const QString& path);
