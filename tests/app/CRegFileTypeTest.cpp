// The document association as the desktop reads it, in private XDG folders: what a first start
// writes (to the byte), that later starts leave it alone, what comes back when a piece is lost,
// a moved program, another program's default, and gio's own reading of the result.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QProcess>

#include "app/CRegFileType.h"
#include "app/DocumentIcon.h"
#include "tests/app/AppTestSupport.h"
#include "tests/unlinker/AssociationFixture.h"

using namespace association;

namespace {

const std::string kPackage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"application/x-korvane\">\n"
    "    <comment>Korvane Document File</comment>\n"
    "    <glob pattern=\"*.kvan\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";
const std::string kOurDefault = "[Default Applications]\napplication/x-korvane=Korvane.File.30.desktop\n";

std::string DesktopFileFor(const std::string& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Korvane\n"
           "Comment=Korvane Document File\n"
           "Exec=\"" + program + "\" %f\n"
           "MimeType=application/x-korvane;\n"
           "Icon=application-x-korvane\n"
           "NoDisplay=true\n";
}

std::string ThisProgram() { return QCoreApplication::applicationFilePath().toStdString(); }

// gio's content type of a file.
std::string GioContentType(const fs::path& file) {
    QProcess gio;
    gio.start(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("--attributes=standard::content-type"),
                                      QString::fromStdString(file.string())});
    if (!gio.waitForFinished(30000)) return "(gio did not run)";
    const QString out = QString::fromUtf8(gio.readAllStandardOutput());
    const qsizetype at = out.indexOf(QStringLiteral("standard::content-type: "));
    if (at < 0) return "(gio said: " + out.toStdString() + ")";
    return out.mid(at + 24).section(QLatin1Char('\n'), 0, 0).trimmed().toStdString();
}

// The files below `root` with their bytes and times (a folder's time changes with any file
// written in it, so folders are left out).
std::map<std::string, Entry> Files(const fs::path& root) {
    auto all = Snapshot(root);
    std::erase_if(all, [](const auto& e) { return e.second.type != fs::file_type::regular; });
    return all;
}

std::map<std::string, Entry> Without(std::map<std::string, Entry> all, std::string_view rel) {
    all.erase("data/" + std::string(rel));
    return all;
}

}  // namespace

// A first start writes the three files and the icon; gio then knows the type, its files and the
// program; a second start changes nothing, not even a file's time. The program named is the
// running one itself (this test program), not a fixed name beside it.
TEST(CRegFileType, FirstStartWritesTheAssociationAndTheNextRewritesNothing) {
    UserFolders f(false);  // a new user: not even the folders exist
    CRegFileType().Register();

    EXPECT_EQ(ReadBytes(f.Data(kMimePackage)), kPackage);
    EXPECT_TRUE(fs::exists(f.Data(kMimeTypeFile))) << "the MIME database was not rebuilt";
    EXPECT_EQ(ReadBytes(f.Config(kMimeAppsList)), kOurDefault);
    EXPECT_EQ(ReadBytes(f.Data(kDesktopFile)), DesktopFileFor(ThisProgram()));
    const QImage icon(QString::fromStdString(f.Data(kIconFile).string()), "PNG");
    EXPECT_EQ(icon.size(), QSize(48, 48));
    EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32), DocumentIconImage(48).convertToFormat(QImage::Format_ARGB32));
    EXPECT_NE(icon.pixelColor(24, 40).alpha(), 0) << "the sheet is drawn";
    EXPECT_TRUE(icon.scaled(192, 192).save(ScreenshotPath(QStringLiteral("DocumentIcon.png"))));

    WriteFile(f.root / "section.kvan", ReadBytes(fs::path(KORVANE_EXAMPLES_DIR) / "two_layer_slope.kvan"));
    EXPECT_EQ(GioContentType(f.root / "section.kvan"), "application/x-korvane");
    EXPECT_EQ(GioDefault(kMimeType), kDesktopId);

    const auto first = Snapshot(f.root.Path());
    CRegFileType().Register();
    EXPECT_TRUE(Snapshot(f.root.Path()) == first) << "a second start rewrote something";
}

// What is lost comes back at the next start, and only that is written.
TEST(CRegFileType, ALostPieceComesBackAlone) {
    struct Case {
        const char* name;
        std::string_view lost;   // below the data folder
        std::string rewritten;   // below the root: the files that may change
    };
    const Case cases[] = {
        {"the MIME package", kMimePackage, "data/mime/"},
        {"the icon", kIconFile, "data/" + std::string(kIconFile)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserFolders f;
        CRegFileType().Register();
        fs::remove(f.Data(c.lost));
        auto before = Files(f.root.Path());
        CRegFileType().Register();
        auto after = Files(f.root.Path());
        EXPECT_TRUE(fs::exists(f.Data(c.lost)));
        EXPECT_EQ(ReadBytes(f.Data(kMimePackage)), kPackage);
        std::erase_if(before, [&](const auto& e) { return e.first.starts_with(c.rewritten); });
        std::erase_if(after, [&](const auto& e) { return e.first.starts_with(c.rewritten); });
        EXPECT_TRUE(before == after) << "more than the lost piece was written";
    }
    {
        SCOPED_TRACE("the default");
        UserFolders f;
        CRegFileType().Register();
        WriteFile(f.Config(kMimeAppsList), "[Added Associations]\napplication/x-korvane=Korvane.File.30.desktop;\n");
        CRegFileType().Register();
        EXPECT_EQ(ReadBytes(f.Config(kMimeAppsList)),
                  "[Added Associations]\napplication/x-korvane=Korvane.File.30.desktop;\n" + kOurDefault);
        EXPECT_EQ(GioDefault(kMimeType), kDesktopId);
    }
}

// A program started from elsewhere or under another name writes its own desktop file (and the
// icon with it); the type and the default stay as they were.
TEST(CRegFileType, AMovedOrRenamedProgramRewritesTheDesktopFileAndKeepsTheDefault) {
    UserFolders f;
    ASSERT_EQ(CRegFileType().RegisterFileType("/opt/korvane/Korvane"), 0);
    const auto before = Files(f.root.Path());
    const std::string moved = "/home/someone/bin/Korvane 3 (copy)";
    ASSERT_EQ(CRegFileType().RegisterFileType(QString::fromStdString(moved)), 0);
    EXPECT_EQ(ReadBytes(f.Data(kDesktopFile)), DesktopFileFor(moved));
    EXPECT_TRUE(Without(Without(before, kDesktopFile), kIconFile) == Without(Without(Files(f.root.Path()), kDesktopFile), kIconFile))
        << "more than the desktop file and the icon was written";
    EXPECT_EQ(ReadBytes(f.Config(kMimeAppsList)), kOurDefault);
}

// The user chose another program for the type: that choice stays, and ours is still written, so
// it can be chosen in the desktop's "open with".
TEST(CRegFileType, AForeignDefaultStays) {
    UserFolders f;
    WriteFile(f.Data("applications/org.example.Viewer.desktop"), DesktopEntry("Viewer", "application/x-korvane;"));
    const std::string foreign = "# mine\n[Default Applications]\r\napplication/x-korvane = org.example.Viewer.desktop\r\n";
    WriteFile(f.Config(kMimeAppsList), foreign);
    CRegFileType().Register();
    EXPECT_EQ(ReadBytes(f.Config(kMimeAppsList)), foreign);
    EXPECT_EQ(ReadBytes(f.Data(kMimePackage)), kPackage);
    EXPECT_EQ(ReadBytes(f.Data(kDesktopFile)), DesktopFileFor(ThisProgram()));
    EXPECT_EQ(GioDefault(kMimeType), "org.example.Viewer.desktop");
}

// The default line goes in under the defaults section, or a new section at the end; every other
// byte stays.
TEST(CRegFileType, WithDefaultApplicationAddsOnlyAMissingDefault) {
    const std::string ours = "application/x-korvane=Korvane.File.30.desktop";
    struct Case {
        const char* name;
        std::string before, after;
    };
    const Case cases[] = {
        {"no list", "", "[Default Applications]\n" + ours + "\n"},
        {"other sections only", "[Added Associations]\na/b=x.desktop;\n",
         "[Added Associations]\na/b=x.desktop;\n[Default Applications]\n" + ours + "\n"},
        {"last line without newline", "[Added Associations]\na/b=x.desktop;",
         "[Added Associations]\na/b=x.desktop;\n[Default Applications]\n" + ours + "\n"},
        {"defaults for other types", "[Default Applications]\na/b=x.desktop\n\n[Added Associations]\nc/d=y;\n",
         "[Default Applications]\n" + ours + "\na/b=x.desktop\n\n[Added Associations]\nc/d=y;\n"},
        {"our type only among the added ones", "[Added Associations]\n" + ours + ";\n[Default Applications]\n",
         "[Added Associations]\n" + ours + ";\n[Default Applications]\n" + ours + "\n"},
        {"header as the last line", "[Default Applications]", "[Default Applications]\n" + ours + "\n"},
        {"CRLF lines", "[Default Applications]\r\na/b=x.desktop\r\n",
         "[Default Applications]\r\n" + ours + "\r\na/b=x.desktop\r\n"},
        {"a commented default does not count", "[Default Applications]\n#application/x-korvane=z.desktop\n",
         "[Default Applications]\n" + ours + "\n#application/x-korvane=z.desktop\n"},
        {"ours already", "[Default Applications]\n" + ours + "\n", "[Default Applications]\n" + ours + "\n"},
        {"another program's", "[Default Applications]\napplication/x-korvane=z.desktop\n",
         "[Default Applications]\napplication/x-korvane=z.desktop\n"},
        {"an empty default is the user's too", " [Default Applications] \n application/x-korvane =\n",
         " [Default Applications] \n application/x-korvane =\n"},
        {"a name that only begins like ours", "[Default Applications]\napplication/x-korvane2=z.desktop\n",
         "[Default Applications]\n" + ours + "\napplication/x-korvane2=z.desktop\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CRegFileType::WithDefaultApplication(c.before), c.after);
    }
}

// Nothing can be written where the data folder should be: the registration says so and writes
// what it can; Register itself reports nothing and returns.
TEST(CRegFileType, AFolderThatTakesNothingEndsTheRegistrationQuietly) {
    UserFolders f(false);
    fs::create_directories(f.config);
    WriteFile(f.data, "a file where the data folder should be");
    EXPECT_NE(CRegFileType().RegisterFileType("/opt/korvane/Korvane"), 0);
    CRegFileType().Register();
    EXPECT_EQ(ReadBytes(f.data), "a file where the data folder should be");
    EXPECT_EQ(ReadBytes(f.Config(kMimeAppsList)), kOurDefault);
}
