// The CAD program as the plug-in sees it: its open drawings, its command line, its message box
// and its geometry helpers. The plug-in reaches the host only through this interface, so its
// logic runs against the in-memory host (CMemoryHost) as it would against a binding into a real
// CAD program. Everything is called on the host's user-interface thread; no member throws.
//
// The interface grows with what the plug-in asks of the host; a binding implements all of it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cadplugin/CPntStr.h"

// The host's main window, where the plug-in docks its palette (a Qt host's QMainWindow).
class QMainWindow;

namespace harvil {

// A drawing open in the host. 0 names no drawing; an id is not given to another drawing while the
// host runs.
using DocumentId = std::uint64_t;
inline constexpr DocumentId kNoDocument = 0;

// A point of the host's drawing: drawing units, y upwards. The plug-in drops z.
struct HostPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool operator==(const HostPoint&) const = default;
};

// The results of the host's prompts.
enum PromptResult : int {
    RTNORM = 5100,    // answered
    RTNONE = 5000,    // Enter without input
    RTERROR = -5001,  // nothing found (an entity prompt with nothing under the pick box)
    RTCAN = -5002,    // cancelled (Esc)
};

// An entity of a drawing, as the entity prompt names it. 0 names none.
using EntityId = std::uint64_t;
inline constexpr EntityId kNoEntity = 0;

// The classes of entity the plug-in reads. An entity of a class derived from one of them reports
// that class (a helix is a spline); every other entity is Other.
enum class EntityClass {
    LwPolyline,  // lightweight polyline
    Polyline2d,
    Polyline3d,
    Line,
    Spline,
    Circle,
    Arc,
    Text,  // a single-line text
    Other,
};

// A text style of a drawing. 0 names none.
using TextStyleId = std::uint64_t;
inline constexpr TextStyleId kNoTextStyle = 0;

// The colour index that makes an entity take its layer's colour.
inline constexpr int kColorByLayer = 256;

// Text alignment: the horizontal modes left and centre, the vertical modes baseline and bottom.
enum TextHorzMode : int { kTextLeft = 0, kTextCenter = 1 };
enum TextVertMode : int { kTextBase = 0, kTextBottom = 1 };

// An entity the plug-in adds to a drawing's model space: a lightweight polyline, a line, an arc
// or a text. Only the fields of its class count.
struct NewEntity {
    EntityClass cls = EntityClass::Line;
    // LwPolyline: the vertices (open, no bulges); Line: its start and end.
    std::vector<HostPoint> points{};
    double width = 0.0;         // LwPolyline: start and end width at every vertex
    HostPoint centre{};         // Arc
    double radius = 0.0;
    double startAngle = 0.0;    // Arc: radians, anticlockwise from start to end
    double endAngle = 0.0;
    std::wstring text{};        // Text: the string, its position (points[0]), height and style
    double height = 0.0;
    TextStyleId style = kNoTextStyle;
    double rotation = 0.0;
    int horizontalMode = kTextLeft;
    int verticalMode = kTextBase;
    HostPoint alignment{};      // Text: the point the modes align to
};

// A layer of a drawing, with the settings the plug-in reads and writes.
struct HostLayer {
    std::wstring name;
    int colorIndex = 7;
    bool frozen = false;
    bool off = false;
    bool frozenInNewViewports = false;
    bool locked = false;
    bool operator==(const HostLayer&) const = default;
};

// A text style of a drawing.
struct HostTextStyle {
    std::wstring name;
    std::wstring fileName;  // the font file
    double widthFactor = 1.0;
    bool operator==(const HostTextStyle&) const = default;
};

// A pull-down menu of the host, as its automation object reaches it. Destroying the object
// releases it. Members return false when the automation call fails.
class IHostPopupMenu {
public:
    virtual ~IHostPopupMenu() = default;
    // The number of items, separators included.
    virtual bool Count(int& count) = 0;
    // Inserts a separator, or an item whose macro the host types when it is chosen, before the
    // item at `index` (at the end for the count).
    virtual bool AddSeparator(int index) = 0;
    virtual bool AddMenuItem(int index, const std::wstring& label, const std::wstring& macro) = 0;
    // Whether the menu stands on the menu bar; InsertInMenuBar puts it there before the bar's menu
    // at `index` (at the end for the bar's count).
    virtual bool OnMenuBar(bool& onBar) = 0;
    virtual bool InsertInMenuBar(int index) = 0;
};

// The host's menus through its automation object. Destroying the object releases it.
class IHostMenus {
public:
    virtual ~IHostMenus() = default;
    // The number of pull-down menus on the menu bar.
    virtual bool MenuBarCount(int& count) = 0;
    // The pull-down menu titled `title` of the host's first menu group; nullptr when the group
    // has none of that title (or the call fails).
    virtual std::unique_ptr<IHostPopupMenu> FindMenu(const std::wstring& title) = 0;
    // A new pull-down menu of that title in the first menu group, off the menu bar; nullptr when
    // the call fails.
    virtual std::unique_ptr<IHostPopupMenu> AddMenu(const std::wstring& title) = 0;
};

// A command of a module, run by the host on its user-interface thread. It must not throw.
using CommandFunction = void (*)();
// The command flag that lets a command start while another command is active.
inline constexpr int kCmdTransparent = 1;

// An entity opened for reading. Destroying the object closes the entity. The curve operations
// answer for every class but Other; the others for the classes named at each group, and with
// false, 0 or nothing for the rest. A member that returns bool says whether the host could
// answer; the out value is left alone when it could not.
class IEntity {
public:
    virtual ~IEntity() = default;
    virtual EntityClass Class() const = 0;

    // ---- curves. Parameters run from StartParam to EndParam along the curve; a closed curve
    // ends where it starts. Distances are measured along the curve from its start.
    virtual bool IsClosed() const = 0;
    virtual bool GetStartParam(double& param) const = 0;
    virtual bool GetEndParam(double& param) const = 0;
    virtual bool GetDistAtParam(double param, double& dist) const = 0;
    virtual bool GetStartPoint(HostPoint& p) const = 0;
    virtual bool GetEndPoint(HostPoint& p) const = 0;
    virtual bool GetPointAtDist(double dist, HostPoint& p) const = 0;

    // ---- LwPolyline: its vertices, 0 to NumVerts() - 1 (arc segments show only their ends).
    virtual int NumVerts() const = 0;
    virtual bool GetPointAt(int vertex, HostPoint& p) const = 0;

    // ---- Polyline2d, Polyline3d: fitted or spline-fitted (not simple), and the positions of
    // its vertices in order (a vertex the host cannot open is left out).
    virtual bool IsFitted() const = 0;
    virtual std::vector<HostPoint> VertexPositions() const = 0;

    // ---- Circle, Arc: centre and radius; an arc runs anticlockwise from its start angle to its
    // end angle, both radians in [0, 2π).
    virtual HostPoint Center() const = 0;
    virtual double Radius() const = 0;
    virtual double StartAngle() const = 0;
    virtual double EndAngle() const = 0;
};

// Notices of the host's document manager. The default members do nothing.
class IDocumentReactor {
public:
    virtual ~IDocumentReactor() = default;
    // `doc` has become the current drawing.
    virtual void DocumentActivated(DocumentId doc);
    // `doc` is about to be closed: it still counts in DocumentCount(), so the count is 1 when
    // the last open drawing goes.
    virtual void DocumentToBeDestroyed(DocumentId doc);
};

class IHost {
public:
    virtual ~IHost() = default;

    // ---- documents
    // The drawing the user works in; kNoDocument when none is open.
    virtual DocumentId CurrentDocument() const = 0;
    virtual int DocumentCount() const = 0;
    // The write lock a palette needs before it reads or changes a drawing outside a command.
    // True when taken; every lock taken is released by one UnlockDocument. False for a drawing
    // that is not open or that the host will not lock.
    virtual bool LockDocument(DocumentId doc) = 0;
    virtual void UnlockDocument(DocumentId doc) = 0;
    // Reactors are not owned; a reactor is removed before it is destroyed. Adding one twice
    // adds it once.
    virtual void AddReactor(IDocumentReactor* reactor) = 0;
    virtual void RemoveReactor(IDocumentReactor* reactor) = 0;

    // ---- command line
    // Appends the text as it stands (line feeds included) to the command line.
    virtual void Print(const std::wstring& text) = 0;
    // Shows the command prompt again after the plug-in's output.
    virtual void PostCommandPrompt() = 0;

    // ---- prompts. Each runs the host's own prompt on the command line and returns a
    // PromptResult; out values are written on RTNORM only.
    // Sets the options of the next prompt (flags and keywords; the plug-in asks for none).
    virtual void InitGet(int flags, const std::wstring& keywords) = 0;
    // Asks the user to pick one entity of the current drawing. RTERROR: nothing at the pick box.
    virtual int EntSel(const std::wstring& prompt, EntityId& entity) = 0;
    // Asks for a point; with a base point the host draws a rubber band from it. Enter and a
    // right click end the prompt without a point (RTNONE).
    virtual int GetPoint(const HostPoint* base, const std::wstring& prompt, HostPoint& point) = 0;
    // Asks for an integer; Enter answers RTNONE and leaves `value` as it was.
    virtual int GetInt(const std::wstring& prompt, int& value) = 0;
    // Draws a temporary vector on the screen (gone at the next redraw) in a colour of the host's
    // palette; highlight non-zero draws it highlighted.
    virtual void GrDraw(const HostPoint& from, const HostPoint& to, int colour, int highlight) = 0;
    // Gives the keyboard focus to the drawing's view, so that prompts can be answered there.
    virtual void FocusDrawingView() = 0;
    // Reads an integer system variable ("WORLDUCS": 1 while the user coordinate system is the
    // world system). RTNORM, or RTERROR for a variable the host lacks.
    virtual int GetVar(const std::wstring& name, int& value) = 0;

    // ---- entities
    // Opens an entity of an open drawing for reading; nullptr when it cannot be opened (erased,
    // of a closed drawing, locked by another reader, no entity).
    virtual std::unique_ptr<IEntity> OpenEntity(EntityId entity) = 0;

    // ---- the host's registry
    // The host's per-user product key below the user's settings root, where its demand-load
    // entries live ("Software\Maker\CAD\R18.0\..."), without a trailing backslash.
    virtual std::wstring UserProductRootKey() const = 0;

    // ---- messages
    // A modal message box with the error icon and an OK button.
    virtual void ErrorBox(const std::wstring& text) = 0;
    // A modal message box with an OK button and no icon.
    virtual void MessageBox(const std::wstring& text) = 0;

    // ---- commands of loaded modules
    // Registers a command under its group: the global name (typed with a leading "_") and the
    // local name both run `function`. False, with nothing registered, when the group already
    // holds either name.
    virtual bool AddCommand(const std::wstring& group, const std::wstring& globalName,
                            const std::wstring& localName, int flags, CommandFunction function) = 0;
    // Removes every command of the group.
    virtual void RemoveGroup(const std::wstring& group) = 0;

    // ---- the user interface
    // The host's main window; nullptr when it has none (the plug-in then shows no palette).
    virtual QMainWindow* MainFrame() = 0;
    // The host's menus through its automation object; nullptr when it cannot be had.
    virtual std::unique_ptr<IHostMenus> Menus() = 0;
    // The folder where the host keeps each user's roaming settings files.
    virtual std::filesystem::path RoamableRootFolder() const = 0;

    // ---- the current drawing's database. Each call works on the drawing current at the call;
    // a palette holds the drawing's write lock around changes.
    // Appends an entity to model space, on layer "0" with colour index 256; kNoEntity when it
    // cannot be appended (no drawing).
    virtual EntityId AppendEntity(const NewEntity& entity) = 0;
    // Puts an entity of the drawing on an existing layer, or gives it a colour index
    // (0 … 256). False when the entity or the layer is unknown, or the index is out of range.
    virtual bool SetEntityLayer(EntityId entity, const std::wstring& layer) = 0;
    virtual bool SetEntityColorIndex(EntityId entity, int colorIndex) = 0;
    // The layer of that name (names compare ignoring case); false when the drawing has none.
    virtual bool GetLayer(const std::wstring& name, HostLayer& layer) const = 0;
    // Adds the layer, or changes the one of that name; false when the layer table refuses.
    virtual bool PutLayer(const HostLayer& layer) = 0;
    // The text style of that name (ignoring case); kNoTextStyle when the drawing has none.
    virtual TextStyleId FindTextStyle(const std::wstring& name) const = 0;
    // Adds a text style; kNoTextStyle when the table refuses (a style of that name exists).
    virtual TextStyleId AddTextStyle(const HostTextStyle& style) = 0;
    // Draws what was changed in the drawing, then brings the screen up to date.
    virtual void FlushGraphics() = 0;
    virtual void UpdateDisplay() = 0;

    // ---- geometry
    // The direction of the line from `from` to `to` against the x axis, anticlockwise, in
    // radians in [0, 2π); 0 for coincident points.
    virtual double Angle(const CPntStr& from, const CPntStr& to) const = 0;
};

// Holds the write lock of the drawing current at construction for the life of a scope, and
// releases it on every way out.
class CDocumentLock {
public:
    explicit CDocumentLock(IHost& host);
    ~CDocumentLock();
    CDocumentLock(const CDocumentLock&) = delete;
    CDocumentLock& operator=(const CDocumentLock&) = delete;

    // False when there was no current drawing or the host refused the lock.
    bool IsLocked() const { return locked_; }
    DocumentId Document() const { return doc_; }
    // Releases the lock now (before the scope ends); nothing when not locked.
    void Unlock();

private:
    IHost& host_;
    DocumentId doc_;
    bool locked_ = false;
};

}  // namespace harvil
