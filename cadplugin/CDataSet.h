// What every data set of the picked section does: write its section of the section stream and
// paint itself in the preview. The drawing's record (CDocData) is handed in: it holds the limits
// the indexed sets count by, the preview transform, and the lists an export reports into.
#pragma once

class CArchive;
class Graphics;

namespace harvil {

class CDocData;

class CDataSet {
public:
    virtual ~CDataSet() = default;

    // Writes the set's section of the stream and appends the quoted names of the items it wrote
    // with data to doc.exportedNames, and a line for each polyline it cut to doc.exportWarnings.
    // Only stores: with a loading archive it returns at once and reads nothing.
    virtual void Serialize(CArchive& ar, CDocData& doc) const = 0;
    // Paints the set in the preview's pixels through doc.convert. Changes nothing.
    virtual void Draw(Graphics& g, const CDocData& doc) const = 0;

protected:
    CDataSet() = default;
    CDataSet(const CDataSet&) = default;
    CDataSet& operator=(const CDataSet&) = default;
};

}  // namespace harvil
