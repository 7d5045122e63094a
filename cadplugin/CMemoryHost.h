// A CAD host in memory, for the tests and for running the plug-in's logic without a CAD program.
// Drawings are opened, switched and closed by the test, which the host reports to its reactors
// as a CAD program does; everything the plug-in asks of the host is recorded in order.
//
// Entities live in the drawing they were added to and go with it. Curves are straight-segment
// paths (a fitted polyline or a spline is given as the dense polyline of its curve, parameters
// counting its vertices), circles and arcs exact. Prompts take their answers from queues the test
// fills beforehand, one queue per kind of prompt; a prompt whose queue is empty is cancelled, as
// a user pressing Esc would.
//
//     CMemoryHost host;
//     CDocDataManager records(host);
//     const DocumentId a = host.OpenDocument();          // current: a
//     records.DocData()->SetItemData(host, pts, ITEM_GROUND, 0);
//     host.CloseDocument(a);                              // a's record goes with it
//     host.Calls();                                       // Print, PostCommandPrompt, ...
//
//     const EntityId line = host.AddLine({0, 0}, {10, 5});  // into the current drawing
//     host.AnswerEntSel(RTNORM, line);                     // the next entity prompt picks it
//     host.AnswerPoint(3, 4);                              // the next point prompt: (3, 4)
//
// It also loads plug-in modules by absolute path (ModuleEntry.h), keeps the commands they register
// and runs them as typed on the command line, keeps a menu bar with the pull-down menus of one
// menu group and types an item's macro when the test chooses it, and keeps each drawing's layers,
// text styles and model space as the plug-in's drawing import fills them.
//
//     host.SetMainFrame(&window);                          // where the palette docks
//     host.LoadModule(modulePath);                         // kInitAppMsg
//     host.RunCommand(L"kvn");                             // or "_slope", "'kvn" while busy
//     host.ChooseMenuItem(L"维川软件", L"&Korvane");        // types "kvn\n"
//     host.UnloadModule(modulePath);                       // kUnloadAppMsg, then unloaded
#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cadplugin/IHost.h"
#include "cadplugin/ModuleEntry.h"
#include "platform/Library.h"

namespace harvil {

class CMemoryHost final : public IHost {
public:
    struct Call {
        enum class Op {
            Print, PostCommandPrompt, ErrorBox, LockDocument, UnlockDocument, Angle,
            InitGet, EntSel, GetPoint, GetInt, GrDraw, FocusDrawingView, GetVar, OpenEntity, CloseEntity,
            MessageBox, FlushGraphics, UpdateDisplay,
        };
        Op op;
        // Print, ErrorBox, MessageBox: the text; EntSel, GetPoint, GetInt: the prompt; GetVar:
        // the variable's name; InitGet: the keywords.
        std::wstring text{};
        DocumentId doc = kNoDocument;  // LockDocument, UnlockDocument
        // EntSel, GetPoint, GetInt, GetVar: the result returned; InitGet: the flags; GrDraw: the
        // colour; OpenEntity: 1 opened, 0 refused.
        int number = 0;
        EntityId entity = kNoEntity;   // EntSel's answer, OpenEntity, CloseEntity
        bool hasBase = false;          // GetPoint: asked with a base point (`from`)
        HostPoint from{};              // GetPoint: the base point; GrDraw: the start
        HostPoint to{};                // GetPoint: the point answered; GrDraw: the end
        int highlight = 0;             // GrDraw
        bool operator==(const Call&) const = default;
    };

    // An entity of a drawing, as the test describes it.
    struct Entity {
        EntityClass cls = EntityClass::Other;
        // LwPolyline, Polyline2d, Polyline3d: the vertices (of a fitted one, the dense polyline
        // of its curve); Line: its two ends; Spline: the dense polyline of its curve.
        std::vector<HostPoint> points{};
        bool closed = false;   // the path returns to its first point
        bool fitted = false;   // Polyline2d, Polyline3d: fitted or spline-fitted
        HostPoint centre{};    // Circle, Arc
        double radius = 0.0;
        double startAngle = 0.0;  // Arc: radians, anticlockwise from start to end
        double endAngle = 0.0;
        bool openable = true;     // false: OpenEntity refuses it
        // Added through IHost::AppendEntity: where it lies, and what the plug-in made of it.
        std::wstring layer = L"0";
        int colorIndex = kColorByLayer;
        double width = 0.0;       // LwPolyline
        std::wstring text{};      // Text: string, position (points[0]), height, style, alignment
        double height = 0.0;
        TextStyleId style = kNoTextStyle;
        double rotation = 0.0;
        int horizontalMode = kTextLeft;
        int verticalMode = kTextBase;
        HostPoint alignment{};
    };

    // A command of a loaded module.
    struct Command {
        std::wstring group;
        std::wstring globalName;
        std::wstring localName;
        int flags = 0;
        CommandFunction function = nullptr;
    };

    // An item of a pull-down menu; a separator has neither label nor macro.
    struct MenuItem {
        std::wstring label;
        std::wstring macro;
        bool separator = false;
        bool operator==(const MenuItem&) const = default;
    };
    struct Menu {
        std::wstring title;
        std::vector<MenuItem> items;
    };

    CMemoryHost() = default;
    CMemoryHost(const CMemoryHost&) = delete;
    CMemoryHost& operator=(const CMemoryHost&) = delete;

    // ---- the test's side
    // Opens a new, empty drawing and makes it current; the reactors hear of the activation.
    DocumentId OpenDocument();
    // Makes an open drawing current and tells the reactors; true when it was already current
    // (no notice then). False for a drawing that is not open.
    bool ActivateDocument(DocumentId doc);
    // Closes an open drawing: the reactors hear that it is about to be destroyed, then it is
    // gone with its locks. When it was current, the drawing opened last among the others becomes
    // current, with its notice. False for a drawing that is not open.
    bool CloseDocument(DocumentId doc);
    std::vector<DocumentId> Documents() const;  // in the order they were opened
    // The number of locks held on the drawing.
    int LockCount(DocumentId doc) const;
    // From now on LockDocument refuses (true) or grants (false) every lock.
    void RefuseLocks(bool refuse) { refuseLocks_ = refuse; }
    int ReactorCount() const { return int(reactors_.size()); }

    // Adds an entity to the current drawing; kNoEntity when no drawing is open.
    EntityId AddEntity(Entity entity);
    EntityId AddLwPolyline(std::vector<HostPoint> vertices, bool closed = false);
    EntityId AddPolyline2d(std::vector<HostPoint> vertices, bool closed = false, bool fitted = false);
    EntityId AddPolyline3d(std::vector<HostPoint> vertices, bool closed = false, bool fitted = false);
    EntityId AddLine(HostPoint start, HostPoint end);
    EntityId AddSpline(std::vector<HostPoint> curve);
    EntityId AddCircle(HostPoint centre, double radius);
    EntityId AddArc(HostPoint centre, double radius, double startAngle, double endAngle);
    // An entity of a class the plug-in does not read (a text, a hatch).
    EntityId AddOtherEntity();
    // Entities opened and not yet closed.
    int OpenEntityCount() const { return openEntities_; }

    // The entities of a drawing's model space (kNoDocument: the current one), in the order they
    // were added.
    std::vector<Entity> ModelSpace(DocumentId doc = kNoDocument) const;
    // The layers of a drawing, "0" first, and its text styles ("Standard" first).
    std::vector<HostLayer> Layers(DocumentId doc = kNoDocument) const;
    std::vector<HostTextStyle> TextStyles(DocumentId doc = kNoDocument) const;
    // The text style behind an id of the drawing; nullptr for none.
    const HostTextStyle* TextStyleOf(TextStyleId id, DocumentId doc = kNoDocument) const;
    // The drawing's model space as a DXF file (exchange/DxfWriter.h): its layers with their
    // colours, and each entity on its layer; texts as plain TEXT at their alignment point.
    std::string ModelSpaceDxf(DocumentId doc = kNoDocument) const;
    // Entities appended, layers or styles changed while the drawing was not write-locked.
    int UnlockedChanges() const { return unlockedChanges_; }

    // ---- modules
    // Loads the module at an absolute path and sends it kInitAppMsg. False, with the module
    // unloaded again, when it cannot be loaded, lacks the entry point or refuses; a module that
    // is loaded already is not loaded twice (false).
    bool LoadModule(const std::filesystem::path& path);
    // Sends kUnloadAppMsg and unloads the module. Commands the module left behind are removed
    // with it. False when no module of that path is loaded.
    bool UnloadModule(const std::filesystem::path& path);
    int ModuleCount() const { return int(modules_.size()); }
    // Runs a command as typed on the command line: its local name, or its global name (also
    // with a "_" before it, the host's mark of a global name); a leading "'" starts it transparently, which only a transparent command may do
    // while another command is active. False when no command answers or it may not start now.
    bool RunCommand(std::wstring typed);
    // A command of the host's own is active (true) or none is (false).
    void SetCommandActive(bool active) { commandActive_ = active; }
    const std::vector<Command>& Commands() const { return commands_; }

    // ---- menus
    // A pull-down menu of the first menu group, on the menu bar (at its end) or off it.
    void AddPullDownMenu(const std::wstring& title, bool onMenuBar = true);
    // The titles on the menu bar, in order.
    const std::vector<std::wstring>& MenuBar() const { return menuBar_; }
    // The menu of that title; nullptr when the menu group has none.
    const Menu* FindPullDownMenu(const std::wstring& title) const;
    // From now on the automation object cannot be had (nullptr from Menus).
    void FailMenus(bool fail) { failMenus_ = fail; }
    // Automation objects handed out and not yet released.
    int LiveAutomationObjects() const { return liveAutomation_; }
    // Types the macro of the menu item: the text up to each space, ";" or line feed is one
    // input; the first input is a command, as is each after a command has ended. The host's own
    // command "_browser" takes the next input as the address it opens. False when there is no
    // such item.
    bool ChooseMenuItem(const std::wstring& menuTitle, const std::wstring& label);
    // Addresses "_browser" was given, in order; inputs no command took, in order.
    const std::vector<std::wstring>& Browsed() const { return browsed_; }
    const std::vector<std::wstring>& UnknownInputs() const { return unknownInputs_; }

    void SetMainFrame(QMainWindow* frame) { mainFrame_ = frame; }
    void SetRoamableRootFolder(std::filesystem::path folder) { roamable_ = std::move(folder); }
    // From now on the layer table refuses (true) or takes (false) every change.
    void RefuseLayerChanges(bool refuse) { refuseLayers_ = refuse; }

    // Answers for the next prompts of each kind, in order.
    void AnswerEntSel(int result, EntityId entity = kNoEntity);
    void AnswerPoint(int result, HostPoint point = {});
    void AnswerPoint(double x, double y) { AnswerPoint(RTNORM, HostPoint{x, y, 0.0}); }
    void AnswerInt(int result, int value = 0);
    // Answers not yet taken by a prompt.
    int PendingAnswers() const { return int(entSels_.size() + points_.size() + ints_.size()); }
    void ClearAnswers() {
        entSels_.clear();
        points_.clear();
        ints_.clear();
    }

    // System variables GetVar answers; "WORLDUCS" starts at 1.
    void SetVar(const std::wstring& name, int value) { vars_[name] = value; }
    void SetUserProductRootKey(std::wstring key) { productRootKey_ = std::move(key); }

    const std::vector<Call>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // The calls of one kind, in order.
    std::vector<Call> Calls(Call::Op op) const;
    // Everything printed on the command line, joined in order.
    std::wstring CommandLine() const;
    std::vector<std::wstring> ErrorBoxes() const;
    std::vector<std::wstring> MessageBoxes() const;

    // ---- IHost
    DocumentId CurrentDocument() const override { return current_; }
    int DocumentCount() const override { return int(docs_.size()); }
    bool LockDocument(DocumentId doc) override;
    void UnlockDocument(DocumentId doc) override;
    void AddReactor(IDocumentReactor* reactor) override;
    void RemoveReactor(IDocumentReactor* reactor) override;
    void Print(const std::wstring& text) override;
    void PostCommandPrompt() override;
    void InitGet(int flags, const std::wstring& keywords) override;
    int EntSel(const std::wstring& prompt, EntityId& entity) override;
    int GetPoint(const HostPoint* base, const std::wstring& prompt, HostPoint& point) override;
    int GetInt(const std::wstring& prompt, int& value) override;
    void GrDraw(const HostPoint& from, const HostPoint& to, int colour, int highlight) override;
    void FocusDrawingView() override;
    int GetVar(const std::wstring& name, int& value) override;
    std::unique_ptr<IEntity> OpenEntity(EntityId entity) override;
    std::wstring UserProductRootKey() const override { return productRootKey_; }
    void ErrorBox(const std::wstring& text) override;
    void MessageBox(const std::wstring& text) override;
    double Angle(const CPntStr& from, const CPntStr& to) const override;
    bool AddCommand(const std::wstring& group, const std::wstring& globalName, const std::wstring& localName,
                    int flags, CommandFunction function) override;
    void RemoveGroup(const std::wstring& group) override;
    QMainWindow* MainFrame() override { return mainFrame_; }
    std::unique_ptr<IHostMenus> Menus() override;
    std::filesystem::path RoamableRootFolder() const override { return roamable_; }
    EntityId AppendEntity(const NewEntity& entity) override;
    bool SetEntityLayer(EntityId entity, const std::wstring& layer) override;
    bool SetEntityColorIndex(EntityId entity, int colorIndex) override;
    bool GetLayer(const std::wstring& name, HostLayer& layer) const override;
    bool PutLayer(const HostLayer& layer) override;
    TextStyleId FindTextStyle(const std::wstring& name) const override;
    TextStyleId AddTextStyle(const HostTextStyle& style) override;
    void FlushGraphics() override;
    void UpdateDisplay() override;

private:
    class EntityView;
    class MenusView;
    class PopupView;
    struct Document {
        DocumentId id;
        int locks = 0;
        std::map<EntityId, Entity> entities{};
        std::vector<HostLayer> layers{{L"0"}};
        std::map<TextStyleId, HostTextStyle> styles{};
    };
    struct Module {
        std::filesystem::path path;
        Library library;
        EntryPointFunction* entry = nullptr;
    };
    // Removes the commands a module left and unloads its library.
    void DropModule(Module& gone);
    void Changed(const Document& d);
    Document* FindEntityDocument(EntityId entity);
    Document* FindOrCurrent(DocumentId doc);
    const Document* FindOrCurrent(DocumentId doc) const;
    Menu* FindMenuOf(const std::wstring& title);
    struct Answer {
        int result = RTCAN;
        EntityId entity = kNoEntity;
        HostPoint point;
        int value = 0;
    };
    static Answer Next(std::deque<Answer>& queue);
    void EntityClosed(EntityId entity);
    Document* Find(DocumentId doc);
    const Document* Find(DocumentId doc) const;
    // Reactors may add or remove reactors while they are told: each notice goes to a copy.
    template <class F>
    void Notify(F&& notice);

    std::vector<Document> docs_;
    DocumentId current_ = kNoDocument;
    DocumentId lastId_ = kNoDocument;
    std::vector<IDocumentReactor*> reactors_;
    bool refuseLocks_ = false;
    EntityId lastEntity_ = kNoEntity;
    int openEntities_ = 0;
    std::deque<Answer> entSels_, points_, ints_;
    std::map<std::wstring, int> vars_{{L"WORLDUCS", 1}};
    std::wstring productRootKey_ = L"Software\\MemoryCAD\\R1\\User";
    mutable std::vector<Call> calls_;  // Angle is const in the interface and recorded too

    TextStyleId lastStyle_ = kNoTextStyle;
    int unlockedChanges_ = 0;
    bool refuseLayers_ = false;
    std::vector<Module> modules_;
    std::vector<Command> commands_;
    bool commandActive_ = false;
    std::vector<Menu> menus_;            // the first menu group's pull-down menus
    std::vector<std::wstring> menuBar_;  // titles on the bar
    bool failMenus_ = false;
    int liveAutomation_ = 0;
    std::vector<std::wstring> browsed_;
    std::vector<std::wstring> unknownInputs_;
    QMainWindow* mainFrame_ = nullptr;
    std::filesystem::path roamable_;
};

}  // namespace harvil
