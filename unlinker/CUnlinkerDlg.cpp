#include "unlinker/CUnlinkerDlg.h"

#include <QAction>
#include <QFile>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <algorithm>

#include "unlinker/CAboutDlg.h"
#include "unlinker/UnlinkerIcon.h"
#include "unlinker/UnregisterFileType.h"

namespace {

// The window's layout in dialog units (a quarter of the font's average character width across,
// an eighth of its height down), so it grows with the font as the desktop sets it.
constexpr int kClientWidthDu = 143, kClientHeightDu = 69;
constexpr int kButtonXDu = 27, kButtonYDu = 22, kButtonWidthDu = 90, kButtonHeightDu = 21;
constexpr int kFontPoints = 9;

// Pixels per 4 horizontal and per 8 vertical dialog units for `fm`'s font.
struct DialogBase {
    int x, y;
};
DialogBase BaseUnits(const QFontMetrics& fm) {
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const int average = (fm.horizontalAdvance(alphabet) / 26 + 1) / 2;  // rounded width / 52
    return {average, fm.height()};
}

}  // namespace

CUnlinkerDlg::CUnlinkerDlg(QWidget* parent) : QDialog(parent) {
    // An application window with a caption, its close box and a sizing border; in the task bar.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("取消文件关联"));
    QFont dialogFont = font();
    dialogFont.setPointSize(kFontPoints);
    setFont(dialogFont);

    m_remove = new QPushButton(QStringLiteral("取消.kvan文件关联"), this);
    m_remove->setDefault(true);
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemoveAssociation(); });

    const DialogBase base = BaseUnits(QFontMetrics(dialogFont));
    const auto px = [&base](int du) { return du * base.x / 4; };
    const auto py = [&base](int du) { return du * base.y / 8; };
    // The button's text decides when the font is wider than the layout's.
    const int buttonWidth = std::max(px(kButtonWidthDu), m_remove->sizeHint().width());
    m_remove->setGeometry(px(kButtonXDu), py(kButtonYDu), buttonWidth, py(kButtonHeightDu));
    resize(std::max(px(kClientWidthDu), px(kButtonXDu) * 2 + buttonWidth), py(kClientHeightDu));
    m_remove->setFocus();

    m_about = new QAction(QStringLiteral("关于 Unlinker(&A)..."), this);
    connect(m_about, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
    addAction(m_about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    m_hIcon = UnlinkerIcon();
    setWindowIcon(m_hIcon);
}

void CUnlinkerDlg::OnSysCommand(int nID) {
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.exec();
    }
}

void CUnlinkerDlg::OnRemoveAssociation() {
    const std::vector<std::filesystem::path> left = UnregisterFileType(AssociationFolders::OfUser());
    QMessageBox box(QMessageBox::Information, QStringLiteral("文件关联"), QStringLiteral("成功取消文件关联"),
                    QMessageBox::Ok, this);
    // The tool loads no Qt translations: its one button says OK in the window's language itself.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    if (!left.empty()) {
        QStringList lines{QStringLiteral("以下文件未能删除：")};
        for (const std::filesystem::path& p : left) lines << QFile::decodeName(p.c_str());
        box.setIcon(QMessageBox::Warning);
        box.setText(lines.join(QLatin1Char('\n')));
    }
    box.setTextFormat(Qt::PlainText);  // a path is shown as it is, never read as markup
    box.exec();
    accept();
}
