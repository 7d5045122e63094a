// Project settings of one section: calculation target, slip-surface type and search mode,
// stress method, main and check methods, design factor of safety, sliding direction, slice count
// and the two switches of the transfer-coefficient solver.
//
// A new section starts with the built-in defaults below, then takes the user's stored defaults
// (LoadRegistry), then the container picks the current method pair (SelectMethods,
// TakeOfferedMethods). Opening a document replaces every member from its "Korvane.Setting"
// section, and the section reader then settles the methods that run (TakeOfferedMethods); undo
// replaces every member from a snapshot. Every coded member holds a value of its set (model/KorvaneCodes.h), and Fst and
// SliceNum lie within the settings dialog's ranges (model/SectionLimits.h): a document with
// another value is refused when it is read, and the stored defaults keep the first code of their
// kind, or the built-in Fst and SliceNum, in place of one. Nothing else checks ranges: the
// analysis refuses main methods other than 1, 2, 4 and 8 itself.
//
// Which methods a surface type and purpose allow (MainMethods and the check-method masks) is
// decided here once, for the settings dialog and the command-line runner alike.
#pragma once

#include <cstdint>
#include <string>

#include "model/PersistKit.h"

class CSetting {
public:
    virtual ~CSetting() = default;

    // Reads the user's defaults from the settings key, in a fixed order; each value that is
    // missing or unusable keeps the member's current value, which is then stored under its name.
    // A code outside its set takes the first of its kind, an Fst or SliceNum outside its range
    // keeps the member's value (the store keeps what it holds): a new section never holds what
    // its own file could not be read back with. Nothing is reported; when the key can be neither
    // opened nor created the members stay.
    void LoadRegistry();
    // Method and MethodCheck from the pair stored for the current SurfaceType (non-zero: the
    // polyline pair). Applied by the container after LoadRegistry and by the settings dialog on
    // OK; undo and the analysis use the stored pair as it stands, and reading a document
    // decides it with TakeOfferedMethods.
    void SelectMethods();
    // Settles which methods run, for every road alike (the window's 计算, the runner, the
    // report, the info tree, the settings dialog): Method and MethodCheck stay where they are a
    // pair the surface type and purpose offer (OffersPair), as they are what the window ran and
    // shows; otherwise the pair stored for the surface type takes their place, its main method
    // made one that is offered (OfferedMainMethod) and its check methods stripped of those the
    // surface type cannot check. Either way that pair of the surface type (CMethod and
    // CMethodCheck for circles, NMethod and NMethodCheck for a polyline) is then the same as
    // Method and MethodCheck, so SelectMethods and the settings dialog give what runs. Returns
    // the output line saying what was replaced and what runs instead (">>注意：文档中的主要计算
    // 方法（简化BISHOP法）…"), empty when Method and MethodCheck stayed.
    std::wstring TakeOfferedMethods();

    // ---- which methods apply ----------------------------------------------------------------
    // The main methods offered for a surface type and purpose, as a CalMethod mask: all four
    // (Swedish, simplified Bishop, both transfer-coefficient forms) for a circular surface and
    // the factor of safety; only the transfer-coefficient forms for a residual thrust or a
    // polyline surface, the only forms that compute those.
    static int MainMethods(int surfaceType, int purpose);
    // The main method a stored `method` stands for among those offered: itself when offered,
    // else the simplified Bishop method where all four are offered, else the implicit form.
    static int OfferedMainMethod(int surfaceType, int purpose, int method);
    // The check methods that can be chosen (mask): both transfer-coefficient forms for a residual
    // thrust; all but the Swedish and Bishop methods (which need circles) for a polyline; all
    // seven for circles and the factor of safety.
    static int OfferedCheckMethods(int surfaceType, int purpose);
    // The bits a surface type's check mask keeps: a polyline's never holds the Swedish or Bishop
    // bit; a circle's holds all seven, the ones not offered for a residual thrust included, so
    // that a check method survives a passage through that mode.
    static int KeptCheckMethods(int surfaceType);
    // Every check-method bit.
    static constexpr int kAllCheckMethods = 0x7F;
    // Whether the surface type and purpose offer `method` as the main method and every method
    // of `checks` as a check (KeptCheckMethods). Bits beyond kAllCheckMethods stand for no
    // method: nothing runs or shows them, and they are not judged.
    static bool OffersPair(int surfaceType, int purpose, int method, int checks);

    // Missing keys take their read defaults. A value that is no number, a code outside its set,
    // or an Fst or SliceNum outside the settings dialog's range (model/SectionLimits.h) throws
    // XmlValueError (model/PersistKit.h); the members are then partly read.
    void ReadWriteXml(ptree& tree, bool bLoad);
    // Undo record of every member. Loading throws CArchiveException on a short record and then
    // changes nothing.
    void StoreSnapshot(CArchiveFile& file, uint64_t position) const;
    void LoadSnapshot(CArchiveFile& file, uint64_t position);

    std::wstring Name = L"某工程A剖面";  // project name
    CalcPurpose Purpose = PURPOSE_FS;             // factor of safety Fs, or residual thrust F for Fst
    SlipSurfaceType SurfaceType = SURFACE_CIRCULAR;  // circular, or a given polyline
    StressMethod AnalysisMethod = STRESS_TOTAL;      // total, or effective (pore pressure from the water)
    CircleSearchMode GetSurface = SEARCH_GIVEN_CIRCLE;  // how a circular surface is searched
    int CMethod = 2;         // main method for circles, one CalMethod bit (1, 2, 4 or 8)
    int CMethodCheck = 106;  // check methods for circles: 0x6A Bishop, implicit transfer
                             // coefficient, Spencer, Morgenstern-Price
    int NMethod = 8;         // main method for polylines
    int NMethodCheck = 104;  // check methods for polylines: 0x68 implicit transfer coefficient,
                             // Spencer, Morgenstern-Price
    int Method = 2;          // main method of the current SurfaceType (SelectMethods)
    int MethodCheck = 106;   // check methods of the current SurfaceType (SelectMethods)
    double Fst = 1.3;        // design factor of safety for Purpose 1
    SlideDirection Direction = SLIDE_LEFT;  // set by re-basing the slope surface
    int SliceNum = 30;       // slices per slip surface
    bool SetZero = true;     // transfer coefficient: a negative thrust of an inner slice counts 0
    bool SetParallel = true; // transfer coefficient: horizontal seismic force parallel to the
                             // slice base (false: horizontal)

};
