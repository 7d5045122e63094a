/*
 * Builds each piece of the program's command data once, as a function-local static: the command
 * list with its texts, descriptions, keys, glyphs and tile colours; an index over it by id; and
 * the layouts of the application menu, quick-access row, categories and panels, hidden category,
 * look menu and context menus. The layouts name commands only by id, so FindCommand joins a button
 * to its texts, keys and picture. QuickAccessText and CommandToolTip combine the two halves.
 * Nothing is changed after construction, so the references and pointers handed out stay valid
 * until the program exits.
 */
#include "app/CommandTable.h"

#include <QObject>

#include <unordered_map>

namespace {

// Tile colours of the command pictures, one per family of commands.
constexpr QRgb kFileColour = 0xFF2F6DB5;
constexpr QRgb kEditColour = 0xFF6C5B7B;
constexpr QRgb kFrameColour = 0xFF5D6D7E;
constexpr QRgb kDataColour = 0xFF3A8F4B;
constexpr QRgb kLoadColour = 0xFFD07A1F;
constexpr QRgb kSurfaceColour = 0xFF7A4BB0;
constexpr QRgb kDisplayColour = 0xFF238A8A;
constexpr QRgb kCalcColour = 0xFFC0392B;
constexpr QRgb kQueryColour = 0xFF4A6A8A;
constexpr QRgb kExportColour = 0xFF8A5A2B;

// Wraps a brace list so that an entry can name several accelerators inline. The first one given is
// the one tool tips show.
QList<QKeySequence> Keys(std::initializer_list<QKeySequence> keys) { return QList<QKeySequence>(keys); }

// Entries with a null QChar glyph (the two pane switches and the recent documents) get an empty
// picture from CommandIcon. An empty description, as for ID_ITEM_PASTE, leaves the tool tip with
// its title alone.
std::vector<CommandInfo> MakeTable() {
    const QList<QKeySequence> none;
    std::vector<CommandInfo> t = {
        // Application and files.
        {ID_FILE_NEW, "ID_FILE_NEW", "新建", "新建一个边坡剖面文档", Keys({QKeySequence(Qt::CTRL | Qt::Key_N)}), u'新', kFileColour},
        {ID_FILE_OPEN, "ID_FILE_OPEN", "打开", "打开已保存的边坡剖面文档", Keys({QKeySequence(Qt::CTRL | Qt::Key_O)}), u'开', kFileColour},
        {ID_FILE_CLOSE, "ID_FILE_CLOSE", "关闭", "关闭当前文档", none, u'关', kFileColour},
        {ID_FILE_SAVE, "ID_FILE_SAVE", "保存", "保存当前文档", Keys({QKeySequence(Qt::CTRL | Qt::Key_S)}), u'存', kFileColour},
        {ID_FILE_SAVE_AS, "ID_FILE_SAVE_AS", "另存为", "以新的名称保存当前文档", none, u'另', kFileColour},
        {ID_FILE_PRINT_SETUP, "ID_FILE_PRINT_SETUP", "打印设置", "选择纸张和打印方向", none, u'纸', kFileColour},
        {ID_FILE_PRINT, "ID_FILE_PRINT", "打印", "打印当前剖面图", Keys({QKeySequence(Qt::CTRL | Qt::Key_P)}), u'印', kFileColour},
        {ID_FILE_PRINT_DIRECT, "ID_FILE_PRINT_DIRECT", "快速打印", "不经设置，直接用默认打印机打印", none, u'快', kFileColour},
        {ID_FILE_PRINT_PREVIEW, "ID_FILE_PRINT_PREVIEW", "打印预览", "预览打印效果", none, u'览', kFileColour},
        {ID_APP_ABOUT, "ID_APP_ABOUT", "关于", "显示程序的名称和版本", none, u'?', kFrameColour},
        {ID_APP_EXIT, "ID_APP_EXIT", "退出", "退出程序；未保存的文档会提示保存", none, u'退', kFrameColour},
        {ID_NEXT_PANE, "ID_NEXT_PANE", "下一窗格", "切换到下一个窗格", Keys({QKeySequence(Qt::Key_F6)}), QChar(), kFrameColour},
        {ID_PREV_PANE, "ID_PREV_PANE", "上一窗格", "切换到上一个窗格", Keys({QKeySequence(Qt::SHIFT | Qt::Key_F6)}), QChar(), kFrameColour},
        // Editing.
        {ID_EDIT_COPY, "ID_EDIT_COPY", "复制", "复制所选内容", Keys({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}), u'复', kEditColour},
        {ID_EDIT_CUT, "ID_EDIT_CUT", "剪切", "剪切所选内容", Keys({QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)}), u'剪', kEditColour},
        {ID_EDIT_PASTE, "ID_EDIT_PASTE", "选择粘贴", "从CAD复制的图形中选择要粘贴的数据", Keys({QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}), u'贴', kDataColour},
        {ID_EDIT_UNDO, "ID_EDIT_UNDO", "撤销", "撤销上一步编辑", Keys({QKeySequence(Qt::CTRL | Qt::Key_Z)}), u'撤', kEditColour},
        {ID_EDIT_REDO, "ID_EDIT_REDO", "重做", "重做刚撤销的编辑", Keys({QKeySequence(Qt::CTRL | Qt::Key_Y)}), u'重', kEditColour},
        // The main frame's own.
        {ID_WINDOW_MANAGER, "ID_WINDOW_MANAGER", "窗口(&W)...", "激活或关闭已打开的文档窗口", none, u'窗', kFrameColour},
        {ID_VIEW_APPLOOK_OFF_2007_BLUE, "ID_VIEW_APPLOOK_OFF_2007_BLUE", "蓝色样式(&B)", "浅蓝色的界面配色", none, u'蓝', 0xFF3C7FB1},
        {ID_VIEW_APPLOOK_OFF_2007_BLACK, "ID_VIEW_APPLOOK_OFF_2007_BLACK", "黑色样式(&L)", "深色的窗口框架，文档区保持白色", none, u'黑', 0xFF3A3A3A},
        {ID_VIEW_APPLOOK_OFF_2007_SILVER, "ID_VIEW_APPLOOK_OFF_2007_SILVER", "银色样式(&S)", "银灰色的界面配色", none, u'银', 0xFF8A96A3},
        {ID_VIEW_APPLOOK_OFF_2007_AQUA, "ID_VIEW_APPLOOK_OFF_2007_AQUA", "水绿色样式(&A)", "水绿色的界面配色", none, u'绿', 0xFF2E8B88},
        {ID_VIEW_APPLOOK_WINDOWS_7, "ID_VIEW_APPLOOK_WINDOWS_7", "经典样式(&D)", "浅灰色的经典界面，命令栏不加强调色", none, u'经', 0xFF7F7F7F},
        {ID_VIEW_PANE, "ID_VIEW_PANE", "信息栏", "显示或隐藏“边坡信息”栏", none, u'信', kFrameColour},
        {ID_VIEW_OUTPUT, "ID_VIEW_OUTPUT", "输出栏", "显示或隐藏“输出”栏", none, u'出', kFrameColour},
        {ID_SET_SHOTCUT, "ID_SET_SHOTCUT", "快捷方式", "在桌面上创建本程序的启动图标", none, u'捷', kFrameColour},
        // The section view's.
        {ID_DATA_IN, "ID_DATA_IN", "导入", "导入CAD插件送来的剖面数据", none, u'导', kDataColour},
        {ID_VIEW_ZOOMALL, "ID_VIEW_ZOOMALL", "全部", "显示整个剖面", none, u'全', kDisplayColour},
        {ID_DATA_SOILINFO, "ID_DATA_SOILINFO", "地层数据", "编辑各岩土层的参数", none, u'层', kDataColour},
        {ID_DATA_SOILLEGEND, "ID_DATA_SOILLEGEND", "地层图例", "显示或隐藏地层图例", none, u'例', kDisplayColour},
        {ID_DATA_PNTLOAD, "ID_DATA_PNTLOAD", "点荷载", "编辑点荷载", none, u'点', kLoadColour},
        {ID_DATA_DISTLOAD, "ID_DATA_DISTLOAD", "线荷载", "编辑线荷载", none, u'线', kLoadColour},
        {ID_DATA_ANCHOR, "ID_DATA_ANCHOR", "锚杆", "编辑锚杆（锚索）数据", Keys({QKeySequence(Qt::CTRL | Qt::Key_8)}), u'锚', kLoadColour},
        {ID_SURFACE_ARC, "ID_SURFACE_ARC", "圆弧滑面", "设置圆弧滑面及其搜索方式", none, u'弧', kSurfaceColour},
        {ID_SURFACE_PLINE, "ID_SURFACE_PLINE", "折线滑面", "编辑折线滑面的顶点", none, u'折', kSurfaceColour},
        {ID_VIEW_ZOOMIN, "ID_VIEW_ZOOMIN", "放大", "单击视图放大一级", none, u'放', kDisplayColour},
        {ID_VIEW_ZOOMOUT, "ID_VIEW_ZOOMOUT", "缩小", "单击视图缩小一级", none, u'缩', kDisplayColour},
        {ID_VIEW_ZOOMPAN, "ID_VIEW_ZOOMPAN", "移动", "拖动视图平移", none, u'移', kDisplayColour},
        {ID_SET_PROJ, "ID_SET_PROJ", "工程设置", "设置工程名称、计算目标、滑面类型和计算方法", none, u'工', kDataColour},
        {ID_ANALYSE_CALC, "ID_ANALYSE_CALC", "计算", "开始计算", none, u'算', kCalcColour},
        {ID_ANALYSE_STOP, "ID_ANALYSE_STOP", "停止", "停止正在进行的计算", none, u'停', kCalcColour},
        {ID_DATA_QUAKE, "ID_DATA_QUAKE", "地震", "设置地震烈度和地震系数", none, u'震', kLoadColour},
        {ID_DATA_ADDDISTLOAD, "ID_DATA_ADDDISTLOAD", "线荷载", "从CAD粘贴线荷载", Keys({QKeySequence(Qt::CTRL | Qt::Key_7)}), u'线', kDataColour},
        {ID_QUERY_STATUS, "ID_QUERY_STATUS", "计算/查询", "在计算状态和查询状态之间切换", none, u'切', kQueryColour},
        {ID_QUERY_LIST, "ID_QUERY_LIST", "条块信息", "在输出栏显示最危险滑面的条块和锚杆信息", none, u'块', kQueryColour},
        {ID_QUERY_POINT, "ID_QUERY_POINT", "查询圆心", "显示搜索过的圆心并查询其滑面", none, u'心', kQueryColour},
        {ID_QUERY_SURFACE, "ID_QUERY_SURFACE", "筛选滑面", "设置要显示的滑面", none, u'筛', kQueryColour},
        {ID_QUERY_DRAWOUT, "ID_QUERY_DRAWOUT", "导出图形", "将计算结果图形导出到CAD", none, u'图', kExportColour},
        {ID_QUERY_DATAOUT, "ID_QUERY_DATAOUT", "计算书", "生成计算书", none, u'书', kExportColour},
        {ID_DATA_PNTLOADNUM, "ID_DATA_PNTLOADNUM", "点荷载信息", "显示或隐藏点荷载的数值", none, u'点', kDisplayColour},
        {ID_DATA_DISTLOADNUM, "ID_DATA_DISTLOADNUM", "线荷载信息", "显示或隐藏线荷载的数值", none, u'线', kDisplayColour},
        {ID_DATA_ANCHORNUM, "ID_DATA_ANCHORNUM", "锚杆信息", "显示或隐藏锚杆的数值", none, u'锚', kDisplayColour},
        {ID_QUERY_LIZHENG, "ID_QUERY_LIZHENG", "理正数据", "导出理正边坡软件的数据文件", none, u'理', kExportColour},
        {ID_QUERY_CHART, "ID_QUERY_CHART", "推力曲线", "显示或隐藏剩余下滑力曲线", none, u'曲', kQueryColour},
        {ID_QUERY_TONOCIRCLE, "ID_QUERY_TONOCIRCLE", "转为折线", "把最危险圆弧滑面转为折线滑面", none, u'转', kQueryColour},
        {ID_DATA_FRAME, "ID_DATA_FRAME", "坐标轴", "显示或隐藏坐标轴", none, u'轴', kDisplayColour},
        {ID_DATA_ADDSOIL, "ID_DATA_ADDSOIL", "地层线", "从CAD粘贴地层线", Keys({QKeySequence(Qt::CTRL | Qt::Key_2)}), u'层', kDataColour},
        {ID_DATA_ADDGROUND, "ID_DATA_ADDGROUND", "坡面线", "从CAD粘贴坡面线", Keys({QKeySequence(Qt::CTRL | Qt::Key_1)}), u'坡', kDataColour},
        {ID_DATA_ADDWATER, "ID_DATA_ADDWATER", "水位线", "从CAD粘贴水位线", Keys({QKeySequence(Qt::CTRL | Qt::Key_3)}), u'水', kDataColour},
        {ID_DATA_ADDPNTLOAD, "ID_DATA_ADDPNTLOAD", "点荷载", "从CAD粘贴点荷载", Keys({QKeySequence(Qt::CTRL | Qt::Key_6)}), u'点', kDataColour},
        {ID_DATA_ADDANCHOR, "ID_DATA_ADDANCHOR", "锚杆", "从CAD粘贴锚杆", none, u'锚', kDataColour},
        {ID_DATA_ADDCIRCLE, "ID_DATA_ADDCIRCLE", "圆弧滑面", "从CAD粘贴圆弧滑面", Keys({QKeySequence(Qt::CTRL | Qt::Key_4)}), u'弧', kDataColour},
        {ID_DATA_ADDNONCIRCLE, "ID_DATA_ADDNONCIRCLE", "折线滑面", "从CAD粘贴折线滑面", Keys({QKeySequence(Qt::CTRL | Qt::Key_5)}), u'折', kDataColour},
        // The project tree's context menus.
        {ID_ITEM_DELETE, "ID_ITEM_DELETE", "删除(Delete)", "删除所选的项目", none, u'删', kEditColour},
        {ID_ITEM_PASTE, "ID_ITEM_PASTE", "粘贴", "", none, u'贴', kEditColour},
        {ID_ITEM_MODIFY, "ID_ITEM_MODIFY", "修改(双击)", "修改所选的项目", none, u'改', kEditColour},
    };
    // Recent documents: their texts come from the list when it is shown.
    static const char* const kRecentNames[] = {"ID_FILE_MRU_FILE1", "ID_FILE_MRU_FILE2", "ID_FILE_MRU_FILE3",
                                              "ID_FILE_MRU_FILE4", "ID_FILE_MRU_FILE5", "ID_FILE_MRU_FILE6"};
    // ID_FILE_MRU_FILE6 - ID_FILE_MRU_FILE1 is 5, so i runs from 0 to 5. This adds six entries,
    // ids 57616 to 57621, each named from kRecentNames at the same index, so that array must keep
    // one name per id. Their text stays empty here.
    for (int i = 0; i <= ID_FILE_MRU_FILE6 - ID_FILE_MRU_FILE1; ++i)
        t.push_back({ID_FILE_MRU_FILE1 + i, kRecentNames[i], QString(), "打开这个最近使用的文档", none, QChar(), kFileColour});
    return t;
}

// These are shorthands for a panel button of each size. The text is read as UTF-8 so that the
// Chinese literals in the layouts below convert correctly.
BarButton L(int id, const char* text) { return {id, QString::fromUtf8(text), ButtonSize::Large}; }
BarButton S(int id, const char* text) { return {id, QString::fromUtf8(text), ButtonSize::Small}; }

}  // namespace

// The vector is built on the first call, and C++ runs this initialisation once even with
// concurrent callers. FindCommand's index holds addresses into this vector, so it must never be
// rebuilt or resized.
const std::vector<CommandInfo>& CommandTable() {
    static const std::vector<CommandInfo> table = MakeTable();
    return table;
}

const CommandInfo* FindCommand(int id) {
    // The index is filled on first use with the address of every entry, and emplace keeps the
    // first entry if an id repeats. An id not in the table, 0 included, gives null.
    static const std::unordered_map<int, const CommandInfo*> byId = [] {
        std::unordered_map<int, const CommandInfo*> m;
        for (const CommandInfo& c : CommandTable()) m.emplace(c.id, &c);
        return m;
    }();
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

const AppMenuLayout& AppMenu() {
    static const AppMenuLayout menu = [] {
        AppMenuLayout m;
        m.caption = "文件";
        m.keyTip = "F";
        // "P" runs the print item and "W" opens its three sub-items, which are listed under the
        // heading given in the fifth field.
        AppMenuItem print{ID_FILE_PRINT, "打印", "P", "W", "预览并打印文档", {}};
        print.subItems = {{ID_FILE_PRINT_DIRECT, "快速打印(&Q)", "", "", "", {}},
                          {ID_FILE_PRINT_PREVIEW, "打印预览(&V)", "", "", "", {}},
                          {ID_FILE_PRINT_SETUP, "打印设置(&U)", "", "", "", {}}};
        // The order here is the menu's order, so the blank id-0 entry separates Close from the
        // file and print commands.
        m.items = {{ID_FILE_NEW, "新建(&N)", "", "", "", {}},
                   {ID_FILE_OPEN, "打开(&O)...", "", "", "", {}},
                   {ID_FILE_SAVE, "保存(&S)", "", "", "", {}},
                   {ID_FILE_SAVE_AS, "另存为(&A)...", "", "", "", {}},
                   print,
                   {0, "", "", "", "", {}},
                   {ID_FILE_CLOSE, "关闭(&C)", "", "", "", {}}};
        // Exit is kept out of the list so that it sits apart, at the menu's foot.
        m.bottomItem = {ID_APP_EXIT, "退出(&X)", "", "", "", {}};
        m.recentLabel = "最近使用的文档";
        m.recentWidth = 300;
        return m;
    }();
    return menu;
}

const std::vector<int>& QuickAccessIds() {
    // Every id here finds a text through QuickAccessText. The four zoom commands and undo/redo
    // take theirs from the hidden category. New, Open and Save take theirs from the first
    // category's first panel, and Save As, on no panel, takes the command's own text.
    static const std::vector<int> ids = {ID_FILE_NEW,    ID_FILE_OPEN,    ID_FILE_SAVE,     ID_FILE_SAVE_AS,
                                         ID_VIEW_ZOOMALL, ID_VIEW_ZOOMIN, ID_VIEW_ZOOMOUT, ID_VIEW_ZOOMPAN,
                                         ID_EDIT_UNDO,   ID_EDIT_REDO};
    return ids;
}

const std::vector<BarCategory>& BarCategories() {
    // There are two categories, computing and querying. ID_QUERY_STATUS appears in both, so
    // whichever is shown offers the switch. Some button texts are padded with spaces, e.g. "锚
    // 杆", which CommandToolTip collapses. The first category's last panel has an empty caption.
    static const std::vector<BarCategory> categories = {
        {"计算状态",
         {
             {"文件操作", {L(ID_FILE_NEW, "新建"), L(ID_FILE_OPEN, "打开"), L(ID_FILE_SAVE, "保存")}},
             {"基础信息", {L(ID_SET_PROJ, "工程设置"), L(ID_DATA_SOILINFO, "地层数据")}},
             {"从插件导入", {L(ID_DATA_IN, "导入")}},
             {"从CAD粘贴数据",
              {L(ID_EDIT_PASTE, "选择粘贴"), S(ID_DATA_ADDGROUND, "坡面线"), S(ID_DATA_ADDSOIL, "地层线"),
               S(ID_DATA_ADDWATER, "水位线"), S(ID_DATA_ADDCIRCLE, "圆弧滑面"), S(ID_DATA_ADDNONCIRCLE, "折线滑面"),
               S(ID_DATA_ADDPNTLOAD, "点荷载"), S(ID_DATA_ADDDISTLOAD, "线荷载"), S(ID_DATA_ADDANCHOR, "锚    杆")}},
             {"修改外荷载",
              {L(ID_DATA_QUAKE, "地震"), L(ID_DATA_PNTLOAD, "点荷载"), L(ID_DATA_DISTLOAD, "线荷载"),
               L(ID_DATA_ANCHOR, "锚杆")}},
             {"修改滑面设置", {L(ID_SURFACE_ARC, "圆弧滑面"), L(ID_SURFACE_PLINE, "折线滑面")}},
             {"显示设置",
              {S(ID_DATA_PNTLOADNUM, "点荷载信息"), S(ID_DATA_DISTLOADNUM, "线荷载信息"),
               S(ID_DATA_ANCHORNUM, "锚 杆 信 息"), S(ID_DATA_SOILLEGEND, "地层图例"), S(ID_DATA_FRAME, "坐标轴")}},
             {"计算", {L(ID_ANALYSE_CALC, "计算"), L(ID_ANALYSE_STOP, "停止")}},
             {"状态切换", {L(ID_QUERY_STATUS, "计算/查询")}},
             {"", {L(ID_APP_ABOUT, "关于")}},
         }},
        {"查询状态",
         {
             {"软件设置", {L(ID_SET_SHOTCUT, "快捷方式")}},
             {"视图", {S(ID_VIEW_PANE, "信息栏"), S(ID_VIEW_OUTPUT, "输出栏")}},
             {"状态切换", {L(ID_QUERY_STATUS, "计算/查询")}},
             {"查询", {L(ID_QUERY_LIST, "条块信息"), L(ID_QUERY_POINT, "查询圆心"), L(ID_QUERY_SURFACE, "筛选滑面")}},
             {"导出", {L(ID_QUERY_DRAWOUT, "导出图形"), L(ID_QUERY_DATAOUT, "计算书")}},
             {"数据转换", {L(ID_QUERY_LIZHENG, "理正数据")}},
             {"其它", {L(ID_QUERY_CHART, "推力曲线"), L(ID_QUERY_TONOCIRCLE, "转为折线")}},
         }},
    };
    return categories;
}

const HiddenCategory& HiddenCommands() {
    // The hidden category is never activated. Its panel exists so that QuickAccessText finds these
    // six buttons' texts before it searches the visible categories.
    static const HiddenCategory hidden = {
        "隐藏类别",
        ID_CONTEXT1,
        "隐藏图标",
        {"其它",
         {L(ID_VIEW_ZOOMALL, "全部"), L(ID_VIEW_ZOOMIN, "放大"), L(ID_VIEW_ZOOMOUT, "缩小"),
          L(ID_VIEW_ZOOMPAN, "移动"), L(ID_EDIT_UNDO, "撤销"), L(ID_EDIT_REDO, "重做")}},
    };
    return hidden;
}

const LookMenuLayout& LookMenu() {
    // The five looks are ids 215 to 219, each a large button with its own mnemonic. The about
    // button with key tip "A" follows them.
    static const LookMenuLayout menu = {
        "样式",
        "S",
        {L(ID_VIEW_APPLOOK_OFF_2007_BLUE, "蓝色样式(&B)"), L(ID_VIEW_APPLOOK_OFF_2007_BLACK, "黑色样式(&L)"),
         L(ID_VIEW_APPLOOK_OFF_2007_SILVER, "银色样式(&S)"), L(ID_VIEW_APPLOOK_OFF_2007_AQUA, "水绿色样式(&A)"),
         L(ID_VIEW_APPLOOK_WINDOWS_7, "经典样式(&D)")},
        ID_APP_ABOUT,
        "A",
    };
    return menu;
}

// Returns the first match in a fixed search order. E.g. ID_VIEW_ZOOMALL gives "全部" from the hidden
// panel. ID_FILE_NEW gives "新建" from the 文件操作 panel. ID_FILE_SAVE_AS, on no panel, gives the
// command's own "另存为". An unknown id gives an empty string.
QString QuickAccessText(int id) {
    for (const BarButton& b : HiddenCommands().panel.buttons)
        if (b.id == id) return b.text;
    for (const BarCategory& category : BarCategories())
        for (const BarPanel& panel : category.panels)
            for (const BarButton& b : panel.buttons)
                if (b.id == id) return b.text;
    const CommandInfo* info = FindCommand(id);
    return info ? info->text : QString();
}

// Both layouts are function statics, so the returned pointer can be kept. Any menu number other
// than 119 or 349 gives null.
const ContextMenuLayout* ContextMenu(int menuId) {
    static const ContextMenuLayout edit = {"编辑", {L(ID_ITEM_DELETE, "删除(Delete)"), L(ID_ITEM_MODIFY, "修改(双击)")}};
    static const ContextMenuLayout explorer = {"资源管理器", {L(ID_ITEM_MODIFY, "修改(双击)")}};
    if (menuId == kEditContextMenu) return &edit;
    if (menuId == kExplorerContextMenu) return &explorer;
    return nullptr;
}

// An unknown id gives an empty string. For example, ID_FILE_NEW without button text gives "<b>新建
// (Ctrl+N)</b><br>新建一个边坡剖面文档", with the key written in the platform's own notation.
QString CommandToolTip(int id, const QString& buttonText) {
    const CommandInfo* info = FindCommand(id);
    if (!info) return QString();
    // A button's own text takes precedence over the command's, so the tool tip matches what that
    // button shows.
    QString title = buttonText.isEmpty() ? info->text : buttonText;
    // This drops the mnemonic marker, e.g. "窗口(&W)..." becomes "窗口(W)...".
    title.remove('&');
    // simplified() trims the ends and collapses runs of whitespace, so the padded "锚    杆" becomes
    // "锚 杆".
    title = title.simplified();
    if (!info->keys.isEmpty())
        title += QStringLiteral(" (%1)").arg(info->keys.first().toString(QKeySequence::NativeText));
    // Title and description are HTML-escaped before they go into the rich-text markup, so
    // characters such as < or & show as typed.
    QString tip = QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped());
    // The description line is added only when it has text, so ID_ITEM_PASTE's tip is its bold
    // title alone.
    if (!info->description.isEmpty()) tip += QStringLiteral("<br>%1").arg(info->description.toHtmlEscaped());
    return tip;
}
