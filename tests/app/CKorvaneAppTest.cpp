// Start-up of the desktop program, its command line and its recent documents.
#include <gtest/gtest.h>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FrameTestSupport.h"
#include "app/CAppMenu.h"
#include "app/CBarButton.h"
#include "app/CCommandBar.h"
#include "app/CKorvaneDoc.h"
#include "app/CKorvaneView.h"
#include "app/CRecentFileList.h"
#include "app/CommandLine.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "tests/FoundSections.h"
#include "tests/HiddenMarkupTexts.h"
#include "xfio/xfio.h"

namespace {

class StartupTest : public FrameTest {};

}  // namespace

TEST(CommandLine, SwitchesAreIgnoredAndTheFirstOtherArgumentIsTheDocument) {
    struct Case {
        const char* name;
        QStringList args;
        const char* file;
    };
    const Case cases[] = {
        {"nothing", {}, ""},
        {"relative path", {"a.kvan"}, "/work/x/a.kvan"},
        {"absolute path", {"/data/b.kvan"}, "/data/b.kvan"},
        {"print switch", {"/p", "c.kvan"}, "/work/x/c.kvan"},
        {"print-to with printer, driver, port", {"/pt", "c.kvan", "printer", "driver", "port"}, "/work/x/c.kvan"},
        {"switches in any case", {"/DDE", "/Automation", "/EMBEDDING", "/Register", "/RegServer", "/unRegister",
                                  "/UnregServer", "d.kvan"}, "/work/x/d.kvan"},
        {"dash options", {"-platform", "-style=fusion", "e.kvan"}, "/work/x/e.kvan"},
        {"only switches", {"/p", "-x"}, ""},
        {"second document ignored", {"f.kvan", "g.kvan"}, "/work/x/f.kvan"},
        {"unknown slash argument is a path", {"/pq"}, "/pq"},
        {"dot segments cleaned", {"../y/./h.kvan"}, "/work/y/h.kvan"},
        {"Chinese name", {"边坡.kvan"}, "/work/x/边坡.kvan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CCommandLineInfo info = ParseCommandLine(c.args, QStringLiteral("/work/x"));
        EXPECT_EQ(info.fileName, QString::fromUtf8(c.file));
        EXPECT_EQ(info.ignored.size() + (info.fileName.isEmpty() ? 0 : 1), c.args.size());
    }
}

// Without arguments: the window, titled by the start page, with that one tab and no section
// document; with switches only the same.
TEST_F(StartupTest, WithoutADocumentOnlyTheStartPage) {
    for (const QStringList& args : {QStringList(), QStringList({"/p"}), QStringList({"-x", "/dde"})}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        Start(args);
        EXPECT_TRUE(Frame().isVisible());
        EXPECT_EQ(TabTexts(), QStringList({"起始页"}));
        EXPECT_EQ(ActiveTitle(), QStringLiteral("起始页"));
        EXPECT_EQ(Frame().windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("起始页 - Korvane"));
        Quit();
    }
}

// The start page's tab closes like any other; the window is then titled by the program alone.
TEST_F(StartupTest, ClosingTheStartPage) {
    Start();
    ASSERT_TRUE(Frame().ExecuteCommand(57602));
    Settle();
    EXPECT_TRUE(Frame().ChildFrames().isEmpty());
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Korvane"));
    EXPECT_FALSE(Frame().CommandAction(57602)->isEnabled());
    EXPECT_FALSE(Frame().DocumentMenuButton()->isVisible());
}

// Six entries at most, newest first; an entry opened again moves to the top; the list is stored
// at once and read back by the next start.
TEST_F(StartupTest, RecentListKeepsSix) {
    CRecentFileList list;
    for (int i = 1; i <= 8; ++i) list.Add(QStringLiteral("/d/f%1.kvan").arg(i));
    EXPECT_EQ(list.Paths(), QStringList({"/d/f8.kvan", "/d/f7.kvan", "/d/f6.kvan", "/d/f5.kvan", "/d/f4.kvan", "/d/f3.kvan"}));
    list.Add(QStringLiteral("/d/f5.kvan"));
    EXPECT_EQ(list.Paths().first(), QStringLiteral("/d/f5.kvan"));
    EXPECT_EQ(list.Count(), 6);
    EXPECT_EQ(list.MenuText(0), QStringLiteral("&1 f5.kvan"));

    const SettingsValue file1 = SettingsStore::Instance().Query(CRecentFileList::kKeyPath, L"File1");
    EXPECT_EQ(file1.type, SettingsType::String);
    EXPECT_EQ(file1.text, L"/d/f5.kvan");
    EXPECT_EQ(SettingsStore::Instance().Query(CRecentFileList::kKeyPath, L"File7").type, SettingsType::None);

    SettingsStore::Instance().Reload();
    Start();
    EXPECT_EQ(app->RecentFiles().Paths(), list.Paths());
    // The application menu shows them under its heading, each with its number.
    CCommandBar& bar = *Frame().CommandBar();
    bar.ShowAppMenu();
    Settle();
    const QList<CBarButton*>& recent = bar.AppMenuPopup()->RecentItems();
    ASSERT_EQ(recent.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(recent[i]->CommandId(), 57616 + i);
        EXPECT_EQ(recent[i]->toolTip(), list.Paths()[i]);
        EXPECT_TRUE(recent[i]->isEnabled());
    }
    bar.AppMenuPopup()->hide();
}

// Stored entries that are empty, of another type or repeated are skipped; a name with "&" shows
// it literally.
TEST_F(StartupTest, RecentListReadsOnlyUsableEntries) {
    SettingsStore& store = SettingsStore::Instance();
    store.SetString(CRecentFileList::kKeyPath, L"File1", L"/d/a&b.kvan");
    store.SetString(CRecentFileList::kKeyPath, L"File2", L"");
    store.SetDword(CRecentFileList::kKeyPath, L"File3", 7);
    store.SetString(CRecentFileList::kKeyPath, L"File4", L"/d/a&b.kvan");
    store.SetString(CRecentFileList::kKeyPath, L"File5", L"/d/c.kvan");
    CRecentFileList list;
    list.ReadList();
    EXPECT_EQ(list.Paths(), QStringList({"/d/a&b.kvan", "/d/c.kvan"}));
    EXPECT_EQ(list.MenuText(0), QStringLiteral("&1 a&&b.kvan"));
}

// A recent document that no longer opens reports it and leaves the list.
TEST_F(StartupTest, RecentEntryThatFailsIsDropped) {
    const QString missing = QString::fromStdString((desktop / "gone.kvan").string());
    {
        CRecentFileList list;
        list.Add(QStringLiteral("/d/other.kvan"));
        list.Add(missing);
    }
    Start();
    ASSERT_EQ(app->RecentFiles().Count(), 2);
    ASSERT_TRUE(Frame().CommandAction(57616)->isEnabled());
    EXPECT_FALSE(Frame().CommandAction(57618)->isEnabled()) << "no third entry";
    SeenBox box;
    auto answer = AnswerBox(box);
    Frame().ExecuteCommand(57616);
    Settle();
    EXPECT_EQ(app->RecentFiles().Paths(), QStringList({"/d/other.kvan"}));
    EXPECT_EQ(TabTexts(), QStringList({"起始页"}));
    CRecentFileList stored;
    stored.ReadList();
    EXPECT_EQ(stored.Paths(), QStringList({"/d/other.kvan"}));
}

// The project tree's two context menus: their names, items and command ids.
TEST(CKorvaneApp, ContextMenusOfTheProjectTree) {
    const auto edit = CKorvaneApp::CreateContextMenu(119);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->title(), QStringLiteral("编辑"));
    ASSERT_EQ(edit->actions().size(), 2);
    EXPECT_EQ(edit->actions()[0]->text(), QStringLiteral("删除(Delete)"));
    EXPECT_EQ(edit->actions()[0]->data().toInt(), 32896);
    EXPECT_EQ(edit->actions()[1]->text(), QStringLiteral("修改(双击)"));
    EXPECT_EQ(edit->actions()[1]->data().toInt(), 32899);
    const auto explorer = CKorvaneApp::CreateContextMenu(349);
    ASSERT_NE(explorer, nullptr);
    EXPECT_EQ(explorer->title(), QStringLiteral("资源管理器"));
    ASSERT_EQ(explorer->actions().size(), 1);
    EXPECT_EQ(explorer->actions()[0]->data().toInt(), 32899);
    EXPECT_EQ(CKorvaneApp::CreateContextMenu(120), nullptr);
}

// With a document on the command line, the start page opens first and the document's tab is
// the active one; print and shell switches before it change nothing; a relative name is taken
// from the folder the program was started in.
TEST_F(StartupTest, TheCommandLineDocumentOpensAfterTheStartPage) {
    const QString path = SectionCopy();
    const QString folder = QFileInfo(path).absolutePath();
    struct Case {
        const char* name;
        QStringList args;
    };
    const Case cases[] = {{"path", {path}},
                          {"print switch", {"/p", path}},
                          {"print-to switch", {"/pt", path, "printer", "driver", "port"}},
                          {"relative", {"two_soils.kvan"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.args, folder);
        EXPECT_EQ(TabTexts(), QStringList({"起始页", "two_soils.kvan"}));
        EXPECT_EQ(ActiveTitle(), QStringLiteral("two_soils.kvan"));
        EXPECT_EQ(Frame().windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("two_soils.kvan - Korvane"));
        EXPECT_EQ(app->RecentFiles().Paths().value(0), path);
        Quit();
    }
}

// A section file stores the view it was saved with, made for another window. Opened in a window
// of 1600 x 1000, a stored view that shows the section small in a corner (one metre a pixel from
// the origin) gives way to zoom to all at the view's size; every example, saved with a view for
// the default window, opens there with its stored view unchanged.
TEST_F(StartupTest, ASectionOpensFittedUnlessItsStoredViewShowsItWell) {
    Start();
    Frame().resize(1600, 1000);
    Settle();
    CChildFrame* child = app->OpenDocumentFile(SectionCopy());
    ASSERT_NE(child, nullptr);
    auto* view = qobject_cast<CKorvaneView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->StoredViewChecked(); }, 5000));
    const CConvert& c = view->GetDocument()->m_slide.m_convert;
    EXPECT_EQ(c.Screen.w, view->width());
    EXPECT_EQ(c.Screen.h, view->height());
    // Zoom to all by hand: the outline runs from x 100 to 160 (surface points 1 and 3: 100 and
    // 160) and from y 95 up to 120, so the extents are x 70 to 205 and y 95 to 132.5, fitted into
    // the view less 40 pixels each way, with 40 pixels' worth below and left of them.
    const double blc = std::max(135.0 / (view->width() - 40), 37.5 / (view->height() - 40));
    EXPECT_DOUBLE_EQ(c.blc, blc);
    EXPECT_DOUBLE_EQ(c.blcFull, blc);
    EXPECT_DOUBLE_EQ(c.Start.x, 70.0 - 40.0 * blc);
    EXPECT_DOUBLE_EQ(c.Start.y, 95.0 - 40.0 * blc);
    const QImage shot = Frame().grab().toImage();
    EXPECT_TRUE(shot.save(ScreenshotPath(QStringLiteral("KorvaneOpened1600.png"))));
    Quit();

    for (const char* name : {"two_layer_slope", "homogeneous_slope", "three_layer_water", "loads_anchor_seismic",
                             "weak_layer_polyline"}) {
        SCOPED_TRACE(name);
        Start();
        Frame().resize(1280, 800);
        Settle();
        const QString copy = ExampleCopy(QString::fromLatin1(name) + QStringLiteral(".kvan"));
        CChildFrame* example = app->OpenDocumentFile(copy);
        ASSERT_NE(example, nullptr);
        auto* shown = qobject_cast<CKorvaneView*>(example->GetActiveView());
        ASSERT_NE(shown, nullptr);
        // The transform as stored.
        CKorvaneDoc file;
        ASSERT_TRUE(file.OnOpenDocument(copy));
        const CConvert& stored = file.m_slide.m_convert;
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown->StoredViewChecked(); }, 5000));
        const CConvert& now = shown->GetDocument()->m_slide.m_convert;
        EXPECT_EQ(now.blc, stored.blc);
        EXPECT_EQ(now.Start.x, stored.Start.x);
        EXPECT_EQ(now.Start.y, stored.Start.y);
        EXPECT_TRUE(CKorvaneView::ShowsSection(now, shown->GetDocument()->m_slide.m_ground.OutlinePoints));
        Quit();
    }
}

// A document that cannot be opened says so; the start page stays and the program runs on. (A
// file that is no container is handed to the previous-version reader beside the program, which
// cannot convert it either.)
TEST_F(StartupTest, ADocumentThatCannotBeOpenedLeavesTheStartPage) {
    const QString notADocument = QString::fromStdString((documents / "notes.kvan").string());
    QFile text(notADocument);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some text\n");
    text.close();
    const QString missing = QString::fromStdString((documents / "missing.kvan").string());
    struct Case {
        QString path;
        QString says;
    };
    const Case cases[] = {{missing, QStringLiteral("打开文档失败。")},
                          {notADocument, QStringLiteral("打开文件失败！代码O02\n") + notADocument}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        SeenBox box;
        auto answer = AnswerBox(box);
        Start({c.path});
        EXPECT_TRUE(box.shown);
        EXPECT_TRUE(box.text.startsWith(c.says)) << box.text.toStdString();
        EXPECT_EQ(TabTexts(), QStringList({"起始页"}));
        EXPECT_TRUE(Frame().isVisible());
        EXPECT_TRUE(app->RecentFiles().Paths().isEmpty());
        Quit();
    }
}

// Documents whose XML hides a million open tags behind a document type (tests/HiddenMarkupTexts.h),
// opened from the command line. In data.xml the parser ran off the stack and the window went
// down with it; now the open is refused in the box that names the path and the reader's reason,
// and the program runs on with its start page. In result01.xml of a calculated section the same
// crash; now the section opens, not calculated, and its output says the results were not read
// and why. Each start runs in a child under 3 GiB of address space and a minute, so that a
// crash fails this test alone.
TEST_F(StartupTest, DocumentsHidingANestBehindADocumentTypeAreRefused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string deepData = hidden_markup::DeepBehindDocType("<Korvane fileVer=\"33\">");
    const QString deep = QString::fromStdString((documents / "deep data.kvan").string());
    const auto openTheDocument = [&] {
        // The fixture's folders: the child ends by _exit, never leaving the fixture.
        const RemovedAtEnd removedSettings{settings.Path()}, removedDesktop{desktop.Path()},
            removedDocuments{documents.Path()};
        ASSERT_TRUE(xfio::SaveFileEntries(deep.toStdString(), {xfio::SaveEntry::Text("data.xml", deepData)}).ok);
        SeenBox box;
        auto answer = AnswerBox(box);
        Start({deep});
        EXPECT_TRUE(box.shown);
        // The reader's reason follows (the runner's test and the refusal table check its words).
        const QString head = QStringLiteral("打开文档失败。\n") + deep + QLatin1Char('\n');
        EXPECT_TRUE(box.text.startsWith(head) && box.text.size() > head.size()) << box.text.toStdString();
        EXPECT_EQ(TabTexts(), QStringList({"起始页"}));
        EXPECT_TRUE(Frame().isVisible());
    };
    EXPECT_EXIT(RunBounded(3ull << 30, 60, openTheDocument), ::testing::ExitedWithCode(0), "");

    const QString results = QString::fromStdString((documents / "deep results.kvan").string());
    const auto openTheResults = [&] {
        // The fixture's folders: the child ends by _exit, never leaving the fixture.
        const RemovedAtEnd removedSettings{settings.Path()}, removedDesktop{desktop.Path()},
            removedDocuments{documents.Path()};
        std::stringstream data;
        ASSERT_TRUE(OpenFileXML((std::string(KORVANE_TEST_SECTIONS_DIR) + "/two_soils.kvan").c_str(),
                                "data.xml", &data));
        std::string calculated = data.str();
        calculated.replace(calculated.find("displayStatus=\"2001\""), 21, "displayStatus=\"2002\"");
        calculated.replace(calculated.find("calculateStatus=\"1011\""), 23, "calculateStatus=\"1013\"");
        // A nest of 100,000 levels, far beyond the parser's stack, within the bytes the section's
        // results may take.
        const std::string deepResults = hidden_markup::DeepBehindDocType("<Result>", 100'000);
        ASSERT_TRUE(xfio::SaveFileEntries(results.toStdString(), {xfio::SaveEntry::Text("data.xml", calculated),
                                                                   xfio::SaveEntry::Text("result01.xml", deepResults)})
                        .ok);
        SeenBox box;
        auto answer = AnswerBox(box);
        Start({results});
        EXPECT_FALSE(box.shown) << box.text.toStdString();
        ASSERT_EQ(TabTexts().size(), 2);
        ASSERT_TRUE(Frame().ActiveChild());
        EXPECT_EQ(Frame().ActiveChild()->GetDocument()->GetPathName(), results);
        auto* view = qobject_cast<CKorvaneView*>(Frame().ActiveChild()->GetActiveView());
        ASSERT_NE(view, nullptr);
        const CKorvaneDoc& doc = *view->GetDocument();
        EXPECT_EQ(doc.m_slide.m_result.Status.load(), CALC_NONE);
        const MessageList lines = doc.m_slide.m_messages.Copy();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.end()[-2], L">>注意：未能读取计算结果，请重新计算。");
        EXPECT_EQ(lines.back(), L">>“result01.xml”未读取：含文档类型声明（<!DOCTYPE，第2行），不予读取");
    };
    EXPECT_EXIT(RunBounded(3ull << 30, 60, openTheResults), ::testing::ExitedWithCode(0), "");
}

namespace {

// A figure of /proc/self/status in kB ("VmHWM", "VmRSS"); 0 when it is not there.
long StatusKilobytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    return 0;
}

}  // namespace

// Documents as users came upon them (tests/FoundSections.h), opened in the running window: a
// soil name of 50 MB, which the window read and drew at some 900 MB, is refused for its length;
// one of 200 MB, on which the window ran out of memory, is refused by the size the container
// gives, unread; a value given twice is refused naming what is repeated. Each in the box under
// the file's path, the start page staying. The opens run in a child under 3 GiB of address space
// and a minute; each open's time and the memory it adds are held far below the reading's former
// cost (about 1 s and 100 MB for the 50 MB name).
TEST_F(StartupTest, FoundSectionsAreRefusedWithinBounds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto openThem = [&] {
        // The fixture's folders: the child ends by _exit, never leaving the fixture.
        const RemovedAtEnd removedSettings{settings.Path()}, removedDesktop{desktop.Path()},
            removedDocuments{documents.Path()};
        std::string homogeneous;
        ASSERT_TRUE(xfio::ReadFileEntry(std::string(KORVANE_EXAMPLES_DIR) + "/homogeneous_slope.kvan", "data.xml",
                                        homogeneous));
        struct Case {
            std::string label, path;
            QString says;
        };
        std::vector<Case> cases;
        const std::string name50 = (documents / "名称50M.kvan").string();
        ASSERT_TRUE(found_sections::WriteLongSoilName(homogeneous, 50'000'000, name50));
        cases.push_back({"a soil name of 50 MB", name50,
                         QStringLiteral("文档中的Korvane/SoilList/Soil[1]/@name为\"") + QString(40, QLatin1Char('a')) +
                             QStringLiteral("...\"，超过500个字符")});
        const std::string name200 = (documents / "名称200M.kvan").string();
        ASSERT_TRUE(found_sections::WriteLongSoilName(homogeneous, 200'000'000, name200));
        cases.push_back({"a soil name of 200 MB", name200,
                         QStringLiteral("文档过大：data.xml共%1字节，剖面最多67108864字节（64 MiB）")
                             .arg(found_sections::LongSoilNameSize(homogeneous, 200'000'000))});
        for (const found_sections::Repeat& r : found_sections::kRepeats) {
            std::string sample;
            ASSERT_TRUE(xfio::ReadFileEntry(std::string(KORVANE_EXAMPLES_DIR) + "/" + r.example + ".kvan", "data.xml",
                                            sample));
            const std::string text = found_sections::WithRepeat(sample, r);
            ASSERT_FALSE(text.empty()) << r.label;
            const std::string path = (documents / ("repeated " + std::to_string(cases.size()) + ".kvan")).string();
            ASSERT_TRUE(xfio::SaveFileEntries(path, {xfio::SaveEntry::Text("data.xml", text)}).ok);
            cases.push_back({r.label, path,
                             QStringLiteral("文档中的") + QString::fromUtf8(r.place) + QStringLiteral("出现了2次，只应有一个")});
        }
        Start();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            SeenBox box;
            auto answer = AnswerBox(box);
            std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark from here
            const long before = StatusKilobytes("VmRSS");
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(app->OpenDocumentFile(QString::fromStdString(c.path)), nullptr);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const long added = StatusKilobytes("VmHWM") - before;
            EXPECT_TRUE(box.shown);
            EXPECT_EQ(box.text, QStringLiteral("打开文档失败。\n") + QString::fromStdString(c.path) + "\n" + c.says);
            EXPECT_EQ(TabTexts(), QStringList({"起始页"}));
            EXPECT_LT(seconds, 10.0);
            EXPECT_LT(added, 300'000) << "kB";
        }
    };
    EXPECT_EXIT(RunBounded(3ull << 30, 60, openThem), ::testing::ExitedWithCode(0), "");
}

// A sample section with a value a document may not hold (a code that is no whole number, which
// once ran with the code's default, or a number outside its dialog's range), double-clicked: the
// box says in Chinese which value and quotes it, under the file's path; the start page stays.
TEST_F(StartupTest, AValueThatDoesNotReadIsNamedInChinese) {
    struct Case {
        const char* example;
        std::string from, to;
        QString says;
    };
    const Case cases[] = {
        {"loads_anchor_seismic", "seismic=\"10\"", "seismic=\"10.0\"",
         QStringLiteral("文档中的地震烈度为\"10.0\"，不是整数")},
        {"three_layer_water", "<AnalysisMethod>1</AnalysisMethod>", "<AnalysisMethod>1.0</AnalysisMethod>",
         QStringLiteral("文档中的应力分析方法为\"1.0\"，不是整数")},
        {"three_layer_water", "<Direction>1</Direction>", "<Direction>1.0</Direction>",
         QStringLiteral("文档中的滑动方向为\"1.0\"，不是整数")},
        {"homogeneous_slope", "<Purpose>0</Purpose>", "<Purpose>1.0</Purpose>",
         QStringLiteral("文档中的计算目标为\"1.0\"，不是整数")},
        {"weak_layer_polyline", "<SurfaceType>1</SurfaceType>", "<SurfaceType>1.0</SurfaceType>",
         QStringLiteral("文档中的滑面类型为\"1.0\"，不是整数")},
        {"homogeneous_slope", "<SliceNum>30</SliceNum>", "<SliceNum>4</SliceNum>",
         QStringLiteral("文档中的圆弧条分块数为\"4\"，超出允许范围5-500")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says.toStdString());
        std::string text;
        ASSERT_TRUE(xfio::ReadFileEntry(std::string(KORVANE_EXAMPLES_DIR) + "/" + c.example + ".kvan", "data.xml", text));
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        const std::string path = (documents / ("剖面" + std::to_string(++n) + ".kvan")).string();
        ASSERT_TRUE(xfio::SaveFileEntries(path, {xfio::SaveEntry::Text("data.xml", text)}).ok);

        SeenBox box;
        auto answer = AnswerBox(box);
        Start({QString::fromStdString(path)});
        EXPECT_TRUE(box.shown);
        EXPECT_EQ(box.text, QStringLiteral("打开文档失败。\n") + QString::fromStdString(path) + "\n" + c.says);
        EXPECT_EQ(TabTexts(), QStringList({"起始页"}));
        Quit();
    }
}

// "新建" makes Korvane1, Korvane2, ... each time, never a start page; its key and the
// application menu's letter do the same.
TEST_F(StartupTest, NewMakesNumberedSectionDocuments) {
    Start();
    ASSERT_TRUE(Frame().ExecuteCommand(57600));
    ASSERT_TRUE(Frame().ExecuteCommand(57600));
    Settle();
    EXPECT_EQ(TabTexts(), QStringList({"起始页", "Korvane1", "Korvane2"}));
    EXPECT_EQ(ActiveTitle(), QStringLiteral("Korvane2"));
    QApplication::setActiveWindow(&Frame());
    QTest::keyClick(&Frame(), Qt::Key_N, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(ActiveTitle(), QStringLiteral("Korvane3"));
    Frame().CommandBar()->ShowAppMenu();
    Settle();
    QTest::keyClick(Frame().CommandBar()->AppMenuPopup(), Qt::Key_N);
    Settle();
    EXPECT_FALSE(Frame().CommandBar()->AppMenuPopup()->isVisible());
    EXPECT_EQ(TabTexts(), QStringList({"起始页", "Korvane1", "Korvane2", "Korvane3", "Korvane4"}));
    // A section's tab takes the document commands the start page leaves disabled.
    EXPECT_TRUE(Frame().CommandAction(57603)->isEnabled());
    EXPECT_TRUE(Frame().CommandAction(57604)->isEnabled());
    Frame().ActivateChild(Frame().ChildFrames().first());
    Settle();
    EXPECT_FALSE(Frame().CommandAction(57603)->isEnabled());
    EXPECT_FALSE(Frame().CommandAction(57604)->isEnabled());
}

// "打开" shows the document filter; the chosen file opens in a tab. Opening it again activates
// that tab instead of a second copy, also under another spelling of its path.
TEST_F(StartupTest, OpenThroughTheDialogAndAgain) {
    const QString path = SectionCopy();
    Start();
    QStringList filters;
    auto choose = AnswerNextModal<QFileDialog>([&filters, path](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        ChooseInFileDialog(*dialog, path);
    });
    ASSERT_TRUE(Frame().ExecuteCommand(57601));
    Settle();
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_EQ(filters.first(), QStringLiteral("Korvane Files (*.kvan)"));
    EXPECT_EQ(TabTexts(), QStringList({"起始页", "two_soils.kvan"}));
    CChildFrame* opened = Frame().ActiveChild();

    Frame().ExecuteCommand(57600);
    Settle();
    const QString otherSpelling = QFileInfo(path).absolutePath() + QStringLiteral("/./../") +
                                  QFileInfo(QFileInfo(path).absolutePath()).fileName() + QStringLiteral("/two_soils.kvan");
    EXPECT_EQ(app->OpenDocumentFile(otherSpelling), opened);
    EXPECT_EQ(app->OpenDocumentFile(path), opened);
    Settle();
    EXPECT_EQ(Frame().ActiveChild(), opened);
    EXPECT_EQ(TabTexts(), QStringList({"起始页", "two_soils.kvan", "Korvane1"}));
}

// "关闭" asks about a modified document: Cancel keeps it, No closes it unsaved.
TEST_F(StartupTest, CloseGoesThroughTheSavePrompt) {
    const QString path = SectionCopy();
    const QByteArray before = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Start({path});
    auto* doc = qobject_cast<CKorvaneDoc*>(Frame().ActiveChild()->GetDocument()->Notifier());
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);
    Settle();
    EXPECT_EQ(TabTexts().value(1), QStringLiteral("two_soils.kvan*"));

    QStringList texts;
    auto cancel = AnswerBoxes({QMessageBox::Cancel}, texts);
    Frame().ExecuteCommand(57602);
    Settle();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("是否保存对“"))) << texts[0].toStdString();
    EXPECT_EQ(TabTexts().size(), 2);

    texts.clear();
    auto no = AnswerBoxes({QMessageBox::No}, texts);
    Frame().ExecuteCommand(57602);
    Settle();
    EXPECT_EQ(texts.size(), 1);
    EXPECT_EQ(TabTexts(), QStringList({"起始页"}));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << "No must not save";
}

// "退出" asks each modified document in turn. One Cancel keeps the program and every document;
// answering No for each ends it.
TEST_F(StartupTest, ExitAsksEveryModifiedDocument) {
    Start();
    Frame().ExecuteCommand(57600);
    Frame().ExecuteCommand(57600);
    Settle();
    for (CChildFrame* child : Frame().ChildFrames())
        if (auto* doc = qobject_cast<CKorvaneDoc*>(child->GetDocument()->Notifier())) doc->SetModifiedFlag(true);

    QStringList texts;
    auto first = AnswerBoxes({QMessageBox::No, QMessageBox::Cancel}, texts);
    Frame().ExecuteCommand(57665);
    Settle();
    EXPECT_EQ(texts.size(), 2);
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(TabTexts(), QStringList({"起始页", "Korvane1*", "Korvane2*"})) << "nothing closed after Cancel";

    texts.clear();
    auto second = AnswerBoxes({QMessageBox::No, QMessageBox::No}, texts);
    Frame().ExecuteCommand(57665);
    Settle();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("Korvane1")));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("Korvane2")));
    EXPECT_FALSE(Frame().isVisible());
}

// The program's close, both documents answered 是, one save failing (a folder now stands where
// its file was): the other is saved all the same, whichever comes first; the program stays open
// with both documents, the one not saved modified as it was and in front, and the folder stays.
// Closed anyway, the work would be lost. The next close asks again, about the document still
// modified only.
TEST_F(StartupTest, ASaveThatFailsKeepsTheProgramOpen) {
    struct Case {
        const char* name;
        bool failingFirst;
    };
    const Case cases[] = {{"the failing document last", false}, {"the failing document first", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto strayBox = AnswerBoxesBy({});  // a box the answers below do not take fails the test
        const QString tag = c.failingFirst ? QStringLiteral("1") : QStringLiteral("2");
        const QString saved = SectionCopy(QStringLiteral("saved%1.kvan").arg(tag));
        const QString blocked = SectionCopy(QStringLiteral("blocked%1.kvan").arg(tag));
        Start();
        QPointer<CChildFrame> savedTab, blockedTab;
        if (c.failingFirst) blockedTab = app->OpenDocumentFile(blocked);
        savedTab = app->OpenDocumentFile(saved);
        if (!c.failingFirst) blockedTab = app->OpenDocumentFile(blocked);
        ASSERT_TRUE(savedTab && blockedTab);
        QPointer<CKorvaneDoc> savedDoc = qobject_cast<CKorvaneDoc*>(savedTab->GetDocument()->Notifier());
        QPointer<CKorvaneDoc> blockedDoc = qobject_cast<CKorvaneDoc*>(blockedTab->GetDocument()->Notifier());
        ASSERT_TRUE(savedDoc && blockedDoc);
        savedDoc->SetModifiedFlag(true);
        blockedDoc->SetModifiedFlag(true);
        ASSERT_TRUE(QFile::remove(blocked));
        ASSERT_TRUE(QDir().mkdir(blocked));
        const std::filesystem::path savedFile = saved.toStdString();
        const std::filesystem::file_time_type savedBefore = std::filesystem::last_write_time(savedFile);
        Settle();
        const QString savedName = QFileInfo(saved).fileName(), blockedName = QFileInfo(blocked).fileName();
        const QStringList tabsBefore = c.failingFirst ? QStringList{"起始页", blockedName + "*", savedName + "*"}
                                                      : QStringList{"起始页", savedName + "*", blockedName + "*"};
        ASSERT_EQ(TabTexts(), tabsBefore);

        QStringList texts;
        auto yes = AnswerBoxes({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok}, texts);
        Quit();
        ASSERT_EQ(texts.size(), 3);
        const QString& savedAsked = texts[c.failingFirst ? 1 : 0];
        const QString& blockedAsked = texts[c.failingFirst ? 0 : 1];
        EXPECT_TRUE(savedAsked.contains(saved)) << savedAsked.toStdString();
        EXPECT_TRUE(blockedAsked.contains(blocked)) << blockedAsked.toStdString();
        EXPECT_TRUE(texts[2].startsWith(QStringLiteral("文件名无效。\n") + blocked)) << texts[2].toStdString();
        ASSERT_TRUE(app->GetMainWnd() && Frame().isVisible()) << "the program closed with a document it could not save";
        ASSERT_TRUE(savedDoc && blockedDoc) << "a document was closed";
        EXPECT_FALSE(savedDoc->IsModified());
        EXPECT_NE(std::filesystem::last_write_time(savedFile), savedBefore);
        EXPECT_TRUE(blockedDoc->IsModified());
        QStringList tabsAfter = tabsBefore;
        tabsAfter.replaceInStrings(savedName + "*", savedName);
        EXPECT_EQ(TabTexts(), tabsAfter);
        EXPECT_EQ(Frame().ActiveChild(), blockedTab);
        EXPECT_TRUE(QFileInfo(blocked).isDir());

        texts.clear();
        auto no = AnswerBoxes({QMessageBox::No}, texts);
        Quit();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts[0].contains(blocked)) << texts[0].toStdString();
        EXPECT_FALSE(app->GetMainWnd() && Frame().isVisible());
    }
}

// "保存" writes the document where it came from; "另存为" moves it to the chosen name, which the
// tab, the title and the recent list take.
TEST_F(StartupTest, SaveAndSaveAs) {
    const QString path = SectionCopy();
    Start({path});
    auto* doc = qobject_cast<CKorvaneDoc*>(Frame().ActiveChild()->GetDocument()->Notifier());
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(true);
    QApplication::setActiveWindow(&Frame());
    QTest::keyClick(&Frame(), Qt::Key_S, Qt::ControlModifier);
    Settle();
    EXPECT_FALSE(doc->IsModified());

    const QString renamed = QString::fromStdString((documents / "renamed.kvan").string());
    auto choose = AnswerNextModal<QFileDialog>([renamed](QFileDialog* dialog) { ChooseInFileDialog(*dialog, renamed); });
    ASSERT_TRUE(Frame().ExecuteCommand(57604));
    Settle();
    EXPECT_TRUE(QFileInfo::exists(renamed));
    EXPECT_EQ(doc->GetPathName(), renamed);
    EXPECT_EQ(TabTexts(), QStringList({"起始页", "renamed.kvan"}));
    EXPECT_EQ(Frame().windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("renamed.kvan - Korvane"));
    EXPECT_EQ(app->RecentFiles().Paths(), QStringList({renamed, path}));

    // The saved file opens again in a new program.
    Quit();
    Start({renamed});
    EXPECT_EQ(TabTexts(), QStringList({"起始页", "renamed.kvan"}));
}

// One file, one tab. same.kvan is open in one tab; another document saved onto it, by any road
// that gives a document a path (另存为 answered 是 at Qt's "已存在" question, 另存为 under
// another name of the file, 保存 of a new document, 是 at the close of a new document), is
// refused with a box naming the tab that holds the file. Both documents stay as they were, the
// file byte for byte, and no second tab of that name appears. A document's own file is no
// other tab's, and once the holding tab is closed the file may be taken.
TEST_F(StartupTest, ASaveOntoAFileAnotherTabHoldsIsRefused) {
    const QString same = SectionCopy(QStringLiteral("same.kvan"));
    const QString other = SectionCopy(QStringLiteral("other.kvan"));
    const QString link = QString::fromStdString((documents / "link.kvan").string());
    ASSERT_TRUE(QFile::link(same, link));
    const QByteArray sameBytes = [&same] {
        QFile f(same);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Start({same});
    QPointer<CChildFrame> sameTab = Frame().ActiveChild();
    QPointer<CChildFrame> otherTab = app->OpenDocumentFile(other);
    ASSERT_TRUE(sameTab && otherTab);
    const auto docOf = [](CChildFrame* tab) { return qobject_cast<CKorvaneDoc*>(tab->GetDocument()->Notifier()); };
    docOf(otherTab)->SetModifiedFlag(true);
    const auto refusal = [](const QString& chosen) {
        return QStringLiteral("文件已在标签页“same.kvan”中打开，不能保存到该文件。\n") + chosen +
               QStringLiteral("\n请另存为其他文件名，或先关闭该标签页再保存。");
    };

    struct Road {
        const char* name;
        bool newDocument;  // a new document saves, else other.kvan
        int command;
        QString chosen;
        bool replaceQuestion;  // the dialog takes the name as a person's Enter does
        int questionsBefore;   // boxes answered 是 before the refusal
    };
    const Road roads[] = {
        {"另存为, 是 to replacing", false, 57604, same, true, 1},
        {"另存为 under a link to the file", false, 57604, link, false, 0},
        {"保存 of a new document", true, 57603, same, false, 0},
        {"是 at the close of a new document", true, 57602, same, false, 1},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        if (r.newDocument) {
            ASSERT_TRUE(Frame().ExecuteCommand(57600));
            Settle();
        } else {
            Frame().ActivateChild(otherTab);
            Settle();
        }
        QPointer<CChildFrame> saver = Frame().ActiveChild();
        ASSERT_TRUE(saver && saver != sameTab);
        CKorvaneDoc* doc = docOf(saver);
        doc->SetModifiedFlag(true);
        const QString pathBefore = doc->GetPathName(), titleBefore = doc->GetTitle();
        const int tabsBefore = TabTexts().size();

        QStringList texts;
        auto boxes = AnswerEveryBox([&texts](QMessageBox* box) {
            texts << box->text();
            if (box->text().startsWith(QStringLiteral("文件已在标签页")))
                box->grab().save(ScreenshotPath(QStringLiteral("KorvaneSaveOntoOpenTab.png")));
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
            else box->accept();
        });
        auto choose = AnswerNextModal<QFileDialog>([&r](QFileDialog* dialog) {
            if (!r.replaceQuestion) return ChooseInFileDialog(*dialog, r.chosen);
            // The dialog's own accept, public on QDialog only: it asks whether to replace the file.
            if (PutFileName(*dialog, r.chosen)) static_cast<QDialog*>(dialog)->accept();
            else dialog->reject();
        });
        Frame().ExecuteCommand(r.command);
        Settle();
        ASSERT_EQ(texts.size(), r.questionsBefore + 1) << texts.join(QLatin1Char('|')).toStdString();
        // Qt's words, in Chinese once the program installs Qt's translations.
        if (r.replaceQuestion) {
            EXPECT_TRUE(texts[0].startsWith(QStringLiteral("same.kvan "))) << texts[0].toStdString();
        }
        EXPECT_EQ(texts.last(), refusal(r.chosen));
        ASSERT_TRUE(saver) << "the refused document's tab closed";
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->GetPathName(), pathBefore);
        EXPECT_EQ(doc->GetTitle(), titleBefore);
        EXPECT_EQ(TabTexts().size(), tabsBefore);
        EXPECT_EQ(TabTexts().filter(QStringLiteral("same.kvan")), QStringList{"same.kvan"});
        QFile file(same);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), sameBytes);
    }

    // Its own file is no other tab's.
    Frame().ActivateChild(otherTab);
    auto own = AnswerNextModal<QFileDialog>([&other](QFileDialog* dialog) { ChooseInFileDialog(*dialog, other); });
    ASSERT_TRUE(Frame().ExecuteCommand(57604));
    Settle();
    EXPECT_FALSE(docOf(otherTab)->IsModified());
    EXPECT_EQ(docOf(otherTab)->GetPathName(), other);

    // The holding tab closed, the file is free.
    Frame().ActivateChild(sameTab);
    Settle();
    ASSERT_TRUE(Frame().ExecuteCommand(57602));
    Settle();
    ASSERT_EQ(TabTexts().filter(QStringLiteral("same.kvan")), QStringList{});
    Frame().ActivateChild(otherTab);
    docOf(otherTab)->SetModifiedFlag(true);
    auto freed = AnswerNextModal<QFileDialog>([&same](QFileDialog* dialog) { ChooseInFileDialog(*dialog, same); });
    ASSERT_TRUE(Frame().ExecuteCommand(57604));
    Settle();
    EXPECT_FALSE(docOf(otherTab)->IsModified());
    EXPECT_EQ(docOf(otherTab)->GetPathName(), same);
    EXPECT_EQ(TabTexts().filter(QStringLiteral("same.kvan")), QStringList{"same.kvan"});
}

// Files dropped on the window open as documents.
TEST_F(StartupTest, DroppedFilesOpen) {
    const QString a = SectionCopy(QStringLiteral("a.kvan"));
    const QString b = SectionCopy(QStringLiteral("b.kvan"));
    Start();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    const QPoint at = Frame().rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &drop);
    Settle();
    EXPECT_EQ(TabTexts(), QStringList({"起始页", "a.kvan", "b.kvan"}));
}

// A recent document opens from its entry in the application menu.
TEST_F(StartupTest, RecentEntryOpens) {
    const QString path = SectionCopy();
    {
        CRecentFileList list;
        list.Add(path);
    }
    Start();
    Frame().CommandBar()->ShowAppMenu();
    Settle();
    const QList<CBarButton*>& recent = Frame().CommandBar()->AppMenuPopup()->RecentItems();
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent[0]->text(), QStringLiteral("&1 two_soils.kvan"));
    QTest::mouseClick(recent[0], Qt::LeftButton);
    Settle();
    EXPECT_FALSE(Frame().CommandBar()->AppMenuPopup()->isVisible());
    EXPECT_EQ(TabTexts(), QStringList({"起始页", "two_soils.kvan"}));
}

// Printing goes to the active view: straight to the printer (here a PDF file), the preview and
// print setup are Qt's dialogs. The start page prints nothing.
TEST_F(StartupTest, PrintingGoesToTheActiveView) {
    const QString path = SectionCopy();
    Start({path});
    const QString pdf = QString::fromStdString((documents / "printed.pdf").string());
    app->Printer().setOutputFormat(QPrinter::PdfFormat);
    app->Printer().setOutputFileName(pdf);
    ASSERT_TRUE(Frame().ExecuteCommand(57608));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    bool previewed = false;
    auto preview = AnswerNextModal<QPrintPreviewDialog>([&previewed](QPrintPreviewDialog* d) {
        previewed = true;
        d->reject();
    });
    ASSERT_TRUE(Frame().ExecuteCommand(57609));
    EXPECT_TRUE(previewed);

    app->Printer().setOutputFormat(QPrinter::NativeFormat);
    bool setup = false;
    auto page = AnswerNextModal<QPageSetupDialog>([&setup](QPageSetupDialog* d) {
        setup = true;
        d->reject();
    });
    ASSERT_TRUE(Frame().ExecuteCommand(57606));
    EXPECT_TRUE(setup);

    Frame().ActivateChild(Frame().ChildFrames().first());
    Settle();
    for (int id : {57607, 57608, 57609}) EXPECT_FALSE(Frame().CommandAction(id)->isEnabled()) << id;
}
