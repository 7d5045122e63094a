/*
 * Writes the program's stored defaults (settings, search values, display options, frame drawing)
 * to one settings key and restores built-in values in memory. Each Write function passes a lambda
 * to WriteValues, which opens the key, hands the lambda a KeyWriter, closes the key and reports
 * whether every value was stored. The search values are driven by the kSearchValues table,
 * filtered by mode, with each entry naming either a count or a step member.
 */
#include "model/StoredDefaults.h"

#include <cstdint>

#include "model/CBaseFunc.h"
#include "model/CSetting.h"
#include "model/KorvaneCodes.h"

namespace StoredDefaults {

namespace {

// Writes values into an open key, remembering whether every one was stored. The overload taken
// follows the member's type; the table test checks it against each name's kind.
class KeyWriter {
public:
    // Holds a reference, so the key must outlive the writer; WriteValues keeps both in one scope.
    explicit KeyWriter(const SettingsKey& key) : key_(key) {}
    // `&=` keeps a single failure: later values are still written, but Ok stays false.
    void Put(StoredName n, int v) { ok_ &= key_.SetDword(n.name, static_cast<std::uint32_t>(v)); }
    void Put(StoredName n, bool v) { ok_ &= key_.SetDword(n.name, v ? 1 : 0); }
    void Put(StoredName n, double v) { ok_ &= CBaseFunc().WriteRegDouble(key_, n.name, v); }
    void Put(StoredName n, const std::wstring& v) { ok_ &= key_.SetString(n.name, v); }
    bool Ok() const { return ok_; }

private:
    const SettingsKey& key_;
    bool ok_ = true;
};

// Opens the key, lets `write` put its values, closes the key. False when the key could not be
// opened or any value failed.
template <class Write>
bool WriteValues(Write write) {
    SettingsKey key;
    // Nothing is written when the key can be neither opened nor created.
    if (!OpenKey(key)) return false;
    KeyWriter w(key);
    write(w);
    // The key is closed before the result is read, so Ok reflects the Put calls only.
    key.Close();
    return w.Ok();
}

}  // namespace

bool OpenKey(SettingsKey& key) {
    // Create is tried only when Open fails, so an existing key keeps the values that are not
    // written here.
    return key.Open(kSettingsKeyPath) || key.Create(kSettingsKeyPath);
}

bool WriteSettingDefaults(const CSetting& s) {
    return WriteValues([&](KeyWriter& w) {
        w.Put(PrjName, s.Name);
        w.Put(CalPurpose, s.Purpose);
        w.Put(AnalysisMethod, s.AnalysisMethod);
        w.Put(GetSurface, s.GetSurface);
        w.Put(SurfaceType, s.SurfaceType);
        w.Put(CCalMethod, s.CMethod);
        w.Put(CCalMethodCheck, s.CMethodCheck);
        w.Put(NCalMethod, s.NMethod);
        w.Put(NCalMethodCheck, s.NMethodCheck);
        w.Put(ForceFs, s.Fst);
        w.Put(SliceNum, s.SliceNum);
        w.Put(SetZero, s.SetZero);
        w.Put(SetParallel, s.SetParallel);
    });
}

bool WriteSearchDefaults(int mode, const CCircleSearchInput& v) {
    return WriteValues([&](KeyWriter& w) {
        for (const SearchValue& e : kSearchValues) {
            if (e.mode != mode) continue;  // a given circle has nothing to store
            // An entry with a non-null count member stores that int; otherwise its step member is
            // stored.
            if (e.count) w.Put(e.name, v.*e.count);
            else w.Put(e.name, v.*e.step);
        }
    });
}

bool WriteDisplayDefaults(const DisplayDefaults& v) {
    return WriteValues([&](KeyWriter& w) {
        w.Put(DispMinNum, v.DispMinNum);
        w.Put(DispMaxNum, v.DispMaxNum);
        w.Put(DispMostNum, v.DispMostNum);
        w.Put(DispCenter, v.DispCenter);
        w.Put(DispCenValue, v.DispCenValue);
        w.Put(DispArc, v.DispArc);
        w.Put(DispCenterLine, v.DispCenterLine);
    });
}

bool WriteDrawFrame(bool on) {
    return WriteValues([&](KeyWriter& w) { w.Put(DrawFrame, on); });
}

void ApplyBuiltInSettings(CSetting& s) {
    s.Name = L"工程名称";
    s.Purpose = PURPOSE_FS;
    s.Fst = 1.3;
    s.SurfaceType = SURFACE_CIRCULAR;
    s.AnalysisMethod = STRESS_TOTAL;
    s.SliceNum = 10;
    s.CMethod = CALMETHOD_BISHOP;
    s.CMethodCheck = CALMETHOD_TRF_IMPLICIT;
    s.NMethod = CALMETHOD_TRF_IMPLICIT;
    s.NMethodCheck = CALMETHOD_TRF_EXPLICIT;
    s.GetSurface = SEARCH_GIVEN_CIRCLE;
    // Direction is set here but is not among the values WriteSettingDefaults stores.
    s.Direction = SLIDE_LEFT;
    s.SetZero = true;
    s.SetParallel = true;
}

void ApplyBuiltInSearch(int mode, CCircleSearchInput& v) {
    // A default-built input supplies the built-in values; only the entries for `mode` are reset,
    // and the rest of `v` stays as it was.
    const CCircleSearchInput builtIn;
    for (const SearchValue& e : kSearchValues) {
        if (e.mode != mode) continue;
        if (e.count) v.*e.count = builtIn.*e.count;
        else v.*e.step = builtIn.*e.step;
    }
}

void ApplyBuiltInDisplay(DisplayDefaults& v) { v = DisplayDefaults(); }

}  // namespace StoredDefaults
