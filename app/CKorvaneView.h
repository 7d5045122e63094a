// The section view: one per section tab. It holds no section data; it draws the document's model
// through the model's own Draw and the view transform kept in the model (CConvert), zooms and
// pans, writes the mouse position in model coordinates into the status bar, prints, asks the
// panes to refill on WM_UPDATE_PANES, draws the progress line of a running calculation and
// assigns a soil to a soil region by a right click. It is the command target of the section
// commands (see OnUpdateCommand for those it claims).
//
// The picture. The section is rendered into a kept white ARGB32 image of the view's size; a
// paint blits that image in one go (no erase). Overlays (the progress line) paint over it. Only a
// change of the model or the transform renders it anew (Redraw), which also drops the overlays,
// the start of a run and its end, whatever way it ends: the progress text is drawn only while the
// run is on.
// The model's Draw is not free of side effects: it uses up one-shot highlights and refills the
// soil regions' hit-test areas in view pixels. So the picture is rendered for the screen only,
// and printing reuses it instead of drawing the model a second time.
//
// Transform. A client pixel (px, py), py downward from the top, and a model point relative to
// the data origin correspond by x = px * blc + Start.x and y = (Screen.h - py) * blc + Start.y.
//
// UI thread only. A calculation worker reaches the view by posted events (WM_CALC_PROGRESS,
// WM_UPDATE_PANES) and by PostRedraw.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "analysis/CCalcRun.h"
#include "app/CCommandTarget.h"
#include "app/CKorvaneDoc.h"
#include "app/ViewPrinting.h"

class CMainFrame;
class QMenu;
class QPrinter;

// Soil choice menu items carry ID_SOIL_FIRST + the soil id.
inline constexpr int ID_SOIL_FIRST = 34782;
// The cursors of the zoom-in, zoom-out and pan modes.
inline constexpr int IDC_CURSOR_ZOOMIN = 337;
inline constexpr int IDC_CURSOR_ZOOMOUT = 338;
inline constexpr int IDC_CURSOR_PAN = 339;

class CKorvaneView : public QWidget, public CCommandTarget {
    Q_OBJECT
public:
    // What a left click in the view does.
    enum MouseMode : int {
        MOUSE_NORMAL = 1,   // nothing (the query picks happen in every mode)
        MOUSE_ZOOMIN = 2,   // zoom in one step at the release point
        MOUSE_ZOOMOUT = 3,  // zoom out one step at the release point
        MOUSE_PAN = 4,      // drag to pan
    };

    // One zoom step scales blc by this factor (in) or its inverse (out).
    static constexpr double kZoomFactor = 0.75;
    // The zoom steps keep blc (model units per pixel) inside this range.
    static constexpr double kMinScale = 0.001;
    static constexpr double kMaxScale = 20.0;
    // The progress line: colour, width, and the row it is drawn on.
    static constexpr unsigned kProgressColour = 0xFF0080FF;
    static constexpr float kProgressWidth = 3.0f;
    static constexpr int kProgressRow = 1;

    // `printer` is the application's; both it and the document outlive the view.
    CKorvaneView(CKorvaneDoc* document, QPrinter* printer, QWidget* parent = nullptr);
    ~CKorvaneView() override;

    CKorvaneDoc* GetDocument() const { return m_document; }

    // ---- mouse modes, zoom and pan ---------------------------------------------------------
    int MouseMode() const { return m_mouseMode; }
    bool IsDragging() const { return m_dragging != 0; }
    // One zoom step at client pixel `at`: the model point under it stays under it. A step that
    // would leave [kMinScale, kMaxScale] stops at the bound and keeps Start; a scale already
    // beyond the bound (a very large or very small section fitted by zoom to all) is kept, so a
    // step never moves the scale against its direction.
    void ZoomStep(QPoint at, bool zoomIn);
    // Moves the transform so the model point under `from` lies under `to`.
    void Pan(QPoint from, QPoint to);
    // Whether the transform `c` shows a section with the outline `outline` sensibly in its
    // Screen: the outline's bounding box lies wholly inside the view (its edges may touch the
    // view's) and covers at least kMinSectionShare of the view's area. True without an outline
    // (nothing to judge) and false for a view of no area.
    static bool ShowsSection(const CConvert& c, const std::vector<CPntStr>& outline);
    static constexpr double kMinSectionShare = 0.1;
    // The first paint of the view, at its real size: the transform the document brought along
    // (a section file stores the view it was saved with, made for another window) is kept when
    // ShowsSection holds, else the section is zoomed to all. Done once per view.
    bool StoredViewChecked() const { return m_storedViewChecked; }
    // The status bar's text for client pixel `at`: "X=%f,Y=%f" in absolute model coordinates,
    // always with a decimal point.
    static QString CoordinateText(const CConvert& convert, QPoint at);

    // ---- the picture -----------------------------------------------------------------------
    // The model or the transform changed: the next paint renders the picture anew.
    void Redraw();
    // Redraw from any thread (a calculation worker that keeps a better trial).
    void PostRedraw();
    // The kept picture, rendered first when a change is pending. A picture rendered while a
    // calculation ran is rendered anew once the run has ended, so its progress text never
    // outlives the run on the screen or on paper.
    const QImage& Picture();
    // The progress line's length in pixels for `done` of `total` trials across `width`; 0 when
    // total is not above 0. 64-bit arithmetic: done * width overflows 32 bits in long runs.
    static int ProgressLength(long long done, long long total, int width);
    int ProgressLength() const { return m_progressLength; }

    // Prints the kept picture on one page, as large as the printable area allows with its
    // proportions kept, centred, the printer at the view's resolution (ID_FILE_PRINT_DIRECT's
    // road). The picture is not drawn again for the paper. False when no page began.
    bool PrintPicture();

    // ---- soil choice -----------------------------------------------------------------------
    // The menu of all soils in `order` at global point `at`, then the choice applied to the
    // region selected last (queued). Nothing without a document, without soils, outside the
    // input state or during a run.
    void ShowSoilMenu(QPoint at);
    // The menu while it is open (tests answer it), else null.
    QMenu* SoilMenu() const { return m_soilMenu; }
    // Gives the selected soil region the soil `soilId` as an edit of UNDO_SOIL (the document's
    // Edit: two undo records, CALC_NONE, modified), then a repaint. Nothing at all without a
    // selected region, for a soil no longer in the table, outside the input state or during a
    // run: an edit that changes nothing must not throw the results away.
    void ApplySoilChoice(int soilId);

    // ---- commands --------------------------------------------------------------------------
    // Claimed: ID_VIEW_ZOOMALL, ID_VIEW_ZOOMIN, ID_VIEW_ZOOMOUT, ID_VIEW_ZOOMPAN, the print
    // commands and the six display switches (ID_DATA_SOILLEGEND, ID_DATA_SOILORIGIN,
    // ID_DATA_FRAME, ID_DATA_PNTLOADNUM, ID_DATA_DISTLOADNUM, ID_DATA_ANCHORNUM), the data
    // commands with undo and redo (OnUpdateEditCommand), the calculation and query commands
    // (OnUpdateCalcCommand) and the imports, pastes and exports (OnUpdateExchangeCommand).
    bool OnUpdateCommand(CCmdUI& ui) override;
    void OnCommand(int id) override;

    // True in the input state (DISP_CALC); false without a document.
    bool InInputState() const;
    // True while a calculation of the document runs.
    bool CalculationRunning() const;

    // ---- data commands, undo and redo (app/CKorvaneViewEdit.cpp) ---------------------------
    //
    // Each data command opens its dialog with copies of the model's values and, on OK, edits the
    // section through the document's Edit (app/CKorvaneDoc.h) with the mask of every data set
    // the edit and its re-basing chain can change: the values copied back (lists emptied, then
    // filled), the chain with a fresh list of fitting lines, the lines appended to the output
    // list, the results dropped (CALC_NONE) and the document modified; then the panes refreshed
    // and the picture rendered anew. Cancel changes nothing.
    //
    // The calculation reads the model without a lock, so nothing here changes it while one
    // runs (the document's MayChangeSection): the data commands need the input state and that
    // gate open, undo and redo their stack and the gate (in both display states). The handlers
    // check the same rules as the enabling, since the project tree sends its commands straight
    // to the view.

    // The update rule of the data commands, ID_EDIT_UNDO and ID_EDIT_REDO; false for other ids.
    bool OnUpdateEditCommand(CCmdUI& ui);
    // Runs one of those commands; false for other ids.
    bool OnEditCommand(int id);
    // A document in the input state whose section may change (no calculation running).
    bool CanEditData() const;

    void OnSetProj();       // project settings
    void OnDataSoilinfo();  // soil table
    void OnDataGround();    // slope surface
    void OnDataSoilline();  // soil boundary lines
    void OnDataWater();     // water table
    void OnDataQuake();     // seismic intensity
    void OnDataPntload();   // point loads
    void OnDataDistload();  // line loads
    void OnDataAnchor();    // anchors
    void OnSurfaceArc();    // circular slip-surface search of the current mode
    void OnSurfacePline();  // polyline slip surface
    void OnEditUndo();
    void OnEditRedo();

    // ---- calculation and query (app/CKorvaneViewCalc.cpp) ---------------------------------
    //
    // The view owns the run object of its document's model and is its host: the worker's
    // progress arrives as WM_CALC_PROGRESS, its pane refreshes as WM_UPDATE_PANES, its repaints
    // and the modified flag as queued calls. Destroying the view stops and joins the worker
    // before anything it refers to goes away.

    // The update rule of ID_ANALYSE_CALC, ID_ANALYSE_STOP and the query commands; false for
    // other ids.
    bool OnUpdateCalcCommand(CCmdUI& ui);
    // Runs one of those commands; false for other ids.
    bool OnCalcCommand(int id);

    // Starts the calculation (refused by the run itself while its worker is active).
    void OnAnalyseCalc();
    // With an active worker: sets the stop flag and waits for the worker without a time limit
    // (the worker only posts to this thread, so it cannot wait on us); then releases it.
    void OnAnalyseStop();
    // True while the worker of the last start runs.
    bool IsWorkerActive() const { return m_run && m_run->IsWorkerActive(); }
    // The run object of the document's model, for its test seams (set before a start).
    CCalcRun* CalcRun() const { return m_run.get(); }
    // Switches between the input and the query state (the query state needs CALC_DONE).
    void OnQueryStatus();
    // Slice information on or off; shows and activates the output pane.
    void OnQueryList();
    // Centre query on or off.
    void OnQueryPoint();
    // Thrust chart on or off; it stays off when the chart's range cannot be worked out.
    void OnQueryChart();
    // The result display filter (CDispSurfDlg); its eight values are copied back on OK.
    void OnQuerySurface();
    // The critical circle becomes the polyline slip surface (CMySlide::CircleToPolyline), as an
    // edit of the slip-surface input (UNDO_SURFACE) that keeps the results: undo and redo bring
    // back the polyline before and after, and the document is marked modified, since the
    // section's input changed and must not be lost on closing. Needs CALC_DONE and at least two
    // slice lines; no pane refresh, no repaint (the polyline is not drawn for a circular
    // surface).
    void OnQueryTonocircle();

    // ---- imports from the CAD side and exports (app/CKorvaneViewExchange.cpp) -------------
    //
    // The import of the plug-in's section and the eight pastes change the section as every edit
    // does (the document's Edit, with the mask of the chain they run: two undo records, the
    // input state, CALC_NONE, modified), also when nothing could be read; then the panes are
    // refreshed and the whole section is brought into view. Like the data commands they need
    // the input state and the document's gate (no calculation running), in their enabling and
    // in their handlers. The exports need the query state in their enabling and CALC_DONE in
    // their handlers; they change nothing in the document.

    // The update rule of the import, paste and export commands; false for other ids.
    bool OnUpdateExchangeCommand(CCmdUI& ui);
    // Runs one of those commands; false for other ids.
    bool OnExchangeCommand(int id);

    // The section the CAD plug-in placed on the clipboard (kKorvaneDataMime) into the section
    // (CMySlide::ImportArchive, as an edit of kRebaseAllMask). The stream is taken from the
    // clipboard once it has been read, a refused version too, whose CMySlide::kVersionMismatch
    // is shown after the edit. Without it: kNoPluginDataBox; a stream that ends early or cannot
    // be read changes nothing, stays on the clipboard and shows kBrokenPluginDataBox. All in
    // error boxes; the edit ends all the same.
    void OnDataIn();
    // CPasteCadDlg, then on OK the paste command chosen, without that command's own enabling
    // rule (a circle paste under a polyline slip surface reads nothing).
    void OnEditPaste();
    // One paste from the CAD clipboard for one of the eight paste commands; see PasteTypeFor and
    // PasteMaskFor. The document's reader (CKorvaneDoc::CadReader) reads the copy, with its
    // boxes, before the edit; the edit hands what it read to CMySlide::ImportPolyline.
    void OnDataPaste(int command);
    // The paste type of a paste command for the section's slip-surface settings: the circle
    // paste by the search mode of a circular surface (given circle, centre grid, entry and exit
    // ranges), CAD_PASTE_NONE (nothing to read) for another mode or a polyline surface.
    static int PasteTypeFor(int command, const CSetting& setting);
    // The undo mask of a paste command: every data set its import and chain can change.
    static int PasteMaskFor(int command);
    // The drawing export (CDrawOutDlg, opened with the slip line and the slice verticals ticked):
    // on one of its export buttons its flags go to ExportDrawing (exchange/DrawingExport.h),
    // whose line reaches the output list. Cancel exports nothing.
    void OnQueryDrawout();
    // The calculation report (计算书): the person chooses the file, the report replaces it whole
    // (CKorvaneDoc::WriteReportFile); a failure is shown in an OK box.
    void OnQueryDataout();
    // The data file for the other vendor's program: the format's limits checked first (a failure
    // in an OK box, its lines in the output list, no file), then the file chosen and written;
    // the export's notices go to the output list, a failed write to an OK box.
    void OnQueryLizheng();
    // The name an export proposes for the document's path: without the extension of its file
    // name ("/a/b.kvan" gives "/a/b"); a file name without "." or with its only "." in front stays
    // whole, and a dot in a folder's name is never cut ("/a.b/c" stays).
    static QString DefaultExportName(const QString& documentPath);

    static constexpr const wchar_t* kNoPluginDataBox = L"错误！请转到CAD界面导出数据";
    static constexpr const wchar_t* kBrokenPluginDataBox = L"错误！插件数据不完整，导入失败";
    static constexpr const char* kReportFilters = "导出结果文件(*.xls);;导出结果文件(*.xml)";
    static constexpr const char* kReportSuffix = "xls";
    static constexpr const char* kLizhengFilters = "理正岩土数据文件(*.WD3 *.wd3)";
    static constexpr const char* kLizhengSuffix = "WD3";
    // The output lines after a successful write, with the file's path.
    static constexpr const wchar_t* kReportSavedLine = L">>计算书已保存：%s";
    static constexpr const wchar_t* kLizhengSavedLine = L">>理正数据已保存：%s";

    // The hover label: in the query state of a circular search with the centre query on, the
    // first centre marker less than kHoverReach pixels off the mouse in x and in y shows its
    // trial's label over the kept picture. Only a change of the marker under the mouse repaints
    // (the picture is not rendered anew). The trial index shown, -1 none.
    static constexpr int kHoverReach = 3;
    int HoverIndex() const { return m_hoverIndex; }

    // Rows of the slice table "条块信息" brings into sight at least.
    static constexpr int kSliceRowsShown = 10;

    static constexpr const wchar_t* kToQueryLine = L">>切换至“查询”状态";
    static constexpr const wchar_t* kToInputLine = L">>切换至“计算”状态";
    static constexpr const wchar_t* kNotCalculatedLine = L">>错误：数据未计算，不能查询";
    // "转为折线": what it made (the polyline's vertex count), then how to calculate it, since the
    // section keeps its circular slip surface until the settings say otherwise.
    static constexpr const wchar_t* kToPolylineLine = L">>已将最危险圆弧滑面转为折线滑面，共%d个点";
    static constexpr const wchar_t* kToPolylineNextLine =
        L">>如需计算该折线滑面：点击“计算/查询”回到计算状态，在“工程设置”中将滑面类型改为“指定折线滑面”，再点击“计算”";

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void SetMouseMode(int mode);
    void ToggleMouseMode(int mode);
    void ZoomAll();
    // The section's zoom to all at the screen size the transform holds, the legends measured on
    // a surface of the picture's kind, so that they keep their room as the picture draws them.
    void FitSection();
    void ToggleDisplaySwitch(int id);
    void OnUpdatePanes();
    void OnCalcProgress(long long done, long long total);
    void OnRightButtonUp(QPoint at);
    void UpdateCursor();
    void Render();
    void CheckStoredView();
    // The printer at the view's resolution, and the page of the kept picture (PrintPicture).
    PagePainter PicturePage();
    // The kept picture was rendered while a calculation ran, and the run has ended since.
    bool PictureOutlivedRun() const;
    // The main frame when this view is its active tab's, else null: the panes show that tab.
    CMainFrame* FrameOfActiveView() const;

    // How an edit refreshes the panes. Whichever it is, an edit that added output lines posts
    // WM_UPDATE_PANES, so its lines (a chain's warnings, a failure) reach the output list.
    enum class PaneRefresh {
        Panes,    // WM_UPDATE_PANES: output list and project tree
        Tree,     // the project tree directly
        Picture,  // neither pane
    };
    // The edit road after OK: the document's Edit with `mask` and `change` (copy back and
    // chain, its lines into the list it gets), then the refresh.
    void ApplyEdit(int mask, const CKorvaneDoc::EditChange& change, PaneRefresh refresh);
    // The panes as `refresh` says and the picture rendered anew, after an edit, an undo or a
    // redo that did not refuse.
    void RefreshAfterEdit(const CKorvaneDoc::EditResult& done, PaneRefresh refresh);
    void PostUpdatePanes();
    void RefillTree();
    void CreateCalcRun();
    void OnHover(QPoint at);
    void ClearHover();
    bool HoverShown() const;
    // The query state's left click: a circle pick by the hovered centre, a slice pick.
    void OnQueryPicks(QPoint at);

    QPointer<CKorvaneDoc> m_document;
    QPrinter* m_printer;
    int m_mouseMode = MOUSE_NORMAL;
    int m_dragging = 0;     // a pan drag started and not yet applied
    QPoint m_dragStart;     // client pixel where it started
    QImage m_picture;       // the kept picture
    bool m_pictureStale = true;
    bool m_storedViewChecked = false;  // the first paint has judged the document's stored view
    bool m_pictureShowsRun = false;  // rendered while the results block was CALC_RUNNING
    int m_progressLength = 0;  // the progress line over the picture; 0 none
    QMenu* m_soilMenu = nullptr;  // the soil menu while it is open
    CScanArcInfo m_hoverArc = [] {
        CScanArcInfo none;
        none.id = -1;
        return none;
    }();  // copy of the hovered trial; id -1 none
    int m_hoverIndex = -1;    // its index in the trial list
    // Declared last: destroyed first, so the worker is joined while the host and the view live.
    std::unique_ptr<CalcHost> m_calcHost;
    std::unique_ptr<CCalcRun> m_run;
};
