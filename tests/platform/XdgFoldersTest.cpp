// The user's base folders: the variable when it is an absolute path, else the fixed folder below
// the home folder, which comes from the password entry when HOME is unset.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/XdgFolders.h"

namespace {

// Sets (or, with nullptr, unsets) a variable for the object's life.
class EnvValue {
public:
    EnvValue(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvValue() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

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
        const EnvValue home("HOME", c.home), data("XDG_DATA_HOME", c.xdg), config("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(XdgDataHome(), c.data);
        EXPECT_EQ(XdgConfigHome(), c.config);
    }
}
