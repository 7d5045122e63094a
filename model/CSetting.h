// Project settings of one section: calculation target, slip-surface type and search mode,
// stress method, main and check methods, design factor of safety, sliding direction, slice count
// and the two switches of the transfer-coefficient solver.
//
// A new section starts with the built-in defaults below, then takes the user's stored defaults
// (LoadRegistry), then the container picks the current method pair (SelectMethods). Opening a
// document replaces every member from its "Korvane.Setting" section; undo replaces every member
// from a snapshot. Nothing here checks ranges: the analysis refuses main methods other than 1, 2,
// 4 and 8 itself.
#pragma once

#include <cstdint>
#include <string>

#include "model/PersistKit.h"

class CSetting {
public:
    virtual ~CSetting() = default;

    // Reads the user's defaults from the settings key, in a fixed order; each value that is
    // missing or unusable keeps the member's current value, which is then stored under its name.
    // Nothing is reported; when the key can be neither opened nor created the members stay.
    void LoadRegistry();
    // Method and MethodCheck from the pair stored for the current SurfaceType (non-zero: the
    // polyline pair). Applied by the container after LoadRegistry and by the settings dialog on
    // OK; reading a document, undo and the analysis use the stored pair as it stands.
    void SelectMethods();

    // Always true; missing or malformed keys take their read defaults.
    bool ReadWriteXml(ptree& tree, bool bLoad);
    // Undo record of every member. Loading throws CArchiveException on a short record and then
    // changes nothing.
    void StoreSnapshot(CArchiveFile& file, uint64_t position) const;
    void LoadSnapshot(CArchiveFile& file, uint64_t position);

    std::wstring Name = L"某工程A剖面";  // project name
    int Purpose = 0;         // 0 factor of safety Fs, 1 residual sliding thrust F for Fst
    int SurfaceType = 0;     // 0 circular, 1 given polyline
    int AnalysisMethod = 0;  // 0 total stress, 1 effective stress (pore pressure from the water)
    int GetSurface = 0;      // circles: 0 given centre and radius, 1 centre range, 2 entry and
                             // exit ranges, 3 fully automatic
    int CMethod = 2;         // main method for circles, one CalMethod bit (1, 2, 4 or 8)
    int CMethodCheck = 106;  // check methods for circles: 0x6A Bishop, implicit transfer
                             // coefficient, Spencer, Morgenstern-Price
    int NMethod = 8;         // main method for polylines
    int NMethodCheck = 104;  // check methods for polylines: 0x68 implicit transfer coefficient,
                             // Spencer, Morgenstern-Price
    int Method = 2;          // main method of the current SurfaceType (SelectMethods)
    int MethodCheck = 106;   // check methods of the current SurfaceType (SelectMethods)
    double Fst = 1.3;        // design factor of safety for Purpose 1
    int Direction = 0;       // sliding direction: 0 to the left, 1 to the right; set by re-basing
    int SliceNum = 30;       // slices per slip surface
    bool SetZero = true;     // transfer coefficient: a negative thrust of an inner slice counts 0
    bool SetParallel = true; // transfer coefficient: horizontal seismic force parallel to the
                             // slice base (false: horizontal)
};
