#include <gtest/gtest.h>

#include "app/WebAccess.h"
#include "platform/SettingsStore.h"
#include "tests/TempFolder.h"

namespace {

std::wstring Stored(const wchar_t* name) {
    return SettingsStore::Instance().Query(kWebKeyPath, name).text;
}

// A first start writes the three addresses, under a domain that never resolves; a stored address
// is kept and one of the wrong kind is replaced.
TEST(WebAccess, AddressesAreCreatedWithDefaultsAndKept) {
    ScopedSettingsFolder settings;
    SettingsStore& store = SettingsStore::Instance();
    ASSERT_TRUE(store.SetString(kWebKeyPath, kStartPageUrlName, L"http://127.0.0.1:8080/start.htm"));
    ASSERT_TRUE(store.SetDword(kWebKeyPath, kVersionUrlName, 7));

    const WebAddresses first = ReadWebAddresses();
    EXPECT_EQ(first.probe, QUrl(QStringLiteral("https://www.veltrasoft.example/")));
    EXPECT_EQ(first.startPage, QUrl(QStringLiteral("http://127.0.0.1:8080/start.htm")));
    EXPECT_EQ(first.version, QUrl(QStringLiteral("https://www.veltrasoft.example/korvane/version.htm")));
    for (const QUrl& url : {first.probe, first.version}) EXPECT_TRUE(url.host().endsWith(".example"));

    EXPECT_EQ(Stored(kProbeUrlName), L"https://www.veltrasoft.example/");
    EXPECT_EQ(Stored(kStartPageUrlName), L"http://127.0.0.1:8080/start.htm");
    EXPECT_EQ(store.Query(kWebKeyPath, kVersionUrlName).type, SettingsType::String);
    EXPECT_EQ(Stored(kVersionUrlName), L"https://www.veltrasoft.example/korvane/version.htm");

    store.Reload();  // as at the next start
    const WebAddresses second = ReadWebAddresses();
    EXPECT_EQ(second.probe, first.probe);
    EXPECT_EQ(second.startPage, first.startPage);
    EXPECT_EQ(second.version, first.version);
}

}  // namespace
