#include "model/CSetting.h"

#include <iterator>
#include <type_traits>

#include "model/CBaseFunc.h"
#include "model/KorvaneCodes.h"
#include "model/SectionLimits.h"
#include "model/StoredDefaults.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"

namespace {

// The stored name was read into a buffer of 260 UTF-16 units, terminator included.
constexpr size_t kMaxNameUnits = 259;

// Read defaults of a settings section. They differ from a new section's built-in defaults where
// older documents relied on them: a section without "SliceNum" had 10 slices, and one without
// "Method" or "MethodCheck" the implicit transfer-coefficient method (8).
const wchar_t* const kReadName = L"某工程A剖面";
constexpr int kReadSliceNum = 10;
constexpr int kReadMethod = 8;
constexpr int kReadMethodCheck = 8;
constexpr double kReadFst = 1.3;
static_assert(SectionLimits::kSliceNum.Has(kReadSliceNum) && SectionLimits::kFst.Has(kReadFst));

// The methods by bit (CalMethod), named as the run's output lines name them.
constexpr const wchar_t* kSettingMethodNames[] = {L"瑞典条分法", L"简化BISHOP法", L"传递系数法显式解",
                                                  L"传递系数法隐式解", L"工程师团法", L"Spencer法",
                                                  L"Morgenstern-Price法"};
static_assert(std::size(kSettingMethodNames) == 7 && CSetting::kAllCheckMethods == 0x7F);

// A main method by name; a code of no main method by its number.
std::wstring SettingMainMethodName(int method) {
    for (int bit = 0; bit < 4; ++bit)
        if (method == 1 << bit) return kSettingMethodNames[bit];
    return Format(L"代码%d", method);
}

// The methods of a mask, "、" between them; "无" for none.
std::wstring SettingMethodList(int mask) {
    std::wstring text;
    for (int bit = 0; bit < 7; ++bit) {
        if (!(mask & (1 << bit))) continue;
        if (!text.empty()) text += L"、";
        text += kSettingMethodNames[bit];
    }
    return text.empty() ? L"无" : text;
}

// A switch is stored as 0 or 1; any non-zero value reads as on.
void ReadDwordSwitch(const CBaseFunc& bf, const SettingsKey& key, const wchar_t* name, bool& member) {
    std::uint32_t v = member ? 1 : 0;
    bf.ReadRegDword(key, name, &v);
    member = v != 0;
}

}  // namespace

void CSetting::LoadRegistry() {
    namespace sd = StoredDefaults;
    SettingsKey key;
    if (!sd::OpenKey(key)) return;
    const CBaseFunc bf;

    const SettingsValue name = key.Query(sd::PrjName.name);
    if (name.type == SettingsType::String && !name.text.empty() &&
        Utf16FromWide(name.text).size() <= kMaxNameUnits) {
        Name = name.text;
    } else {
        key.SetString(sd::PrjName.name, Name);
    }
    // The codes: a stored value outside its set takes the first code of its kind, so a new
    // section never holds a code that its own file could not be read back with.
    auto readCode = [&](const wchar_t* name, auto& member, const auto& set) {
        int v = static_cast<int>(member);
        bf.ReadRegDword(key, name, &v);
        member = set.Has(v) ? static_cast<std::remove_reference_t<decltype(member)>>(v) : set.values.front();
    };
    readCode(sd::CalPurpose.name, Purpose, kCalcPurposes);
    readCode(sd::SurfaceType.name, SurfaceType, kSlipSurfaceTypes);
    readCode(sd::GetSurface.name, GetSurface, kCircleSearchModes);
    readCode(sd::AnalysisMethod.name, AnalysisMethod, kStressMethods);
    bf.ReadRegDword(key, sd::CCalMethod.name, &CMethod);
    bf.ReadRegDword(key, sd::CCalMethodCheck.name, &CMethodCheck);
    bf.ReadRegDword(key, sd::NCalMethod.name, &NMethod);
    bf.ReadRegDword(key, sd::NCalMethodCheck.name, &NMethodCheck);
    // The ranges likewise: a stored value outside one keeps the built-in value.
    auto readInRange = [&](const wchar_t* name, auto& member, const auto& range) {
        auto v = member;
        if constexpr (std::is_same_v<decltype(v), double>)
            bf.ReadRegDouble(key, name, &v);
        else
            bf.ReadRegDword(key, name, &v);
        if (range.Has(v)) member = v;
    };
    readInRange(sd::ForceFs.name, Fst, SectionLimits::kFst);
    readInRange(sd::SliceNum.name, SliceNum, SectionLimits::kSliceNum);
    ReadDwordSwitch(bf, key, sd::SetZero.name, SetZero);
    ReadDwordSwitch(bf, key, sd::SetParallel.name, SetParallel);
    key.Close();
}

void CSetting::SelectMethods() {
    Method = SurfaceType != SURFACE_CIRCULAR ? NMethod : CMethod;
    MethodCheck = SurfaceType != SURFACE_CIRCULAR ? NMethodCheck : CMethodCheck;
}

std::wstring CSetting::TakeOfferedMethods() {
    const bool polyline = SurfaceType != SURFACE_CIRCULAR;
    int& pairMain = polyline ? NMethod : CMethod;
    int& pairChecks = polyline ? NMethodCheck : CMethodCheck;
    if (OffersPair(SurfaceType, Purpose, Method, MethodCheck)) {
        pairMain = Method;
        pairChecks = MethodCheck;
        return {};
    }
    const int unkept = kAllCheckMethods & ~KeptCheckMethods(SurfaceType);
    std::wstring replaced;
    if (OfferedMainMethod(SurfaceType, Purpose, Method) != Method)
        replaced = L"主要计算方法（" + SettingMainMethodName(Method) + L"）";
    if (const int checks = MethodCheck & unkept; checks != 0)
        replaced += (replaced.empty() ? L"" : L"和") + (L"复核计算方法（" + SettingMethodList(checks) + L"）");
    // A polyline offers the same methods for either purpose; circles offer fewer only for the
    // residual thrust, and for the factor of safety refuse only a code of no method.
    const wchar_t* const where = polyline                     ? L"指定折线滑面"
                                 : Purpose == PURPOSE_THRUST ? L"计算剩余下滑力"
                                                             : L"圆弧滑面";
    pairMain = OfferedMainMethod(SurfaceType, Purpose, pairMain);
    pairChecks &= ~unkept;
    Method = pairMain;
    MethodCheck = pairChecks;
    // The checks named are those that run: a residual thrust checks the transfer forms alone.
    return L">>注意：文档中的" + replaced + L"不适用于" + where + L"，已按主要计算方法（" +
           SettingMainMethodName(Method) + L"）、复核计算方法（" +
           SettingMethodList(MethodCheck & OfferedCheckMethods(SurfaceType, Purpose)) + L"）计算";
}

void CSetting::ReadWriteXml(ptree& tree, bool bLoad) {
    XmlScalar(tree, bLoad, "Korvane.Setting.Name", Name, kReadName);
    XmlCode(tree, bLoad, "Korvane.Setting.Purpose", Purpose, PURPOSE_FS, kCalcPurposes);
    XmlCode(tree, bLoad, "Korvane.Setting.SurfaceType", SurfaceType, SURFACE_CIRCULAR, kSlipSurfaceTypes);
    XmlCode(tree, bLoad, "Korvane.Setting.GetSurface", GetSurface, SEARCH_GIVEN_CIRCLE, kCircleSearchModes);
    XmlCode(tree, bLoad, "Korvane.Setting.AnalysisMethod", AnalysisMethod, STRESS_TOTAL, kStressMethods);
    XmlCode(tree, bLoad, "Korvane.Setting.Direction", Direction, SLIDE_LEFT, kSlideDirections);
    XmlScalar(tree, bLoad, "Korvane.Setting.Fst", Fst, kReadFst, SectionLimits::kFst);
    XmlScalar(tree, bLoad, "Korvane.Setting.SliceNum", SliceNum, kReadSliceNum, SectionLimits::kSliceNum);
    XmlScalar(tree, bLoad, "Korvane.Setting.CMethod", CMethod, 2);
    XmlScalar(tree, bLoad, "Korvane.Setting.CMethodCheck", CMethodCheck, 106);
    XmlScalar(tree, bLoad, "Korvane.Setting.NMethod", NMethod, 8);
    XmlScalar(tree, bLoad, "Korvane.Setting.NMethodCheck", NMethodCheck, 104);
    XmlScalar(tree, bLoad, "Korvane.Setting.Method", Method, kReadMethod);
    XmlScalar(tree, bLoad, "Korvane.Setting.MethodCheck", MethodCheck, kReadMethodCheck);
    XmlScalar(tree, bLoad, "Korvane.Setting.SetZero", SetZero, true);
    XmlScalar(tree, bLoad, "Korvane.Setting.SetParallel", SetParallel, true);
}

int CSetting::MainMethods(int surfaceType, int purpose) {
    const int transfer = CALMETHOD_TRF_EXPLICIT | CALMETHOD_TRF_IMPLICIT;
    if (surfaceType != SURFACE_CIRCULAR || purpose == PURPOSE_THRUST) return transfer;
    return CALMETHOD_SWEDISH | CALMETHOD_BISHOP | transfer;
}

int CSetting::OfferedMainMethod(int surfaceType, int purpose, int method) {
    const int offered = MainMethods(surfaceType, purpose);
    // A single bit of the offered mask (the mask test alone would take 3 or 12).
    if ((method & offered) == method && (method & (method - 1)) == 0 && method != 0) return method;
    return (offered & CALMETHOD_BISHOP) ? CALMETHOD_BISHOP : CALMETHOD_TRF_IMPLICIT;
}

bool CSetting::OffersPair(int surfaceType, int purpose, int method, int checks) {
    return OfferedMainMethod(surfaceType, purpose, method) == method &&
           (checks & kAllCheckMethods & ~KeptCheckMethods(surfaceType)) == 0;
}

int CSetting::OfferedCheckMethods(int surfaceType, int purpose) {
    if (purpose == PURPOSE_THRUST) return CALMETHOD_TRF_EXPLICIT | CALMETHOD_TRF_IMPLICIT;
    return KeptCheckMethods(surfaceType);
}

int CSetting::KeptCheckMethods(int surfaceType) {
    if (surfaceType != SURFACE_CIRCULAR) return kAllCheckMethods & ~(CALMETHOD_SWEDISH | CALMETHOD_BISHOP);
    return kAllCheckMethods;
}

void CSetting::StoreSnapshot(CArchiveFile& file, uint64_t position) const {
    StoreSnapshotRecord(file, position, [&](CArchive& ar) {
        ar << Name << int32_t(Purpose) << Fst << int32_t(SurfaceType) << int32_t(SliceNum)
           << int32_t(GetSurface) << int32_t(AnalysisMethod) << int32_t(CMethod)
           << int32_t(CMethodCheck) << int32_t(NMethod) << int32_t(NMethodCheck) << int32_t(Method)
           << int32_t(MethodCheck) << int32_t(Direction) << SetZero << SetParallel;
    });
}

// All or nothing: a record that ends early throws before any member changes, so a failed undo
// never leaves a mixture of two states behind.
void CSetting::LoadSnapshot(CArchiveFile& file, uint64_t position) {
    CSetting r(*this);
    LoadSnapshotRecord(file, position, [&](CArchive& ar) {
        r.Name = ar.ReadString();
        r.Purpose = static_cast<CalcPurpose>(ar.ReadInt32());
        r.Fst = ar.ReadDouble();
        r.SurfaceType = static_cast<SlipSurfaceType>(ar.ReadInt32());
        r.SliceNum = ar.ReadInt32();
        r.GetSurface = static_cast<CircleSearchMode>(ar.ReadInt32());
        r.AnalysisMethod = static_cast<StressMethod>(ar.ReadInt32());
        r.CMethod = ar.ReadInt32();
        r.CMethodCheck = ar.ReadInt32();
        r.NMethod = ar.ReadInt32();
        r.NMethodCheck = ar.ReadInt32();
        r.Method = ar.ReadInt32();
        r.MethodCheck = ar.ReadInt32();
        r.Direction = static_cast<SlideDirection>(ar.ReadInt32());
        r.SetZero = ar.ReadBool();
        r.SetParallel = ar.ReadBool();
    });
    *this = std::move(r);
}
