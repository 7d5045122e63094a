/*
 * Runs XmlPieces over the text piece by piece, summing nodes, keeping the deepest start-tag level,
 * and noting the first element name and first document type until the reading ends or is refused.
 */
#include "platform/XmlNesting.h"

#include <algorithm>

#include "platform/XmlPieces.h"

namespace {

// Reads as the parser does until it ends, refuses, or (stopAtFirstElement) has read the first
// element's name.
XmlScan Scan(std::string_view text, bool stopAtFirstElement) {
    XmlPieces pieces(text);
    XmlScan scan;
    for (;;) {
        const XmlPieces::Piece piece = pieces.Next();
        // Added before the end check, so nodes a refused piece had begun still count.
        scan.nodes += pieces.Nodes();
        scan.nesting = std::max(scan.nesting, pieces.Level());
        if (scan.firstElement.empty() && !pieces.Name().empty()) {
            scan.firstElement = pieces.Name();
            // An early stop leaves complete false and end 0.
            if (stopAtFirstElement) return scan;
        }
        if (pieces.IsDocType() && !scan.docType) {
            scan.docType = true;
            // Counts newlines before the markup's '<', so a declaration on the first line gives 1.
            scan.docTypeLine = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + pieces.Start(), '\n'));
        }
        if (piece == XmlPieces::Piece::End || piece == XmlPieces::Piece::Refused) {
            scan.complete = piece == XmlPieces::Piece::End;
            scan.end = pieces.Position();
            return scan;
        }
    }
}

}  // namespace

XmlScan ScanXml(std::string_view text) { return Scan(text, false); }

std::string_view FirstXmlElement(std::string_view text) { return Scan(text, true).firstElement; }
