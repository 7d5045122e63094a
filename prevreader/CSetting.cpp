/*
 * Reads the "Setting:" section: the header, a skipped line, a name line converted from GBK, and
 * thirteen label and value pairs. It writes them under "Korvane.Setting". The name is the only
 * part whose failure stops the section.
 */
#include "prevreader/CSetting.h"

#include <string_view>

#include "platform/Text.h"
#include "prevreader/XmlOut.h"

namespace pxfio {

namespace {
// Characters of the name line before the name.
constexpr size_t kNamePrefix = 5;
}  // namespace

bool CSetting::ReadPrevText(PrevText& in) {
    if (!in.Header("Setting:")) return false;
    // The name is read line by line, so the rest of the header line has to be skipped first, or it
    // would be taken as the name line.
    in.SkipLine();
    std::string line;
    // A line of four characters fails. A line of exactly five passes the length check and converts
    // an empty rest. On failure the stream is marked failed, which also fails the later sections
    // that check it.
    if (!in.Line(line) || line.size() < kNamePrefix ||
        !WideFromGbkStrict(std::string_view(line).substr(kNamePrefix), Name)) {
        in.Fail();
        return false;
    }
    // Each pair is a label followed by its value; the calls below must stay in the text's order.
    auto pair = [&](auto& value) {
        in.Label();
        in.Read(value);
    };
    pair(Purpose);
    pair(SurfaceType);
    pair(GetSurface);
    pair(AnalysisMethod);
    pair(Direction);
    pair(Fst);
    pair(SliceNum);
    pair(CMethod);
    pair(CMethodCheck);
    pair(NMethod);
    pair(NMethodCheck);
    pair(Method);
    pair(MethodCheck);
    return true;
}

void CSetting::WriteXml(ptree& tree) const {
    XmlPutString(tree, "Korvane.Setting.Name", Name);
    PutCode(tree, "Korvane.Setting.Purpose", Purpose);
    PutCode(tree, "Korvane.Setting.SurfaceType", SurfaceType);
    PutCode(tree, "Korvane.Setting.GetSurface", GetSurface);
    PutCode(tree, "Korvane.Setting.AnalysisMethod", AnalysisMethod);
    PutCode(tree, "Korvane.Setting.Direction", Direction);
    XmlPutDouble(tree, "Korvane.Setting.Fst", Fst);
    XmlPutInt(tree, "Korvane.Setting.SliceNum", SliceNum);
    PutCode(tree, "Korvane.Setting.CMethod", CMethod);
    PutCode(tree, "Korvane.Setting.CMethodCheck", CMethodCheck);
    PutCode(tree, "Korvane.Setting.NMethod", NMethod);
    PutCode(tree, "Korvane.Setting.NMethodCheck", NMethodCheck);
    PutCode(tree, "Korvane.Setting.Method", Method);
    PutCode(tree, "Korvane.Setting.MethodCheck", MethodCheck);
}

}  // namespace pxfio
