// The program's commands in one place: their numbers, texts, tool tips, pictures and keys, and
// where the command bar shows them (application menu, quick-access row, categories and panels,
// the look drop-down). The command bar and the main frame are built from this table alone;
// handlers find their commands by number (see app/CCommandTarget.h for the routing).
#pragma once

#include <QKeySequence>
#include <QList>
#include <QRgb>
#include <QString>

#include <vector>

// ---- command numbers -------------------------------------------------------------------------
// The numbers are part of the program's identity (logs, the project tree's messages, later
// handlers): never renumber them.

// Application and files.
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_FILE_MRU_FILE1 = 57616;  // recent documents 1 to 6: 57616 to 57621
inline constexpr int ID_FILE_MRU_FILE6 = 57621;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_NEXT_PANE = 57680;
inline constexpr int ID_PREV_PANE = 57681;

// Editing.
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_REDO = 57644;

// The main frame's own.
inline constexpr int ID_WINDOW_MANAGER = 131;  // the list of document windows
inline constexpr int ID_VIEW_APPLOOK_FIRST = 205;  // looks 205..219; the bar offers 215..219
inline constexpr int ID_VIEW_APPLOOK_OFF_2007_BLUE = 215;
inline constexpr int ID_VIEW_APPLOOK_OFF_2007_BLACK = 216;
inline constexpr int ID_VIEW_APPLOOK_OFF_2007_SILVER = 217;
inline constexpr int ID_VIEW_APPLOOK_OFF_2007_AQUA = 218;
inline constexpr int ID_VIEW_APPLOOK_WINDOWS_7 = 219;
inline constexpr int ID_VIEW_APPLOOK_LAST = 219;
inline constexpr int ID_VIEW_PANE = 32803;
inline constexpr int ID_VIEW_OUTPUT = 32804;
inline constexpr int ID_SET_SHOTCUT = 32891;

// The section view's.
inline constexpr int ID_DATA_IN = 32772;
inline constexpr int ID_VIEW_ZOOMALL = 32776;
inline constexpr int ID_DATA_SOILINFO = 32777;
inline constexpr int ID_DATA_SOILLEGEND = 32779;
inline constexpr int ID_DATA_GROUND = 32780;  // no button: the project tree sends it
inline constexpr int ID_DATA_WATER = 32782;   // no button: the project tree sends it
inline constexpr int ID_DATA_PNTLOAD = 32783;
inline constexpr int ID_DATA_DISTLOAD = 32784;
inline constexpr int ID_DATA_ANCHOR = 32785;
inline constexpr int ID_SURFACE_ARC = 32786;
inline constexpr int ID_SURFACE_PLINE = 32791;
inline constexpr int ID_VIEW_ZOOMIN = 32792;
inline constexpr int ID_VIEW_ZOOMOUT = 32793;
inline constexpr int ID_VIEW_ZOOMPAN = 32794;
inline constexpr int ID_SET_PROJ = 32795;
inline constexpr int ID_ANALYSE_CALC = 32796;
inline constexpr int ID_ANALYSE_STOP = 32798;
inline constexpr int ID_DATA_QUAKE = 32800;
inline constexpr int ID_DATA_ADDDISTLOAD = 32808;
inline constexpr int ID_QUERY_STATUS = 32830;
inline constexpr int ID_QUERY_LIST = 32831;
inline constexpr int ID_QUERY_POINT = 32832;
inline constexpr int ID_QUERY_SURFACE = 32833;
inline constexpr int ID_QUERY_DRAWOUT = 32834;
inline constexpr int ID_QUERY_DATAOUT = 32835;
inline constexpr int ID_DATA_SOILORIGIN = 32848;  // no button: the soil lines as entered, on or off
inline constexpr int ID_DATA_PNTLOADNUM = 32850;
inline constexpr int ID_DATA_DISTLOADNUM = 32852;
inline constexpr int ID_DATA_ANCHORNUM = 32854;
inline constexpr int ID_DATA_SOILLINE = 32885;  // no button: the project tree sends it
inline constexpr int ID_QUERY_LIZHENG = 32887;
inline constexpr int ID_QUERY_CHART = 32888;
inline constexpr int ID_QUERY_TONOCIRCLE = 32889;
inline constexpr int ID_DATA_FRAME = 32893;
inline constexpr int ID_DATA_ADDSOIL = 32894;
inline constexpr int ID_DATA_ADDGROUND = 32895;
inline constexpr int ID_DATA_ADDWATER = 32915;
inline constexpr int ID_DATA_ADDPNTLOAD = 32918;
inline constexpr int ID_DATA_ADDANCHOR = 32919;
inline constexpr int ID_DATA_ADDCIRCLE = 32920;
inline constexpr int ID_DATA_ADDNONCIRCLE = 32921;

// The project tree's context menus.
inline constexpr int ID_ITEM_DELETE = 32896;
inline constexpr int ID_ITEM_PASTE = 32898;
inline constexpr int ID_ITEM_MODIFY = 32899;

// The context of the hidden category that only lends texts to the quick-access row; never
// activated.
inline constexpr int ID_CONTEXT1 = 32865;

// ---- the commands ------------------------------------------------------------------------------

struct CommandInfo {
    int id = 0;
    const char* name = "";     // the symbolic name, e.g. "ID_FILE_NEW"
    QString text;              // its own text: menus, the quick-access row, tool tip titles
    QString description;       // the tool tip's second line
    QList<QKeySequence> keys;  // accelerators, the first one shown in tool tips
    QChar glyph;               // its picture: this character on a tile of `colour`
    QRgb colour = 0;
};

// Every command with a button, a menu item or a key, in no particular order.
const std::vector<CommandInfo>& CommandTable();
// The entry of `id`, or null.
const CommandInfo* FindCommand(int id);

// ---- where the command bar shows them ------------------------------------------------------

enum class ButtonSize { Large, Small };

struct BarButton {
    int id = 0;
    QString text;  // the button's own text (may differ from the command's, e.g. padded)
    ButtonSize size = ButtonSize::Large;
};

struct BarPanel {
    QString caption;
    std::vector<BarButton> buttons;
};

struct BarCategory {
    QString caption;
    std::vector<BarPanel> panels;
};

struct AppMenuItem {
    int id = 0;
    QString text;
    QString keyTip;        // the key that runs it while the menu is open
    QString menuKeyTip;    // for an item with sub-items: the key that opens them
    QString subLabel;      // heading above the sub-items
    std::vector<AppMenuItem> subItems;
};

struct AppMenuLayout {
    QString caption;                  // "文件"
    QString keyTip;                   // opens the menu: Alt + this key
    std::vector<AppMenuItem> items;   // top to bottom; id 0 is a separator
    AppMenuItem bottomItem;           // at the foot of the menu ("退出")
    QString recentLabel;              // heading of the recent documents
    int recentWidth = 0;              // pixels
};

struct HiddenCategory {
    QString caption;        // "隐藏类别"
    int contextId = 0;
    QString contextCaption;
    BarPanel panel;         // lends its texts to the quick-access row
};

struct LookMenuLayout {
    QString caption;        // "样式"
    QString keyTip;
    std::vector<BarButton> looks;
    int aboutId = 0;        // the about button after it
    QString aboutKeyTip;
};

const AppMenuLayout& AppMenu();
// The quick-access row, left to right.
const std::vector<int>& QuickAccessIds();
const std::vector<BarCategory>& BarCategories();
const HiddenCategory& HiddenCommands();
const LookMenuLayout& LookMenu();
// The text the quick-access row shows for `id`: the hidden category's, else the first panel
// button's, else the command's own.
QString QuickAccessText(int id);

// The project tree's context menus: 119 "编辑" (delete, modify) and 349 "资源管理器" (modify).
inline constexpr int kEditContextMenu = 119;
inline constexpr int kExplorerContextMenu = 349;
struct ContextMenuLayout {
    QString name;
    std::vector<BarButton> items;  // size unused
};
// Null for any other number.
const ContextMenuLayout* ContextMenu(int menuId);

// A command's tool tip: its text (without "&") and first key, then its description.
QString CommandToolTip(int id, const QString& buttonText = QString());
