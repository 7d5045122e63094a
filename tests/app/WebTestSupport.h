// Settings for the tests of the program's web requests: the three addresses pointed where a test
// wants them (a loopback server, a closed loopback port), never at the real network.
#pragma once

#include <QUrl>

#include "app/WebAccess.h"
#include "platform/SettingsStore.h"

inline void SetWebAddress(const wchar_t* name, const QUrl& url) {
    SettingsStore::Instance().SetString(kWebKeyPath, name, url.toString().toStdWString());
}

inline void SetAllWebAddresses(const QUrl& url) {
    for (const wchar_t* name : {kProbeUrlName, kStartPageUrlName, kVersionUrlName}) SetWebAddress(name, url);
}
