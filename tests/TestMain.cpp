// Test entry shared by every test executable: a private settings folder and an offscreen
// GUI application exist before any test builds a model object or draws a text.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Constructors read stored defaults: never let a test see or change the user's own settings.
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvane-test-XXXXXX").string();
    const char* dir = mkdtemp(tmpl.data());
    if (dir) setenv("XDG_CONFIG_HOME", dir, 1);
    QGuiApplication app(argc, argv);
    const int rc = RUN_ALL_TESTS();
    if (dir) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return rc;
}
