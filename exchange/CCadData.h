// The reader of geometry copied in a CAD program, for the paste commands of the section view.
//
// A paste asks for the polylines of one paste type (a CadPasteType, model/KorvaneCodes.h). The
// clipboard may hold the copy in three forms, taken in this order, the first one present wins:
//   1. an entities text (exchange/CadEntities.h) as the clipboard's 8-bit text: a text whose root
//      element is "entities";
//   2. DXF bytes under kDxfMime or kDxfMimeAlt (platform/ClipboardFormats.h);
//   3. a kUriListMime list naming exactly one local ".dxf" file (a copy in a file manager).
// A form that is present is taken: the clipboard is emptied, so that one copy serves one paste.
// A clipboard without any of them is left as it is (it holds the user's copy of something else).
//
// The entities read are then prepared for the paste type (PrepareEntities): splines become
// polylines through the spline library, every polyline is cleaned (coincident points merged,
// degenerate ones dropped, each turned to run from left to right), and the paste type decides
// what follows:
//
//   CAD_PASTE_GROUND, CAD_PASTE_WATER, CAD_PASTE_PLINE   join, then keep the longest
//   CAD_PASTE_SOIL                                       join
//   CAD_PASTE_PNTLOAD, CAD_PASTE_ANCHOR                  keep two-point polylines
//   CAD_PASTE_DISTLOAD, any other value                  nothing more
//   CAD_PASTE_ARC                                        the greatest circle as (centre), (radius, 0)
//   CAD_PASTE_CENTRE                                     join, then the bounding box of the first
//                                                        polyline of 3 points or more
//   CAD_PASTE_CIRCLEOUT                                  keep two-point polylines; 2 needed
//
// Report lines, each appended to the caller's list, and the result is false:
//   kNoCadData           nothing of the three forms
//   kDxfUnreadable       DXF bytes that cannot be read, with the reason (the version, or the line
//                        that could not be read, …)
//   kDxfFileUnreadable   the same for a copied .dxf file (also one that is gone)
//   kEntitiesRefused     an entities text refused for what it holds rather than its form, with
//                        the reason: too many bytes, a document type declaration, elements
//                        nested too deep, too many nodes, an attribute or a one-value element
//                        given twice (named), too large for the memory there is
//   kEmptyCadData        the copy holds no entity at all
//   kUnsupportedCad      an entities text that is not well-formed, whose root is not "entities"
//                        or whose version is too new, or entities of which none is a polyline of
//                        2 points or more, a circle or a spline that gives a polyline
//   kNeedTwoSegments     CAD_PASTE_CIRCLEOUT with fewer than two two-point polylines
//   kNothingLeft         nothing left after the preparation
//   kTooManyPoints       a polyline left with more than kMaxPolylinePoints points: no section
//                        uses such a line, and the model would take minutes over it
//   kTooManySamples      splines that would be sampled to more than kDxfMaxPoints points in all
//                        (SplineSampleBound), refused before any is sampled
// Lines that go with a paste that may still succeed:
//   kBadNumber           an element of an entities text left out for a number that does not
//                        read ("abc", "nan", "inf", "1e400"), one line each, naming it and the text
//   kUnitConverted       a DXF that declares a unit of length other than metres ($INSUNITS, any
//                        unit of the DXF table, DxfUnitMetres): every length is converted to
//                        metres. Metres, or no $INSUNITS at all, are taken as they stand
//   kUnitNone            a DXF that declares no unit ($INSUNITS 0): taken as metres
//   kUnitUnknown         a DXF whose $INSUNITS is no unit of the table (-1, 99999) or no whole
//                        number ("4.0", "abc", "", 2147483648): taken as metres
//   kSplineTooLarge      splines left out as larger than the spline library takes
//                        (SplineBeyondLibraryLimits): how many
//   kArcsAsChords        after the listing of what was taken: how many of the polylines taken
//                        had arcs (bulges) that the paste took as straight segments
//
// Splines. libBezal32.so is loaded for each spline that has data for it (3 fit points or more,
// or 3 control points and 3 knots or more) and freed after it; while PrepareEntities converts
// them it holds the library loaded, so that each spline's load only counts a reference. When it
// cannot be loaded, the error box shows kSplineLibraryMissing and that spline yields nothing,
// once for each such spline; the paste goes on. A missing factory costs its spline without a message.
// The library takes at most 1,000 fit points and 10,000 control points: splines beyond that
// yield nothing, and kSplineTooLarge, before the listing, says how many.
//
// The other way, the drawing export's direct road hands a result drawing to CAD programs and file
// managers through WriteCadClipboard.
//
// UI thread only (the system clipboard, the error box). Never throws, except std::bad_alloc.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/CadEntities.h"
#include "exchange/DxfWriter.h"
#include "model/CPntStr.h"
#include "model/PersistKit.h"
#include "spline/Bezal.h"

class Clipboard;
class Library;

class CCadData {
public:
    // Shows a message in a modal error box and returns when the user has closed it.
    using ErrorBox = std::function<void(const std::wstring& text)>;

    // `errorBox` shows the spline library's missing message (none: not shown). `splineLibrary`
    // is the spline library's absolute path; empty: libBezal32.so beside the program.
    explicit CCadData(ErrorBox errorBox = {}, std::filesystem::path splineLibrary = {});
    virtual ~CCadData() = default;

    // Reads the system clipboard (SystemClipboard()) and prepares its entities for the paste type
    // `type`. `polylines` receives the result (it is emptied first); report lines are appended to
    // `msgs`. True when at least one polyline resulted; every point has id −1. `drawingUnit`,
    // when given, receives the $INSUNITS code of a DXF that declares a unit of the table (its
    // lengths converted from it: 4 millimetres; 6 metres, taken as they stand), and 0 for every
    // other copy (an entities text, a DXF without a unit or with one no unit of the table, a copy
    // not read): the unit of the drawing the polylines came from, where it is known.
    bool ReadCadClipboard(int type, std::vector<CPolyline>& polylines, MessageList& msgs, int* drawingUnit = nullptr);
    // The same from `clipboard`.
    bool ReadCadClipboard(Clipboard& clipboard, int type, std::vector<CPolyline>& polylines, MessageList& msgs,
                          int* drawingUnit = nullptr);

    // The preparation of `entities`, read already, for the paste type: everything after the
    // clipboard, with its report lines (kUnsupportedCad and after), the listing naming each
    // record's kind and layer from `origins` and counting the entities the reader left out.
    // Before the paste's own lines (a refusal comes last): for each polyline of the result,
    // kTakenPrefix, the kinds it was made of (with their count when more than one), the layers,
    // the number of points and the x range ("LINE×3 图层\"0\" 4个点 x 0.000…60.000"; the first
    // three layers, "等" when more follow; a given circle: its centre and radius); kArcsAsChords
    // when it applies; then per layer and kind, in the order first met, kLeftOutPrefix and the
    // count of records and entities not taken. At most 20 lines of each listing, then one line
    // with the rest.
    bool PrepareEntities(int type, const CadEntities& entities, const CadOrigins& origins,
                         std::vector<CPolyline>& polylines, MessageList& msgs);

    // One spline through the spline library (see above); empty when it yields nothing.
    std::vector<CPntStr> ConvertSpline(const CadSpline& spline);

    // ---- the drawing export's direct road -----------------------------------------------------
    // Writes the drawing of `entitiesText` (an entities text, as EntitiesXml makes
    // it) as DXF (exchange/DxfWriter.h, every record on the layer "Korvane", its texts
    // `textHeight` drawing units high) to `path`, replacing
    // the file there as a whole; the folders missing above it are made, each readable by the
    // user alone, and so is a new file. Then the clipboard gets one content: the entities text as
    // its text, the DXF bytes as kDxfMime and the file as a kUriListMime list; kDrawingCopied
    // (exchange/DrawingExport.h) is appended to `msgs` and the result is true. The drawing comes
    // from the text given, never from what the clipboard holds.
    // False, with one line appended and the clipboard left as it was:
    //   kDrawingFileFailed with the reason   a folder or the file cannot be made or written (or
    //                                        the text is no entities text)
    //   kDrawingClipboardFailed              the clipboard refuses the content (the file stays)
    bool WriteCadClipboard(const std::filesystem::path& path, const std::string& entitiesText, MessageList& msgs,
                           double textHeight = kDxfTextHeight);
    // The same onto `clipboard`.
    bool WriteCadClipboard(Clipboard& clipboard, const std::filesystem::path& path, const std::string& entitiesText,
                           MessageList& msgs, double textHeight = kDxfTextHeight);

    // ---- the steps of the preparation ----------------------------------------------------------

    // Two points coincide when both |dx| and |dy| are below kTolerance. Per polyline, in order:
    // a two-point polyline whose points coincide goes; of a run of points coinciding with the
    // last one kept only the first stays; a polyline left with fewer than 2 points goes; one whose
    // first point lies more than kTolerance right of its last is reversed.
    static void CleanUp(std::vector<CPolyline>& polylines);
    // Chains polylines end to start. Each polyline still unchained, in order, starts a chain; the
    // polylines behind it are visited in order, and one whose first point coincides with the
    // chain's last point is appended (without that point), else one whose last point coincides
    // with the chain's first point is put in front (without that point); attached polylines
    // leave the list. The visit is repeated while it attached something, so the order in which
    // the pieces stand does not matter. Overlapping polylines are not merged.
    // The visits are made through an index of the end points: the time grows with the number of
    // pieces times the logarithm, whatever their order.
    static void Join(std::vector<CPolyline>& polylines);
    // With two polylines or more, keeps the longest (sum of segment lengths; the first of equals).
    static void KeepLongest(std::vector<CPolyline>& polylines);
    // Keeps the polylines of exactly two points.
    static void KeepTwoPointLines(std::vector<CPolyline>& polylines);
    // The circle of the greatest radius (the first of equals) as {(centre), (radius, 0)}; empty
    // when there is none or its radius is below kMinCircleRadius. `chosen`, when given, takes the
    // index of the circle used.
    static std::vector<CPolyline> CircleRecord(const std::vector<const CadArc*>& circles, size_t* chosen = nullptr);
    // The first polyline of 3 points or more as {(min x, min y), (max x, max y)}; empty when
    // there is none. `chosen`, when given, takes the index of the polyline used.
    static std::vector<CPolyline> BoundingBox(const std::vector<CPolyline>& polylines, size_t* chosen = nullptr);

    static constexpr double kTolerance = 0.001;         // drawing units: coincident points
    static constexpr double kSplineTolerance = 0.01;    // the spline library's thinning
    static constexpr double kMinCircleRadius = 0.1;     // a smaller circle is no slip circle
    // The most points a pasted line may have: as many as the other vendor's data file carries for
    // the soil lines, far more than a section's lines need, and few enough for the model to
    // re-base and rebuild the soil regions in well under a second.
    static constexpr size_t kMaxPolylinePoints = 2000;

    static constexpr const wchar_t* kNoCadData = L">>未复制CAD数据";
    static constexpr const wchar_t* kEmptyCadData = L">>获取CAD数据失败";
    static constexpr const wchar_t* kUnsupportedCad = L">>复制的CAD图块类型不支持";
    static constexpr const wchar_t* kNeedTwoSegments = L">>必须同时获取两条线段";
    static constexpr const wchar_t* kNothingLeft = L">>获取数据失败";
    static constexpr const wchar_t* kSplineLibraryMissing = L"错误！无法找到libBezal32.so文件";
    static constexpr const wchar_t* kDxfUnreadable = L">>剪贴板上的DXF数据无法读取：";       // + reason
    static constexpr const wchar_t* kDxfFileUnreadable = L">>复制的DXF文件无法读取：";      // + reason
    static constexpr const wchar_t* kEntitiesRefused = L">>剪贴板上的图元文本未读取：";     // + reason
    // Format: the element's place (from 1), its name, the text that is no number.
    static constexpr const wchar_t* kBadNumber = L">>第%d个图元%s中“%s”不是有效数字，未取用";
    // Format: the unit's name, the factor.
    static constexpr const wchar_t* kUnitConverted = L">>DXF图形单位为%s，已换算为米（×%s）";
    static constexpr const wchar_t* kUnitNone = L">>注意：DXF图形未指定单位（代码0），按米读取";
    // Format: the $INSUNITS value as the file gives it.
    static constexpr const wchar_t* kUnitUnknown = L">>注意：DXF图形单位（代码“%s”）无法识别，按米读取";
    // Format: the points of the line, the most allowed.
    static constexpr const wchar_t* kTooManyPoints = L">>错误：复制的线有%d个点，超过%d个点的上限，未导入";
    // Format: the most points allowed.
    static constexpr const wchar_t* kTooManySamples = L">>错误：复制的样条取点后超过%d个点的上限，未导入";
    // Format: the splines, the most fit points and control points the library takes.
    static constexpr const wchar_t* kSplineTooLarge = L">>注意：%d条样条的拟合点超过%d个或控制点超过%d个，无法取点，未取用";
    // Format: the polylines taken that had arcs.
    static constexpr const wchar_t* kArcsAsChords = L">>注意：取用的%d条多段线含圆弧段（凸度），已按直线段取用";

    static constexpr const wchar_t* kTakenPrefix = L">>取用：";
    static constexpr const wchar_t* kLeftOutPrefix = L">>未取用：";

private:
    // The spline library: at m_splineLibrary, or beside the program when that is empty.
    Library LoadSplineLibrary() const;
    static void ListLeftOut(const CadEntities& entities, const CadOrigins& origins, const std::vector<bool>& taken,
                            MessageList& msgs);

    ErrorBox m_errorBox;
    std::filesystem::path m_splineLibrary;
};

// The spline library's two factories as one conversion sees them; null when the library lacks
// one.
struct SplineFactories {
    CreateSpline1Fn* fromFitPoints = nullptr;
    CreateSpline2Fn* fromCtrlPoints = nullptr;
};

// True when `spline` has data the library can be called with: 3 fit points or more, or 3 control
// points and 3 knots or more.
bool SplineHasData(const CadSpline& spline);

// True when the data SampleSpline hands the library for `spline` is more than the library takes:
// more than kBezalMaxFitPoints fit points (merged as the library merges them) or more than
// kBezalMaxControlPoints control points.
bool SplineBeyondLibraryLimits(const CadSpline& spline);

// One spline as a polyline (ids −1), sampled with CCadData::kSplineTolerance. Which data:
// - without a tangent: the fit points when there are 3 or more, else the control points and knots;
// - with a start or end tangent: the fit points alone would lose the tangent, so the control
//   points and knots are tried first, and the fit points when the library refuses those (or
//   they are too few).
// Empty when the chosen factories are missing or refuse, or a spline gives no point. Points about
// to go to a factory with a coordinate the model refuses (IsValidCoordinate) are not handed to
// the library: they come back as they stand, unsampled, for the paste's coordinate check to
// refuse. Every object the library made is deleted before this returns.
std::vector<CPntStr> SampleSpline(const CadSpline& spline, const SplineFactories& factories);

// The name the paste's line gives the DXF unit of $INSUNITS `code` ("毫米" for 4, "米" for 6), for
// each unit of the DXF table (DxfUnitMetres, exchange/DxfReader.h); empty for any other code.
const wchar_t* DxfUnitName(int code);

// The one local file a "text/uri-list" names, when it names exactly one (comment lines, starting
// with '#', and blank lines aside) as a "file:" URI of this host ("file:///path",
// "file://localhost/path" or "file:/path") whose name ends in ".dxf" in any case. Percent escapes
// are decoded; one that is not two hex digits, or that decodes to NUL, refuses the list.
std::optional<std::filesystem::path> DxfFileFromUriList(std::string_view uriList);
