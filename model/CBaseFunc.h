// Stateless 2-D geometry helpers of the section model. Every model class, the document and the
// view hold one by value; other callers create one on the stack. All operations are reentrant:
// the calculation's pool threads call them concurrently on their own copies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/CPntStr.h"

class CScanArcInfo;
class SettingsKey;

class CBaseFunc {
public:
    virtual ~CBaseFunc() = default;

    // Input polylines are read-only (const references; GetSubPolyline takes a copy so that its
    // output may be its own input).
    // ---- points, segments and polylines ----------------------------------------------
    // Tolerances are those of each operation: 5e-4 point equality, 1e-4 chainage equality,
    // 1e-5 coordinate comparisons, 1e-8 dead band of cross and dot products.
    double Cross(const CPntStr& p, const CPntStr& q, const CPntStr& r) const;
    int CompareEps(double a, double b) const;
    int DotSign(const CPntStr& p, const CPntStr& q, const CPntStr& r) const;
    double GetDistance(const CPntStr& a, const CPntStr& b) const;
    double GetPointSegmentDistance(const CPntStr& p, const CPntStr& a, const CPntStr& b) const;
    bool IntersectSegments(std::vector<CPntStr>& out, const CPntStr& a1, const CPntStr& a2,
                           const CPntStr& b1, const CPntStr& b2) const;
    bool IntersectPolylines(const std::vector<CPntStr>& a, const std::vector<CPntStr>& b,
                            std::vector<CPntStr>& out) const;
    bool ExtendEnds(std::vector<ChainagePnt>& list, double d) const;
    bool SplitAtCrossings(std::vector<CPntStr>& a, std::vector<CPntStr>& b) const;
    bool SplitAtSelfCrossings(std::vector<CPntStr>& pl) const;
    bool GetYAtX(const std::vector<CPntStr>& pl, double x, double* y) const;
    bool GetLastYAtX(const std::vector<CPntStr>& pl, double x, double* y) const;
    bool GetNearestYAtX(const std::vector<CPntStr>& pl, double x, double yRef, double* y) const;
    bool GetNearestXAtY(const std::vector<CPntStr>& pl, double y, double xRef, double* x) const;
    bool GetSubPolyline(std::vector<CPntStr> pl, std::vector<CPntStr>& out, CPntStr from,
                        CPntStr to) const;
    bool ClipPolylineX(std::vector<CPntStr>& pl, bool extend, double xLeft, double xRight) const;

    // ---- circles and slip arcs (model/CBaseFuncArc.cpp) -----------------------------

    // ---- registry and text helpers (model/CBaseFuncReg.cpp) -------------------------
    // Read-or-create of one user default in an open settings key: when the stored value is usable
    // it replaces *value; otherwise *value keeps the caller's default, which is written under that
    // name, so that the key always shows every setting. Nothing is reported; a failed write is
    // ignored.
    // A double is stored as text. A missing value, one of another type, an empty text or one of
    // more than 259 UTF-16 units is replaced by the default written as "%.3f"; any other text is
    // read as far as the number conversion reads it, without the process locale ("2.5" gives 2.5,
    // "1,5" gives 1.0, "abc" gives 0.0) and without a range check: the consumers guard their own.
    void ReadRegDouble(const SettingsKey& key, const wchar_t* name, double* value) const;
    // A DWORD: a missing value, or one of another type, is replaced by the default. Switches are
    // stored as 0 or 1 and any non-zero value reads as on.
    void ReadRegDword(const SettingsKey& key, const wchar_t* name, std::uint32_t* value) const;
    // Stores a double as "%.3f" text (so a stored default is rounded to 0.001).
    void WriteRegDouble(const SettingsKey& key, const wchar_t* name, double value) const;
    // UTF-8 bytes of the text up to its first zero character.
    std::string WideToUtf8(const std::wstring& s) const;
};
