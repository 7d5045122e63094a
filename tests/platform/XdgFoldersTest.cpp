// The user's base folders: the variable when it is an absolute path, else the fixed folder below
// the home folder, which comes from the password entry when HOME is unset.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include "platform/XdgFolders.h"
#include "tests/ScopedEnv.h"

TEST(XdgFolders, VariableOrBelowHome) {
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    const std::filesystem::path account = pw->pw_dir;
    struct Case { const char* name; const char* xdg; const char* home; std::filesystem::path data, config; };
    const Case cases[] = {
        {"absolute variables", "/x/share", "/h", "/x/share", "/x/share"},
        {"unset variables", nullptr, "/h", "/h/.local/share", "/h/.config"},
        {"empty variables", "", "/h", "/h/.local/share", "/h/.config"},
        {"relative variables are ignored", "rel/dir", "/h", "/h/.local/share", "/h/.config"},
        {"no HOME: the account's home", nullptr, nullptr, account / ".local/share", account / ".config"},
        {"empty HOME: the account's home", nullptr, "", account / ".local/share", account / ".config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv home("HOME", c.home), data("XDG_DATA_HOME", c.xdg), config("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(XdgDataHome(), c.data);
        EXPECT_EQ(XdgConfigHome(), c.config);
    }
}
