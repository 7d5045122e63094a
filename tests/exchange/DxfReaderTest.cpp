// The DXF reader: small files written here group by group, files that an independent writer
// (ezdxf, Debian's python3-ezdxf) makes at test time, and what the reader refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "exchange/DxfReader.h"
#include "tests/FileTestSupport.h"
#include "tests/exchange/CadTestSupport.h"
#include "tests/exchange/EzdxfSupport.h"

namespace {

using namespace cad_test;

// Groups written as "code|value|code|value…", one line each, the codes right-aligned in three
// places as CAD programs write them.
std::string Groups(const std::string& pairs, const char* eol = "\n") {
    std::string out;
    size_t start = 0;
    bool code = true;
    while (start <= pairs.size()) {
        size_t bar = pairs.find('|', start);
        if (bar == std::string::npos) bar = pairs.size();
        std::string item = pairs.substr(start, bar - start);
        if (code) item.insert(0, item.size() < 3 ? 3 - item.size() : 0, ' ');
        out += item + eol;
        code = !code;
        start = bar + 1;
    }
    return out;
}

// A whole file: a header naming `version` (none when null), the ENTITIES section around
// `entities`, and the end.
std::string Dxf(const std::string& entities, const char* version = "AC1015", const char* eol = "\n") {
    std::string pairs;
    if (version) pairs += std::string("0|SECTION|2|HEADER|9|$ACADVER|1|") + version + "|9|$INSUNITS|70|6|0|ENDSEC|";
    pairs += "0|SECTION|2|ENTITIES|" + entities + "|0|ENDSEC|0|EOF";
    return Groups(pairs, eol);
}

std::vector<std::string> Read(const std::string& bytes, DxfStatus expected = DxfStatus::Ok) {
    CadEntities records;
    EXPECT_EQ(ReadDxf(bytes, records), expected);
    return Describe(records);
}

TEST(DxfReader, R12PolylineLeavesOutItsSplineFramePoints) {
    const std::string entities =
        // a spline-fit polyline: three frame points, then the fitted curve's vertices
        "0|POLYLINE|8|0|66|1|10|0|20|0|30|0|70|4|"
        "0|VERTEX|8|0|10|0|20|0|30|0|70|16|0|VERTEX|8|0|10|5|20|10|30|0|70|16|0|VERTEX|8|0|10|10|20|0|30|0|70|16|"
        "0|VERTEX|8|0|10|0|20|0|30|0|70|8|0|VERTEX|8|0|10|5|20|4.5|30|0|70|8|0|VERTEX|8|0|10|10|20|0|30|0|70|8|"
        "0|SEQEND|8|0|"
        // closed
        "0|POLYLINE|66|1|70|1|0|VERTEX|10|0|20|0|0|VERTEX|10|4|20|0|0|VERTEX|10|4|20|3|0|SEQEND|"
        // a polygon mesh and a polyface mesh: no lines of a section
        "0|POLYLINE|66|1|70|16|71|2|72|2|0|VERTEX|10|0|20|0|70|64|0|VERTEX|10|1|20|0|70|64|0|SEQEND|"
        "0|POLYLINE|66|1|70|64|0|VERTEX|10|0|20|0|70|192|0|VERTEX|10|1|20|1|70|192|0|SEQEND|"
        // in paper space, with its vertices
        "0|POLYLINE|67|1|66|1|70|0|0|VERTEX|10|7|20|7|0|VERTEX|10|8|20|8|0|SEQEND|"
        "0|LINE|67|1|10|20|20|20|11|30|21|30|"
        // a 3D polyline: drawing coordinates, z dropped
        "0|POLYLINE|66|1|70|8|0|VERTEX|10|1|20|2|30|3|70|32|0|VERTEX|10|4|20|5|30|6|70|32|0|SEQEND|"
        // a polyline whose SEQEND is missing ends at the next entity
        "0|POLYLINE|66|1|70|0|0|VERTEX|10|1|20|1|0|VERTEX|10|2|20|2|0|LINE|10|0|20|0|11|1|21|0";
    EXPECT_EQ(Read(Dxf(entities, "AC1009")),
              (std::vector<std::string>{"polyline: 0 0, 5 4.5, 10 0", "polyline: 0 0, 4 0, 4 3, 0 0",
                                        "polyline: 1 2, 4 5", "polyline: 1 1, 2 2", "line: 0 0, 1 0"}));
}

TEST(DxfReader, ClosedLwPolylineRepeatsItsFirstPoint) {
    const std::string entities =
        "0|LWPOLYLINE|5|2A|100|AcDbEntity|8|0|100|AcDbPolyline|90|3|70|1|43|0|38|12|"
        "10|0|20|0|42|1|10|4|20|0|40|0.5|41|0.5|10|4|20|3|"
        "0|LWPOLYLINE|90|2|70|128|10|1|20|1|10|2|20|1";
    EXPECT_EQ(Read(Dxf(entities)), (std::vector<std::string>{"polyline: 0 0, 4 0, 4 3, 0 0", "polyline: 1 1, 2 1"}));
}

// Seen along (0, 0, -1) the entity's x runs against the drawing's: (x, y) is (-x, y) in the
// drawing, and an arc from 0° to 90° counter-clockwise there runs from 90° to 180° here.
TEST(DxfReader, ExtrusionDownwardsMirrorsPlanarEntitiesAndATiltedOneIsSkipped) {
    const std::string entities =
        "0|ARC|10|5|20|2|30|0|40|3|210|0|220|0|230|-1|50|0|51|90|"
        "0|LWPOLYLINE|90|2|70|0|10|1|20|1|10|3|20|2|210|0|220|0|230|-1|"
        "0|POLYLINE|66|1|70|0|210|0|220|0|230|-2.5|0|VERTEX|10|1|20|1|0|VERTEX|10|2|20|3|0|SEQEND|"
        // a line holds drawing coordinates whatever its extrusion
        "0|LINE|10|1|20|1|11|2|21|2|210|0|220|0|230|-1|"
        // tilted out of the drawing plane
        "0|CIRCLE|10|1|20|1|40|1|210|0|220|1|230|0|"
        "0|ARC|10|1|20|1|40|1|50|0|51|90|210|0.6|220|0|230|0.8|"
        "0|LWPOLYLINE|90|2|10|0|20|0|10|1|20|1|210|1|220|0|230|0|"
        // upwards, written out
        "0|CIRCLE|10|7|20|8|40|2|210|0|220|0|230|1|"
        "0|ARC|10|10|20|10|40|1|50|270|51|-90";
    EXPECT_EQ(Read(Dxf(entities)), (std::vector<std::string>{
                                       "arc: -5 2 r 3 from 1.5708 to 3.14159 (-5 5) (-8 2)",
                                       "polyline: -1 1, -3 2",
                                       "polyline: -1 1, -2 3",
                                       "line: 1 1, 2 2",
                                       "circle: 7 8 r 2",
                                       "arc: 10 10 r 1 from 4.71239 to 4.71239 (10 9) (10 9)",
                                   }));
}

TEST(DxfReader, SplineKeepsWhatACubicLibraryCanUse) {
    const std::string fit = "11|0|21|0|31|0|11|5|21|2.5|31|0|11|10|21|0|31|0|";
    const std::string ctrl = "10|0|20|0|10|2|20|4|10|6|20|4|10|8|20|0|";
    const std::string knots = "40|0|40|0|40|0|40|0|40|1|40|1|40|1|40|1|";
    const std::string entities =
        // degree 2: its control points mean nothing to a cubic
        "0|SPLINE|70|8|71|2|72|6|73|3|74|3|40|0|40|0|40|0|40|1|40|1|40|1|10|0|20|0|10|5|20|5|10|10|20|0|" + fit +
        // rational (a weight other than 1)
        "0|SPLINE|70|12|71|3|72|8|73|4|74|3|" + knots + ctrl + "41|1|41|0.5|41|1|41|1|" + fit +
        // weights that are all 1 keep everything, and the tangents are read
        "0|SPLINE|70|8|71|3|72|8|73|4|74|3|12|1|22|0|32|0|13|1|23|-1|33|0|" + knots + ctrl +
        "41|1|41|1|41|1|41|1|" + fit +
        // closed, from fit points only
        "0|SPLINE|70|11|71|3|72|0|73|0|74|3|" + fit + "0|CIRCLE|10|0|20|0|40|1";
    EXPECT_EQ(Read(Dxf(entities)),
              (std::vector<std::string>{
                  "spline: fit 0 0, 5 2.5, 10 0; ctrl ; knots",
                  "spline: fit 0 0, 5 2.5, 10 0; ctrl ; knots",
                  "spline: fit 0 0, 5 2.5, 10 0; ctrl 0 0, 2 4, 6 4, 8 0; knots 0 0 0 0 1 1 1 1; start 1 0; end 1 -1",
                  "spline: fit 0 0, 5 2.5, 10 0, 0 0; ctrl ; knots",
                  "circle: 0 0 r 1",
              }));
}

// The block reference stands for its block, moved to the insertion point.
TEST(DxfReader, IgnoresWhatIsNoLineOrCircleOfModelSpace) {
    const std::string pairs =
        "0|SECTION|2|HEADER|9|$ACADVER|1|AC1032|0|ENDSEC|"
        "0|SECTION|2|TABLES|0|TABLE|2|LAYER|0|LAYER|2|0|70|0|0|ENDTAB|0|ENDSEC|"
        "0|SECTION|2|BLOCKS|0|BLOCK|2|PART|10|0|20|0|0|LINE|10|0|20|0|11|9|21|9|0|ENDBLK|0|ENDSEC|"
        "0|SECTION|2|ENTITIES|999|a comment|"
        "0|TEXT|10|2|20|2|40|2.5|1|label|0|MTEXT|10|1|20|1|1|note|0|INSERT|2|PART|10|50|20|50|"
        "0|ELLIPSE|10|0|20|0|11|2|21|0|40|0.5|0|HATCH|10|0|20|0|0|DIMENSION|10|0|20|0|"
        // another application's group, holding codes that mean a point elsewhere
        "0|LINE|102|{ACAD_XDICTIONARY|10|99|20|99|102|}|10|1|20|2|11|3|21|4|1001|APP|1010|7|1020|7|"
        "0|ENDSEC|0|SECTION|2|OBJECTS|0|DICTIONARY|0|ENDSEC|0|EOF|"
        // after the end: padding, not read
        "0|garbage";
    EXPECT_EQ(Read(Groups(pairs)), (std::vector<std::string>{"line: 50 50, 59 59", "line: 1 2, 3 4"}));
}

TEST(DxfReader, LineEndsCodePaddingAndHeaders) {
    const std::string entities = "0|LINE|8|0|10|0|20|0|11|10|21|5|0|CIRCLE|10|1|20|1|40|0.5";
    const std::vector<std::string> expected = {"line: 0 0, 10 5", "circle: 1 1 r 0.5"};
    EXPECT_EQ(Read(Dxf(entities, "AC1009", "\n")), expected);
    EXPECT_EQ(Read(Dxf(entities, "AC1032", "\r\n")), expected);
    EXPECT_EQ(Read(Dxf(entities, nullptr)), expected);
    EXPECT_EQ(Read("\xEF\xBB\xBF" + Dxf(entities)), expected);
    std::string withoutLastLf = Dxf(entities);
    withoutLastLf.pop_back();
    EXPECT_EQ(Read(withoutLastLf), expected);
    EXPECT_EQ(Read(Groups("0|SECTION|2|ENTITIES|0|ENDSEC|0|EOF")), std::vector<std::string>{});
    EXPECT_EQ(Read(Groups("0|EOF")), std::vector<std::string>{});
}

TEST(DxfReader, RefusesWhatItCannotReadWhole) {
    const std::string line = "0|LINE|10|0|20|0|11|10|21|5";
    const std::string whole = Dxf(line);
    struct Case {
        const char* name;
        std::string bytes;
        DxfStatus status;
    };
    const Case cases[] = {
        {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string("\x00\x00SECTION\0", 10),
         DxfStatus::Binary},
        {"cut inside the entities", whole.substr(0, whole.find("ENDSEC", whole.find("ENTITIES"))), DxfStatus::CutShort},
        {"cut between a code and its value", whole.substr(0, whole.find("LINE")), DxfStatus::CutShort},
        {"cut before EOF", whole.substr(0, whole.find("  0\nEOF")), DxfStatus::CutShort},
        {"empty", "", DxfStatus::CutShort},
        {"R10", Dxf(line, "AC1006"), DxfStatus::BadVersion},
        {"newer than known", Dxf(line, "AC1033"), DxfStatus::BadVersion},
        {"not a version", Dxf(line, "R14"), DxfStatus::BadVersion},
        {"a code that is no integer", Dxf("0|LINE|1O|0|20|0"), DxfStatus::Malformed},
        {"a coordinate that is no number", Dxf("0|LINE|10|1.2.3|20|0"), DxfStatus::Malformed},
        {"a coordinate that is not finite", Dxf("0|CIRCLE|10|nan|20|0|40|1"), DxfStatus::Malformed},
        {"flags that are no integer", Dxf("0|LWPOLYLINE|70|x|10|0|20|0"), DxfStatus::Malformed},
        {"a vertex that is no number", Dxf("0|LWPOLYLINE|90|2|10|0|20|0|10|1|20|y"), DxfStatus::Malformed},
        {"an entity outside a section", Groups(line + "|0|EOF"), DxfStatus::Malformed},
        {"a section inside a section", Groups("0|SECTION|2|ENTITIES|0|SECTION|2|BLOCKS|0|ENDSEC|0|ENDSEC|0|EOF"),
         DxfStatus::Malformed},
        {"a section without a name", Groups("0|SECTION|0|ENDSEC|0|EOF"), DxfStatus::Malformed},
        {"CR alone ends no line", Dxf(line, "AC1015", "\r"), DxfStatus::CutShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CadEntities records{CadText{}};
        EXPECT_EQ(ReadDxf(c.bytes, records), c.status);
        EXPECT_TRUE(records.empty());
    }
}

TEST(DxfReader, RefusesMoreThan64MiB) {
    std::string bytes = Dxf("0|LINE|10|0|20|0|11|10|21|5");
    bytes += std::string(kDxfMaxBytes - bytes.size(), ' ');  // after EOF: not read
    CadEntities records;
    EXPECT_EQ(ReadDxf(bytes, records), DxfStatus::Ok);
    bytes.push_back(' ');
    EXPECT_EQ(ReadDxf(bytes, records), DxfStatus::TooLarge);

    // A file is refused by its size before it is read: a sparse one of that size will do.
    TempFolder dir;
    WriteBytes(dir / "big.dxf", "");
    std::filesystem::resize_file(dir / "big.dxf", kDxfMaxBytes + 1);
    EXPECT_EQ(ReadDxfFile(dir / "big.dxf", records), DxfStatus::TooLarge);
}

TEST(DxfReader, FileIsReadOnlyWhenItIsARegularFile) {
    TempFolder dir;
    WriteBytes(dir / "a.dxf", Dxf("0|LINE|10|0|20|0|11|10|21|5"));
    std::filesystem::create_symlink(dir / "a.dxf", dir / "link.dxf");
    ASSERT_EQ(mkfifo((dir / "fifo.dxf").c_str(), 0600), 0);  // opening it would wait for a writer
    std::filesystem::create_directory(dir / "folder.dxf");
    CadEntities records;
    EXPECT_EQ(ReadDxfFile(dir / "a.dxf", records), DxfStatus::Ok);
    EXPECT_EQ(Describe(records), std::vector<std::string>{"line: 0 0, 10 5"});
    EXPECT_EQ(ReadDxfFile(dir / "link.dxf", records), DxfStatus::Ok);
    EXPECT_EQ(ReadDxfFile(dir / "fifo.dxf", records), DxfStatus::NotAFile);
    EXPECT_EQ(ReadDxfFile(dir / "folder.dxf", records), DxfStatus::NotAFile);
    EXPECT_EQ(ReadDxfFile(dir / "missing.dxf", records), DxfStatus::NotAFile);
    EXPECT_TRUE(records.empty());
}

// ---- files of an independent writer ----------------------------------------------------------

// Writes the drawing of tests/exchange/write_dxf.py in `version` with ezdxf; false (and a test
// failure saying why) when the writer cannot run.
bool WriteWithEzdxf(const char* version, const std::filesystem::path& out) {
    const std::string script = std::string(KORVANE_EXCHANGE_TEST_DIR) + "/write_dxf.py";
    const std::string command = std::string("'") + KORVANE_PYTHON3 + "' '" + script + "' " + version + " '" +
                                out.string() + "' 2>&1";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(out)) {
        ADD_FAILURE() << "ezdxf could not write the drawing (scripts/setup installs python3-ezdxf): " << command;
        return false;
    }
    return true;
}

TEST(DxfReader, ReadsWhatEzdxfWritesInR12AndR2018) {
    // The drawing's values as the script gives them: the mirrored arc's centre (5, 2) becomes
    // (-5, 2) and its 0° to 90° become 90° to 180°; the block reference is its block's line moved
    // to (50, 50); the paper-space line and the text are not read.
    const std::vector<std::string> common = {
        "line: 0 0, 10 5",
        "polyline: 0 0, 4 0, 4 3, 0 0",
        "arc: -5 2 r 3 from 1.5708 to 3.14159 (-5 5) (-8 2)",
        "circle: 1 1 r 0.5",
        "line: 50 50, 51 51",
    };
    std::vector<std::string> r2018 = common;
    r2018.insert(r2018.end(), {
                                  "polyline: 0 0, 2 0, 2 2, 0 0",
                                  "spline: fit 0 0, 5 3, 10 0, 15 2; ctrl ; knots",
                                  "spline: fit ; ctrl 0 0, 2 4, 6 4, 8 0; knots 0 0 0 0 1 1 1 1",
                              });
    struct Case {
        const char* version;
        const char* acadver;
        std::vector<std::string> records;
    };
    const Case cases[] = {{"R12", "AC1009", common}, {"R2018", "AC1032", r2018}};
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::filesystem::path file = dir / (std::string(c.version) + ".dxf");
        if (!WriteWithEzdxf(c.version, file)) continue;
        const std::string bytes = ReadBytes(file);
        EXPECT_NE(bytes.find(c.acadver), std::string::npos);
        CadEntities records;
        ASSERT_EQ(ReadDxfFile(file, records), DxfStatus::Ok);
        EXPECT_EQ(Describe(records), c.records);
    }
}

// ---- block references, against ezdxf's own placing ---------------------------------------------

// Our records in the lines blocks_dxf.py prints.
std::vector<std::string> Flat(const CadEntities& records) {
    std::vector<std::string> out;
    auto n = [](double v) { return FormatA(" %.12g", v); };
    for (const CadEntity& e : records) {
        std::string line;
        if (const auto* p = std::get_if<CadPolyline>(&e)) {
            line = p->line ? "line" : "polyline";
            for (const CadPoint& q : p->points) line += n(q.x) + n(q.y);
        } else if (const auto* a = std::get_if<CadArc>(&e)) {
            line = (a->circle ? "circle" : "arc") + n(a->centre.x) + n(a->centre.y) + n(a->radius);
            if (!a->circle) line += n(a->start.x) + n(a->start.y) + n(a->end.x) + n(a->end.y);
        } else {
            line = "unexpected";
        }
        out.push_back(line);
    }
    return out;
}

// Each record's kind and layer ("LINE TREES"), and each group of entities left out ("CIRCLE 0
// ×1"), by the names of `o`; "bad index" for a name that is not there.
std::vector<std::string> Sources(const CadOrigins& o) {
    std::vector<std::string> out;
    auto name = [](const std::vector<std::string>& names, std::uint32_t i) {
        return i < names.size() ? names[i] : std::string("bad index");
    };
    for (const CadSource& s : o.sources) out.push_back(name(o.kinds, s.kind) + " " + name(o.layers, s.layer));
    return out;
}
std::vector<std::string> Skipped(const CadOrigins& o) {
    std::vector<std::string> out;
    for (const CadSkipped& s : o.skipped)
        out.push_back((s.kind < o.kinds.size() ? o.kinds[s.kind] : "bad index") + " " +
                      (s.layer < o.layers.size() ? o.layers[s.layer] : "bad index") + " ×" + std::to_string(s.count));
    return out;
}

// A block nested in a block, rotated, scaled and mirrored, one scaled unevenly, one seen from
// below and one repeated in rows and columns: the records are where ezdxf places the blocks'
// entities, in the references' places; an ellipse (a circle scaled unevenly) is no record, and a
// block of attribute definitions alone brings nothing.
TEST(DxfReader, BlockReferencesAreWhereEzdxfPutsThem) {
    TempFolder dir;
    const std::filesystem::path file = dir / "blocks.dxf";
    const std::string script = std::string(KORVANE_EXCHANGE_TEST_DIR) + "/blocks_dxf.py";
    const std::string write =
        std::string("'") + KORVANE_PYTHON3 + "' '" + script + "' write '" + file.string() + "' 2>&1";
    ASSERT_EQ(std::system(write.c_str()), 0) << write;

    std::vector<std::string> expected;
    {
        const std::string flat = std::string("'") + KORVANE_PYTHON3 + "' '" + script + "' flat '" + file.string() + "'";
        FILE* pipe = ::popen(flat.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            if (line.rfind("OTHER", 0) != 0) expected.push_back(line);
        }
        ASSERT_EQ(::pclose(pipe), 0) << flat;
    }
    ASSERT_EQ(expected.size(), 19u);  // the script's drawing, as its comment lists it

    CadEntities records;
    DxfDetails details;
    ASSERT_EQ(ReadDxfFile(file, records, &details), DxfStatus::Ok);
    const std::vector<std::string> got = Flat(records);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) ExpectLine(got[i], expected[i]);

    // Entities of a block on layer "0" take the layer of the reference that brought the block in,
    // through a nested reference on layer "0" too; a record of model space on "0" stays there, and
    // so do the entities of a reference on "0". The uneven copy's circle and arc, and the
    // reference that brings nothing, are counted as left out. Each name is held once.
    const std::vector<std::string> leaf = {"LWPOLYLINE 0", "LINE LEAVES", "CIRCLE 0", "ARC 0"};
    std::vector<std::string> layers = {"LINE 0",         "LINE TREES",  "LWPOLYLINE TREES", "LINE LEAVES",
                                       "CIRCLE TREES",   "ARC TREES"};
    layers.insert(layers.end(), leaf.begin(), leaf.end());
    layers.insert(layers.end(), {"LWPOLYLINE 0", "LINE LEAVES", "LINE BELOW"});
    layers.insert(layers.end(), 6, "LINE GRID");
    EXPECT_EQ(Sources(details.origins), layers);
    EXPECT_EQ(Skipped(details.origins), (std::vector<std::string>{"CIRCLE 0 ×1", "ARC 0 ×1", "INSERT 0 ×1"}));
    for (const std::vector<std::string>* names : {&details.origins.kinds, &details.origins.layers}) {
        std::vector<std::string> sorted = *names;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a name held twice";
    }
}

// A block that holds itself ends at the depth bound; a few bytes of nested grids that would
// stand for billions of points are refused.
TEST(DxfReader, RunawayBlockReferencesAreBounded) {
    const std::string self =
        "0|SECTION|2|BLOCKS|0|BLOCK|2|LOOP|10|0|20|0|0|LINE|10|0|20|0|11|1|21|0|0|INSERT|2|loop|10|1|20|0|0|ENDBLK|"
        "0|ENDSEC|0|SECTION|2|ENTITIES|0|INSERT|2|LOOP|10|0|20|0|0|ENDSEC|0|EOF";
    CadEntities records;
    ASSERT_EQ(ReadDxf(Groups(self), records), DxfStatus::Ok);
    EXPECT_EQ(records.size(), 16u);  // one line per level followed
    EXPECT_EQ(Describe(records.back()), "line: 15 0, 16 0");

    const std::string grid = "0|INSERT|2|%s|10|0|20|0|70|1000|71|1000|44|1|45|1|";
    const std::string bomb = "0|SECTION|2|BLOCKS|0|BLOCK|2|A|10|0|20|0|0|LINE|10|0|20|0|11|1|21|0|0|ENDBLK|"
                             "0|BLOCK|2|B|10|0|20|0|" + FormatA(grid.c_str(), "A") + "0|ENDBLK|"
                             "0|ENDSEC|0|SECTION|2|ENTITIES|" + FormatA(grid.c_str(), "B") + "0|ENDSEC|0|EOF";
    EXPECT_EQ(ReadDxf(Groups(bomb), records), DxfStatus::TooManyPoints);
    EXPECT_TRUE(records.empty());
}

// References are followed 16 levels deep, and their copies are costed exactly as deep: a grid
// of a million copies of a 1000-point polyline referenced from the 16th level is not followed,
// costs nothing and leaves the drawing as it is (before, costing one level deeper refused it).
TEST(DxfReader, CopiesAreCostedAsDeepAsTheyAreMade) {
    std::string polyline = "0|LWPOLYLINE|90|1000";
    for (int i = 0; i < 1000; ++i) polyline += FormatA("|10|%d|20|0", i);
    std::string blocks = "0|BLOCK|2|BIG|10|0|20|0|" + polyline + "|0|ENDBLK|";
    for (int level = 1; level <= 16; ++level) {
        const std::string below = level < 16 ? FormatA("L%d", level + 1) : "BIG|70|1000|71|1000|44|1000|45|1";
        blocks += FormatA("0|BLOCK|2|L%d|10|0|20|0|0|LINE|10|%d|20|0|11|%d|21|0|0|INSERT|2|", level, level, level + 1) +
                  below + "|10|0|20|0|0|ENDBLK|";
    }
    CadEntities records;
    ASSERT_EQ(ReadDxf(Groups("0|SECTION|2|BLOCKS|" + blocks + "0|ENDSEC|0|SECTION|2|ENTITIES|0|INSERT|2|L1|10|0|20|0|"
                             "0|ENDSEC|0|EOF"),
                      records),
              DxfStatus::Ok);
    ASSERT_EQ(records.size(), 16u);  // the line of each level
    EXPECT_EQ(Describe(records.back()), "line: 16 0, 17 0");
}

// A copy of an empty block costs its 1 like any other: a grid of 9 million of them is beyond the
// bound (before, costed at nothing, it was read, and nested grids of a few hundred bytes would
// have taken hours). A MINSERT count below 1 draws the block once, as CAD programs do: 0 does
// not drop it, and a negative count does not refuse the file.
TEST(DxfReader, CopyCountsAreHeldToWhatIsDrawn) {
    const std::string empty = "0|SECTION|2|BLOCKS|0|BLOCK|2|E|10|0|20|0|0|ENDBLK|0|BLOCK|2|L|10|0|20|0|"
                              "0|LINE|10|0|20|0|11|1|21|0|0|ENDBLK|0|ENDSEC|0|SECTION|2|ENTITIES|";
    CadEntities records;
    EXPECT_EQ(ReadDxf(Groups(empty + "0|INSERT|2|E|10|0|20|0|70|3000|71|3000|44|1|45|1|0|ENDSEC|0|EOF"), records),
              DxfStatus::TooManyPoints);
    ASSERT_EQ(ReadDxf(Groups(empty + "0|INSERT|2|E|10|0|20|0|70|2000|71|2000|44|1|45|1|0|ENDSEC|0|EOF"), records),
              DxfStatus::Ok);  // 4 million: within the bound
    EXPECT_TRUE(records.empty());

    struct Case {
        const char* name;
        const char* counts;
    };
    const Case cases[] = {
        {"0 columns", "70|0|71|1|44|10|45|10"},
        {"-5 columns", "70|-5|71|1|44|10|45|10"},
        {"0 rows", "70|1|71|0|44|10|45|10"},
        {"-5 rows", "70|1|71|-5|44|10|45|10"},
        {"-2147483648 of both", "70|-2147483648|71|-2147483648|44|10|45|10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ReadDxf(Groups(empty + "0|INSERT|2|L|10|5|20|7|" + c.counts + "|0|ENDSEC|0|EOF"), records),
                  DxfStatus::Ok);
        EXPECT_EQ(Describe(records), std::vector<std::string>{"line: 5 7, 6 7"});
    }
}

// A grid of copies of a 1000-point polyline: 90 x 100 copies hold 9 million points, beyond the
// bound, and are refused whatever few records they make; 40 x 100 copies, 4 million points, are
// read, the last copy where the grid puts it.
TEST(DxfReader, BlockCopiesCountByTheirPoints) {
    std::string polyline = "0|LWPOLYLINE|90|1000";
    for (int i = 0; i < 1000; ++i) polyline += FormatA("|10|%d|20|%d", i, i % 2);
    auto grid = [&](int rows, int columns) {
        return Groups("0|SECTION|2|BLOCKS|0|BLOCK|2|P|10|0|20|0|" + polyline + "|0|ENDBLK|0|ENDSEC|"
                      "0|SECTION|2|ENTITIES|0|INSERT|2|P|10|0|20|0|" +
                      FormatA("70|%d|71|%d|44|2000|45|10", columns, rows) + "|0|ENDSEC|0|EOF");
    };
    CadEntities records;
    EXPECT_EQ(ReadDxf(grid(90, 100), records), DxfStatus::TooManyPoints);
    EXPECT_TRUE(records.empty());
    ASSERT_EQ(ReadDxf(grid(40, 100), records), DxfStatus::Ok);
    ASSERT_EQ(records.size(), 4000u);
    const auto& last = std::get<CadPolyline>(records.back()).points;
    ASSERT_EQ(last.size(), 1000u);
    EXPECT_EQ(last.front(), (CadPoint{99 * 2000.0, 39 * 10.0}));  // column 99, row 39
}

// A spline counts by the points it will be sampled to where it lands: one a unit of its length
// in metres. A block's spline of fit points 100 units apart, copied 100 times, is read as it
// stands (some 800 samples each); scaled 1000 times, or drawn in kilometres, each copy would be
// sampled to 100,000 points, 10 million in all: refused. A drawing without a unit, or with one
// the table does not know, is pasted as metres, and counted so.
TEST(DxfReader, SplinesCountByThePointsTheyAreSampledTo) {
    const std::string spline = "0|SPLINE|71|3|11|0|21|0|11|100|21|0|11|200|21|0";
    struct Case {
        const char* name;
        const char* units;  // none: no $INSUNITS
        const char* scale;
        DxfStatus status;
    };
    const Case cases[] = {
        {"as drawn", "6", "1", DxfStatus::Ok},
        {"scaled 1000 times by its reference", "6", "1000", DxfStatus::TooManyPoints},
        {"in kilometres", "7", "1", DxfStatus::TooManyPoints},
        {"in millimetres and scaled 1000 times", "4", "1000", DxfStatus::Ok},
        {"no $INSUNITS, scaled 1000 times", nullptr, "1000", DxfStatus::TooManyPoints},
        {"unitless, scaled 1000 times", "0", "1000", DxfStatus::TooManyPoints},
        {"an unknown unit, scaled 1000 times", "99999", "1000", DxfStatus::TooManyPoints},
        {"a unit that is no number, scaled 1000 times", "abc", "1000", DxfStatus::TooManyPoints},
        {"unitless as drawn", "0", "1", DxfStatus::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string header = c.units ? std::string("0|SECTION|2|HEADER|9|$INSUNITS|70|") + c.units + "|0|ENDSEC|" : "";
        const std::string dxf = Groups(header +
                                       "0|SECTION|2|BLOCKS|0|BLOCK|2|S|10|0|20|0|" + spline + "|0|ENDBLK|0|ENDSEC|" +
                                       "0|SECTION|2|ENTITIES|0|INSERT|2|S|10|0|20|0|41|" + c.scale + "|42|" +
                                       c.scale + "|70|10|71|10|44|1000000|45|1000000|0|ENDSEC|0|EOF");
        CadEntities records;
        EXPECT_EQ(ReadDxf(dxf, records), c.status);
        EXPECT_EQ(records.size(), c.status == DxfStatus::Ok ? 100u : 0u);
    }
}

// What a copy leaves out is counted for every copy, on the layer it takes: 3 texts on "0" and
// one on "T", copied 4 x 5 times by a reference on "R"; the reference itself, which brings no
// record, once.
TEST(DxfReader, LeftOutEntitiesCountForEveryCopy) {
    const std::string dxf =
        Groups("0|SECTION|2|BLOCKS|0|BLOCK|2|B|10|0|20|0|0|TEXT|8|0|1|a|0|TEXT|8|T|1|b|0|TEXT|8|0|1|c|"
               "0|TEXT|1|d|0|ENDBLK|0|ENDSEC|0|SECTION|2|ENTITIES|0|LINE|8|R|10|0|20|0|11|1|21|1|"
               "0|INSERT|8|R|2|B|10|0|20|0|70|5|71|4|44|10|45|10|0|ENDSEC|0|EOF");
    CadEntities records;
    DxfDetails details;
    ASSERT_EQ(ReadDxf(dxf, records, &details), DxfStatus::Ok);
    EXPECT_EQ(Sources(details.origins), std::vector<std::string>{"LINE R"});
    EXPECT_EQ(Skipped(details.origins), (std::vector<std::string>{"TEXT R ×60", "TEXT T ×20", "INSERT R ×1"}));
}

}  // namespace
